// Annalor end to end: the built Annalor.dll created by ProgID through the plug-in host, its
// mirror run against the sample typhoon-information site.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/folders.h"
#include "platform/pluginhost.h"
#include "platform/testing/launcher.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;
using testing_support::readBytes;

namespace {

// Path of sample map i in the bundled sites' source folder. It is used both as the expected bytes
// of a mirrored map and as the source copied into a custom www folder.
QString sampleMap(int i) {
    return testing_support::SampleSites::sitesSourceFolder() + u"/www/typhoon/typ/typ_%1.gif"_s.arg(i);
}

// Log line the run writes for a number whose map was found and saved; the tests compare whole logs
// against these two helpers.
QString found(int i) {
    return u"台風%1号は発見され無事保護されました 台風は保存されていました"_s.arg(i);
}
QString missing(int i) {
    return u"台風%1号は発見されませんでした"_s.arg(i);
}

// Fixture that serves sample sites, registers the built plug-in, opens its window the way the
// launcher does, and reads back the log, labels, progress bar and mirrored files.
class AnnalorRun : public ::testing::Test {
protected:
    // Serves the bundled sites, or a www folder holding `maps` copies of map 1 when given.
    void serve(std::optional<int> maps = std::nullopt) {
        ASSERT_TRUE(folder.isValid());
        testing_support::SampleSitesOptions options;
        // With no argument the bundled sites are served as they are. With maps = N, a fresh www
        // folder holds typ_1.gif to typ_N.gif, each a copy of map 1, so N+1 is the first number
        // without a map. For example, serve(41) gives maps 1 to 41.
        if (maps) {
            ASSERT_TRUE(www.isValid());
            ASSERT_TRUE(QDir().mkpath(www.filePath(u"typhoon/typ"_s)));
            for (int i = 1; i <= *maps; ++i)
                ASSERT_TRUE(QFile::copy(sampleMap(1), www.filePath(u"typhoon/typ/typ_%1.gif"_s.arg(i))));
            options.wwwFolder = www.path();
        }
        sites = std::make_unique<testing_support::SampleSites>(folder.path(), options);
        ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();
        // Registration comes after the sites are running and before start, whose createObject
        // looks the plug-in up by ProgID.
        ASSERT_TRUE(platform::plugins::registerServer(QStringLiteral(ANNALOR_DLL)));
    }

    void TearDown() override {
        // window is a QPointer, so it is already null here if the plug-in deleted its own window.
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the main program's launcher does: create, call main, drop the reference.
    void start() {
        QString error;
        std::unique_ptr<platform::plugins::PluginObject> object =
            platform::plugins::createObject(u"project1.annalorcls"_s, &error);
        ASSERT_TRUE(object) << error.toStdString();
        object->main();
        // The object is dropped right after main, so the window found next must outlive the object
        // that made it.
        object.reset();
        // The plug-in's window is recognised only by its object name Annalor and by being visible.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"Annalor"_s && w->isVisible())
                window = w;
        ASSERT_TRUE(window);
    }

    // The clickable controls are QLabel objects found by object name and clicked with the mouse.
    void click(const char* label) {
        auto* widget = window->findChild<QLabel*>(QString::fromLatin1(label));
        ASSERT_TRUE(widget) << label;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    QStringList log() const {
        QStringList lines;
        auto* list = window->findChild<QListWidget*>(u"List1"_s);
        // An absent List1 gives an empty log instead of a failed test.
        for (int i = 0; list && i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    QString text(const char* label) const { return window->findChild<QLabel*>(QString::fromLatin1(label))->text(); }
    QProgressBar* bar() const { return window->findChild<QProgressBar*>(u"ProgressBar1"_s); }
    // Mirrored files go into a typ subfolder of the program folder.
    QString mirrored(const QString& name) const { return folder.file(u"\\typ\\"_s + name); }

    // Expected typ.html for k maps: an empty first line, a title carrying k, then one linked
    // heading and one image for each map from 1 to k, pointing at the typhoon-info site base, then
    // the closing tags, all encoded as CP932 lines. For k = 0 only the three fixed lines remain.
    QByteArray expectedPage(int k) const {
        QStringList lines{QString(), u"<HTML><HEAD><Title>総カウント台風%1個発生</Title></Head><BODY>"_s.arg(k)};
        const QString site = sites->base(common::sites::Role::TyphoonInfo);
        for (int j = 1; j <= k; ++j)
            lines
                << u"<Font Color=Blue Size=4><a href=\"%1typ/typ_%2.htm\">台風%2号の進路図</a></Font><br><img src=typ_%2.gif><br>"_s
                       .arg(site)
                       .arg(j);
        lines << u"</body></html>"_s;
        return testing_support::cp932Lines(lines);
    }

    testing_support::TempProgramFolder folder;
    QTemporaryDir www;
    std::unique_ptr<testing_support::SampleSites> sites;
    QPointer<QWidget> window;
};

} // namespace

// The bundled sites have maps 1 to 5, so the run mirrors those five, logs the miss at 6, writes a
// page for five maps, sets the bar to 5 of 5, re-enables Command1, and never requests map 7.
TEST_F(AnnalorRun, MirrorsMapsUntilTheFirstNumberWithoutAMap) {
    serve();
    start();
    click("Command1");

    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(readBytes(mirrored(u"typ_%1.gif"_s.arg(i))), readBytes(sampleMap(i))) << i;
    // Map 6 is an error page answered with 200: no map, and the end of the run.
    EXPECT_FALSE(QFile::exists(mirrored(u"typ_6.gif"_s)));
    EXPECT_EQ(log(), (QStringList{found(1), found(2), found(3), found(4), found(5), missing(6)}));
    EXPECT_EQ(text("Label1"), missing(6));
    EXPECT_EQ(text("Label6"), QString());
    EXPECT_EQ(readBytes(mirrored(u"typ.html"_s)), expectedPage(5));
    EXPECT_EQ(bar()->maximum(), 5);
    EXPECT_EQ(bar()->value(), 5);
    EXPECT_TRUE(window->findChild<QLabel*>(u"Command1"_s)->isEnabled());
    // The request lines are joined into one string so that a single contains covers every request.
    EXPECT_FALSE(sites->requests().join(u'\n').contains(u"typ_7.gif"_s));

    // A second run writes one document again; the log keeps both runs.
    click("Command1");
    // The page is rewritten for the same five maps instead of growing. The log holds 6 + 6 = 12
    // lines because it is not cleared between runs.
    EXPECT_EQ(readBytes(mirrored(u"typ.html"_s)), expectedPage(5));
    EXPECT_EQ(log().size(), 12);
}

// serve(0) makes an empty www folder, so the very first number misses. The page lists no maps and
// nothing is saved.
TEST_F(AnnalorRun, NoFirstMapGivesAnEmptyPageAndAFullBar) {
    serve(0);
    start();
    click("Command1");

    EXPECT_EQ(log(), QStringList{missing(1)});
    EXPECT_FALSE(QFile::exists(mirrored(u"typ_1.gif"_s)));
    EXPECT_EQ(readBytes(mirrored(u"typ.html"_s)), expectedPage(0));
    // A maximum of 0 would turn the bar into a busy indicator.
    EXPECT_EQ(bar()->maximum(), 40);
    EXPECT_EQ(bar()->value(), 40);
}

// With 41 maps on the server the run still stops after 40. Map 41 is neither requested nor saved,
// and the page lists exactly 40 maps.
TEST_F(AnnalorRun, FortyMapsAreTheWholeSeason) {
    serve(41);
    start();
    click("Command1");

    EXPECT_EQ(log().size(), 40);
    EXPECT_EQ(log().last(), found(40));
    EXPECT_EQ(readBytes(mirrored(u"typ_40.gif"_s)), readBytes(sampleMap(1)));
    EXPECT_FALSE(QFile::exists(mirrored(u"typ_41.gif"_s)));
    EXPECT_EQ(readBytes(mirrored(u"typ.html"_s)), expectedPage(40));
    EXPECT_FALSE(sites->requests().join(u'\n').contains(u"typ_41"_s));
}

TEST_F(AnnalorRun, ExitDuringARunStopsItWithoutTouchingAnything) {
    serve();
    // A slow site, so the run is still going when the user leaves.
    ASSERT_EQ(WriteIniString(u"Sites"_s, u"typhoon"_s, sites->httpAddress() + u"__slow/5/typhoon/"_s,
                             folder.file(u"\\Sites.ini"_s)),
              u"1"_s);
    start();
    auto* list = window->findChild<QListWidget*>(u"List1"_s);
    // "Exit" arrives while the run yields after the first map.
    QPointer<QWidget> reopened;
    // The first inserted log row, for map 1, queues a lambda on the window, so "Exit" and the
    // reopening run from the event loop while the run waits for map 2.
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, window, [this, &reopened] {
        QMetaObject::invokeMethod(
            window,
            [this, &reopened] {
                click("Label5");
                // Opened again at once, as the launcher does: a fresh window, not the one on
                // its way out.
                QString error;
                auto object = platform::plugins::createObject(u"project1.annalorcls"_s, &error);
                ASSERT_TRUE(object) << error.toStdString();
                object->main();
                // The fresh window is taken from the visible top-level widgets named Annalor, so a
                // hidden window on its way out is never picked.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == u"Annalor"_s && w->isVisible())
                        reopened = w;
            },
            Qt::QueuedConnection);
    });
    click("Command1");

    // Only map 1 was fetched and saved. The run stopped before map 2 and before the page was
    // written.
    EXPECT_TRUE(QFile::exists(mirrored(u"typ_1.gif"_s)));
    EXPECT_FALSE(QFile::exists(mirrored(u"typ_2.gif"_s)));
    EXPECT_FALSE(QFile::exists(mirrored(u"typ.html"_s)));
    const QString requests = sites->requests().join(u'\n');
    EXPECT_TRUE(requests.contains(u"typ_1.gif"_s));
    EXPECT_FALSE(requests.contains(u"typ_2.gif"_s)) << requests.toStdString();
    // The old window is hidden at once, and the reopened window is a different widget.
    EXPECT_TRUE(window->isHidden());
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened.data(), window.data());
    QCoreApplication::processEvents(); // the close waited for the run's end
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the deferred deletes the old window's QPointer reads null, while the reopened window
    // is still alive.
    EXPECT_FALSE(window);
    ASSERT_TRUE(reopened);
    // The reopened window is deleted here because TearDown only closes window, which is null by
    // now.
    delete reopened.data();
}

TEST_F(AnnalorRun, BrowseHandsThePagePathToTheOpener) {
    serve();
    // The recording opener is installed before start, so Label2 hands the page path to it and
    // nothing is actually opened.
    testing_support::Installed<platform::RecordingUrlOpener> opener;
    start();
    click("Label2");
    EXPECT_EQ(opener.urls, QStringList{folder.file(u"\\typ\\typ.html"_s)});
}
