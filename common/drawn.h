#pragma once

#include "common/common_export.h"
// Parts the windows draw rather than load, so that they need no picture files.

#include <QColor>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

namespace common {

// A section banner's gradient from its left end: deep, middle at 65 %, light at the right end.
struct BannerColours {
    QRgb deep;
    QRgb middle;
    QRgb light;
};
inline constexpr BannerColours kBlueBanner{0x1f4e8c, 0x2a5a9a, 0x8fb3e0};

// A plug-in window's section banner at left, top, `width` by 300 twips: a white bold caption on
// the gradient. The caption reads on the deep two thirds; the light end lies beyond the longest
// caption.
OMBRIX_COMMON_EXPORT QLabel* banner(QWidget* parent, const QString& caption, int left, int top, int width,
                                    const BannerColours& colours = kBlueBanner);

// A transparent `side` × `side` picture holding a smoothed disc in `colour` that leaves `margin`
// pixels free on every side.
OMBRIX_COMMON_EXPORT QPixmap filledCircle(int side, int margin, const QColor& colour);

} // namespace common
