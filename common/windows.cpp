#include "common/windows.h"

#include <QPalette>
#include <QCursor>
#include <QFrame>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <vector>

#if defined(OMBRIX_HAVE_XCB) && QT_CONFIG(xcb)
#define OMBRIX_X11 1
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#endif

namespace common {

namespace {

constexpr char kTopMostProperty[] = "ombrixTopMost";

#ifdef OMBRIX_X11
namespace x11 {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window) {
    Reply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 64), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// An EWMH window manager names a check window on the root that names itself back.
bool windowManagerRunning(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto fromRoot = property32(c, root, check, XCB_ATOM_WINDOW);
    if (fromRoot.empty() || fromRoot[0] == XCB_WINDOW_NONE)
        return false;
    const auto fromChild = property32(c, fromRoot[0], check, XCB_ATOM_WINDOW);
    return !fromChild.empty() && fromChild[0] == fromRoot[0];
}

// For a mapped window the window manager owns _NET_WM_STATE: ask it.
void requestAbove(xcb_connection_t* c, xcb_window_t window, bool above) {
    const xcb_window_t root = rootOf(c, window);
    if (root == XCB_WINDOW_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(c, "_NET_WM_STATE");
    message.data.data32[0] = above ? 1 : 0; // _NET_WM_STATE_ADD / _NET_WM_STATE_REMOVE
    message.data.data32[1] = atom(c, "_NET_WM_STATE_ABOVE");
    message.data.data32[3] = 1; // a normal application asks
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    if (above && !windowManagerRunning(c, root)) {
        const uint32_t stackMode = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &stackMode);
    }
    xcb_flush(c);
}

// For a window about to be mapped the client writes the property itself; Qt merges what it
// finds there with its own states when it maps the window.
void writeAboveState(xcb_connection_t* c, xcb_window_t window, bool above) {
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t aboveAtom = atom(c, "_NET_WM_STATE_ABOVE");
    std::vector<uint32_t> states = property32(c, window, state, XCB_ATOM_ATOM);
    const auto found = std::find(states.begin(), states.end(), aboveAtom);
    if (above == (found != states.end()))
        return;
    if (above)
        states.push_back(aboveAtom);
    else
        states.erase(found);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(c);
}

// A window manager drops _NET_WM_STATE when a window is withdrawn, so a topmost window that is
// hidden and shown again gets its state written once more before each map.
// It is found by its name: without a meta-object of its own, a search by type would take any
// child of the window for it.
class TopMostKeeper : public QObject {
public:
    explicit TopMostKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }

    static void ensure(QWidget* window) {
        if (!window->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
            new TopMostKeeper(window);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
            if (xcb_connection_t* c = connection())
                writeAboveState(c, static_cast<xcb_window_t>(window_->winId()), IsTopMost(window_));
        }
        return false;
    }

private:
    static constexpr char kName[] = "ombrixTopMostKeeper";
    QWidget* window_;
};

} // namespace x11
#endif

// Takes the window by its picture once the pointer has moved past the desktop's drag distance:
// a window manager that took the pointer at the press would keep the second click of a double
// click from the window. Where the system cannot move the window (no window manager,
// offscreen), the window follows the mouse until the left button is released. It watches the
// whole application because, after the press, moves go to whichever child took the press; a
// move seen twice while it propagates puts the window at the same place again.
class DragFollower : public QObject {
public:
    DragFollower(QWidget* window, QPointF anchor)
        : QObject(window), window_(window), start_(window->pos()), anchor_(anchor) {
        qApp->installEventFilter(this);
    }

    void finish() {
        if (finished_)
            return;
        finished_ = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (!window_ || finished_)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!(mouse->buttons() & Qt::LeftButton)) {
                finish(); // the release went elsewhere
                break;
            }
            const QPointF moved = mouse->globalPosition() - anchor_;
            if (!following_) {
                if (moved.manhattanLength() < QApplication::startDragDistance())
                    break;
                following_ = true;
                if (QWindow* handle = window_->windowHandle(); handle && handle->startSystemMove()) {
                    finish();
                    break;
                }
            }
            window_->move(start_ + moved.toPoint());
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                finish();
            break;
        case QEvent::MouseButtonDblClick:
            finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPoint start_;
    QPointF anchor_;
    bool following_ = false;
    bool finished_ = false;
};

QPointer<DragFollower> currentDrag;

// The region CreateRoundRectRgn gives: whole pixel rows, each cut at both ends by the corner
// ellipses, with neighbouring rows of the same width joined into one rectangle.
QRegion roundedRegion(int width, int height, int ellipseWidth, int ellipseHeight) {
    if (width <= 0 || height <= 0)
        return {};
    const double rx = std::min(ellipseWidth, width) / 2.0;
    const double ry = std::min(ellipseHeight, height) / 2.0;
    auto insetOfRow = [&](int y) {
        const double centre = y + 0.5;
        double fromEdge = -1;
        if (centre < ry)
            fromEdge = ry - centre;
        else if (centre > height - ry)
            fromEdge = centre - (height - ry);
        if (fromEdge < 0 || ry <= 0)
            return 0;
        const double ratio = std::min(1.0, fromEdge / ry);
        const double inset = rx - rx * std::sqrt(1.0 - ratio * ratio);
        return static_cast<int>(std::ceil(inset - 0.5));
    };
    std::vector<QRect> rects;
    int bandTop = 0;
    int bandInset = insetOfRow(0);
    for (int y = 1; y <= height; ++y) {
        const int inset = y < height ? insetOfRow(y) : -1;
        if (inset == bandInset)
            continue;
        if (width - 2 * bandInset > 0)
            rects.emplace_back(bandInset, bandTop, width - 2 * bandInset, y - bandTop);
        bandTop = y;
        bandInset = inset;
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

} // namespace

bool SetTopMost(QWidget* window, bool topMost) {
    if (!window)
        return false;
    QWidget* top = window->window();
    top->setProperty(kTopMostProperty, topMost);
#ifdef OMBRIX_X11
    if (xcb_connection_t* c = x11::connection()) {
        x11::TopMostKeeper::ensure(top);
        // A hidden window gets its state from the keeper as it is shown below.
        if (top->isVisible())
            x11::requestAbove(c, static_cast<xcb_window_t>(top->winId()), topMost);
    }
#endif
    if (!top->isVisible())
        top->show();
    return true;
}

bool IsTopMost(const QWidget* window) {
    return window && window->window()->property(kTopMostProperty).toBool();
}

void StartWindowDrag(QWidget* window, const QMouseEvent* press) {
    if (!window)
        return;
    QWidget* top = window->window();
    if (currentDrag)
        currentDrag->finish();
    const QPointF anchor = press ? press->globalPosition() : QPointF(QCursor::pos());
    currentDrag = new DragFollower(top, anchor);
}

void placeTwips(QWidget* widget, int left, int top, int width, int height) {
    if (width > 0)
        widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    else
        widget->move(twipsToPixels(left), twipsToPixels(top));
}

void frameAround(QWidget* widget, const QColor& colour) {
    const QRect r = widget->geometry().adjusted(-1, -1, 1, 1);
    for (QRect edge : {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
                       QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())}) {
        auto* line = new QFrame(widget->parentWidget());
        line->setStyleSheet(QStringLiteral("QFrame { background: %1; }").arg(colour.name()));
        line->setGeometry(edge);
    }
}

void ApplyRoundedRegion(QWidget* window) {
    if (!window)
        return;
    const QRegion region = roundedRegion(window->width(), window->height(), 50, 50);
    if (region.isEmpty())
        window->clearMask();
    else
        window->setMask(region);
}

WheelScroller::WheelScroller(QScrollBar* target, int step, QObject* parent)
    : QObject(parent), target_(target), step_(step) {}

bool WheelScroller::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !target_)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    if (delta == 0)
        return false;
    constexpr int kNotch = 120;
    pending_ += delta;
    const int notches = pending_ / kNotch;
    pending_ -= notches * kNotch;
    if (notches != 0) {
        // A negative delta (towards the user) raises the value.
        const long long wanted = static_cast<long long>(target_->value()) - static_cast<long long>(notches) * step_;
        target_->setValue(static_cast<int>(std::clamp<long long>(wanted, target_->minimum(), target_->maximum())));
    }
    wheel->accept();
    return true;
}

void fillWhite(QWidget* window) {
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, Qt::white);
    window->setPalette(pal);
}

} // namespace common
