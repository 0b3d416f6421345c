// The boards' rules without a window: style, connection flag, clock, scrolling, position,
// forecast line and theme picture.
#include "board_logic.h"

#include "core/settings.h"
#include "platform/testing/connectivity.h"
#include "core/folders.h"
#include "core/codepage.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace BBS;
using testing_support::TempProgramFolder;

// The style is Classic only when the stored text reads as the number 1. Leading zeros, a trailing
// ".0", a leading space or "+" still count. Values such as 1.5 or -1, empty text and non-numeric
// text give New.
TEST(BoardStyle, DecisionTable) {
    const std::vector<std::pair<QString, BoardStyle>> cases = {
        {"1", BoardStyle::Classic},
        {"01", BoardStyle::Classic},
        {"1.0", BoardStyle::Classic},
        {" 1", BoardStyle::Classic},
        {"0", BoardStyle::New},
        {"2", BoardStyle::New},
        {"", BoardStyle::New},
        {"abc", BoardStyle::New},
        {"1.5", BoardStyle::New},
        {"-1", BoardStyle::New},
        {"+1", BoardStyle::Classic},
        // Text that only begins with a 1 is no 1.
        {"1x", BoardStyle::New},
        {"1,0", BoardStyle::New},
    };
    // The stored text is quoted in failures, so the empty and space-led cases can be told apart.
    for (const auto& [stored, style] : cases)
        EXPECT_EQ(decideStyle(stored), style) << '"' << stored.toStdString() << '"';
}

TEST(BoardStyle, MissingFileMeansNewStyleAndWriteCreatesIt) {
    TempProgramFolder folder;
    // With no style file the read gives an empty string, which decides New. Writing "1" creates
    // BBSStyle.ini in the temporary program folder.
    EXPECT_EQ(readStoredStyle(), QString());
    EXPECT_EQ(decideStyle(readStoredStyle()), BoardStyle::New);
    writeStoredStyle("1");
    EXPECT_TRUE(QFile::exists(folder.path() + "/BBSStyle.ini"));
    EXPECT_EQ(decideStyle(readStoredStyle()), BoardStyle::Classic);
}

TEST(TickerConnectionFlag, OfflineBitWinsAndNoBitKeepsTheFlag) {
    using namespace platform::connectivity;
    struct Case {
        quint32 flags;
        const char* before;
        const char* after;
    };
    // Each case gives the probe flags and the flag before and after. LAN, modem or proxy set "1".
    // The offline bit sets "0" even beside LAN. Flags without any of these bits leave the flag as
    // it was.
    const Case cases[] = {
        {INTERNET_CONNECTION_LAN, "0", "1"},
        {INTERNET_CONNECTION_MODEM, "0", "1"},
        {INTERNET_CONNECTION_PROXY, "0", "1"},
        {INTERNET_CONNECTION_OFFLINE, "1", "0"},
        {INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_OFFLINE, "1", "0"},
        {0, "1", "1"},
        {0, "0", "0"},
        {0x10, "1", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(connectionFlagAfter(c.flags, c.before), QString(c.after)) << c.flags << " " << c.before;

    testing_support::Installed<FixedProbe> probe(INTERNET_CONNECTION_OFFLINE);
    // checkConnection reads the installed probe, so an offline probe turns "1" into "0".
    EXPECT_EQ(checkConnection("1"), "0");
}

TEST(TickerClockText, MinutesAndSeconds) {
    // Only minutes and seconds appear, two digits each, and the hour is dropped: 13:10:00 gives
    // "10:00" and 9:05:07 gives "05:07".
    EXPECT_EQ(clockText(QDateTime(QDate(2003, 8, 1), QTime(13, 10, 0))), "10:00");
    EXPECT_EQ(clockText(QDateTime(QDate(2003, 8, 1), QTime(9, 5, 7))), "05:07");
}

TEST(TickerScroll, RestartsOnlyWhenTheLineHasLeftTheWindow) {
    struct Case {
        const char* what;
        int left, labelWidth;
        ScrollRule rule;
        int next;
    };
    const int window = 8175;
    // Each case moves a label's left edge by one step. The new board steps 25 and restarts at
    // window + 10; the classic board steps 10 and restarts at window + 100. A restart needs left
    // below -30000 and the whole label out of view. With width 3000, -30001 restarts. With width
    // 50000 it goes on to -30026, and restarts only at -50001.
    const Case cases[] = {
        {"moves left", 240, 3000, kTicklumeScroll, 215},
        {"at the limit still moves", -30000, 3000, kTicklumeScroll, -30025},
        {"a short line restarts past -30000", -30001, 3000, kTicklumeScroll, window + 10},
        {"a long line goes on past -30000", -30001, 50000, kTicklumeScroll, -30026},
        {"a long line restarts once wholly out", -50001, 50000, kTicklumeScroll, window + 10},
        {"classic step", 120, 3000, kClassicScroll, 110},
        {"classic restart", -30001, 3000, kClassicScroll, window + 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextScrollLeft(c.left, c.labelWidth, window, c.rule), c.next) << c.what;
}

TEST(TickerPosition, StoredTextToPlace) {
    const QPoint systemPlace(33, 44);
    struct Case {
        const char* left;
        const char* top;
        QPoint place;
    };
    // Stored values become pixels divided by 15 here: 1500 gives 100 and -150 gives -10. Padding
    // and ".0" are accepted. An unusable left such as "abc" or "1e30" gives the whole system
    // place, while an unusable top replaces only the top, so "1500" with "x" gives (100, 44).
    const Case cases[] = {
        {"1500", "3000", QPoint(100, 200)}, {"1500.0", " 3000 ", QPoint(100, 200)},
        {"-150", "0", QPoint(-10, 0)},      {"", "", systemPlace},
        {"abc", "3000", systemPlace},       {"1500", "x", QPoint(100, 44)},
        {"1e30", "0", systemPlace},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeFromStored({parseSingle(c.left), parseSingle(c.top)}, systemPlace), c.place)
            << c.left << "/" << c.top;
}

TEST(TickerPosition, RoundTripThroughLocationAndWritesOnlyChanges) {
    TempProgramFolder folder;
    const QString ini = settings::typhoonIni();
    PositionMemory memory;
    // store writes Left and Top under Location in the typhoon ini and returns whether it wrote.
    EXPECT_TRUE(memory.store(QPoint(1500, 3000)));
    EXPECT_EQ(ReadIniString("Location", "Left", 256, ini), "1500");
    EXPECT_EQ(ReadIniString("Location", "Top", 256, ini), "3000");
    // Reading back 1500/3000 gives the pixel place (100, 200).
    EXPECT_EQ(placeFromStored(readStoredPosition(), QPoint()), QPoint(100, 200));

    // Someone else writes the keys; an unmoved board leaves them alone.
    WriteIniString("Location", "Left", "15", ini);
    // store compares against what this PositionMemory last wrote, not against the file. The same
    // point therefore writes nothing and the outside value 15 survives, while a moved point writes
    // again.
    EXPECT_FALSE(memory.store(QPoint(1500, 3000)));
    EXPECT_EQ(ReadIniString("Location", "Left", 256, ini), "15");
    EXPECT_TRUE(memory.store(QPoint(1515, 3000)));
    EXPECT_EQ(ReadIniString("Location", "Left", 256, ini), "1515");
}

TEST(TickerTyphoonNumber, OnlyDigitsGoIntoTheAddress) {
    EXPECT_TRUE(isTyphoonNumber("17"));
    // Only ASCII digits pass. Empty text, spaces, letters, path parts and full-width digits are
    // refused, so none of them reaches the page address.
    for (const char* bad : {"", "台風 23 号", "../17", "17 ", "1a", "１７"})
        EXPECT_FALSE(isTyphoonNumber(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(typhoonPageUrl("17").endsWith("/typ/typ_17.htm"));
}

TEST(TickerForecastLine, WholeFirstLineWhateverTheLineEnds) {
    TempProgramFolder folder;
    const QString path = folder.path() + "/weather.txt";
    // The file bytes are code page 932, as toCp932 produces them.
    const QByteArray sunny = *platform::codepage::toCp932(QStringLiteral("晴れ , 曇り"));
    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<QString> line;
    };
    // Only the first line comes back. It is cut at LF with its CR removed, and lone CRs inside are
    // dropped, so "a\rb\rc\r\n" gives "abc". An empty first line gives an empty string, but an
    // empty or missing file gives no value.
    const Case cases[] = {
        {"CR LF", sunny + "\r\nsecond\r\n", QStringLiteral("晴れ , 曇り")},
        {"LF", sunny + "\nsecond\n", QStringLiteral("晴れ , 曇り")},
        {"lone CRs inside", "a\rb\rc\r\n", QStringLiteral("abc")},
        {"no line end", sunny, QStringLiteral("晴れ , 曇り")},
        {"an empty line", "\r\n", QString()},
        {"no byte at all", "", std::nullopt},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testing_support::writeBytes(path, c.bytes));
        EXPECT_EQ(readForecastLine(path), c.line) << c.what;
    }
    EXPECT_EQ(readForecastLine(folder.path() + "/missing.txt"), std::nullopt);
}

TEST(TickerThemePicture, OnlyTheTrailingExtensionIsCut) {
    // The theme file's trailing extension, matched in either letter case, becomes a folder that
    // holds the picture. A ".tme" inside a directory name stays. A Windows path is compared after
    // platform::mapWindowsPath.
    EXPECT_EQ(themePicturePath("/p/Skin/台風19号.tme", "bbs.bmp"), "/p/Skin/台風19号/bbs.bmp");
    EXPECT_EQ(themePicturePath("/p/Skin/Simple.TME", "bbs.bmp"), "/p/Skin/Simple/bbs.bmp");
    EXPECT_EQ(themePicturePath("/p/a.tme/Skin/x.tme", "bbs.bmp"), "/p/a.tme/Skin/x/bbs.bmp");
    EXPECT_EQ(themePicturePath("C:\\Skin\\x.tme", "bbs.bmp"), platform::mapWindowsPath("C:\\Skin\\x\\bbs.bmp"));
}
