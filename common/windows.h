#pragma once
// Window routines shared by the deliverables.

#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace common {

// Puts a window above all others, or releases it, without moving, sizing or remapping it
// (X11: _NET_WM_STATE_ABOVE through xcb; elsewhere the state is only recorded). The window is
// shown. Returns true when the request was made.
bool SetTopMost(QWidget* window, bool topMost);
// What SetTopMost last set on the window.
bool IsTopMost(const QWidget* window);

// From a mouse-press handler with the left button down: the system drags the window as by
// its caption; where the platform cannot, the window follows the mouse until release.
void StartWindowDrag(QWidget* window);

// Rounds the window's corners (50 × 50 pixel ellipses) with a mask; call at every resize.
void ApplyRoundedRegion(QWidget* window);

// Vertical wheel movement on the watched widget moves the scroll bar by `step` per notch:
// towards the user raises the value, away lowers it, clamped to the bar's range. Fine-grained
// deltas add up to one step per notch; horizontal movement is left alone.
class WheelScroller : public QObject {
    Q_OBJECT
public:
    WheelScroller(QScrollBar* target, int step = 20, QObject* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QScrollBar> target_;
    int step_;
    int pending_ = 0;
};

// Twips at the widget edge: 15 twips per pixel.
constexpr int kTwipsPerPixel = 15;
inline int twipsToPixels(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / kTwipsPerPixel; }
inline int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

} // namespace common
