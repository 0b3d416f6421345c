/*
 * Tests for the window helpers of common/windows. WheelScroller must turn vertical wheel notches
 * into fixed steps on a scroll bar. StartWindowDrag must move a frameless window with the mouse
 * when the platform has no system move. ApplyRoundedRegion must mask off the corners, and
 * SetTopMost/IsTopMost must keep a window above others. The X11 fixture reruns its tests in a
 * child process on a private X server. There it watches Qt's requests through a second connection,
 * reading client messages, map and unmap notifications, stacking and _NET_WM_STATE.
 */
#include "common/windows.h"

#include "tests/support/x_server.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#ifdef OMBRIX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include "tests/support/x_properties.h"
#endif

namespace {

// ---- wheel -----------------------------------------------------------------------------------

QWheelEvent wheelEvent(QPoint angleDelta) {
    // Only the angle delta is set; the pixel delta is empty, so the scroller can only go by the
    // 120-unit notches.
    return QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

// With a step of 20, a notch of -120 (towards the user) raises the value by 20: 50 becomes 70.
// Partial deltas add up: four -30s make -120 and one step, while -60+60-60 leaves -60 and none.
TEST(WheelScroller, MovesTheBarOneStepPerNotchWithinItsRange) {
    struct Case {
        const char* name;
        int start;
        std::vector<QPoint> deltas;
        int expected;
    };
    const Case cases[] = {
        {"one notch towards the user raises", 50, {{0, -120}}, 70},
        {"one notch away lowers", 50, {{0, 120}}, 30},
        {"clamped at the maximum", 90, {{0, -120}}, 100},
        {"clamped at the minimum", 10, {{0, 120}}, 0},
        {"four 30-unit deltas make one step", 50, {{0, -30}, {0, -30}, {0, -30}, {0, -30}}, 70},
        {"three 30-unit deltas make none yet", 50, {{0, -30}, {0, -30}, {0, -30}}, 50},
        {"two notches in one event", 50, {{0, -240}}, 90},
        {"turning back cancels a part notch", 50, {{0, -60}, {0, 60}, {0, -60}}, 50},
        {"horizontal movement is ignored", 50, {{120, 0}, {-120, 0}}, 50},
    };
    for (const Case& c : cases) {
        QWidget window;
        QScrollBar bar(Qt::Vertical, &window);
        bar.setRange(0, 100);
        bar.setValue(c.start);
        // The step is 20 per full notch.
        common::WheelScroller scroller(&bar, 20);
        // The filter sits on the window, not the bar, so wheel events sent to the window are
        // caught before any child sees them.
        window.installEventFilter(&scroller);
        for (QPoint delta : c.deltas) {
            QWheelEvent event = wheelEvent(delta);
            QApplication::sendEvent(&window, &event);
        }
        EXPECT_EQ(bar.value(), c.expected) << c.name;
    }
}

// The filter is called directly so its return value can be checked: true means the event was
// consumed.
TEST(WheelScroller, RunsTheBarsChangeHandlerAndConsumesOnlyVerticalMovement) {
    QWidget window;
    QScrollBar bar(Qt::Vertical, &window);
    bar.setRange(0, 4935);
    common::WheelScroller scroller(&bar, 20);
    QSignalSpy changed(&bar, &QScrollBar::valueChanged);

    QWheelEvent down = wheelEvent({0, -120});
    EXPECT_TRUE(scroller.eventFilter(&window, &down));
    ASSERT_EQ(changed.count(), 1);
    // From 0, one notch down gives exactly one valueChanged, carrying 20.
    EXPECT_EQ(changed.at(0).at(0).toInt(), 20);

    QWheelEvent sideways = wheelEvent({120, 0});
    // A horizontal delta and a non-wheel event are both passed on (false).
    EXPECT_FALSE(scroller.eventFilter(&window, &sideways));
    QEvent other(QEvent::Enter);
    EXPECT_FALSE(scroller.eventFilter(&window, &other));
}

TEST(WheelScroller, OnTheScrollBarItselfReplacesTheBarsOwnWheelStep) {
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 1000);
    bar.setSingleStep(50); // on its own the bar would move 3 × 50 per notch
    bar.setValue(500);
    common::WheelScroller scroller(&bar, 20);
    bar.installEventFilter(&scroller);
    QWheelEvent event = wheelEvent({0, 120});
    QApplication::sendEvent(&bar, &event);
    // 500 - 20 = 480, not 500 - 150, so the filter took the event before the bar's own wheel
    // handling.
    EXPECT_EQ(bar.value(), 480);
}

// ---- drag ------------------------------------------------------------------------------------

// A borderless window whose title strip starts the drag, as the system's windows do.
class DragWindow : public QWidget {
public:
    // A 200×120 frameless window whose top 20 pixels are the title strip; passPress_ chooses
    // whether StartWindowDrag gets the press event or nullptr.
    explicit DragWindow(bool passPress) : title(this), passPress_(passPress) {
        setWindowFlag(Qt::FramelessWindowHint);
        resize(200, 120);
        title.setGeometry(0, 0, 200, 20);
        title.installEventFilter(&pressHandler_);
        // owner is set before any event can reach the filter; the filter dereferences it on every
        // left press.
        pressHandler_.owner = this;
    }
    QWidget title;

private:
    struct PressHandler : QObject {
        DragWindow* owner = nullptr;
        // Only a left press starts a drag. The filter returns false either way, so the press still
        // reaches the title.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton)
                    common::StartWindowDrag(&owner->title, owner->passPress_ ? mouse : nullptr);
            }
            return false;
        }
    } pressHandler_;
    bool passPress_;
};

TEST(StartWindowDrag, WithoutASystemMoveTheWindowFollowsTheMouseUntilRelease) {
    for (const bool passPress : {true, false}) {
        DragWindow window(passPress);
        window.move(100, 100);
        window.show();
        // On the offscreen platform the system move fails, so everything below exercises
        // StartWindowDrag's own mouse-following path.
        ASSERT_FALSE(window.windowHandle()->startSystemMove()) << "offscreen has no window manager";

        const QPoint grip(10, 10);
        QTest::mouseMove(&window.title, grip); // places the cursor, as a real press finds it
        QTest::mousePress(&window.title, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(&window.title, grip + QPoint(50, 30));
        // The window moves by the mouse's offset from the grip: (100,100) + (50,30) = (150,130).
        EXPECT_EQ(window.pos(), QPoint(150, 130)) << "press event passed: " << passPress;
        // The grip stays under the mouse: the next move is measured from the moved window.
        QTest::mouseMove(&window.title, grip + QPoint(-20, 5));
        // (150,130) + (-20,5) = (130,135), because the title's local point is taken relative to
        // the already moved window.
        EXPECT_EQ(window.pos(), QPoint(130, 135)) << "press event passed: " << passPress;
        QTest::mouseRelease(&window.title, Qt::LeftButton, Qt::NoModifier, grip + QPoint(-20, 5));
        EXPECT_EQ(window.pos(), QPoint(130, 135));

        // After the release a move with the button held (a new press elsewhere) moves nothing.
        QMouseEvent stray(QEvent::MouseMove, QPointF(40, 40), window.mapToGlobal(QPointF(90, 90)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        // The stray move carries LeftButton in its buttons but comes after the release, so the
        // ended drag must not resume.
        QApplication::sendEvent(&window, &stray);
        EXPECT_EQ(window.pos(), QPoint(130, 135));
    }
}

TEST(StartWindowDrag, NothingMovesBeforeTheDragDistanceAndADoubleClickEndsTheDrag) {
    DragWindow window(true);
    window.move(100, 100);
    window.show();
    const int distance = QApplication::startDragDistance();
    // A distance above 1 makes distance - 1 a real movement that still stays below the threshold.
    ASSERT_GT(distance, 1);

    const QPoint grip(10, 10);
    QTest::mouseMove(&window.title, grip);
    QTest::mousePress(&window.title, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(&window.title, grip + QPoint(distance - 1, 0));
    EXPECT_EQ(window.pos(), QPoint(100, 100)) << "a hand's tremble is no drag";
    QTest::mouseRelease(&window.title, Qt::LeftButton, Qt::NoModifier, grip + QPoint(distance - 1, 0));

    // A double click is a click: the second press ends what the first began.
    QTest::mousePress(&window.title, Qt::LeftButton, Qt::NoModifier, grip);
    // The double-click event is sent by hand as the second press of the pair, without a release
    // before it.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(grip), window.title.mapToGlobal(QPointF(grip)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window.title, &second);
    QMouseEvent held(QEvent::MouseMove, QPointF(grip + QPoint(40, 0)),
                     window.title.mapToGlobal(QPointF(grip + QPoint(40, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window.title, &held);
    // The held move after the double click leaves the window at its start.
    EXPECT_EQ(window.pos(), QPoint(100, 100));
}

// ---- rounded corners -------------------------------------------------------------------------

TEST(ApplyRoundedRegion, CutsTheCornersAndKeepsTheRest) {
    // A small 30×20 size is included so corner cutting is checked where the curve takes a large
    // share of the window.
    for (const QSize size : {QSize(200, 100), QSize(420, 300), QSize(30, 20)}) {
        QWidget window;
        window.resize(size);
        common::ApplyRoundedRegion(&window);
        const QRegion mask = window.mask();
        const int w = size.width(), h = size.height();
        const std::string label = std::to_string(w) + "x" + std::to_string(h);
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_FALSE(mask.contains(corner)) << label;
        for (const QPoint inside :
             {QPoint(w / 2, h / 2), QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)})
            EXPECT_TRUE(mask.contains(inside)) << label << " " << inside.x() << "," << inside.y();
        // The mask still reaches every edge: only the corner pixels are cut, never a whole row or
        // column.
        EXPECT_EQ(mask.boundingRect(), QRect(0, 0, w, h)) << label;
    }
}

TEST(ApplyRoundedRegion, FollowsTheWindowWhenCalledAgainAfterAResize) {
    QWidget window;
    window.resize(100, 100);
    common::ApplyRoundedRegion(&window);
    window.resize(300, 200);
    // Called again after the resize, the mask must follow the new size rather than keep the
    // 100×100 one.
    common::ApplyRoundedRegion(&window);
    EXPECT_EQ(window.mask().boundingRect(), QRect(0, 0, 300, 200));
    EXPECT_TRUE(window.mask().contains(QPoint(25, 0))) << "the top edge starts where the 50-wide ellipse peaks";
    // The bottom-right corner of the new size is outside, so the corners were recomputed too.
    EXPECT_FALSE(window.mask().contains(QPoint(299, 199)));
}

// ---- topmost ---------------------------------------------------------------------------------

TEST(SetTopMost, RecordsTheStateAndShowsTheWindowWithoutMovingIt) {
    QWidget window;
    window.setGeometry(40, 50, 160, 90);
    const Qt::WindowFlags flags = window.windowFlags();

    // SetTopMost on a hidden window returns true and shows it.
    EXPECT_TRUE(common::SetTopMost(&window, true));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(common::IsTopMost(&window));

    EXPECT_TRUE(common::SetTopMost(&window, false));
    EXPECT_FALSE(common::IsTopMost(&window));
    EXPECT_TRUE(window.isVisible()) << "releasing does not hide";
    EXPECT_EQ(window.geometry(), QRect(40, 50, 160, 90));
    // Topmost is kept apart from Qt's window flags; changing those would re-create the native
    // window.
    EXPECT_EQ(window.windowFlags(), flags) << "Qt's flags would remap the window";

    QWidget child(&window);
    common::SetTopMost(&child, true);
    EXPECT_TRUE(common::IsTopMost(&window)) << "a control stands for its window";
    // A null widget is refused with false.
    EXPECT_FALSE(common::SetTopMost(nullptr, true));
}

#ifdef OMBRIX_HAVE_XCB
// The X11 checks need a real X server: each runs again in a child process on a private Xvfb,
// with openbox where a window manager takes part.
class X11TopMost : public ::testing::Test {
protected:
    // In the parent process SetUp does nothing; the fixture's connections only exist in the child
    // that runs on the private X server.
    void SetUp() override {
        if (!testing_support::inPrivateXChild())
            return; // the test's body runs it again on a private X server
        ASSERT_EQ(QGuiApplication::platformName(), u"xcb");
        // Qt's own connection, used only for sync round trips.
        qt_ = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        // A second client on the same display watches what the server sees, independent of Qt's
        // event handling.
        observer_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(observer_), 0);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(observer_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // SUBSTRUCTURE_NOTIFY on the root delivers map and unmap notifications of top-level
        // windows. It also delivers client messages sent to the root with that mask, as
        // _NET_WM_STATE requests are.
        xcb_change_window_attributes(observer_, root_, XCB_CW_EVENT_MASK, &mask);
        sync();
        // Drains events from before the test; the default window matches nothing, so they are only
        // discarded.
        events();
    }
    void TearDown() override {
        // Null in the parent process, which never connects.
        if (observer_)
            xcb_disconnect(observer_);
    }

    xcb_atom_t atom(const char* name) { return testing_support::x11::atom(observer_, name); }

    // Everything Qt asked for has reached the server and the observer has read what followed.
    void sync() {
        QCoreApplication::processEvents();
        // A GetInputFocus round trip on each connection guarantees the server handled every
        // earlier request. The observer's queue then holds all events those requests caused.
        std::free(xcb_get_input_focus_reply(qt_, xcb_get_input_focus(qt_), nullptr));
        std::free(xcb_get_input_focus_reply(observer_, xcb_get_input_focus(observer_), nullptr));
    }

    struct Seen {
        std::vector<xcb_client_message_event_t> messages;
        int maps = 0, unmaps = 0;
    };
    // Drains the observer's whole queue, counting only events about window; events about other
    // windows are dropped, not kept for a later call.
    Seen events(xcb_window_t window = XCB_WINDOW_NONE) {
        Seen seen;
        while (xcb_generic_event_t* event = xcb_poll_for_event(observer_)) {
            // Masking with 0x7F clears the bit X sets on events delivered by SendEvent, so client
            // messages sent to the root are matched as well.
            switch (event->response_type & 0x7F) {
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->window == window)
                    seen.messages.push_back(*message);
                break;
            }
            case XCB_MAP_NOTIFY:
                // The comparison adds 1 only for this window's notifications.
                seen.maps += reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window;
                break;
            case XCB_UNMAP_NOTIFY:
                seen.unmaps += reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == window;
                break;
            }
            std::free(event);
        }
        return seen;
    }

    // Bottom-to-top position among the root's children.
    int stackIndex(xcb_window_t window) {
        auto* tree = xcb_query_tree_reply(observer_, xcb_query_tree(observer_, root_), nullptr);
        const xcb_window_t* children = xcb_query_tree_children(tree);
        int index = -1;
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            if (children[i] == window)
                index = i;
        std::free(tree);
        return index;
    }

    std::vector<xcb_atom_t> states(xcb_window_t window) {
        return testing_support::x11::values(observer_, window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    }

    xcb_connection_t* qt_ = nullptr;
    xcb_connection_t* observer_ = nullptr;
    // Set in SetUp; only valid in the child process.
    xcb_window_t root_ = 0;
};

TEST_F(X11TopMost, AsksForAboveAndRaisesWithoutRemappingWhenNoWindowManagerRuns) {
    // The false argument runs the child without a window manager. In the parent the call returns
    // true and the body is skipped.
    if (testing_support::ranInPrivateX(false))
        return;
    QWidget lower, upper;
    lower.setGeometry(10, 10, 200, 100);
    upper.setGeometry(50, 50, 200, 100);
    lower.show();
    upper.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lower, testing_support::kExposeWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&upper, testing_support::kExposeWaitMs));
    const auto lowerId = static_cast<xcb_window_t>(lower.winId());
    const auto upperId = static_cast<xcb_window_t>(upper.winId());
    sync();
    events();
    // A precondition: upper, shown later, starts above lower.
    ASSERT_LT(stackIndex(lowerId), stackIndex(upperId));
    const QRect geometry = lower.geometry();

    ASSERT_TRUE(common::SetTopMost(&lower, true));
    sync();
    Seen seen = events(lowerId);
    // Exactly one client message about lower: the _NET_WM_STATE request, sent to the root.
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0].window, lowerId);
    EXPECT_EQ(seen.messages[0].type, atom("_NET_WM_STATE"));
    EXPECT_EQ(seen.messages[0].data.data32[0], 1u) << "_NET_WM_STATE_ADD";
    EXPECT_EQ(seen.messages[0].data.data32[1], atom("_NET_WM_STATE_ABOVE"));
    // The state is asked for while the window stays mapped, never by unmapping and mapping again.
    EXPECT_EQ(seen.maps + seen.unmaps, 0) << "never remapped";
    EXPECT_GT(stackIndex(lowerId), stackIndex(upperId)) << "raised: no window manager would act on the message";
    EXPECT_EQ(lower.geometry(), geometry);

    ASSERT_TRUE(common::SetTopMost(&lower, false));
    sync();
    seen = events(lowerId);
    ASSERT_EQ(seen.messages.size(), 1u);
    // Releasing sends the same kind of message with the remove action and, again, no remap.
    EXPECT_EQ(seen.messages[0].data.data32[0], 0u) << "_NET_WM_STATE_REMOVE";
    EXPECT_EQ(seen.maps + seen.unmaps, 0);
    EXPECT_TRUE(lower.isVisible());
    EXPECT_EQ(lower.geometry(), geometry);
}

TEST_F(X11TopMost, AHiddenWindowIsMappedWithTheStateAndKeepsItWhenShownAgain) {
    if (testing_support::ranInPrivateX(false))
        return;
    QWidget window;
    window.setGeometry(30, 30, 120, 80);
    // Creates the native window without showing it, so SetTopMost meets a window that has an id
    // but is unmapped.
    window.winId();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
    auto hasAbove = [&] {
        const auto list = states(id);
        return std::find(list.begin(), list.end(), above) != list.end();
    };

    // SetTopMost shows the hidden window; the state must be on it by the time the map is exposed.
    ASSERT_TRUE(common::SetTopMost(&window, true));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing_support::kExposeWaitMs));
    sync();
    EXPECT_TRUE(hasAbove()) << "written before the map, kept by Qt's own states";

    window.hide();
    sync();
    // A window manager removes the state of a withdrawn window; do as it would.
    xcb_delete_property(observer_, id, atom("_NET_WM_STATE"));
    sync();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing_support::kExposeWaitMs));
    sync();
    EXPECT_TRUE(hasAbove()) << "written again for the new map";

    window.hide();
    sync();
    // Releasing a hidden window also shows it, and this time without the above state.
    ASSERT_TRUE(common::SetTopMost(&window, false));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing_support::kExposeWaitMs));
    sync();
    EXPECT_FALSE(hasAbove());
}

// Under a window manager, which owns _NET_WM_STATE and drops it when a window is withdrawn:
// a window with controls (as every topmost window of the suite has) is kept above, from its
// first map, after being hidden and shown again, and over a window shown after it.
TEST_F(X11TopMost, AWindowWithControlsIsKeptAboveUnderAWindowManager) {
    // The true argument runs the child under a window manager, which answers the state requests
    // itself.
    if (testing_support::ranInPrivateX(true))
        return;
    const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
    auto hasAbove = [&](xcb_window_t id) {
        const auto list = states(id);
        return std::find(list.begin(), list.end(), above) != list.end();
    };
    // Bottom to top, as the window manager stacks its clients.
    auto stacking = [&] {
        return testing_support::x11::values(observer_, root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    };
    // Each poll syncs first, because the window manager acts asynchronously and the observer only
    // sees its changes after a round trip.
    auto waitFor = [&](auto condition) {
        return QTest::qWaitFor(
            [&] {
                sync();
                return condition();
            },
            10000);
    };

    QWidget window;
    window.setGeometry(40, 40, 200, 120);
    auto* control = new QLabel(QStringLiteral("picture"), &window);
    control->setGeometry(0, 0, 100, 20);
    // Two controls are added, matching the topmost windows the comment above describes.
    new QLineEdit(&window);
    const auto id = static_cast<xcb_window_t>(window.winId());

    ASSERT_TRUE(common::SetTopMost(&window, true));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing_support::kExposeWaitMs));
    EXPECT_TRUE(waitFor([&] { return hasAbove(id); })) << "above from the first map";

    window.hide();
    // Holds only if the window manager really drops the state on withdraw. Otherwise the check
    // that follows would prove nothing.
    ASSERT_TRUE(waitFor([&] { return !hasAbove(id); })) << "the window manager drops the state of a hidden window";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing_support::kExposeWaitMs));
    EXPECT_TRUE(waitFor([&] { return hasAbove(id); })) << "above again when shown again";

    QWidget later;
    later.setGeometry(60, 60, 300, 200);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later, testing_support::kExposeWaitMs));
    later.activateWindow();
    const auto laterId = static_cast<xcb_window_t>(later.winId());
    EXPECT_TRUE(waitFor([&] {
        const auto order = stacking();
        const auto mine = std::find(order.begin(), order.end(), id);
        const auto theirs = std::find(order.begin(), order.end(), laterId);
        // Later in the bottom-to-top list means higher; both windows must be listed before the
        // order is trusted.
        return mine != order.end() && theirs != order.end() && mine > theirs;
    })) << "a window shown later stays below";

    ASSERT_TRUE(common::SetTopMost(&window, false));
    EXPECT_TRUE(waitFor([&] { return !hasAbove(id); }));
    // Set again while shown, the state must come back through the window manager rather than
    // through a new map.
    ASSERT_TRUE(common::SetTopMost(&window, true));
    EXPECT_TRUE(waitFor([&] { return hasAbove(id); })) << "asked of the window manager while shown";
}
#endif

} // namespace
