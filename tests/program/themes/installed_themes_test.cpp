// The themes and the sample script that the installer copies, taken from assets/.
#include <QDirIterator>

#include "program/shell/theme.h"
#include "theme_fixture.h"

using namespace Ombrix;

namespace {

// Copies the shipped Skin and Script asset trees into the temporary program folder after the base
// fixture has checked that folder, so every test starts from the installed layout.
class InstalledThemes : public ThemeFolderTest {
protected:
    void SetUp() override {
        ThemeFolderTest::SetUp();
        copyAssets(QStringLiteral("Skin"));
        copyAssets(QStringLiteral("Script"));
    }
    void copyAssets(const QString& name) {
        const QString from = QStringLiteral(OMBRIX_SOURCE_DIR "/assets/") + name;
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Keeps the subfolder layout: assets/Skin/sub/x.bmp becomes <folder>/Skin/sub/x.bmp,
            // and mkpath on the next line creates sub first because QFile::copy does not create
            // folders.
            const QString to = path(name + QDir(from).relativeFilePath(file).prepend('/'));
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::copy(file, to)) << file.toStdString();
        }
    }
};

TEST_F(InstalledThemes, EachThemeGivesTheEntranceAndTheTickerTheirPictures) {
    for (const QString theme : {"台風19号", "Simple"}) {
        const QString themeFile = platform::inProgramFolder("\\Skin\\" + theme + ".tme");
        setSetting("UseSkin", "1");
        setSetting("Skin", themeFile);
        QList<QSize> sizes;
        auto record = [&sizes](const QImage& image) { sizes << image.size(); };
        ThemeTargets targets;
        // One recorder serves all five targets, so the list holds the sizes in the order
        // ApplyTheme fills title, left bar, tabs, close and minimise.
        targets.titleStrip = targets.leftBar = targets.tabBar = targets.closePicture = targets.minimisePicture = record;
        const ThemeOutcome outcome = ApplyTheme(targets, {});
        // No Script setting is written in this test, so the script status stays unknown.
        EXPECT_EQ(outcome.scriptStatus, kScriptUnknown);
        const QList<QSize> expected{{725, 18}, {120, 580}, {725, 22}, {16, 16}, {16, 16}};
        EXPECT_EQ(sizes, expected) << theme.toStdString();
        // The board background goes to no target, so its size is checked by loading the file
        // ReadTheme names.
        EXPECT_EQ(QImage(ReadTheme(themeFile).BBSBG).size(), QSize(505, 90)) << theme.toStdString();
    }
}

TEST_F(InstalledThemes, SampleScriptIsCp932WithCrlfAndRunsThroughTheDayOnceInstalled) {
    QFile sample(path("Script/Sample.tsc"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray bytes = sample.readAll();
    sample.close();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts mean every LF is preceded by CR; a lone LF would add one to the first count
    // only.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    // The decoded text must encode back to CP932 without failure.
    EXPECT_TRUE(platform::codepage::toCp932(platform::codepage::fromCp932(bytes)).has_value());

    // What the installer does: put the program folder where the template names it.
    bytes.replace("%ProgramFolder%", platform::codepage::toCp932(folder.path()).value());
    // Truncate matters because the substituted folder path may be shorter than the placeholder;
    // leftover bytes would otherwise stay at the end.
    ASSERT_TRUE(sample.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sample.write(bytes);
    sample.close();

    const auto lines = ReadThemeScriptLines(sample.fileName());
    ASSERT_TRUE(lines);
    const auto statements = ParseThemeScript(*lines);
    EXPECT_TRUE(IsRegistrableScript(statements));

    // Both ends of each band: Night to 3:59, Morning 4:00 to 11:59, Day 12:00 to 16:59, Evening
    // 17:00 to 20:59, and Night again from 21:00.
    const struct {
        int hour, minute;
        const char* picture;
    } cases[] = {{0, 0, "Night"}, {3, 59, "Night"},   {4, 0, "Morning"},   {11, 59, "Morning"}, {12, 0, "Day"},
                 {16, 59, "Day"}, {17, 0, "Evening"}, {20, 59, "Evening"}, {21, 0, "Night"},    {23, 59, "Night"}};
    setSetting("UseSkin", "1");
    setSetting("Script", sample.fileName());
    for (const auto& c : cases) {
        setNow(8, 1, c.hour, c.minute);
        // The script is run directly first to see which picture it names, then ApplyTheme is
        // checked below to load that same picture.
        const ScriptResult result = RunThemeScript(statements, clock.now());
        ASSERT_TRUE(result.leftBar) << c.hour << ":" << c.minute;
        EXPECT_TRUE(result.leftBar->endsWith(QStringLiteral("\\Script\\%1.jpg").arg(c.picture))) << c.hour;

        QImage leftBar;
        ThemeTargets targets;
        targets.leftBar = [&leftBar](const QImage& i) { leftBar = i; };
        const ThemeOutcome outcome = ApplyTheme(targets, {});
        EXPECT_EQ(outcome.scriptStatus, kScriptInUse);
        EXPECT_EQ(leftBar, QImage(path(QStringLiteral("Script/%1.jpg").arg(c.picture)))) << c.hour;
    }
}

} // namespace
