// The wait frame: what every wait on the user-interface thread promises (common/wait.h).
#include "common/wait.h"

#include "common/load_once.h"
#include "common/windows.h"
#include "core/clock.h"
#include "platform/messagebox.h"
#include "platform/testing/messagebox.h"
#include "tests/support/installed.h"
#include "tests/support/x_server.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#ifdef OMBRIX_HAVE_XCB
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include "tests/support/x_properties.h"
#endif

namespace {

using namespace std::chrono_literals;

void drain() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A wait on `context` whose work lasts until `during` has run inside the wait's loop, or until
// the wait is cancelled. Returns what runOffThread returns (false: cancelled).
bool waitWhile(QObject* context, const std::function<void()>& during) {
    std::atomic<bool> go{false};
    QObject receiver;
    QTimer::singleShot(0, &receiver, [&] {
        during();
        go = true;
    });
    return common::runOffThread(context, [&](const std::atomic<bool>& cancel) {
        while (!go && !cancel)
            std::this_thread::sleep_for(1ms);
    });
}

struct Going {
    const char* name;
    std::function<void(QWidget*)> go;
};

class GoingDuringAWait : public testing::TestWithParam<Going> {};

// Another window than the waiting one goes too: a handler may use it. Nested waits keep it
// until the outermost has left, and then it goes through the event loop.
TEST_P(GoingDuringAWait, NothingGoesBeforeTheOutermostWaitHasLeft) {
    QWidget waiter;
    waiter.show();
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    QPointer<QWidget> guard(other);
    bool keptAfterTheInnerWait = false;
    EXPECT_TRUE(waitWhile(&waiter, [&] {
        GetParam().go(other);
        EXPECT_TRUE(waitWhile(nullptr, [] {}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keptAfterTheInnerWait = !guard.isNull();
        EXPECT_TRUE(other->isHidden());
    }));
    EXPECT_TRUE(keptAfterTheInnerWait);
    ASSERT_TRUE(guard); // never from inside the wait's end
    drain();
    EXPECT_FALSE(guard);
}

INSTANTIATE_TEST_SUITE_P(Wait, GoingDuringAWait,
                         testing::Values(Going{"Close", [](QWidget* w) { w->close(); }},
                                         Going{"DeleteLater", [](QWidget* w) { w->deleteLater(); }},
                                         Going{"DeleteWhenIdle", [](QWidget* w) { common::deleteWhenIdle(w); }}),
                         [](const testing::TestParamInfo<Going>& info) { return std::string(info.param.name); });

TEST(Wait, AnUnloadDuringAnotherWindowsWaitGivesAFreshWindowAndTheOldOneGoesAfterwards) {
    QWidget waiter;
    common::LoadOnce<QWidget> once;
    QPointer<QWidget> first = once.load();
    QWidget* second = nullptr;
    waitWhile(&waiter, [&] {
        once.unload();
        second = once.load();
    });
    ASSERT_TRUE(first);
    EXPECT_NE(second, first.data());
    drain();
    EXPECT_FALSE(first);
    EXPECT_EQ(once.loaded(), second);
    once.unload();
}

// A window the user opens again while its close waits for the wait's end stays open.
TEST(Wait, AWindowShownAgainAfterItsDeferredCloseStays) {
    QWidget waiter;
    QWidget kept;
    kept.show();
    waitWhile(&waiter, [&] {
        kept.close();
        EXPECT_TRUE(kept.isHidden());
        kept.show();
    });
    drain();
    EXPECT_TRUE(kept.isVisible());
    EXPECT_FALSE(common::cancelRequested(&kept));
}

// A close cancels the waits of the closed window's handlers, and only theirs: the control's
// window and the window of the handler that waits both count.
TEST(Wait, ACloseCancelsTheWaitsOfItsWindowOnly) {
    const struct {
        const char* name;
        bool asControl;
        bool closeTheWaiter;
        bool cancelled;
    } cases[] = {{"control", true, true, true}, {"handler", false, true, true}, {"another window", true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget waiter;
        auto* part = new QWidget(&waiter);
        QWidget bystander;
        waiter.show();
        bystander.show();
        QWidget* closed = c.closeTheWaiter ? &waiter : &bystander;
        std::optional<common::HandlerScope> handler;
        if (!c.asControl)
            handler.emplace(part);
        const bool ended = waitWhile(c.asControl ? part : nullptr, [&] { closed->close(); });
        EXPECT_EQ(ended, !c.cancelled);
        EXPECT_EQ(common::cancelRequested(part), c.cancelled);
        handler.reset();
        drain();
        EXPECT_FALSE(common::cancelRequested(part));
    }
}

// A timer's handler never runs inside another handler's wait: its tick runs once the wait has
// left, once; a tick of a timer stopped meanwhile is gone with it.
TEST(Wait, ATickDueDuringAWaitRunsAfterItUnlessItsTimerStopped) {
    QWidget owner;
    QTimer due;
    QTimer stopped;
    int dueRuns = 0;
    int stoppedRuns = 0;
    bool ranInsideAWait = false;
    common::connectTick(&due, &owner, [&] {
        due.stop(); // as a handler that runs once does
        ++dueRuns;
        ranInsideAWait = ranInsideAWait || common::waiting();
    });
    common::connectTick(&stopped, &owner, [&] { ++stoppedRuns; });
    due.start(0);
    stopped.start(0);
    waitWhile(&owner, [&] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(); // several ticks come due meanwhile
        stopped.stop();
    });
    EXPECT_EQ(dueRuns, 0);
    drain();
    EXPECT_EQ(dueRuns, 1);
    EXPECT_FALSE(ranInsideAWait);
    EXPECT_EQ(stoppedRuns, 0);
}

// A pause on this thread is a wait: the timers of the process run while it lasts.
TEST(Wait, APauseOnThisThreadRunsTimersWhileItLasts) {
    const double pacing = platform::pacingFactor();
    platform::setPacingFactor(1);
    QObject receiver;
    QTimer probe;
    int fired = 0;
    bool waitingMeanwhile = false;
    QObject::connect(&probe, &QTimer::timeout, &receiver, [&] {
        ++fired;
        waitingMeanwhile = common::waiting();
    });
    probe.start(0);
    platform::pause(30);
    platform::setPacingFactor(pacing);
    EXPECT_GT(fired, 0);
    EXPECT_TRUE(waitingMeanwhile);
}

// What the user types during his own wait reaches the window afterwards, in order, and the
// pointer shows the busy cursor meanwhile; a timer's wait lets it through at once.
TEST(Wait, InputDuringAUsersWaitArrivesAfterItInOrder) {
    const struct {
        const char* name;
        bool timer;
    } cases[] = {{"user", false}, {"timer", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        edit.show();
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit, 30000));
        std::optional<common::TimerWait> mark;
        if (c.timer)
            mark.emplace();
        QString typedMeanwhile;
        bool busyCursor = false;
        waitWhile(&edit, [&] {
            QTest::keyClick(edit.windowHandle(), 'a');
            QTest::keyClick(edit.windowHandle(), 'b');
            typedMeanwhile = edit.text();
            busyCursor =
                QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        EXPECT_EQ(typedMeanwhile, c.timer ? QStringLiteral("ab") : QString());
        EXPECT_EQ(busyCursor, !c.timer);
        drain();
        EXPECT_EQ(edit.text(), QStringLiteral("ab"));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// A handler whose window the user closed while it waited says nothing more; other handlers
// still do.
TEST(Wait, ABoxOfAHandlerWhoseWindowWasClosedIsNotShown) {
    testing_support::Installed<platform::RecordingMessageBox> messages;
    for (const bool closeIt : {true, false}) {
        SCOPED_TRACE(closeIt ? "closed" : "open");
        messages.records.clear();
        QWidget window;
        window.show();
        {
            const common::HandlerScope handler(&window);
            waitWhile(nullptr, [&] {
                if (closeIt)
                    window.close();
            });
            platform::messageBox(QStringLiteral("エラーが発生しました"));
        }
        EXPECT_EQ(messages.records.size(), closeIt ? 0u : 1u);
        drain();
    }
}

#ifdef OMBRIX_HAVE_XCB
// The window manager's close of a window whose handler waits for the user is taken at once and
// ends the wait as cancelled, while a key the user presses meanwhile waits for the wait's end.
TEST(WaitOnScreen, TheWindowManagersCloseEndsAUsersWaitWhileKeysWait) {
    if (testing_support::ranInPrivateX(true))
        return;
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    QLineEdit window;
    window.setWindowTitle(QStringLiteral("待っている窓"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    window.setFocus();

    QString typedMeanwhile = QStringLiteral("none yet");
    const bool ended = waitWhile(&window, [&] {
        // A key from the keyboard, then the title bar's close, as a hand gives them.
        const xcb_keycode_t a = 38; // the "a" key of Xvfb's default keymap
        xcb_test_fake_input(c, XCB_KEY_PRESS, a, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, a, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_client_message_event_t close{};
        close.response_type = XCB_CLIENT_MESSAGE;
        close.format = 32;
        close.window = static_cast<xcb_window_t>(window.winId());
        close.type = testing_support::x11::atom(c, "_NET_CLOSE_WINDOW");
        close.data.data32[1] = 2; // from a pager or title bar
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&close));
        xcb_flush(c);
        (void)QTest::qWaitFor([&] { return !window.isVisible(); }, 10000);
        typedMeanwhile = window.text();
    });
    EXPECT_FALSE(ended);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(typedMeanwhile, QString());
}

// A box stands above the window that raised it, also when that window is kept on top of all
// others: raised by a handler of the window, or by the user's click in it.
TEST(WaitOnScreen, ABoxStandsAboveTheKeptOnTopWindowThatRaisedIt) {
    if (testing_support::ranInPrivateX(true))
        return;
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "a click" : "a handler");
        QWidget ticker;
        ticker.setWindowTitle(QStringLiteral("電光掲示板"));
        ticker.setGeometry(100, 100, 600, 80);
        auto* button = new QPushButton(QStringLiteral("各地の天気を表示"), &ticker);
        button->setGeometry(10, 10, 200, 40);
        common::SetTopMost(&ticker, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ticker, testing_support::kExposeWaitMs));
        QTest::qWait(200);
        QWidget other; // an ordinary window the user brought forward afterwards
        other.setGeometry(50, 50, 700, 400);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, testing_support::kExposeWaitMs));

        bool checked = false;
        bool above = false;
        QTimer::singleShot(500, &ticker, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            const auto boxAbove = [&] {
                // The client windows of the window manager, lowest first.
                const std::vector<xcb_window_t> order =
                    testing_support::x11::values(c, root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
                const auto at = [&order](const QWidget* w) {
                    return std::find(order.begin(), order.end(), static_cast<xcb_window_t>(w->winId())) - order.begin();
                };
                return at(box) < static_cast<long>(order.size()) && at(box) > at(&ticker) && at(box) > at(&other);
            };
            // Above once the window manager has stacked it (the bound only guards against a
            // hang), and still above a moment later, when a restacking would have come.
            above = QTest::qWaitFor(boxAbove, 10000);
            QTest::qWait(300);
            above = above && boxAbove();
            checked = true;
            box->close();
        });
        const auto raise = [] {
            platform::messageBox(QStringLiteral("データがありません"), platform::MsgIcon::None,
                                 QStringLiteral("取得エラー"));
        };
        if (byClick) {
            QObject::connect(button, &QPushButton::clicked, &ticker, raise);
            const QPoint at = button->mapToGlobal(button->rect().center());
            xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(at.x()), int16_t(at.y()), 0);
            xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
            xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
            xcb_flush(c);
            EXPECT_TRUE(QTest::qWaitFor([&] { return checked; }, 10000));
        } else {
            const common::HandlerScope handler(&ticker);
            raise();
        }
        EXPECT_TRUE(checked);
        EXPECT_TRUE(above);
    }
}
#endif

} // namespace
