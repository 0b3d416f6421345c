#pragma once
// A page of the entrance: one of the frames that share the place under the tabs. The entrance
// creates its pages in one place, hands each what it needs and shows one at a time; a page's
// own controls and timers live on the page.

#include <QFrame>

namespace Ombrix {

class EntrancePage : public QFrame {
public:
    using QFrame::QFrame;

    // What the page's tab runs besides showing it. False when it failed: the tab then shows
    // "起動エラーが発生しました". A page with nothing to do succeeds.
    virtual bool tabBranch() { return true; }
    // The entrance is unloading: no timer of the page may tick into the going window.
    virtual void stopTimers() {}
};

} // namespace Ombrix
