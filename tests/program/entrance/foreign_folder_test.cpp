// A program folder whose name the settings file's code page cannot hold: the default theme's
// path cannot be stored, and the entrance still opens with that theme's pictures.
#include "entrance_fixture.h"

#include "program/imagery/weather_images_page.h"
#include "program/shell/links_page.h"
#include "program/shell/settings_page.h"

#include "core/folders.h"

#include <QCheckBox>
#include <QDirIterator>

using namespace Ombrix;
using entrance_testing::EntranceTest;

namespace {

// The installed themes, copied from assets/ into `folder`.
void installThemes(const QString& folder) {
    const QString from = QStringLiteral(OMBRIX_SOURCE_DIR "/assets/Skin");
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = folder + QStringLiteral("/Skin/") + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::copy(file, to)) << file.toStdString();
    }
}

QImage asArgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

class ForeignFolderTest : public EntranceTest {
protected:
    void SetUp() override {
        EntranceTest::SetUp();
        foreign = QDir(folder.root()).filePath(QStringLiteral("Ombrix-José"));
        ASSERT_TRUE(QDir().mkpath(foreign));
        platform::setProgramFolder(foreign);
    }
    void TearDown() override {
        EntranceTest::TearDown();
        platform::setProgramFolder(folder.path());
    }
    QString foreign;
};

TEST_F(ForeignFolderTest, DefaultThemeServesTheRunUnstored) {
    ASSERT_FALSE(platform::codepage::toCp932(foreign).has_value());
    installThemes(foreign);
    set(QStringLiteral("Setting"), QStringLiteral("UseSkin"), QStringLiteral("1"));
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));

    // The next load names the unstored path again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        delete window.data();
        entrance* e = load();
        const QString theme = foreign + QStringLiteral("/Skin/台風19号/");
        const struct {
            const char* name;
            QLabel* control;
            const char* picture;
        } pictures[] = {
            {"title strip", e->L3, "TitleB.jpg"},      {"left bar", e->Image22, "LeftBar.jpg"},
            {"tab bar", e->Image62, "MenuB.jpg"},      {"close", e->Image60, "UnloadB.bmp"},
            {"minimise", e->Image65, "MinimizeB.bmp"},
        };
        for (const auto& p : pictures) {
            const QImage expected(theme + QLatin1String(p.picture));
            ASSERT_FALSE(expected.isNull()) << p.name;
            EXPECT_EQ(asArgb(p.control->pixmap().toImage()), asArgb(expected)) << p.name;
        }
        EXPECT_TRUE(e->settingsPage->Check8->isChecked());
        EXPECT_EQ(e->Label21->text(), QStringLiteral("スクリプト不明"));
        // The program named the path itself, so the user is not told it was not kept.
        EXPECT_TRUE(messages.records.isEmpty());
        EXPECT_TRUE(get(QStringLiteral("Setting"), QStringLiteral("Skin")).isEmpty());
        EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("UseSkin")), QStringLiteral("1"));
    }
}

} // namespace
