// The download of the eleven weather images against the sample sites: kept files and archive
// copies byte for byte, and nothing written for an answer that is no whole picture.
#include "program/imagery/collectors_folder.h"
#include "program/imagery/weather_images.h"

#include "core/settings.h"
#include "core/transfer.h"
#include "core/lockedfile.h"
#include "platform/testing/clock.h"
#include "tests/support/case_name.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;
using testing_support::readBytes;

namespace {

class WeatherDownload : public ::testing::Test {
protected:
    // The seconds are dropped from archive names: at 9:05:59 the archive folder below ends in
    // 0905.
    void SetUp() override { clock.set(QDateTime(QDate(2003, 8, 1), QTime(9, 5, 59))); }

    // The sample file the server sends for a row: role name, then the row's path.
    QString served(const Ombrix::WeatherImage& row) const {
        return QDir(www).filePath(common::sites::roleName(row.site) + u"/"_s + row.path);
    }
    QString kept(const QString& name) const { return folder.path() + u"/weather/"_s + name; }

    // Each row's picture, null where none came.
    QList<QImage> download() {
        // A fresh transfer control for each call. Rows must arrive in order (each row number
        // equals the count so far), and yield is asked exactly once.
        common::Inet inet;
        QList<QImage> tiles;
        int yields = 0;
        Ombrix::DownloadWeatherImages({inet,
                                       [&] {
                                           ++yields;
                                           return true;
                                       },
                                       [&](int row, const QImage& picture) {
                                           EXPECT_EQ(row, tiles.size());
                                           tiles.append(picture);
                                       }});
        EXPECT_EQ(yields, 1);
        return tiles;
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ManualClock> clock;
    QString www = testing_support::SampleSites::sitesSourceFolder() + u"/www"_s;
};

// A temporary aged `seconds` against the file system's own time (a file written just now).
void leaveTemporary(const QString& path, int seconds) {
    // The age is set against the file's own stamp rather than the manual clock, so the clean-up
    // judges it by file system time.
    ASSERT_TRUE(testing_support::writeBytes(path, "part of a picture"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(-seconds),
                                 QFileDevice::FileModificationTime));
}

TEST_F(WeatherDownload, TheNextDownloadClearsWhatKilledDownloadsLeftInTheDatedFolders) {
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    const QString dated = folder.path() + u"/weather/200307312358/"_s;
    QDir().mkpath(dated);
    // Removed: an archive-name prefix, a six-character suffix and an age of 11 minutes. The
    // one-minute file, the unknown prefix, the seven-character suffix and the plain file all stay.
    leaveTemporary(dated + u".sat-japan.jpg.Ab12Cd"_s, 11 * 60);
    leaveTemporary(dated + u".typ_0.gif.zZ9a0b"_s, 3600);
    const QStringList kept{u".sat-japan.jpg.Young1"_s, u".other.jpg.Ab12Cd"_s, u".sat-japan.jpg.Ab12Cde"_s,
                           u"sat-japan.jpg"_s};
    leaveTemporary(dated + kept[0], 60);
    for (const QString& name : kept.mid(1))
        leaveTemporary(dated + name, 3600);
    download();
    // Hidden is needed because temporaries start with a dot.
    QStringList left = QDir(dated).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
}

// Every file and folder below `path` with what it holds.
std::map<QString, QByteArray> tree(const QString& path) {
    // Maps each relative path to its bytes, or "<folder>" for a folder, so comparing two trees
    // checks names, nesting and contents together.
    std::map<QString, QByteArray> held;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        held[QDir(path).relativeFilePath(entry.filePath())] =
            entry.isDir() ? QByteArray("<folder>") : testing_support::readBytes(entry.filePath());
    }
    return held;
}

// The clean-up as it was: every dated folder read at every download.
void cleanEveryDatedFolder(const QString& weather) {
    // Prefixes are "." + archive name + "." for rows that have an archive name. Folders are the
    // weather folder itself plus subfolders named with exactly twelve digits, so "notes" is never
    // read.
    QList<QByteArray> prefixes;
    for (const Ombrix::WeatherImage& image : Ombrix::WeatherImages())
        if (!image.archiveName.isEmpty())
            prefixes << '.' + QFile::encodeName(image.archiveName) + '.';
    QStringList folders{weather};
    for (const QString& dated : QDir(weather).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QRegularExpression(u"^[0-9]{12}$"_s).match(dated).hasMatch())
            folders << weather + u"/"_s + dated;
    platform::detail::removeStaleTemporaries(folders, prefixes);
}

// The clean-up follows "\weather" through its watch and reads again only the dated folders that
// may hold a temporary. Over several downloads, with dated folders and temporaries added and
// removed behind its back, it leaves what reading every dated folder leaves in a copy that gets
// the same changes.
TEST_F(WeatherDownload, CleanUpsThatFollowTheFolderLeaveWhatReadingEveryFolderLeaves) {
    const QString weather = folder.path() + u"/weather"_s;
    QTemporaryDir copy;
    ASSERT_TRUE(QDir().mkpath(weather));
    // Every picture fails (nothing listens there), so only the clean-up touches the folders.
    for (const Ombrix::WeatherImage& image : Ombrix::WeatherImages())
        WriteIniString(u"Sites"_s, common::sites::roleName(image.site), u"http://127.0.0.1:1/"_s,
                       folder.file(u"\\Sites.ini"_s));
    // Each step is applied the same way to the real folder and to the copy, just before that
    // step's download.
    const struct {
        const char* what;
        std::function<void(const QString&)> change;
    } downloads[] = {
        {"dated folders of earlier runs",
         [](const QString& w) {
             QDir().mkpath(w + u"/200307312358"_s);
             leaveTemporary(w + u"/200307312358/.sat-japan.jpg.Ab12Cd"_s, 11 * 60);
             leaveTemporary(w + u"/200307312358/.typ_0.gif.Young1"_s, 60);
             QDir().mkpath(w + u"/200307302358"_s);
             leaveTemporary(w + u"/200307302358/.week.jpg.zZ9a0b"_s, 3600);
             // A temporary directly in the weather folder, and one in a folder that is not dated,
             // which must stay in both trees.
             leaveTemporary(w + u"/.pressure.jpg.Qq11Ww"_s, 3600);
             QDir().mkpath(w + u"/notes"_s);
             leaveTemporary(w + u"/notes/.week.jpg.Kept11"_s, 3600);
         }},
        {"a young temporary grown old, a dated folder removed and another added",
         [](const QString& w) {
             // Backdates the formerly young temporary by an hour, so the next clean-up must now
             // remove it.
             QFile young(w + u"/200307312358/.typ_0.gif.Young1"_s);
             ASSERT_TRUE(young.open(QIODevice::ReadWrite));
             ASSERT_TRUE(young.setFileTime(young.fileTime(QFileDevice::FileModificationTime).addSecs(-3600),
                                           QFileDevice::FileModificationTime));
             ASSERT_TRUE(QDir(w + u"/200307302358"_s).removeRecursively());
             QDir().mkpath(w + u"/200308010000"_s);
             leaveTemporary(w + u"/200308010000/.yoho_zen.gif.Xx11Yy"_s, 3600);
         }},
        {"a temporary in the folder the last download wrote, one beside the kept files",
         [](const QString& w) {
             // The first name is the dated folder the previous download made at minute 06.
             leaveTemporary(w + u"/200308010906/.week.jpg.Aa11Bb"_s, 3600);
             leaveTemporary(w + u"/.sat-japan.jpg.Cc22Dd"_s, 3600);
         }},
        {"the folder removed and made again",
         [](const QString& w) {
             // Removes the whole watched folder, then rebuilds it with one dated folder.
             ASSERT_TRUE(QDir(w).removeRecursively());
             QDir().mkpath(w + u"/200307292358"_s);
             leaveTemporary(w + u"/200307292358/.week.jpg.Ee33Ff"_s, 3600);
         }},
    };
    for (int i = 0; i < int(std::size(downloads)); ++i) {
        SCOPED_TRACE(downloads[i].what);
        // The clock moves one minute per step: 9:05, 9:06, 9:07, 9:08.
        clock.set(QDateTime(QDate(2003, 8, 1), QTime(9, 5 + i, 0)));
        downloads[i].change(weather);
        downloads[i].change(copy.path());
        download();
        // Makes the same dated folder the download makes, with the minute padded to two digits
        // (step 0 gives ...0905), before the reference clean-up reads it.
        QDir().mkpath(copy.path() + u"/2003080109%1"_s.arg(5 + i, 2, 10, QLatin1Char('0')));
        cleanEveryDatedFolder(copy.path());
        EXPECT_EQ(tree(weather), tree(copy.path()));
    }
    EXPECT_TRUE(Ombrix::WatchedFolder::open(weather)->watched()) << "the clean-ups followed the folder's notices";
}

TEST_F(WeatherDownload, KeepsElevenFilesAndTenArchiveCopiesAsReceived) {
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    const QList<QImage> tiles = download();
    ASSERT_EQ(tiles.size(), 11);
    const QString archive = folder.path() + u"/weather/200308010905/"_s;
    for (int row = 0; row < 11; ++row) {
        const Ombrix::WeatherImage& image = Ombrix::WeatherImages()[row];
        const QByteArray bytes = readBytes(served(image));
        ASSERT_FALSE(bytes.isEmpty()) << image.path.toStdString();
        EXPECT_FALSE(tiles[row].isNull()) << image.path.toStdString();
        EXPECT_EQ(readBytes(kept(image.file)), bytes) << image.file.toStdString();
        if (!image.archiveName.isEmpty()) {
            EXPECT_EQ(readBytes(archive + image.archiveName), bytes) << image.archiveName.toStdString();
        }
    }
    // Ten, not eleven, because exactly one row has no archive name; the kept folder holds all
    // eleven.
    EXPECT_EQ(QDir(archive).entryList(QDir::Files).size(), 10);
    EXPECT_FALSE(QFile::exists(archive + u"wgmsdlm6.GIF"_s));
    EXPECT_TRUE(readBytes(archive + u"typ_0.gif"_s).startsWith("\xFF\xD8")); // JPEG bytes under a .gif name
    EXPECT_EQ(QDir(folder.path() + u"/weather"_s).entryList(QDir::Files).size(), 11);
}

struct BadAnswer {
    const char* name;
    QString tvBase; // where the TV station's site (rows 5 and 10) is pointed, after the server address
};

class WeatherDownloadFails : public WeatherDownload, public ::testing::WithParamInterface<BadAnswer> {};

// Copies the sample tree, replaces the TV station's week.jpg and pressure.jpg with HTML, and then
// points the tv role at the case's path.
TEST_P(WeatherDownloadFails, KeepsTheOldFileAndLeavesNoneWhereNoneWas) {
    // A copy of the sample sites with a TV site whose pictures are pages.
    QTemporaryDir sample;
    QDirIterator it(www, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = sample.path() + u"/"_s + QDir(www).relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
    for (const char* name : {"week.jpg", "pressure.jpg"})
        testing_support::writeBytes(sample.path() + u"/tvpage/weather/jpg/"_s + QLatin1String(name),
                                    "<html>no picture</html>");
    testing_support::SampleSitesOptions options;
    options.wwwFolder = sample.path();
    testing_support::SampleSites sites(folder.path(), options);
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    ASSERT_EQ(
        WriteIniString(u"Sites"_s, u"tv"_s, sites.httpAddress() + GetParam().tvBase, folder.file(u"\\Sites.ini"_s)),
        u"1"_s);

    QDir().mkpath(folder.path() + u"/weather"_s);
    // The old week.jpg holds the yoho_zen bytes, so any overwrite would show.
    const QByteArray old = readBytes(www + u"/weatherimage/cww/image/yoho_zen.gif"_s);
    ASSERT_TRUE(testing_support::writeBytes(kept(u"week.jpg"_s), old));

    const QList<QImage> tiles = download();
    ASSERT_EQ(tiles.size(), 11);
    // Rows 5 and 10 come from the TV station and fail; row 9 must still load.
    EXPECT_TRUE(tiles[5].isNull());
    EXPECT_TRUE(tiles[10].isNull());
    EXPECT_FALSE(tiles[9].isNull());
    EXPECT_EQ(readBytes(kept(u"week.jpg"_s)), old);
    EXPECT_FALSE(QFile::exists(kept(u"pressure.jpg"_s)));
    const QString archive = folder.path() + u"/weather/200308010905"_s;
    // Two fewer than the ten of a full download, one for each failed TV row.
    EXPECT_EQ(QDir(archive).entryList(QDir::Files).size(), 8);
    // Nine kept pictures and the old one; no temporary file stays behind.
    EXPECT_EQ(QDir(folder.path() + u"/weather"_s).entryList(QDir::Files).size(), 10);
}

// The TV station answers with a 404, an empty body, a cut body, or HTML pages under tvpage.
INSTANTIATE_TEST_SUITE_P(Cases, WeatherDownloadFails,
                         ::testing::Values(BadAnswer{"NotFound", u"__status/404/tv/"_s},
                                           BadAnswer{"EmptyBody", u"__empty/tv/"_s},
                                           BadAnswer{"CutBody", u"__cut/tv/"_s}, BadAnswer{"NoPicture", u"tvpage/"_s}),
                         testing_support::NameField());

} // namespace
