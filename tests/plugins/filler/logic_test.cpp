// The filler's rules without a window: graph addresses, the news line, the bulletin's text and
// the music choice.
#include <QApplication>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/folders.h"
#include "plugins/filler/filler_logic.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;

namespace {

// Stored text becomes an optional qint16. Surrounding spaces are accepted (" 10 " gives 10), both
// bounds -32768 and 32767 are accepted, and empty, non-numeric or out-of-range text (32768, 70000)
// gives no number.
TEST(FillerNumber, OnlyWholeNumbersOfTheSixteenBitRangeGiveAGraph) {
    const struct {
        QString stored;
        std::optional<qint16> number;
    } cases[] = {
        {u"5"_s, 5},           {u" 10 "_s, 10},          {u"32767"_s, 32767},        {u"-32768"_s, -32768},
        {u""_s, std::nullopt}, {u"abc"_s, std::nullopt}, {u"70000"_s, std::nullopt}, {u"32768"_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filler::fillerTyphoonNumber(c.stored), c.number) << c.stored.toStdString();
}

TEST(FillerNumber, GraphNamesHaveTwoDigitsUpToNine) {
    testing_support::TempProgramFolder folder;
    // The graph address ends in tyhn, then the number padded to two digits, then the letter and
    // .gif. So 9 with 'a' gives tyhn09a.gif, while 10 and 12 keep their own two digits.
    EXPECT_TRUE(filler::graphUrl(9, u'a').endsWith(u"/Public/cts0004/weather/tyhn/graph/tyhn09a.gif"_s));
    EXPECT_TRUE(filler::graphUrl(10, u'f').endsWith(u"/tyhn10f.gif"_s));
    EXPECT_TRUE(filler::graphUrl(12, u'a').endsWith(u"/tyhn12a.gif"_s));
}

// The page is split at each LF, and pieces that carry <br> are kept with the <br> removed. At most
// nine pieces follow "ニュース", separated by spaces, so twelve pieces give n1 to n9 only.
TEST(FillerNews, PiecesWithBreaksAreTakenUpToNine) {
    QString twelve;
    for (int i = 1; i <= 12; ++i)
        twelve += u"n%1<br>\n"_s.arg(i);
    const struct {
        QString page;
        QString line;
    } cases[] = {
        {twelve, u"ニュース n1 n2 n3 n4 n5 n6 n7 n8 n9"_s},
        {u"<p>a\nb\n"_s, u"ニュース"_s},
        {QString(), u"ニュース"_s},
        // The piece after the last LF is never looked at.
        {u"x<br>\nlast<br>"_s, u"ニュース x"_s},
        // A CR before the LF stays; other markup stays too.
        {u"<b>a</b><br>\r\n\n"_s, u"ニュース <b>a</b>\r"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filler::newsLine(c.page), c.line) << c.page.toStdString();
}

TEST(FillerBulletin, TheSamplePageBecomesTheGoldenTexts) {
    const QString page = testing_support::SampleSites::pageText(u"agency/JMA_HP/jp/typh/typh_text.html"_s);
    ASSERT_FALSE(page.isEmpty());
    int turns = 0;
    // The callback runs once per turn of the conversion, and returning true lets the chain go on.
    // It is counted to pin the number of turns for the sample page at 104.
    const std::optional<QString> spoken = filler::spokenBulletin(page, [&] {
        ++turns;
        return true;
    });
    ASSERT_TRUE(spoken);
    // Codes 128 to 133 remove nothing in CP932, yet the loop turns for them too.
    EXPECT_EQ(turns, 104);
    // One CR for each line before the table: the menu of the page is gone.
    const QString menuLines(30, u'\r');
    const QString expected = menuLines +
                             u"台風第５号、大型で強い\r\n\r台風第５号は、沖縄の南を北西へ進んでいます。\r"
                             u"中心気圧は９５０ヘクトパスカル、、最近の動きは北西２０キロ。\r\n以上です。\r\r"_s;
    EXPECT_EQ(*spoken, expected);
    // The card text is the spoken text without the ideographic commas and full stops, with line
    // breaks kept. The 30 leading CRs are the same in both.
    EXPECT_EQ(filler::cardText(*spoken),
              menuLines + u"台風第５号大型で強い\r\n\r台風第５号は沖縄の南を北西へ進んでいます\r"
                          u"中心気圧は９５０ヘクトパスカル最近の動きは北西２０キロ\r\n以上です\r\r"_s);
    // The page's heading text must not survive into what is spoken.
    EXPECT_FALSE(spoken->contains(u"台風情報"_s));
}

TEST(FillerBulletin, AGiveUpInATurnStopsTheChain) {
    int turns = 0;
    // The callback returns true on turns 1 and 2 and false on turn 3. The chain stops there with
    // no result, and there is no fourth turn.
    EXPECT_FALSE(filler::spokenBulletin(u"abc"_s, [&] { return ++turns < 3; }));
    EXPECT_EQ(turns, 3);
}

// Both notices name hour + 1 without wrapping, so 0 gives 1 and 23 gives 24. The spoken wording
// and the caption wording differ.
TEST(FillerBulletin, NoticesNameTheNextHour) {
    const struct {
        int hour;
        QString spoken;
        QString caption;
    } cases[] = {
        {9, u"次の台風情報は、10時にお知らせします"_s, u"次の台風情報は10時にお伝えします"_s},
        {0, u"次の台風情報は、1時にお知らせします"_s, u"次の台風情報は1時にお伝えします"_s},
        {23, u"次の台風情報は、24時にお知らせします"_s, u"次の台風情報は24時にお伝えします"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filler::spokenNotice(c.hour), c.spoken);
        EXPECT_EQ(filler::captionNotice(c.hour), c.caption);
    }
}

// The deadline grows with the length of what is said but never passes hh:01:00. From 14:00:03, two
// ten-character texts give 14:00:31, while 500 characters are cut to 14:01:00. From 23:00:50, even
// ten characters reach that cap.
TEST(FillerBulletin, TheSpeechMayTakeItsLengthsAllowanceButNotBeyondMinuteZero) {
    const QDate day(2003, 8, 1);
    const QString ten(10, u'あ');
    const struct {
        const char* name;
        QTime start;
        QStringList said;
        QDateTime deadline;
    } cases[] = {
        {"short", QTime(14, 0, 3), {ten, ten}, QDateTime(day, QTime(14, 0, 31))},
        {"long", QTime(14, 0, 3), {QString(500, u'あ')}, QDateTime(day, QTime(14, 1, 0))},
        {"late in the minute", QTime(23, 0, 50), {ten}, QDateTime(day, QTime(23, 1, 0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filler::speechDeadline(QDateTime(day, c.start), c.said), c.deadline) << c.name;
}

// An empty or 0 FBGME gives sound.mp3 in the program folder whatever FBGM holds. With 1 or 2, FBGM
// is returned as stored, even when it is empty.
TEST(FillerMusic, TheChoiceFollowsFbgme) {
    testing_support::TempProgramFolder folder;
    const QString own = u"/music/own.mp3"_s;
    const QString defaultFile = platform::inProgramFolder(u"\\sound.mp3"_s);
    const struct {
        QString fbgme;
        QString fbgm;
        QString file;
    } cases[] = {
        {u""_s, own, defaultFile}, {u"0"_s, own, defaultFile}, {u"1"_s, own, own},
        {u"2"_s, own, own},        {u"1"_s, u""_s, u""_s},     {u""_s, u""_s, defaultFile},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(settings::write(settings::keys::FBGME, c.fbgme));
        ASSERT_TRUE(settings::write(settings::keys::FBGM, c.fbgm));
        EXPECT_EQ(filler::musicFile(), c.file) << c.fbgme.toStdString() << " " << c.fbgm.toStdString();
    }
    // A stored path of 300 characters comes back cut to its first 255.
    const QString longPath = u"/"_s + QString(299, u'm');
    ASSERT_TRUE(settings::write(settings::keys::FBGME, u"1"_s));
    ASSERT_TRUE(settings::write(settings::keys::FBGM, longPath));
    EXPECT_EQ(filler::musicFile(), longPath.left(255));
}

} // namespace
