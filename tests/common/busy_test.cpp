// Windows closed, deleted or unloaded while one of their handlers yields: nothing goes before
// the handler has left, and then it goes through the event loop.
#include "common/wait.h"
#include "common/load_once.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

namespace {

void drain() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs `during` from the event loop inside the yield.
bool yieldWhile(QWidget* widget, const std::function<void()>& during) {
    QTimer::singleShot(0, widget, during);
    // The queued call needs one pass; a few more show that the cancel stays.
    bool alive = true;
    for (int i = 0; i < 3 && alive; ++i)
        alive = common::yieldAlive(widget);
    return alive;
}

struct Closer {
    const char* name;
    std::function<void(QWidget*)> close;
};

class CloseDuringYield : public testing::TestWithParam<Closer> {};

TEST_P(CloseDuringYield, HidesNowGoesAfterTheLastScope) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* child = new QWidget(window);
    window->show();
    QPointer<QWidget> guard(window);
    {
        common::BusyScope outer(child);
        EXPECT_FALSE(yieldWhile(child, [&] { GetParam().close(window); }));
        EXPECT_TRUE(common::cancelRequested(child));
        EXPECT_FALSE(outer.alive());
        drain(); // the outer handler is still inside
        ASSERT_TRUE(guard);
        EXPECT_TRUE(window->isHidden());
        EXPECT_FALSE(common::yieldAlive(child)); // the cancel holds for every later yield
    }
    ASSERT_TRUE(guard); // never from inside the scope's end
    drain();
    EXPECT_FALSE(guard);
}

INSTANTIATE_TEST_SUITE_P(Busy, CloseDuringYield,
                         testing::Values(Closer{"Close", [](QWidget* w) { w->close(); }},
                                         Closer{"DeleteLater", [](QWidget* w) { w->deleteLater(); }},
                                         Closer{"CloseWhenIdle", [](QWidget* w) { common::closeWhenIdle(w); }},
                                         Closer{"DeleteWhenIdle", [](QWidget* w) { common::deleteWhenIdle(w); }}),
                         [](const testing::TestParamInfo<Closer>& info) { return std::string(info.param.name); });

TEST(Busy, AKeptWindowIsClosedAndUsableAgain) {
    QWidget window;
    window.show();
    EXPECT_FALSE(yieldWhile(&window, [&] { window.close(); }));
    EXPECT_TRUE(window.isHidden());
    drain();
    EXPECT_FALSE(common::cancelRequested(&window));
    window.show();
    EXPECT_TRUE(common::yieldAlive(&window));
}

TEST(Busy, RefusedCloseKeepsTheWindowAndTheWork) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QPointer<QWidget> guard(window);
    {
        common::BusyScope scope(window, common::WhileBusy::RefuseClose);
        EXPECT_TRUE(yieldWhile(window, [&] { window->close(); }));
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(scope.alive());
    }
    drain();
    ASSERT_TRUE(guard);
    window->close();
    drain();
    EXPECT_FALSE(guard);
}

TEST(Busy, UnloadWhileBusyGivesAFreshWindowOnTheNextLoad) {
    common::LoadOnce<QWidget> once;
    QWidget* first = once.load();
    first->show();
    QPointer<QWidget> guard(first);
    QWidget* second = nullptr;
    EXPECT_FALSE(yieldWhile(first, [&] {
        once.unload();
        second = once.load();
    }));
    ASSERT_TRUE(guard);
    EXPECT_TRUE(first->isHidden());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(common::yieldAlive(second)); // the fresh one is not cancelled
    drain();
    EXPECT_FALSE(guard);
    EXPECT_EQ(once.loaded(), second);
    once.unload();
}

TEST(Busy, AWidgetDeletedInsideABusyWindowGoesAfterwards) {
    QWidget window;
    auto* page = new QWidget(&window);
    auto* other = new QWidget(&window);
    window.show();
    QPointer<QWidget> guard(page);
    EXPECT_FALSE(yieldWhile(page, [&] { common::deleteWhenIdle(page); }));
    EXPECT_TRUE(guard);
    EXPECT_FALSE(common::cancelRequested(other)); // its neighbours carry on
    EXPECT_TRUE(common::yieldAlive(other));
    drain();
    EXPECT_FALSE(guard);
    EXPECT_TRUE(window.isVisible());
}

TEST(Busy, OneRunAtATime) {
    common::OneAtATime loading;
    int runs = 0;
    std::function<void()> handler = [&] {
        common::OneAtATime::Run run(loading);
        if (!run)
            return;
        ++runs;
        if (runs == 1)
            handler(); // a second press during the first run
    };
    handler();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(loading.running());
    handler();
    EXPECT_EQ(runs, 2);
}

} // namespace
