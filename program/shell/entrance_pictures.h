#pragma once
// The entrance's built-in pictures, drawn here: what the frame shows when no theme supplies a
// picture, the four time-of-day headers and the splash's stage pictures.

#include <QPixmap>
#include <QSize>

namespace Ombrix::pictures {

QPixmap TitleStrip(QSize size);
QPixmap TabBar(QSize size);
QPixmap LeftBar(QSize size);
QPixmap ClosePicture(QSize size);
QPixmap MinimisePicture(QSize size);
// 0 morning, 1 afternoon, 2 evening, 3 night.
QPixmap Header(int timeOfDay, QSize size);
// The small picture beside a splash stage's caption, by stage 0 to 7.
QPixmap StagePicture(int stage, QSize size);

} // namespace Ombrix::pictures
