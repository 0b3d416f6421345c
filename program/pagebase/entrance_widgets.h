#pragma once
// The entrance's labels act as buttons and menu entries: a label that reports a click, the
// mouse moving over it and a left press (for dragging the window by its title).

#include "common/click_label.h"

namespace Ombrix {

// The common label under the name the entrance's style sheets select.
class ActiveLabel : public common::ClickLabel {
    Q_OBJECT
public:
    using common::ClickLabel::ClickLabel;
};

} // namespace Ombrix
