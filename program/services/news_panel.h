#pragma once
// The news of the maker's server on the entrance's first page. Its label and text box come
// with the update check's issue; the entrance already places the panel on page 0.

#include <QFrame>

namespace Ombrix {

class NewsPanel : public QFrame {
public:
    using QFrame::QFrame;
};

} // namespace Ombrix
