// The city weather window in both designs against the sample mobile sites: the table of
// places, the addresses each entry asks for, the panels, the maps, the arrow and the switch
// between the designs.
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QPointer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "common/click_label.h"
#include "core/textfile.h"
#include "core/codepage.h"
#include "platform/testing/messagebox.h"
#include "program/typhoon/city_weather.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites_test.h"

using namespace Qt::StringLiterals;
using Ombrix::CityWeather;
using Design = Ombrix::city_weather::Design;

namespace {

// Records each message and lets the test act while the box would be open.
class WatchingMessageBox : public platform::RecordingMessageBox {
public:
    // The hook runs before the base class handles the message, so what it reads or does happens
    // while the call that raised the box is still on the stack.
    platform::MsgResult show(const platform::MessageRecord& message) override {
        if (whileOpen)
            whileOpen();
        return RecordingMessageBox::show(message);
    }
    // Left empty, show only passes the message on to the recording base.
    std::function<void()> whileOpen;
};

// Shared fixture for the window tests; every helper looks controls up by object name, so renaming
// a control in the window breaks these lookups.
class CityWeatherWindow : public testing_support::SampleSitesTest {
protected:
    void TearDown() override {
        // Windows of both designs are closed, because a test may leave either one loaded, or both.
        for (Design d : {Design::WIC, Design::WIC2})
            if (CityWeather* w = CityWeather::loaded(d))
                w->close();
        // The tests show that a closed window is gone only once deferred deletes are delivered, so
        // flushing them here means the next test starts with CityWeather::loaded returning null
        // for both designs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A missing label is a non-fatal failure that yields an empty string, so the test goes on and
    // reports every other mismatch as well.
    static QString text(QWidget* window, const QString& name) {
        auto* label = window->findChild<QLabel*>(name);
        EXPECT_TRUE(label) << name.toStdString();
        return label ? label->text() : QString();
    }
    static void choose(QWidget* window, const char* control) {
        auto* action = window->findChild<QAction*>(QLatin1String(control));
        // ASSERT in a void helper returns only from the helper; the calling test keeps running
        // after the fatal failure is recorded.
        ASSERT_TRUE(action) << control;
        action->trigger();
    }
    static void click(QWidget* window, const char* label) {
        auto* widget = window->findChild<common::ClickLabel*>(QLatin1String(label));
        ASSERT_TRUE(widget) << label;
        // The clicked signal is emitted directly rather than through a mouse event, so the label
        // needs neither a shown window nor a position on screen.
        Q_EMIT widget->clicked();
    }
    // Case-sensitive substring filter over the request log, in request order; for example, role
    // "mobileweather" keeps "GET /mobileweather/weather/results.html?u0=1&... 200".
    QStringList requestsFor(const QString& role) const { return sites->requests().filter(u"GET /"_s + role); }

    // Each message box the window raises during a test is recorded here, and the tests count these
    // records.
    testing_support::Installed<WatchingMessageBox> messages;
};

// Rows are compared index by index, so the order of the table is checked as well as its contents;
// map item 0 marks a menu entry, and any other value is the map frame that holds the entry's
// label.
TEST(CityTable, HoldsTheFortyTwoPlaces) {
    // control, entry, map item, city, u1, today, week
    const struct {
        const char* control;
        const char16_t* entry;
        int map;
        const char16_t* city;
        const char *area, *today, *week;
    } rows[] = {
        {"wattukanai", u"北海道>道北>稚内", 0, u"稚内", "40193404", "1010", "1010"},
        {"asahikawa", u"北海道>道北>旭川", 0, u"旭川", "40193404", "1050", "1040"},
        {"rumoi", u"北海道>道北>留萌", 0, u"留萌", "40193404", "1060", ""},
        {"abashiri", u"北海道>道東>網走", 0, u"網走", "40193406", "1020", "1020"},
        {"kitami", u"北海道>道東>北見", 0, u"北見", "40193406", "1030", ""},
        {"monbetsu", u"北海道>道東>紋別", 0, u"紋別", "40193406", "1040", ""},
        {"kushiro", u"北海道>道東>釧路", 0, u"釧路", "40193406", "1070", "1030"},
        {"nemuro", u"北海道>道東>根室", 0, u"根室", "40193406", "1080", ""},
        {"obihiro", u"北海道>道東>帯広", 0, u"帯広", "40193406", "1090", ""},
        {"sapporo", u"北海道>道央>札幌", 0, u"札幌", "40193403", "1120", "1060"},
        {"iwamisawa", u"北海道>道央>岩見沢", 0, u"岩見沢", "40193403", "1130", ""},
        {"kuttutyan", u"北海道>道央>倶知安", 0, u"倶知安", "40193403", "1140", ""},
        {"muronann", u"北海道>道南>室蘭", 0, u"室蘭", "40193405", "1100", "1050"},
        {"uraga", u"北海道>道南>浦賀", 0, u"浦賀", "40193405", "1110", ""},
        {"hakodate", u"北海道>道南>函館", 0, u"函館", "40193405", "1150", "1070"},
        {"esa", u"北海道>道南>江差", 0, u"江差", "40193405", "1160", ""},
        {"aomori2", u"東北>青森>青森", 0, u"青森", "40184640", "1170", "1080"},
        {"akita2", u"東北>秋田>秋田", 0, u"秋田", "40184642", "1220", "1100"},
        {"morioka", u"東北>岩手>盛岡", 0, u"盛岡", "40184643", "1250", "1090"},
        {"yamagata2", u"東北>山形>山形", 0, u"山形", "40184644", "1300", ""},
        {"hikone", u"滋賀>彦根", 0, u"彦根", "40184653", "1990", "1320"},
        {"ootsu", u"滋賀>大津", 0, u"大津", "40184653", "2000", ""},
        {"kyoto", u"京都", 0, u"京都", "40184654", "1970", "1330"},
        {"osaka", u"大阪", 0, u"大阪", "40184655", "1960", "1350"},
        {"kobe", u"兵庫>神戸", 0, u"神戸", "40184656", "2010", "1370"},
        {"toyooka", u"兵庫>豊岡", 0, u"豊岡", "40184656", "2020", ""},
        {"himeji", u"兵庫>姫路", 0, u"姫路", "40184656", "2030", ""},
        {"hiro2", u"広島>広島", 0, u"広島", "40184662", "2080", "1410"},
        {"fukuoka2", u"福岡>福岡", 0, u"福岡", "40184671", "2330", "1470"},
        {"oki2", u"沖縄>沖縄", 0, u"沖縄", "30222257", "2630", "1550"},
        {"Label44", u"福岡", 1, u"福岡", "40184671", "2330", "1470"},
        {"Label45", u"沖縄", 1, u"沖縄", "30222257", "2630", "1550"},
        {"Label46", u"広島", 3, u"広島", "40184662", "2080", "1410"},
        {"Label47", u"兵庫", 4, u"神戸", "40184656", "2010", "1370"},
        {"Label48", u"大阪", 4, u"大阪", "40184655", "1960", "1350"},
        {"Label49", u"京都", 4, u"京都", "40184654", "1970", "1330"},
        {"Label50", u"滋賀", 4, u"彦根", "40184653", "1990", "1320"},
        {"Label51", u"青森", 8, u"青森", "40184640", "1170", "1080"},
        {"Label52", u"秋田", 8, u"秋田", "40184642", "1220", "1100"},
        {"Label53", u"岩手", 8, u"盛岡", "40184643", "1250", "1090"},
        {"Label54", u"山形", 8, u"山形", "40184644", "1300", ""},
        {"Label58", u"北海道 札幌", 9, u"札幌", "40193403", "1120", "1060"},
    };
    const auto table = Ombrix::city_weather::cityTable();
    // Size is asserted first, so the loop below never reads past either array.
    ASSERT_EQ(table.size(), std::size(rows));
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(rows[i].control);
        const auto& e = table[i];
        EXPECT_STREQ(e.control, rows[i].control);
        EXPECT_EQ(QString::fromUtf16(e.entry), QString::fromUtf16(rows[i].entry));
        EXPECT_EQ(e.mapItem, rows[i].map);
        EXPECT_EQ(QString::fromUtf16(e.city), QString::fromUtf16(rows[i].city));
        EXPECT_STREQ(e.area, rows[i].area);
        EXPECT_STREQ(e.today, rows[i].today);
        // An empty week is compared too; in the later tests a city with an empty week gets only
        // its today request.
        EXPECT_STREQ(e.week, rows[i].week);
    }
}

TEST_F(CityWeatherWindow, BothDesignsOfferEveryPlaceAndStartOnTheMapOfJapan) {
    for (Design d : {Design::WIC, Design::WIC2}) {
        CityWeather* w = CityWeather::load(d);
        EXPECT_EQ(w->windowTitle(), d == Design::WIC ? u"Ridedid Idudavirozu Zizude"_s : u"Weather Information"_s);
        for (const auto& entry : Ombrix::city_weather::cityTable()) {
            const QString name = QLatin1String(entry.control);
            // Menu entries are actions whose text is the last part of the entry after '>':
            // "北海道>道北>稚内" gives "稚内", and "京都", which has no '>', gives itself.
            if (entry.mapItem == 0) {
                auto* action = w->findChild<QAction*>(name);
                ASSERT_TRUE(action) << entry.control;
                EXPECT_EQ(action->text(), QString::fromUtf16(entry.entry).section(u'>', -1));
            } else {
                auto* label = w->findChild<common::ClickLabel*>(name);
                ASSERT_TRUE(label) << entry.control;
                // Map labels must sit directly in the frame named Frame1(n), where n is the
                // entry's map item, e.g. Label47 with item 4 in "Frame1(4)".
                EXPECT_EQ(label->parent()->objectName(), u"Frame1(%1)"_s.arg(entry.mapItem));
            }
        }
        // Each fresh window starts on map 0, with the placeholder status and no city.
        EXPECT_EQ(w->frontMap(), 0);
        EXPECT_EQ(text(w, u"Label17"_s), u"ここに情報が表示されます"_s);
        EXPECT_EQ(text(w, u"Label26"_s), u"in the どこ?"_s);
    }
}

// Label55 is clicked after each region, so every region click starts from map 0, and the return to
// map 0 is checked nine times.
TEST_F(CityWeatherWindow, RegionLabelsBringTheirMapsForward) {
    CityWeather* w = CityWeather::load(Design::WIC);
    const struct {
        const char* label;
        int item;
    } regions[] = {{"Label34", 1}, {"Label36", 2}, {"Label35", 3}, {"Label37", 4}, {"Label38", 5},
                   {"Label39", 6}, {"Label40", 7}, {"Label41", 8}, {"Label42", 9}};
    for (const auto& r : regions) {
        click(w, r.label);
        EXPECT_EQ(w->frontMap(), r.item) << r.label;
        click(w, "Label55");
        EXPECT_EQ(w->frontMap(), 0);
    }
}

TEST_F(CityWeatherWindow, TheArrowRunsBetweenEachDesignsBounds) {
    const struct {
        Design design;
        int restart, bound;
    } cases[] = {{Design::WIC, 2400, 1400}, {Design::WIC2, 10670, 9720}};
    for (const auto& c : cases) {
        CityWeather* w = CityWeather::load(c.design);
        EXPECT_EQ(w->label25Left(), c.restart);
        // 25 twips a tick down to the first edge below the bound, then back to the restart.
        int ticks = 0;
        // The cap of 1000 ticks ends the loop even if the arrow never falls below the bound.
        while (w->label25Left() >= c.bound && ticks < 1000) {
            w->Timer1_Timer();
            ++ticks;
        }
        // WIC: (2400-1400)/25 = 40 ticks reach exactly 1400, which still passes the >= test, so a
        // 41st tick lands at 1375; WIC2: 950/25 = 38, plus one gives 39 ticks, ending at 9695.
        EXPECT_EQ(ticks, (c.restart - c.bound) / 25 + 1);
        EXPECT_EQ(w->label25Left(), c.bound - 25);
        // The first tick after the arrow has gone below the bound puts it back at the restart,
        // with no stop in between.
        w->Timer1_Timer();
        EXPECT_EQ(w->label25Left(), c.restart);
    }
}

TEST_F(CityWeatherWindow, MenuEntryWithoutWeekAsksForTodayOnly) {
    CityWeather* w = CityWeather::load(Design::WIC);
    // uraga has an empty week, so only the today request (u0=1) is made, with u1 set to its area
    // and u2 to its today code.
    choose(w, "uraga");

    EXPECT_EQ(requestsFor(u"mobileweather"_s),
              QStringList{u"GET /mobileweather/weather/results.html?u0=1&u1=40193405&u2=1110 200"_s});
    // WIC raises no message box on a successful fetch, unlike WIC2 below.
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_EQ(text(w, u"Label26"_s), u"in the 浦賀"_s);
    EXPECT_EQ(text(w, u"Label27"_s), u"in the 浦賀"_s);
    EXPECT_EQ(text(w, u"Label7"_s), u"天気予報 : 晴 | 雨"_s);
    EXPECT_EQ(text(w, u"Label8"_s), u"|"_s);
    EXPECT_EQ(text(w, u"Label9"_s), u"00-06: 10%"_s);
    EXPECT_EQ(text(w, u"Label5"_s), u"洗濯指数 60"_s);
    EXPECT_EQ(text(w, u"Label17"_s), u"処理は正常に完了しました"_s);
    EXPECT_EQ(text(w, u"Label16"_s), u"○"_s);
    EXPECT_FALSE(w->findChild<QLabel*>(u"Image3"_s)->pixmap().isNull());
    // Without a week fetch, the week captions keep their reset value "?日".
    EXPECT_EQ(text(w, u"Label28(0)"_s), u"?日"_s);

    // The cut part as one CP932 line with CR LF.
    const QByteArray tmp = testing_support::readBytes(folder.file(u"\\Weather.tmp"_s));
    EXPECT_TRUE(tmp.startsWith("&#63647;|&#63649;\r\n"));
    EXPECT_TRUE(tmp.endsWith("\r\n"));
    // The file holds "洗濯指数:60" while Label5 shows "洗濯指数 60", so the label text is re-formatted
    // from the cut text.
    EXPECT_TRUE(tmp.contains(platform::codepage::toCp932(u"洗濯指数:60"_s).value()));
}

TEST_F(CityWeatherWindow, MapLabelPassesItsCityAndFillsTheWeek) {
    CityWeather* w = CityWeather::load(Design::WIC);
    // Label37 brings map 4 forward, and Label47 is the 兵庫 entry on it, whose city is 神戸; the
    // request therefore carries 神戸's area and codes.
    click(w, "Label37");
    click(w, "Label47");

    // The today request (u0=1, u2=2010) comes first, then the week request (u0=3, u2=1370).
    EXPECT_EQ(requestsFor(u"mobileweather"_s),
              (QStringList{u"GET /mobileweather/weather/results.html?u0=1&u1=40184656&u2=2010 200"_s,
                           u"GET /mobileweather/weather/results.html?u0=3&u1=40184656&u2=1370 200"_s}));
    EXPECT_EQ(text(w, u"Label26"_s), u"in the 神戸"_s);
    EXPECT_EQ(text(w, u"Label6"_s), u"最高気温: 27℃"_s);
    EXPECT_EQ(text(w, u"Label7"_s), u"天気予報 : 曇 / 晴"_s);
    EXPECT_EQ(text(w, u"Label28(0)"_s), u"9日"_s);
    EXPECT_EQ(text(w, u"Label33(0)"_s), u"天気予報: 晴 / 曇"_s);
    // The week panels are indexed from 0, and index 4 is filled too.
    EXPECT_EQ(text(w, u"Label30(2)"_s), u"|"_s);
    EXPECT_EQ(text(w, u"Label29(4)"_s), u"最高気温: 29℃"_s);
    EXPECT_EQ(text(w, u"Label31(4)"_s), u"最低気温: 21℃"_s);
    EXPECT_EQ(text(w, u"Label32(4)"_s), u"降水確率: 0%"_s);
    const std::optional<QStringList> week = common::textfile::readLines(folder.file(u"\\WeekW.tmp"_s));
    ASSERT_TRUE(week);
    EXPECT_EQ(week->value(0), u"発表<BR>"_s);

    // A page without its marker ends in the error and leaves the week as it was.
    choose(w, "asahikawa");
    EXPECT_EQ(text(w, u"Label17"_s), u"エラーが発生しました"_s);
    EXPECT_EQ(text(w, u"Label16"_s), u"X"_s);
    EXPECT_EQ(text(w, u"Label26"_s), u"in the 旭川"_s);
    EXPECT_EQ(text(w, u"Label28(0)"_s), u"9日"_s);
    EXPECT_EQ(requestsFor(u"mobileweather"_s).filter(u"u0=3"_s).size(), 1);
}

TEST_F(CityWeatherWindow, WeekEdgesOnTheSampleSite) {
    CityWeather* w = CityWeather::load(Design::WIC);
    // wattukanai's week page has six dates; the fifth panel, index 4, reads 13日.
    choose(w, "wattukanai"); // six dates
    EXPECT_EQ(text(w, u"Label28(4)"_s), u"13日"_s);
    EXPECT_EQ(text(w, u"Label16"_s), u"○"_s);

    // When 発表 is missing, the captions are left at their reset values, so each new city resets the
    // week panels before filling them.
    choose(w, "sapporo"); // no "発表"
    EXPECT_EQ(text(w, u"Label28(0)"_s), u"?日"_s);
    EXPECT_EQ(text(w, u"Label33(0)"_s), u"天気予報:"_s);

    // A week page that cannot be had leaves the reset captions, not today's page cut as a week.
    choose(w, "wattukanai");
    // FetchCityWeather is called directly, with 神戸's today address and a week address that fails;
    // findCity is dereferenced without a check, so kobe must be in the table.
    w->FetchCityWeather(
        Ombrix::city_weather::cityRequest(*Ombrix::city_weather::findCity(u"kobe"_s), Design::WIC).todayUrl, u"神戸"_s,
        sites->httpAddress() + u"__status/404/mobileweather/x.html"_s);
    EXPECT_EQ(text(w, u"Label28(0)"_s), u"?日"_s);
    EXPECT_EQ(text(w, u"Label29(0)"_s), u"最高気温:"_s);
    // The mark stays ○ because the today part succeeded; only the week is left at its reset
    // captions.
    EXPECT_EQ(text(w, u"Label16"_s), u"○"_s);
}

TEST_F(CityWeatherWindow, SecondDesignShowsTheRawPageBeforeCutting) {
    CityWeather* w = CityWeather::load(Design::WIC2);
    QString statusWhileOpen;
    // The hook runs while the box with the raw page is up: it captures the busy status and chooses
    // another city, and no request for that city appears afterwards.
    messages.whileOpen = [&] {
        statusWhileOpen = text(w, u"Label17"_s);
        choose(w, "kobe"); // ignored: a fetch is running
    };
    click(w, "Label41");
    click(w, "Label53");

    // Only the today page is shown in a box; the week page is fetched and cut without one.
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text,
              testing_support::SampleSites::pageText(u"mobileweather/weather/results.html@u0=1&u1=40184643&u2=1250"_s));
    EXPECT_EQ(messages.records[0].title, QString());
    EXPECT_EQ(messages.records[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(statusWhileOpen, u"情報を取得しています..."_s);
    EXPECT_EQ(requestsFor(u"mobileweather"_s),
              (QStringList{u"GET /mobileweather/weather/results.html?u0=1&u1=40184643&u2=1250 200"_s,
                           u"GET /mobileweather/weather/results.html?u0=3&u1=40184643&u2=1090 200"_s}));
    EXPECT_EQ(text(w, u"Label26"_s), u"in the 盛岡"_s);
    // In WIC2, Label6 keeps its bare caption after 盛岡's fetch.
    EXPECT_EQ(text(w, u"Label6"_s), u"最高気温:"_s);
    EXPECT_EQ(text(w, u"Label28(4)"_s), u"13日"_s);
}

// Pages of many times the sample's length (one long line added at their end) are held, shown
// and cut as the sample pages are; the hidden editor holds the last page whole.
TEST_F(CityWeatherWindow, LongPagesAreHeldShownAndCutAsShortOnes) {
    // The whole sample www tree is copied, so the appended bytes never touch the shared source
    // files.
    const QString www = testing_support::SampleSites::sitesSourceFolder() + u"/www"_s;
    QTemporaryDir copy;
    QDirIterator it(www, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = copy.path() + u"/"_s + QDir(www).relativeFilePath(from);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
        ASSERT_TRUE(QFile::copy(from, to));
    }
    const QString today = u"mobileweather/weather/results.html@u0=1&u1=40184643&u2=1250"_s;
    const QString week = u"mobileweather/weather/results.html@u0=3&u1=40184643&u2=1090"_s;
    for (const QString& page : {today, week}) {
        QFile file(copy.path() + u"/"_s + page);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // The comment is added after the page's end, so the cut results should match those of the
        // unchanged pages, as the asserts below check.
        file.write("<!--" + QByteArray(100000, 'x') + "-->");
    }
    testing_support::SampleSitesOptions options;
    options.wwwFolder = copy.path();
    // Replacing the sites object makes the server serve the copy; requests from here on go to the
    // new instance.
    sites = std::make_unique<testing_support::SampleSites>(folder.path(), options);
    ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();

    CityWeather* w = CityWeather::load(Design::WIC2);
    click(w, "Label41");
    click(w, "Label53");

    const auto pageText = [&](const QString& page) {
        // The expected text is the copied file decoded from CP932, extra line included.
        return platform::codepage::fromCp932(testing_support::readBytes(copy.path() + u"/"_s + page));
    };
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, pageText(today));
    // Text1 holds the week page, the last one fetched, whole; the expected text has its CR LF
    // pairs turned into single line feeds.
    EXPECT_EQ(w->findChild<QPlainTextEdit*>(u"Text1"_s)->toPlainText(), pageText(week).replace(u"\r\n"_s, u"\n"_s));
    EXPECT_EQ(text(w, u"Label26"_s), u"in the 盛岡"_s);
    EXPECT_EQ(text(w, u"Label6"_s), u"最高気温:"_s);
    EXPECT_EQ(text(w, u"Label28(4)"_s), u"13日"_s);
    EXPECT_EQ(text(w, u"Label17"_s), u"処理は正常に完了しました"_s);
}

TEST_F(CityWeatherWindow, SecondDesignsOsakaReadsTheBroadcasterWithoutWeek) {
    CityWeather* w = CityWeather::load(Design::WIC2);
    // For osaka, WIC2's menu entry goes to the broadcaster site instead of the portal, and no week
    // is fetched, so the week captions stay at their reset values.
    choose(w, "osaka");

    EXPECT_EQ(requestsFor(u"mobilebroadcaster"_s),
              QStringList{u"GET /mobilebroadcaster/i/weather/daywest/dw1.htm 200"_s});
    EXPECT_TRUE(requestsFor(u"mobileweather"_s).isEmpty());
    EXPECT_EQ(text(w, u"Label7"_s), u"天気予報 : 雨 | 晴"_s);
    EXPECT_EQ(text(w, u"Label16"_s), u"○"_s);
    EXPECT_EQ(text(w, u"Label28(0)"_s), u"?日"_s);
    EXPECT_EQ(text(w, u"Label33(0)"_s), u"天気予報:"_s);

    // The map label 大阪 still asks the portal, with its week.
    click(w, "Label37");
    click(w, "Label48");
    // Both portal requests (today and week) come from the map label; the menu choice above added
    // none.
    EXPECT_EQ(requestsFor(u"mobileweather"_s).size(), 2);
}

TEST_F(CityWeatherWindow, EachDesignOpensTheOtherAfresh) {
    CityWeather* first = CityWeather::load(Design::WIC);
    first->show();
    choose(first, "uraga");
    // Choosing "design" closes this window and opens the other design; the flush below is what
    // makes the closed one gone.
    choose(first, "design");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(CityWeather::loaded(Design::WIC), nullptr);
    CityWeather* second = CityWeather::loaded(Design::WIC2);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    // The new window starts fresh; the city chosen in the first window is not carried over.
    EXPECT_EQ(text(second, u"Label26"_s), u"in the どこ?"_s);

    choose(second, "design");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CityWeather::loaded(Design::WIC2), nullptr);
    ASSERT_TRUE(CityWeather::loaded(Design::WIC));
    EXPECT_EQ(text(CityWeather::loaded(Design::WIC), u"Label17"_s), u"ここに情報が表示されます"_s);
    // Coming back also gives a fresh WIC window, on map 0 with the placeholder status.
    EXPECT_EQ(CityWeather::loaded(Design::WIC)->frontMap(), 0);
}

// While the page is held back by the site: the window paints the busy marks, the arrow moves,
// and another city chosen meanwhile is not fetched; the fetch then ends as usual.
TEST_F(CityWeatherWindow, WhileThePageLoadsTheMarksShowAndTheArrowMoves) {
    CityWeather* w = CityWeather::load(Design::WIC);
    w->show();
    // Posted events are flushed so the shown window is laid out and painted before the reference
    // shot.
    QCoreApplication::sendPostedEvents();
    auto* arrow = w->findChild<QLabel*>(u"Label25"_s);
    auto* status = w->findChild<QLabel*>(u"Label17"_s);
    ASSERT_TRUE(arrow && status);
    // What the screen shows, i.e. what was painted, not a fresh rendering.
    auto shot = [w] { return w->screen()->grabWindow(w->winId()).toImage(); };
    auto region = [w](const QImage& image, QWidget* part) {
        // The child's origin is mapped into window coordinates, and its rectangle is cut out of
        // the shot.
        return image.copy(QRect(part->mapTo(w, QPoint(0, 0)), part->size()));
    };
    const QImage before = shot();

    sites->hold();
    int arrowAtHold = -1;
    bool marksPainted = false;
    QTimer probe;
    probe.setInterval(1);
    // The probe fires while choose(uraga) below has not yet returned, so the fetch keeps
    // processing events; the held request is let go only once the arrow has moved and both the
    // arrow and status areas differ from the reference shot.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (sites->heldRequests().isEmpty())
            return;
        if (arrowAtHold < 0) {
            arrowAtHold = w->label25Left();
            // Chosen while the page waits: not acted on.
            choose(w, "kobe");
            return;
        }
        if (w->label25Left() == arrowAtHold)
            return;
        const QImage during = shot();
        marksPainted =
            region(during, arrow) != region(before, arrow) && region(during, status) != region(before, status);
        if (!marksPainted)
            return;
        probe.stop();
        sites->release();
    });
    probe.start();
    choose(w, "uraga");

    EXPECT_NE(arrowAtHold, -1);
    EXPECT_TRUE(marksPainted);
    EXPECT_EQ(requestsFor(u"mobileweather"_s),
              QStringList{u"GET /mobileweather/weather/results.html?u0=1&u1=40193405&u2=1110 200"_s});
    EXPECT_EQ(text(w, u"Label26"_s), u"in the 浦賀"_s);
    EXPECT_EQ(text(w, u"Label17"_s), u"処理は正常に完了しました"_s);
    // Once the fetch has ended, the arrow is hidden again.
    EXPECT_FALSE(arrow->isVisible());
}

// Closed while its page is held back: once the page comes, nothing is shown, written or asked.
TEST_F(CityWeatherWindow, ClosedWhileThePageLoadsEndsQuietly) {
    for (Design d : {Design::WIC, Design::WIC2}) {
        SCOPED_TRACE(int(d));
        // QPointer becomes null once the window is deleted, so the checks below work whether the
        // close deletes it or only hides it.
        QPointer<CityWeather> w = CityWeather::load(d);
        w->show();
        sites->clearRequests();
        // Removing Weather.tmp first means its absence at the end shows that nothing was written
        // after the close.
        QFile::remove(folder.file(u"\\Weather.tmp"_s));
        // Held requests are counted before this pass, so only a request made in this pass triggers
        // the close.
        const qsizetype heldBefore = sites->heldRequests().size();
        sites->hold();
        QTimer probe;
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (sites->heldRequests().size() <= heldBefore || !w || !w->isVisible())
                return;
            w->close();
            probe.stop();
            sites->release();
        });
        probe.start();
        // kobe has a week code, so the single request counted at the end shows that the week was
        // not asked for after the close.
        choose(w, "kobe");
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(!w || !w->isVisible());
        EXPECT_EQ(CityWeather::loaded(d), nullptr);
        EXPECT_TRUE(messages.records.isEmpty());
        EXPECT_FALSE(QFile::exists(folder.file(u"\\Weather.tmp"_s)));
        // The sites log a request its client hung up on only when they notice the hang-up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !requestsFor(u"mobileweather"_s).isEmpty(); }, 10000));
        EXPECT_EQ(requestsFor(u"mobileweather"_s).size(), 1);
    }
}

} // namespace
