#include "platform/titlebar.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>

namespace platform {

int titleBarWidth(const QString& title, const QFont& font) {
    // The title bars write the title in a bold face of up to 11 points (GNOME's; openbox, xfwm4,
    // KWin, Marco and Muffin use 8 to 10) and centre it on the whole bar, clear of the buttons:
    // up to three of about 24 pixels on one side (openbox draws them even for a window that asks
    // for fewer), as much kept free on the other, and a few pixels of padding around the text.
    constexpr double kTitlePoints = 11;
    constexpr int kButtonSide = 3 * 24;
    constexpr int kPadding = 8;
    QFont bold = font;
    bold.setBold(true);
    if (QFontInfo(bold).pointSizeF() < kTitlePoints)
        bold.setPointSizeF(kTitlePoints);
    return QFontMetrics(bold).horizontalAdvance(title) + 2 * (kButtonSide + kPadding);
}

} // namespace platform
