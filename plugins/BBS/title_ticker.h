#pragma once
// The title ticker: the ticker text written into the title of the captioned window in front.
// The window that carries the text gets its own title back when another one takes it over,
// and when the board closes.

#include "platform/foreground.h"

#include <QString>

namespace BBS {

class TitleTicker {
public:
    // One tick: take over the front window when it has a caption and is a new one, then write
    // `text` into the carrying window's title.
    void tick(const QString& text);
    // Gives the carrying window its own title back and forgets it.
    void restore();

    platform::foreground::WindowHandle carrier() const { return carrier_; }

private:
    platform::foreground::WindowHandle carrier_ = 0;
    QString carrierTitle_;
};

} // namespace BBS
