#pragma once
// The imagery windows' own pictures, drawn here: the grow and shrink buttons of the translucent
// window, the button picture behind "再読み込み", the weather page's heading picture, the frame
// loader's title, the thumbnail viewer's background and the quick bar's pictures.

#include <QPixmap>
#include <QSize>

namespace Ombrix::pictures {

QPixmap GrowPicture(QSize size);
QPixmap ShrinkPicture(QSize size);
QPixmap ReloadButtonPicture(QSize size);
QPixmap WeatherHeading(QSize size);
// The frame loader's title band and the small mark beside its line.
QPixmap LoadimgTitle(QSize size);
QPixmap LoadimgMark(QSize size);
// The thumbnail viewer's background behind the thumbnails.
QPixmap CollectBackground(QSize size);
// The quick bar's background and its close picture.
QPixmap QuickBarBackground(QSize size);
QPixmap QuickBarClose(QSize size);

} // namespace Ombrix::pictures
