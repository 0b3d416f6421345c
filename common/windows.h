#pragma once

#include "common/common_export.h"
// Window routines shared by the deliverables.

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

class QColor;
class QMouseEvent;

namespace common {

// Puts a window above all others, or releases it, without moving, sizing or remapping it and
// without touching its Qt window flags. X11: _NET_WM_STATE_ABOVE through xcb (a client
// message for a mapped window, the state property for one about to be mapped, so the state
// also survives hiding and showing again); with no window manager running, the window is
// raised once. Elsewhere the state is only recorded. The window is shown in every case.
// Returns true when the request was made.
OMBRIX_COMMON_EXPORT bool SetTopMost(QWidget* window, bool topMost);
// What SetTopMost last set on the window.
OMBRIX_COMMON_EXPORT bool IsTopMost(const QWidget* window);

// From a mouse-press handler with the left button down: once the mouse has moved past the
// desktop's drag distance with the button held, the system drags the window as by its caption;
// where the platform cannot (no window manager, offscreen), the window follows the mouse until
// the left button is released. A press without such a move (a click, a double click) moves
// nothing and reaches the window. Pass the press event when there is one: its position anchors
// the drag; without it the cursor position does.
OMBRIX_COMMON_EXPORT void StartWindowDrag(QWidget* window, const QMouseEvent* press = nullptr);

// Rounds the window's corners (50 × 50 pixel ellipses) with a mask; call at every resize.
OMBRIX_COMMON_EXPORT void ApplyRoundedRegion(QWidget* window);

// Vertical wheel movement on the watched widget moves the scroll bar by `step` per notch:
// towards the user raises the value, away lowers it, clamped to the bar's range. Fine-grained
// deltas add up to one step per notch (120 units). A vertical wheel event is consumed, so a
// watched widget with wheel handling of its own (the scroll bar itself) does not move a second
// time; horizontal movement and every other event pass on untouched.
class OMBRIX_COMMON_EXPORT WheelScroller : public QObject {
    Q_OBJECT
public:
    explicit WheelScroller(QScrollBar* target, int step = 20, QObject* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QScrollBar> target_;
    int step_;
    int pending_ = 0;
};

// Runs an option button's handler whenever it becomes selected, by the user or by the program,
// so that a change the program makes writes its key as a user's click would.
template <typename Handler> void onSelected(QAbstractButton* option, QObject* context, Handler handler) {
    QObject::connect(option, &QAbstractButton::toggled, context, [handler](bool on) {
        if (on)
            handler();
    });
}

// Twips at the widget edge: 15 twips per pixel.
constexpr int kTwipsPerPixel = 15;
inline int twipsToPixels(int twips) {
    // Widened first: a stored position may lie at the ends of the range.
    return static_cast<int>((static_cast<long long>(twips) + (twips >= 0 ? 7 : -7)) / kTwipsPerPixel);
}
// A stored position (a Single in the settings), to the nearest pixel.
inline int twipsToPixels(float twips) {
    return qRound(twips / float(kTwipsPerPixel));
}
inline int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}
// Places a widget at left, top and, when width > 0, sizes it; all in twips.
OMBRIX_COMMON_EXPORT void placeTwips(QWidget* widget, int left, int top, int width = 0, int height = 0);

// A window's background filled in white, as the suite's plain windows are.
OMBRIX_COMMON_EXPORT void fillWhite(QWidget* window);
// A one-pixel border of four thin frames in `colour` around `widget`, on its parent: the
// plug-ins' borderless lists have always been framed by picture boxes standing round them.
OMBRIX_COMMON_EXPORT void frameAround(QWidget* widget, const QColor& colour);

} // namespace common
