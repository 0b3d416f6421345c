// The download of the eleven weather images against the sample sites: kept files and archive
// copies byte for byte, and nothing written for an answer that is no whole picture.
#include "program/imagery/weather_images.h"

#include "common/settings.h"
#include "common/transfer.h"
#include "platform/testing/clock.h"
#include "tests/support/case_name.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::readBytes;

namespace {

class WeatherDownload : public ::testing::Test {
protected:
    void SetUp() override { clock.set(QDateTime(QDate(2003, 8, 1), QTime(9, 5, 59))); }

    QString served(const Ombrix::WeatherImage& row) const {
        return QDir(www).filePath(common::sites::roleName(row.site) + u"/"_s + row.path);
    }
    QString kept(const QString& name) const { return folder.path() + u"/weather/"_s + name; }

    // Each row's picture, null where none came.
    QList<QImage> download() {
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
    leaveTemporary(dated + u".sat-japan.jpg.Ab12Cd"_s, 11 * 60);
    leaveTemporary(dated + u".typ_0.gif.zZ9a0b"_s, 3600);
    const QStringList kept{u".sat-japan.jpg.Young1"_s, u".other.jpg.Ab12Cd"_s, u".sat-japan.jpg.Ab12Cde"_s,
                           u"sat-japan.jpg"_s};
    leaveTemporary(dated + kept[0], 60);
    for (const QString& name : kept.mid(1))
        leaveTemporary(dated + name, 3600);
    download();
    QStringList left = QDir(dated).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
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
        if (!image.archiveName.isEmpty())
            EXPECT_EQ(readBytes(archive + image.archiveName), bytes) << image.archiveName.toStdString();
    }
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
    const QByteArray old = readBytes(www + u"/weatherimage/cww/image/yoho_zen.gif"_s);
    ASSERT_TRUE(testing_support::writeBytes(kept(u"week.jpg"_s), old));

    const QList<QImage> tiles = download();
    ASSERT_EQ(tiles.size(), 11);
    EXPECT_TRUE(tiles[5].isNull());
    EXPECT_TRUE(tiles[10].isNull());
    EXPECT_FALSE(tiles[9].isNull());
    EXPECT_EQ(readBytes(kept(u"week.jpg"_s)), old);
    EXPECT_FALSE(QFile::exists(kept(u"pressure.jpg"_s)));
    const QString archive = folder.path() + u"/weather/200308010905"_s;
    EXPECT_EQ(QDir(archive).entryList(QDir::Files).size(), 8);
    // Nine kept pictures and the old one; no temporary file stays behind.
    EXPECT_EQ(QDir(folder.path() + u"/weather"_s).entryList(QDir::Files).size(), 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeatherDownloadFails,
                         ::testing::Values(BadAnswer{"NotFound", u"__status/404/tv/"_s},
                                           BadAnswer{"EmptyBody", u"__empty/tv/"_s},
                                           BadAnswer{"CutBody", u"__cut/tv/"_s}, BadAnswer{"NoPicture", u"tvpage/"_s}),
                         testing_support::NameField());

} // namespace
