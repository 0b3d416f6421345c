#pragma once
// The imagery windows' own pictures, drawn here: the grow and shrink buttons of the translucent
// window, the button picture behind "再読み込み" and the weather page's heading picture.

#include <QPixmap>
#include <QSize>

namespace Ombrix::pictures {

QPixmap GrowPicture(QSize size);
QPixmap ShrinkPicture(QSize size);
QPixmap ReloadButtonPicture(QSize size);
QPixmap WeatherHeading(QSize size);

} // namespace Ombrix::pictures
