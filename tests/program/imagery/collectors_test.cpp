// The hourly satellite frames and the midnight course-map archive of the tray window.
#include "tray_timers_fixture.h"
#include "tests/support/held_sites.h"

#include "program/imagery/collectors.h"
#include "program/imagery/collectors_folder.h"
#include "program/shell/entrance.h"

#include "common/wait.h"
#include "core/textfile.h"
#include "core/filenames.h"

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <functional>
#include <map>

namespace {

using Collector = imagery_testing::TrayTimers;

// The sample site's satellite picture, the bytes each stored frame is expected to hold.
QByteArray frame() {
    return testing_support::readBytes(testing_support::SampleSites::sitesSourceFolder() +
                                      QStringLiteral("/www/weatherimage/cww/image/gms/gmsA.jpg"));
}

TEST_F(Collector, TwoTicksInTheMinute15SecondStoreTwoFrames) {
    set("Picture", "Data", QStringLiteral("1"));
    at(QTime(10, 15, 0));
    // Two ticks in the same second at minute 15 each store a frame, 1.jpg and 2.jpg. A tick one
    // second later stores nothing.
    window->Timer4_Timer();
    window->Timer4_Timer();
    at(QTime(10, 15, 1));
    window->Timer4_Timer();
    EXPECT_EQ(testing_support::readBytes(inFolder(QStringLiteral("GMS/1.jpg"))), frame());
    EXPECT_EQ(testing_support::readBytes(inFolder(QStringLiteral("GMS/2.jpg"))), frame());
    EXPECT_FALSE(QFile::exists(inFolder(QStringLiteral("GMS/3.jpg"))));
    EXPECT_EQ(get("Picture", "Count"), QStringLiteral("2"));
    EXPECT_EQ(window->Label5->text(), QStringLiteral("2"));
}

// A frame the site holds back: the thread goes on meanwhile, a second tick asks nothing, and
// the frame is stored as before.
TEST_F(Collector, AHeldFrameLeavesTheThreadFree) {
    set("Picture", "Data", QStringLiteral("1"));
    at(QTime(10, 15, 0));
    // The tray window connects its timers when it loads; this one ticks the collector the same way.
    QTimer ticks;
    // Ticks reach the collector through a real timer signal, as they do once the tray window has
    // loaded.
    common::connectTick(&ticks, window.get(), &Ombrix::frmMain::Timer4_Timer);
    // The first action ticks while the site holds the picture back, and the second ticks again
    // during that wait.
    const testing_support::HeldRun run = testing_support::runWhileHeld(
        sites, [&] { QMetaObject::invokeMethod(&ticks, "timeout"); },
        [&] { QMetaObject::invokeMethod(&ticks, "timeout"); });
    // The timer fired and posted events arrived during the held download, so the event loop kept
    // running.
    EXPECT_TRUE(run.timerFired);
    EXPECT_TRUE(run.postedDelivered);
    // The second tick made no request of its own: only one fetch of the picture reached the site.
    EXPECT_EQ(sites.requests().filter(QStringLiteral("gmsA.jpg")).size(), 1);
    EXPECT_EQ(testing_support::readBytes(inFolder(QStringLiteral("GMS/1.jpg"))), frame());
    EXPECT_FALSE(QFile::exists(inFolder(QStringLiteral("GMS/2.jpg"))));
    EXPECT_EQ(get("Picture", "Count"), QStringLiteral("1"));
}

TEST_F(Collector, OnlyTheNumberOneSwitchesCollectionOnButTheFolderIsAlwaysMade) {
    at(QTime(8, 15, 0));
    // Only "01" turns collection on here, storing one frame. "", "0", "x" and "2" store nothing.
    for (const char* data : {"", "0", "x", "2", "01"}) {
        SCOPED_TRACE(data);
        set("Picture", "Data", QString::fromLatin1(data));
        set("Picture", "Count", QStringLiteral("0"));
        window->Timer4_Timer();
        // The GMS folder exists after every tick, whatever the switch says.
        EXPECT_TRUE(QDir(inFolder(QStringLiteral("GMS"))).exists());
        EXPECT_EQ(get("Picture", "Count"), QLatin1String(QByteArrayView(data) == "01" ? "1" : "0"));
    }
}

TEST_F(Collector, AfterTheResetTheFirstFrameIsOneAndItsOldBitmapGoes) {
    ASSERT_TRUE(QDir().mkpath(inFolder(QStringLiteral("GMS"))));
    ASSERT_TRUE(testing_support::writeBytes(inFolder(QStringLiteral("GMS/1.jpg")), "old frame"));
    ASSERT_TRUE(testing_support::writeBytes(inFolder(QStringLiteral("GMS/1.BMP")), "old bitmap"));
    ASSERT_TRUE(testing_support::writeBytes(inFolder(QStringLiteral("GMS/2.bmp")), "other bitmap"));
    set("Picture", "Data", QStringLiteral("1"));
    set("Picture", "Count", QStringLiteral("0"));
    at(QTime(23, 15, 0));
    // With the count at 0, the new frame is numbered 1. It replaces the old 1.jpg, and frame 1's
    // bitmap is removed even in upper case.
    window->Timer4_Timer();
    EXPECT_EQ(testing_support::readBytes(inFolder(QStringLiteral("GMS/1.jpg"))), frame());
    EXPECT_FALSE(QFile::exists(inFolder(QStringLiteral("GMS/1.BMP"))));
    // A bitmap of another number is left alone.
    EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("GMS/2.bmp"))));
}

TEST_F(Collector, AFailedDownloadStoresNothingAndKeepsTheCount) {
    ASSERT_TRUE(QDir().mkpath(inFolder(QStringLiteral("GMS"))));
    ASSERT_TRUE(testing_support::writeBytes(inFolder(QStringLiteral("GMS/5.jpg")), "an older frame 5"));
    set("Picture", "Data", QStringLiteral("1"));
    set("Picture", "Count", QStringLiteral("4"));
    // Makes the picture site fail, so the download fails.
    breakRole("weatherimage");
    at(QTime(6, 15, 0));
    window->Timer4_Timer();
    EXPECT_EQ(get("Picture", "Count"), QStringLiteral("4"));
    // Frame 5 is the number the failed tick would have written. It keeps its old bytes.
    EXPECT_EQ(testing_support::readBytes(inFolder(QStringLiteral("GMS/5.jpg"))), "an older frame 5");
    // Hidden files are listed too, so a leftover temporary from the failed write would show up
    // here.
    EXPECT_EQ(QDir(inFolder(QStringLiteral("GMS"))).entryList(QDir::Files | QDir::Hidden), QStringList{"5.jpg"});
}

TEST_F(Collector, NothingPast32767) {
    set("Picture", "Data", QStringLiteral("1"));
    set("Picture", "Count", QStringLiteral("32766"));
    at(QTime(6, 15, 0));
    window->Timer4_Timer();
    // The first tick stores 32767. The second stores nothing and makes no request, so only one
    // request is made in total.
    window->Timer4_Timer();
    EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("GMS/32767.jpg"))));
    EXPECT_FALSE(QFile::exists(inFolder(QStringLiteral("GMS/32768.jpg"))));
    EXPECT_EQ(get("Picture", "Count"), QStringLiteral("32767"));
    EXPECT_EQ(sites.requests().size(), 1);
}

// Every entry of a folder with what it holds.
std::map<QString, QByteArray> entries(const QString& path) {
    std::map<QString, QByteArray> held;
    for (const QFileInfo& entry :
         QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        held[entry.fileName()] = entry.isDir() ? QByteArray("<folder>") : testing_support::readBytes(entry.filePath());
    return held;
}

// A temporary of a killed write, aged `seconds` against the file system's own time.
void leaveTemporary(const QString& path, int seconds) {
    ASSERT_TRUE(testing_support::writeBytes(path, "part of a frame"));
    QFile file(path);
    // Opened for writing because setFileTime needs an open device.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(-seconds),
                                 QFileDevice::FileModificationTime));
}

// The step follows "\GMS" through its watch instead of listing it. Over several steps, with
// frames, bitmaps and temporaries added and removed behind its back, it leaves the folder as the
// whole-folder lookups and the shared writer leave a copy that gets the same changes.
TEST_F(Collector, StepsThatFollowTheFolderLeaveWhatWholeFolderLookupsLeave) {
    const QString gms = inFolder(QStringLiteral("GMS"));
    // `copy` gets the same changes plus the expected result of each tick, done by hand with
    // whole-folder calls.
    QTemporaryDir copy;
    ASSERT_TRUE(QDir().mkpath(gms));
    const auto write = [](const QString& path, const char* bytes) {
        ASSERT_TRUE(testing_support::writeBytes(path, bytes));
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> change;
    } steps[] = {
        {"nothing yet", [](const QString&) {}},
        {"an old frame and bitmaps in other letter cases",
         [&](const QString& f) {
             write(f + QStringLiteral("/2.JPG"), "old frame 2");
             write(f + QStringLiteral("/2.Bmp"), "bitmap 2");
             write(f + QStringLiteral("/2.BMP"), "another bitmap 2");
         }},
        {"a killed write's temporaries, one too young to go",
         [](const QString& f) {
             // Aged 11 minutes, 1 minute and 1 hour. The step's label names one of them as too
             // young to go.
             leaveTemporary(f + QStringLiteral("/.3.jpg.Ab12Cd"), 11 * 60);
             leaveTemporary(f + QStringLiteral("/.3.jpg.Young1"), 60);
             leaveTemporary(f + QStringLiteral("/.4.jpg.Zz9a0b"), 3600);
         }},
        {"frames removed and a folder where the bitmap would be",
         [](const QString& f) {
             QFile::remove(f + QStringLiteral("/1.jpg"));
             QFile::remove(f + QStringLiteral("/2.JPG"));
             // A folder named like the bitmap that a later tick's clean-up would look for.
             QDir().mkpath(f + QStringLiteral("/4.BMP"));
         }},
        {"the folder removed and made again",
         [&](const QString& f) {
             // The watched folder disappears and comes back, so the step must notice the folder
             // was made again.
             ASSERT_TRUE(QDir(f).removeRecursively());
             ASSERT_TRUE(QDir().mkpath(f));
             write(f + QStringLiteral("/5.Jpg"), "old frame 5");
         }},
        {"after that, a bitmap in another letter case",
         [&](const QString& f) { write(f + QStringLiteral("/6.bMp"), "bitmap 6"); }},
    };
    set("Picture", "Data", QStringLiteral("1"));
    set("Picture", "Count", QStringLiteral("0"));
    at(QTime(9, 15, 0));
    // The count starts at 0, so tick n stores frame n, and n is the count expected afterwards.
    for (int n = 1; n <= int(std::size(steps)); ++n) {
        SCOPED_TRACE(steps[n - 1].what);
        steps[n - 1].change(gms);
        // The same change on both sides before the tick, so any difference comes from what the
        // tick did.
        steps[n - 1].change(copy.path());
        window->Timer4_Timer();
        // The shared writer stores frame n in the copy. `resolve` lets it write to a differently
        // cased existing name.
        ASSERT_TRUE(common::textfile::writeBytes(
            platform::files::resolve(copy.path() + QStringLiteral("/%1.jpg").arg(n)), frame()));
        // Removes the bitmap of number n in any letter case, as the tick does in GMS.
        platform::files::removeIgnoringCase(copy.path() + QStringLiteral("/%1.bmp").arg(n));
        EXPECT_EQ(get("Picture", "Count"), QString::number(n));
        EXPECT_EQ(entries(gms), entries(copy.path()));
    }
    // The watch is still live after the folder was removed and made again.
    EXPECT_TRUE(Ombrix::WatchedFolder::open(gms)->watched()) << "the steps followed the folder's notices";
}

// ---- the midnight archive ----

using Archiver = imagery_testing::TrayTimers;

// Course-map bytes from the sample site for a given typhoon number.
QByteArray map(int number) {
    return testing_support::readBytes(testing_support::SampleSites::sitesSourceFolder() +
                                      QStringLiteral("/www/typhoon/typ/typ_%1.gif").arg(number));
}

TEST_F(Archiver, OneMapAMidnightNumberedOnAcrossTyphoons) {
    set("Typhoon", "Number", QStringLiteral("12"));
    at(QTime(12, 0, 0));
    // Ticks at 12:00 and 00:01 are outside the archive time, so they fetch nothing and leave the
    // entrance unloaded.
    window->Timer6_Timer();
    at(QTime(0, 1, 0));
    window->Timer6_Timer();
    EXPECT_EQ(entrance.loads, 0) << "the entrance is not touched before midnight";

    at(QTime(0, 0, 30));
    window->Timer6_Timer();
    // With no count stored yet, the first map is named 0 under a folder named for the typhoon
    // number.
    EXPECT_EQ(testing_support::readBytes(inFolder(QStringLiteral("12/0.gif"))), map(12));
    EXPECT_EQ(get("Course", "Count"), QStringLiteral("1"));
    EXPECT_EQ(get("Typhoon", "Number"), QStringLiteral("12"));
    EXPECT_EQ(window->Label7->text(), QStringLiteral("12"));
    EXPECT_EQ(entrance.loads, 1);
    // The entrance window is loaded once and read while hidden.
    EXPECT_EQ(entrance.shows, 0) << "the page is read through the entrance without showing it";

    set("Typhoon", "Number", QStringLiteral("17"));
    window->Timer6_Timer();
    // The count carries on across typhoons: the next map is 1.gif, now in folder 17.
    EXPECT_EQ(testing_support::readBytes(inFolder(QStringLiteral("17/1.gif"))), map(17));
    EXPECT_EQ(get("Course", "Count"), QStringLiteral("2"));
}

TEST_F(Archiver, APageWithKaraEndsTheDaysArchive) {
    set("Typhoon", "Number", QStringLiteral("9"));
    set("Course", "Count", QStringLiteral("4"));
    at(QTime(0, 0, 0));
    window->Timer6_Timer();
    EXPECT_FALSE(QDir(inFolder(QStringLiteral("9"))).exists());
    EXPECT_EQ(get("Course", "Count"), QStringLiteral("4"));
    // The typhoon page was fetched, yet no folder is made and the count stays at 4.
    EXPECT_TRUE(sites.requests().contains(QStringLiteral("GET /typhoon/typ/typ_9.htm 200")));
}

TEST_F(Archiver, ANumberThatIsNoNumberFetchesAndStoresNothing) {
    at(QTime(0, 0, 0));
    // An empty text, a fraction and full-width digits all fail as numbers.
    for (const char* number : {"", "1/2", "１２"}) {
        set("Typhoon", "Number", QString::fromUtf8(number));
        window->Timer6_Timer();
    }
    EXPECT_TRUE(sites.requests().isEmpty());
    EXPECT_EQ(entrance.loads, 0);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.gif")}, QDir::Files), QStringList{});
    // The count was never written, so it reads back empty.
    EXPECT_EQ(get("Course", "Count"), QString());
}

TEST_F(Archiver, AFailedMapKeepsTheCountAndTheOlderMap) {
    ASSERT_TRUE(QDir().mkpath(inFolder(QStringLiteral("18"))));
    ASSERT_TRUE(testing_support::writeBytes(inFolder(QStringLiteral("18/3.gif")), "older map"));
    set("Typhoon", "Number", QStringLiteral("18")); // its page is there, its map is not
    set("Course", "Count", QStringLiteral("3"));
    at(QTime(0, 0, 0));
    // With the count at 3, the next map would be 18/3.gif. The failed fetch must not overwrite the
    // older one.
    window->Timer6_Timer();
    EXPECT_EQ(testing_support::readBytes(inFolder(QStringLiteral("18/3.gif"))), "older map");
    EXPECT_EQ(get("Course", "Count"), QStringLiteral("3"));
}

TEST_F(Archiver, TheEntranceIsLoadedHiddenWhenItIsNotLoaded) {
    Ombrix::EntranceAccess access;
    ASSERT_FALSE(Ombrix::entranceLoaded());
    // The first Inet1 call loads the entrance window hidden. Later calls return the same object.
    common::Inet* inet = access.Inet1();
    ASSERT_NE(inet, nullptr);
    EXPECT_TRUE(Ombrix::entranceLoaded());
    EXPECT_FALSE(Ombrix::loadedEntrance()->isVisible());
    EXPECT_EQ(access.Inet1(), inet) << "loaded once";
    // Unloads the entrance so that tests after this one start with it unloaded.
    Ombrix::unloadEntrance();
}

// Sites whose pictures are error pages answered with 200: a body that is no picture is a
// failed download for both timers, stored nowhere and counted nowhere.
TEST_F(Collector, AnAnswerThatIsNoPictureIsAFailedDownloadForBothTimers) {
    QTemporaryDir www;
    ASSERT_TRUE(www.isValid());
    const QByteArray page = "<html><body>Service Unavailable</body></html>";
    // An HTML body placed at both picture paths, so the site answers them with status 200.
    for (const char* name : {"weatherimage/cww/image/gms/gmsA.jpg", "typhoon/typ/typ_12.gif"}) {
        const QString path = www.path() + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(testing_support::writeBytes(path, page));
    }
    // A typhoon page is present, so the archive step goes on to fetch the map.
    ASSERT_TRUE(testing_support::writeBytes(www.path() + QStringLiteral("/typhoon/typ/typ_12.htm"), "typhoon 12"));
    testing_support::SampleSitesOptions options;
    options.wwwFolder = www.path();
    testing_support::SampleSites pages(folder.path(), options);
    ASSERT_TRUE(pages.isRunning()) << pages.error().toStdString();

    set("Picture", "Data", QStringLiteral("1"));
    set("Picture", "Count", QStringLiteral("4"));
    at(QTime(6, 15, 0));
    window->Timer4_Timer();
    // The satellite body is no picture: the count stays at 4 and GMS holds no file, not even a
    // hidden one.
    EXPECT_EQ(get("Picture", "Count"), QStringLiteral("4"));
    EXPECT_EQ(QDir(inFolder(QStringLiteral("GMS"))).entryList(QDir::Files | QDir::Hidden), QStringList{});

    set("Typhoon", "Number", QStringLiteral("12"));
    set("Course", "Count", QStringLiteral("2"));
    at(QTime(0, 0, 0));
    window->Timer6_Timer();
    // The map was requested and answered with 200, yet nothing is counted or stored under folder
    // 12.
    EXPECT_TRUE(pages.requests().contains(QStringLiteral("GET /typhoon/typ/typ_12.gif 200")));
    EXPECT_EQ(get("Course", "Count"), QStringLiteral("2"));
    EXPECT_EQ(QDir(inFolder(QStringLiteral("12"))).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

} // namespace
