/*
 * Checks the theme module from script text to controls. ParseThemeScript turns each line into one
 * statement with a kind and a problem, IsRegistrableScript accepts or rejects the whole list, and
 * RunThemeScript evaluates it against a given time to pick a left bar picture and a status. File
 * tests cover reading script lines as CP932 and resolving a theme file's picture names. ApplyTheme
 * tests record what each control receives and which status messages are reported, using the
 * settings and clock of the temporary program folder.
 */
#include "program/shell/theme.h"

#include "theme_fixture.h"

using namespace Ombrix;

namespace {

// Kind names are case sensitive, everything after the second comma is the picture so commas inside
// it survive, and a condition must be < or > followed by exactly four digits.
TEST(ThemeScriptParse, ClassifiesEachLine) {
    const struct {
        const char* line;
        ScriptKind kind;
        ScriptProblem problem;
    } cases[] = {
        {"Time,>1800,/p/evening.jpg", ScriptKind::Time, ScriptProblem::None},
        {"Date,<0401,http://127.0.0.1/spring.jpg", ScriptKind::Date, ScriptProblem::None},
        {"Time,>1800,/p/a,b.jpg", ScriptKind::Time, ScriptProblem::None},
        {"Note,anything", ScriptKind::Other, ScriptProblem::None},
        {"time,>1800,/p/x.jpg", ScriptKind::Other, ScriptProblem::None},
        {"", ScriptKind::Malformed, ScriptProblem::EmptyLine},
        {"Time", ScriptKind::Malformed, ScriptProblem::NoCondition},
        {"Date,,/p/x.jpg", ScriptKind::Malformed, ScriptProblem::NoCondition},
        {"Time,1800,/p/x.jpg", ScriptKind::Malformed, ScriptProblem::BadCondition},
        {"Time,>180,/p/x.jpg", ScriptKind::Malformed, ScriptProblem::BadCondition},
        {"Time,>>1800,/p/x.jpg", ScriptKind::Malformed, ScriptProblem::BadCondition},
        {"Date,<04O1,/p/x.jpg", ScriptKind::Malformed, ScriptProblem::BadCondition},
        {"Time,>1800", ScriptKind::Malformed, ScriptProblem::NoPicture},
        {"Time,>1800,", ScriptKind::Malformed, ScriptProblem::NoPicture},
    };
    for (const auto& c : cases) {
        const auto statements = ParseThemeScript({QString::fromUtf8(c.line)});
        // Each input line yields exactly one statement, the empty line included.
        ASSERT_EQ(statements.size(), 1u);
        EXPECT_EQ(statements[0].kind, c.kind) << c.line;
        EXPECT_EQ(statements[0].problem, c.problem) << c.line;
    }
    // The > sign sets greaterThan and the digits stay as text in value.
    const auto statement = ParseThemeScript({QStringLiteral("Time,>1800,/p/a,b.jpg")})[0];
    EXPECT_TRUE(statement.greaterThan);
    EXPECT_EQ(statement.value, QStringLiteral("1800"));
    EXPECT_EQ(statement.picture, QStringLiteral("/p/a,b.jpg"));
}

// The cases accept a list of well-formed Date and Time lines and reject an empty list, an empty
// line, another kind or a malformed condition.
TEST(ThemeScriptRegistrable, OnlyScriptsOfDateAndTimeLines) {
    EXPECT_TRUE(IsRegistrableScript(ParseThemeScript({"Time,>1800,/p/a.jpg", "Date,<0401,/p/b.jpg"})));
    EXPECT_FALSE(IsRegistrableScript(ParseThemeScript({})));
    EXPECT_FALSE(IsRegistrableScript(ParseThemeScript({"Time,>1800,/p/a.jpg", ""})));
    EXPECT_FALSE(IsRegistrableScript(ParseThemeScript({"Time,>1800,/p/a.jpg", "Other,x,y"})));
    EXPECT_FALSE(IsRegistrableScript(ParseThemeScript({"Time,=1800,/p/a.jpg"})));
}

// The year is fixed, so cases vary only month, day and time.
QDateTime at(int month, int day, int hour, int minute) {
    return QDateTime(QDate(2003, month, day), QTime(hour, minute));
}

// Both comparisons are strict: >1800 fails at 18:00 and holds at 18:01, and <0401 holds through 31
// March 23:59 but not from 1 April 00:00; the status is in use whether or not anything matched.
TEST(ThemeScriptRun, ConditionsCompareClockAndCalendarOrder) {
    const auto evening = ParseThemeScript({"Time,>1800,/p/evening.jpg"});
    const auto spring = ParseThemeScript({"Date,<0401,/p/spring.jpg"});
    const struct {
        const std::vector<ScriptStatement>* script;
        QDateTime now;
        bool matches;
    } cases[] = {
        {&evening, at(8, 1, 17, 59), false}, {&evening, at(8, 1, 18, 0), false},  {&evening, at(8, 1, 18, 1), true},
        {&evening, at(8, 1, 0, 0), false},   {&spring, at(1, 1, 0, 0), true},     {&spring, at(3, 31, 23, 59), true},
        {&spring, at(4, 1, 0, 0), false},    {&spring, at(12, 31, 12, 0), false},
    };
    for (const auto& c : cases) {
        const ScriptResult result = RunThemeScript(*c.script, c.now);
        EXPECT_EQ(result.leftBar.has_value(), c.matches) << c.now.toString().toStdString();
        EXPECT_EQ(result.status, kScriptInUse);
    }
}

TEST(ThemeScriptRun, LastLineDecidesTheLabelAndLastMatchWins) {
    const QDateTime evening = at(8, 1, 20, 0);

    // With an Other line first and a Date line last the status is in use; swapped, the last line
    // makes it an error, though the earlier match still sets the picture.
    ScriptResult result = RunThemeScript(ParseThemeScript({"Note,x", "Date,>0101,/p/summer.jpg"}), evening);
    EXPECT_EQ(result.status, kScriptInUse);
    EXPECT_EQ(result.leftBar, QStringLiteral("/p/summer.jpg"));

    result = RunThemeScript(ParseThemeScript({"Date,>0101,/p/summer.jpg", "Note,x"}), evening);
    EXPECT_EQ(result.status, kScriptError);
    EXPECT_EQ(result.leftBar, QStringLiteral("/p/summer.jpg"));

    // At 20:00 the first two lines match and the third does not, so the later match, night, is
    // kept.
    result = RunThemeScript(
        ParseThemeScript({"Time,>0600,/p/day.jpg", "Time,>1800,/p/night.jpg", "Time,<0600,/p/dawn.jpg"}), evening);
    EXPECT_EQ(result.leftBar, QStringLiteral("/p/night.jpg"));
}

TEST(ThemeScriptRun, MalformedLineOrEmptyScriptIsAnErrorAndStopsTheRun) {
    const QDateTime evening = at(8, 1, 20, 0);
    // The first line lacks its picture; although the second would match at 20:00, no picture is
    // set, showing the run stops at the malformed line.
    ScriptResult result = RunThemeScript(ParseThemeScript({"Time,>1800", "Time,>1900,/p/late.jpg"}), evening);
    EXPECT_EQ(result.status, kScriptError);
    EXPECT_FALSE(result.leftBar);

    result = RunThemeScript(ParseThemeScript({"Time,>1900,/p/late.jpg", ""}), evening);
    EXPECT_EQ(result.status, kScriptError);

    result = RunThemeScript({}, evening);
    EXPECT_EQ(result.status, kScriptError);
    EXPECT_FALSE(result.leftBar);
}

using ThemeFiles = ThemeFolderTest;

// writeText ends every line with CRLF, so {x, ""} is x CRLF CRLF and reads back as two lines, not
// three; LF-only breaks and a last line without a break are read too.
TEST_F(ThemeFiles, ScriptLinesAreCp932AndTheFinalBreakMakesNoLine) {
    writeText("a.tsc", {"Time,>1800,/p/夕方.jpg", "Date,<0401,/p/春.jpg"});
    EXPECT_EQ(ReadThemeScriptLines(path("a.tsc")), QStringList({"Time,>1800,/p/夕方.jpg", "Date,<0401,/p/春.jpg"}));

    writeText("b.tsc", {"Time,>1800,/p/x.jpg", ""});
    EXPECT_EQ(ReadThemeScriptLines(path("b.tsc")), QStringList({"Time,>1800,/p/x.jpg", ""}));

    QFile lf(path("c.tsc"));
    ASSERT_TRUE(lf.open(QIODevice::WriteOnly));
    lf.write("Time,>1800,/p/x.jpg\nTime,<0600,/p/y.jpg");
    lf.close();
    EXPECT_EQ(ReadThemeScriptLines(path("c.tsc")), QStringList({"Time,>1800,/p/x.jpg", "Time,<0600,/p/y.jpg"}));

    // An empty file gives an empty list, while a missing file or an empty path gives nullopt.
    writeText("empty.tsc", {});
    EXPECT_EQ(ReadThemeScriptLines(path("empty.tsc")), QStringList());
    EXPECT_EQ(ReadThemeScriptLines(path("missing.tsc")), std::nullopt);
    EXPECT_EQ(ReadThemeScriptLines(QString()), std::nullopt);
}

// Picture names resolve inside a folder named after the theme file without its extension, so
// Skin/Blue.TME gives Skin/Blue/title.bmp; keys absent from the file, and a missing theme file,
// leave names empty.
TEST_F(ThemeFiles, ThemeNamesPicturesInItsOwnFolder) {
    writeText("Skin/Blue.TME", {"[Design]", "TitleB=title.bmp", "LeftBar=left.bmp", "BBSBG=board.jpg"});
    const ThemePictures pictures = ReadTheme(path("Skin/Blue.TME"));
    EXPECT_EQ(pictures.TitleB, path("Skin/Blue/title.bmp"));
    EXPECT_EQ(pictures.LeftBar, path("Skin/Blue/left.bmp"));
    EXPECT_EQ(pictures.BBSBG, path("Skin/Blue/board.jpg"));
    EXPECT_TRUE(pictures.MenuB.isEmpty());
    EXPECT_TRUE(pictures.UnloadB.isEmpty());
    EXPECT_TRUE(pictures.MinimizeB.isEmpty());

    const ThemePictures missing = ReadTheme(path("Skin/Nothing.tme"));
    EXPECT_TRUE(missing.TitleB.isEmpty() && missing.LeftBar.isEmpty() && missing.MenuB.isEmpty() &&
                missing.UnloadB.isEmpty() && missing.MinimizeB.isEmpty() && missing.BBSBG.isEmpty());
}

// Records what ApplyTheme puts into each control: the loaded picture's width, 0 for none.
struct RecordedTargets {
    // Pairs of target name and picture width, in call order.
    QList<std::pair<QString, int>> calls;
    ThemeTargets targets() {
        // Each target gets its own lambda capturing its name and this, so the RecordedTargets must
        // outlive any ThemeTargets built from it.
        auto record = [this](const char* name) {
            return [this, name](const QImage& image) {
                calls << std::make_pair(QString::fromLatin1(name), image.width());
            };
        };
        ThemeTargets targets;
        targets.titleStrip = record("title");
        targets.leftBar = record("left");
        targets.tabBar = record("tabs");
        targets.closePicture = record("close");
        targets.minimisePicture = record("minimise");
        return targets;
    }
};

class ApplyThemeTest : public ThemeFolderTest {
protected:
    ThemeOutcome apply() {
        return ApplyTheme(recorded.targets(), [this](const QString& status) { statuses << status; });
    }
    // Widths 11 to 14 tell the four pictures apart; MinimizeB is not listed, so the minimise
    // control gets an image of width 0.
    void installTheme() {
        writeText("Skin/Storm.tme", {"[Design]", "TitleB=t.bmp", "LeftBar=l.bmp", "MenuB=m.bmp", "UnloadB=u.bmp"});
        writePicture("Skin/Storm/t.bmp", 11);
        writePicture("Skin/Storm/l.bmp", 12);
        writePicture("Skin/Storm/m.bmp", 13);
        writePicture("Skin/Storm/u.bmp", 14);
        setSetting("Skin", path("Skin/Storm.tme"));
    }
    RecordedTargets recorded;
    QStringList statuses;
};

TEST_F(ApplyThemeTest, ThemeOffKeepsTheBuiltInPictures) {
    // Only the exact value 1 turns the theme on; these values, including 01 and a quoted 1 with a
    // space, all leave it off.
    for (const char* useSkin : {"", "0", "01", "\" 1\"", "yes"}) {
        installTheme();
        setSetting("UseSkin", useSkin);
        const ThemeOutcome outcome = apply();
        EXPECT_EQ(outcome.scriptStatus, kScriptOff) << useSkin;
        EXPECT_FALSE(outcome.themeOn);
    }
    // With the theme off, no control is touched and no status is reported in any of the five
    // rounds.
    EXPECT_TRUE(recorded.calls.isEmpty());
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(ApplyThemeTest, ThemeOnPutsItsPicturesInOrderAndLeavesMissingOnesEmpty) {
    installTheme();
    setSetting("UseSkin", "1");
    const ThemeOutcome outcome = apply();
    EXPECT_EQ(outcome.scriptStatus, kScriptUnknown);
    EXPECT_TRUE(outcome.themeOn);
    const QList<std::pair<QString, int>> expected{
        {"title", 11}, {"left", 12}, {"tabs", 13}, {"close", 14}, {"minimise", 0}};
    EXPECT_EQ(recorded.calls, expected);
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(ApplyThemeTest, TheSwitchIsSetBeforeTheThemeIsReadSoItsDefaultApplies) {
    installTheme();
    setSetting("Skin", "");
    ThemeTargets targets = recorded.targets();
    QList<bool> switched;
    // As the settings page's handler does: switched on with no theme set, it names one.
    targets.themeSwitch = [&](bool on) {
        switched << on;
        if (on && setting("Skin").isEmpty())
            setSetting("Skin", path("Skin/Storm.tme"));
    };
    setSetting("UseSkin", "1");
    ApplyTheme(targets, {});
    EXPECT_EQ(switched, QList<bool>{true});
    const QList<std::pair<QString, int>> expected{
        {"title", 11}, {"left", 12}, {"tabs", 13}, {"close", 14}, {"minimise", 0}};
    EXPECT_EQ(recorded.calls, expected);

    setSetting("UseSkin", "0");
    ApplyTheme(targets, {});
    EXPECT_EQ(switched, (QList<bool>{true, false}));
}

TEST_F(ApplyThemeTest, MissingThemeFileLeavesEveryControlWithoutAPicture) {
    setSetting("UseSkin", "1");
    setSetting("Skin", path("Skin/Gone.tme"));
    apply();
    // A missing theme file still reaches all five controls, each with an empty image.
    ASSERT_EQ(recorded.calls.size(), 5);
    for (const auto& call : recorded.calls)
        EXPECT_EQ(call.second, 0) << call.first.toStdString();
}

TEST_F(ApplyThemeTest, ScriptChangesOnlyTheLeftBar) {
    installTheme();
    setSetting("UseSkin", "1");
    writePicture("Script/night.bmp", 21);
    setSetting("Script", writeText("Script/Night.tsc", {"Time,>1800," + path("Script/night.bmp")}));

    setNow(8, 1, 18, 1);
    ThemeOutcome outcome = apply();
    EXPECT_EQ(outcome.scriptStatus, kScriptInUse);
    EXPECT_TRUE(outcome.themeOn);
    // With a matching script only the left bar receives a picture, and one status message is
    // reported.
    EXPECT_EQ(recorded.calls, (QList<std::pair<QString, int>>{{"left", 21}}));
    EXPECT_EQ(statuses, QStringList{"スクリプトを調整しています..."});

    recorded.calls.clear();
    // At exactly 18:00 the strict > fails, so nothing is applied while the status stays in use.
    setNow(8, 1, 18, 0);
    outcome = apply();
    EXPECT_EQ(outcome.scriptStatus, kScriptInUse);
    EXPECT_TRUE(recorded.calls.isEmpty());
}

TEST_F(ApplyThemeTest, BrokenOrUnreadableScriptIsAScriptErrorAndChangesNothing) {
    installTheme();
    setSetting("UseSkin", "1");
    setNow(8, 1, 20, 0);
    setSetting("Script", writeText("Script/Bad.tsc", {"Time,>1800", "Time,>1900," + path("x.bmp")}));
    EXPECT_EQ(apply().scriptStatus, kScriptError);

    // A script file that cannot be read is also an error; in neither case is any control touched,
    // though the theme stays on.
    setSetting("Script", path("Script/Missing.tsc"));
    const ThemeOutcome outcome = apply();
    EXPECT_EQ(outcome.scriptStatus, kScriptError);
    EXPECT_TRUE(outcome.themeOn);
    EXPECT_TRUE(recorded.calls.isEmpty());
}

} // namespace
