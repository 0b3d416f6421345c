// Windows closed while one of their handlers yields: the entrance (by its close picture, by
// the window manager or unloaded) and the thumbnail viewer, closed from inside the loop through
// a queued call. Nothing crashes, the loop ends as the user left it, no message box comes after
// the window has gone, and a second press during the load starts nothing.
#include "tests/program/entrance/entrance_fixture.h"

#include "program/imagery/cloud_animation_page.h"
#include "program/imagery/collect.h"
#include "program/imagery/loadimg.h"
#include "tests/support/sample_sites.h"

#include <QProgressBar>
#include <QSlider>

using namespace Qt::StringLiterals;
using namespace entrance_testing;

namespace {

int shownLoadimgs() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<Ombrix::Loadimg*>(w) && w->isVisible();
    return n;
}

// Runs `call` at the `n`th pass of the event loop from now: inside the handler's nth yield.
void afterYields(int n, QObject* context, const std::function<void()>& call) {
    QMetaObject::invokeMethod(
        context,
        [n, context, call] {
            if (n <= 1)
                call();
            else
                afterYields(n - 1, context, call);
        },
        Qt::QueuedConnection);
}

void drain() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class Closing : public EntranceTest {
protected:
    void TearDown() override {
        if (Ombrix::Collect* viewer = Ombrix::CloudAnimationPage::collect())
            viewer->close();
        drain();
        EntranceTest::TearDown();
    }

    // Frames 1..n in "\GMS", before the entrance lists them at its start-up.
    Ombrix::CloudAnimationPage* animationPage(int frames) {
        for (int n = 1; n <= frames; ++n) {
            QImage image(12, 9, QImage::Format_RGB32);
            image.fill(QColor(n * 7 % 256, 90, 40));
            QDir().mkpath(path(u"GMS"_s));
            EXPECT_TRUE(image.save(path(u"GMS/"_s + QString::number(n) + u".jpg"_s), "JPG"));
        }
        Ombrix::entrance* e = load();
        e->show();
        Ombrix::CloudAnimationPage* page = e->cloudAnimationPage;
        page->tabBranch();
        return page;
    }
};

struct Leaving {
    const char* name;
    std::function<void(Ombrix::entrance*)> leave;
};

class LeavingTheEntrance : public Closing, public testing::WithParamInterface<Leaving> {};

TEST_P(LeavingTheEntrance, DuringLoadImage) {
    Ombrix::CloudAnimationPage* page = animationPage(30);
    QPointer<Ombrix::entrance> e(window);
    int loadimgsSeen = 0;
    afterYields(3, page->Command5, [&] {
        loadimgsSeen = shownLoadimgs();
        GetParam().leave(e);
    });
    page->Command5_MouseDown();
    EXPECT_EQ(loadimgsSeen, 1);
    drain();
    EXPECT_FALSE(e);
    EXPECT_EQ(shownLoadimgs(), 0);
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_P(LeavingTheEntrance, DuringTheViewersLoadLeavesTheViewerLoading) {
    Ombrix::CloudAnimationPage* page = animationPage(30);
    QPointer<Ombrix::entrance> e(window);
    page->Label8_Click();
    QPointer<Ombrix::Collect> viewer = Ombrix::CloudAnimationPage::collect();
    ASSERT_TRUE(viewer);
    afterYields(3, viewer, [&] { GetParam().leave(e); });
    viewer->Label1_Click();
    drain();
    EXPECT_FALSE(e);
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Label2->text(), u"Status : 完了しました"_s);
    EXPECT_TRUE(messages.records.isEmpty());
    // It keeps the frames it saw: a second load needs no entrance.
    viewer->Label1_Click();
    EXPECT_TRUE(messages.records.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Closing, LeavingTheEntrance,
                         testing::Values(Leaving{"ClosePicture", [](Ombrix::entrance* e) { e->Image60_Click(); }},
                                         Leaving{"WindowManager", [](Ombrix::entrance* e) { e->close(); }},
                                         Leaving{"Unload", [](Ombrix::entrance* e) { e->Unload(); }}),
                         [](const testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

TEST_F(Closing, TheViewerStaysWhenTheEntranceCloses) {
    Ombrix::CloudAnimationPage* page = animationPage(3);
    page->Label8_Click();
    QPointer<Ombrix::Collect> viewer = Ombrix::CloudAnimationPage::collect();
    window->Image60_Click();
    drain();
    EXPECT_FALSE(window);
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
}

TEST_F(Closing, TheViewerClosedDuringItsOwnLoadGoesWithoutAMessage) {
    Ombrix::CloudAnimationPage* page = animationPage(30);
    page->Label8_Click();
    QPointer<Ombrix::Collect> viewer = Ombrix::CloudAnimationPage::collect();
    ASSERT_TRUE(viewer);
    // Twice: a close during one yield and a second one during the next.
    afterYields(3, viewer, [&] { viewer->close(); });
    afterYields(5, viewer, [&] {
        if (viewer)
            viewer->close();
    });
    viewer->Label1_Click();
    drain();
    EXPECT_FALSE(viewer);
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_TRUE(window);
    // The next reference opens a fresh viewer.
    page->Label8_Click();
    EXPECT_NE(Ombrix::CloudAnimationPage::collect(), nullptr);
}

TEST_F(Closing, LoadImagePressedAgainDuringTheLoadStartsNothing) {
    Ombrix::CloudAnimationPage* page = animationPage(30);
    int loadimgsSeen = 0;
    afterYields(3, page->Command5, [&] {
        page->Command5_MouseDown();
        loadimgsSeen = shownLoadimgs();
    });
    page->Command5_MouseDown();
    EXPECT_EQ(loadimgsSeen, 1);
    EXPECT_EQ(shownLoadimgs(), 0);
    EXPECT_FALSE(page->Image21->isHidden());
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_TRUE(page->fsc1->isEnabled());
    EXPECT_EQ(page->fsc1->maximum(), 29);
}

TEST_F(Closing, TheEntranceClosedByTheWindowManagerDuringLoadImageIsKeptWhenAskedTo) {
    set(u"Setting"_s, u"Memory"_s, u"1"_s);
    Ombrix::CloudAnimationPage* page = animationPage(30);
    afterYields(3, page->Command5, [&] { window->close(); });
    page->Command5_MouseDown();
    drain();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isHidden());
    // Ended as a cancel ends: the view back, the loader gone, the slider ready.
    EXPECT_TRUE(page->LoadImageCancelled);
    EXPECT_FALSE(page->Image21->isHidden());
    EXPECT_EQ(shownLoadimgs(), 0);
    EXPECT_TRUE(page->fsc1->isEnabled());
}

TEST_F(Closing, TheEntranceClosedDuringItsOpeningFade) {
    set(u"Setting"_s, u"Effect"_s, u"1"_s);
    Ombrix::entrance* e = load();
    QPointer<Ombrix::entrance> guard(e);
    e->show();
    afterYields(3, e, [e] { e->close(); });
    e->Form_Paint();
    drain();
    EXPECT_FALSE(guard);
}

TEST_F(Closing, TheWeatherDownloadFetchesNothingOnceTheEntranceWasClosed) {
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    Ombrix::entrance* e = load();
    QPointer<Ombrix::entrance> guard(e);
    e->show();
    afterYields(1, e, [e] { e->close(); });
    e->weatherImagesPage->Timer1_Timer();
    drain();
    EXPECT_FALSE(guard);
    EXPECT_TRUE(sites.requests().isEmpty()) << sites.requests().join(u'\n').toStdString();
}

} // namespace
