// The forecast video's date and address, the weekend titles and the playlist's entries.
#include <gtest/gtest.h>

#include "plugins/stream/forecast.h"
#include "core/sites.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;

// Before 13:00 the address names the previous day's video, from 13:00 the same day's. The cases
// cross a month end, February in a leap and a common year, and a year end. The flag picks _300k
// when true and _56k when false.
TEST(StreamAddress, DayBeforeUntilOneInTheAfternoonForBothSpeeds) {
    testing_support::TempProgramFolder folder; // no Sites.ini: the built-in sample address
    struct Case {
        QDateTime now;
        QString day;
    } cases[] = {
        {QDateTime(QDate(2004, 9, 15), QTime(12, 59, 59)), u"20040914"_s},
        {QDateTime(QDate(2004, 9, 15), QTime(13, 0)), u"20040915"_s},
        {QDateTime(QDate(2004, 9, 10), QTime(9, 0)), u"20040909"_s},
        {QDateTime(QDate(2003, 3, 1), QTime(9, 0)), u"20030228"_s},
        {QDateTime(QDate(2004, 3, 1), QTime(9, 0)), u"20040229"_s},
        {QDateTime(QDate(2004, 1, 1), QTime(0, 0)), u"20031231"_s},
        {QDateTime(QDate(2004, 9, 20), QTime(18, 0)), u"20040920"_s},
    };
    const QString base = common::sites::base(common::sites::Role::ForecastVideo);
    for (const Case& c : cases) {
        // Names the case's time in a failure, since all cases share one loop.
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(stream::streamAddress(c.now, true), base + u"syoh/"_s + c.day + u"_300k.asx"_s);
        EXPECT_EQ(stream::streamAddress(c.now, false), base + u"syoh/"_s + c.day + u"_56k.asx"_s);
    }
}

// 18 and 19 September 2004 are a Saturday and a Sunday; the 13th to the 17th are Monday to Friday
// and give no title.
TEST(WeekendTitle, OnlySaturdayAndSundaySetOne) {
    EXPECT_EQ(stream::weekendTitle(QDate(2004, 9, 18)), u"ストリーミング : 今日は土曜日なので情報は昨日のまんまです"_s);
    EXPECT_EQ(stream::weekendTitle(QDate(2004, 9, 19)), u"ストリーミング : 今日は日曜日なので情報は昨日のまんまです"_s);
    for (int day = 13; day <= 17; ++day)
        EXPECT_FALSE(stream::weekendTitle(QDate(2004, 9, day))) << day;
}

// Kept: the https entry with &amp; decoded and its scheme lower-cased, ../clip.ogv resolved
// against the playlist address from /video/syoh/ up to /video/, and the unquoted http entry.
// Dropped: the mms:, file: and javascript: entries. Tags and attributes match in any case, with
// single, double or no quotes.
TEST(PlayableEntries, OnlyWebEntriesInTheirOrder) {
    const QUrl at(u"http://127.0.0.1:8080/video/syoh/20040915_300k.asx"_s);
    const QString playlist = u"<ASX><Entry><REF HREF=\"mms://host/a.wmv\"/></Entry>\r\n"
                             "<entry><ref href = 'HTTPS://host/b.wmv?x=1&amp;y=2' /></entry>\r\n"
                             "<entry><Ref href=\"file:///etc/passwd\"/></entry>\r\n"
                             "<entry><ref href=\"../clip.ogv\"/></entry>\r\n"
                             "<entry><ref href=\"javascript:alert(1)\"/></entry>\r\n"
                             "<entry><ref href=http://host/c.wmv></entry></ASX>"_s;
    EXPECT_EQ(stream::playableEntries(playlist, at),
              (QList<QUrl>{QUrl(u"https://host/b.wmv?x=1&y=2"_s), QUrl(u"http://127.0.0.1:8080/video/clip.ogv"_s),
                           QUrl(u"http://host/c.wmv"_s)}));
    // An empty playlist gives no entries.
    EXPECT_TRUE(stream::playableEntries(QString(), at).isEmpty());
}
