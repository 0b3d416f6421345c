#include "title_ticker.h"

namespace BBS {

void TitleTicker::tick(const QString& text) {
    auto& desktop = platform::foreground::desktop();
    const auto front = desktop.foregroundWindow();
    if (front && front != carrier_ && desktop.hasCaption(front)) {
        restore();
        // The whole title is kept (not cut to a 255-byte buffer), so it comes back unchanged.
        carrierTitle_ = desktop.windowText(front);
        carrier_ = front;
    }
    if (carrier_)
        desktop.setWindowText(carrier_, text);
}

void TitleTicker::restore() {
    if (carrier_)
        platform::foreground::desktop().setWindowText(carrier_, carrierTitle_);
    carrier_ = 0;
    carrierTitle_.clear();
}

} // namespace BBS
