// The entrance's rules without a window: version gate, slider, header hours, fades, address
// check, tabs, and the typhoon choice's parsing.
#include "program/shell/entrance_logic.h"
#include "program/shell/typhoon_choice.h"

#include "platform/versioninfo.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Ombrix;

namespace {

// Parts are compared as numbers, not text. "10.0.19041" passes although "1" < "5" as text. "5.0"
// fails while "5.0.2195" passes, so a missing part is no match for the minimum's third part. An
// empty string never passes.
TEST(VersionGate, ComparesNumbersPartByPart) {
    const struct {
        const char* version;
        bool allowed;
    } cases[] = {
        {"5.0.2195", true}, {"4.10.2222", false}, {"10.0.19041", true}, {"5.0.2194", false},
        {"5.1", true},      {"5.0", false},       {"6.1.0", true},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionAtLeast(QString::fromLatin1(c.version), kTranslucencyMinimumVersion), c.allowed) << c.version;
}

TEST(VersionGate, ReadsTheLeadingNumberOfEachPart) {
    // Each dot-separated part gives its leading digits, so "0-18-amd64" reads as 0. A first part
    // without digits, as in "x.1", gives an empty list.
    EXPECT_EQ(VersionParts(QStringLiteral("6.1.0-18-amd64")), (QList<int>{6, 1, 0}));
    EXPECT_EQ(VersionParts(QStringLiteral("5.15.133+rpt-rpi-v8")), (QList<int>{5, 15, 133}));
    EXPECT_EQ(VersionParts(QStringLiteral("x.1")), QList<int>());
    // The running system answers in the same form.
    const QString running = RunningSystemVersion();
    EXPECT_EQ(VersionParts(running).size(), 3) << running.toStdString();
}

TEST(VersionLabels, MainProgramAndComponents) {
    platform::VersionRecord record;
    record.major = 5;
    record.minor = 0;
    record.build = 1000;
    record.revision = 102;
    record.comments = QStringLiteral("102");
    // Major, minor, build and revision are joined with dots, followed by "Build" with the build
    // and "ServiceBuild" with the comments text.
    EXPECT_EQ(MainVersionLabel(record), QStringLiteral("Version - 5.0.1000.102 Build 1000 ServiceBuild 102"));
    EXPECT_EQ(ComponentLabel(QStringLiteral("更新機能"), QStringLiteral("5.0.0.361")),
              QStringLiteral("更新機能 Ver 5.0.0.361"));
    // With no version the label drops the caption and is just "Version".
    EXPECT_EQ(ComponentLabel(QStringLiteral("更新機能"), QString()), QStringLiteral("Version"));
    ASSERT_EQ(Components().size(), 9);
    EXPECT_EQ(Components().first().file, QStringLiteral("Presaro.dll"));
    EXPECT_EQ(Components().at(4).file, QStringLiteral("update.exe"));
    EXPECT_EQ(Components().last().caption, QStringLiteral("Modrake解析機能"));
}

// The setting is trimmed, and only whole numbers from 1 to 255 are kept. " 64 " gives 64, while
// "", "0", "256", "-5" and "12x" all give 255.
TEST(OpacitySlider, TakesOnlyOneTo255) {
    const struct {
        const char* t;
        int value;
    } cases[] = {{"", 255},    {"0", 255},  {"128", 128}, {"1", 1},     {"255", 255},
                 {"256", 255}, {"-5", 255}, {"abc", 255}, {"12x", 255}, {" 64 ", 64}};
    for (const auto& c : cases)
        EXPECT_EQ(SliderValueForSetting(QString::fromLatin1(c.t)), c.value) << '"' << c.t << '"';
}

// Hours 4–11 give picture 0, 12–16 give 1, 17–20 give 2, and 21 through 3, across midnight, give
// 3.
TEST(HeaderPicture, ChangesAtTheDocumentedHours) {
    const struct {
        int hour;
        int picture; // 0 Image43, 1 Image31, 2 Image45, 3 Image46
    } cases[] = {{3, 3}, {4, 0}, {11, 0}, {12, 1}, {16, 1}, {17, 2}, {20, 2}, {21, 3}, {23, 3}, {0, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(HeaderPictureForHour(c.hour), c.picture) << c.hour;
}

// Steps move 15 from the start and end exactly on the target. From 0 to 255 that is 0, 15, … 255,
// or 17 steps plus the start, giving 18 values. Toward 128 the last step is shortened from 135 to
// 128. Equal ends give a single value.
TEST(Fades, StepBy15AndEndWhereAsked) {
    const QList<int> in = FadeSteps(0, 255);
    EXPECT_EQ(in.size(), 18);
    EXPECT_EQ(in.first(), 0);
    EXPECT_EQ(in.at(1), 15);
    EXPECT_EQ(in.last(), 255);
    EXPECT_EQ(FadeSteps(0, 128), (QList<int>{0, 15, 30, 45, 60, 75, 90, 105, 120, 128}));
    EXPECT_EQ(FadeSteps(128, 0), (QList<int>{128, 113, 98, 83, 68, 53, 38, 23, 8, 0}));
    EXPECT_EQ(FadeSteps(0, 0), QList<int>{0});
}

TEST(CloudAddress, PngFirstThenTheScheme) {
    const struct {
        const char* address;
        CloudAddressCheck check;
    } cases[] = {
        {"http://example.test/cloud.png", CloudAddressCheck::RefusedPng},
        {"http://example.test/cloud.PNG", CloudAddressCheck::Save},
        {"see http://example.test/a.jpg", CloudAddressCheck::Save},
        {"https://example.test/a.jpg", CloudAddressCheck::Invalid},
        {"ftp://example.test/a.png", CloudAddressCheck::RefusedPng},
        {"", CloudAddressCheck::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckCloudAddress(QString::fromLatin1(c.address)), c.check) << c.address;
}

// A page of -1 means the tab shows no page. Tabs 7 and 19 do nothing, and tab 20 lies outside the
// table, so FindTab gives index -1.
TEST(Tabs, EveryTabKnowsItsPageTitleAndHint) {
    const struct {
        int index;
        int page;
        const char* title;
        TabAction action;
    } cases[] = {
        {0, 0, "Vortessa 2003 - エントランス", TabAction::Page},
        {1, 1, "Vortessa 2003 - 設定", TabAction::Settings},
        {2, -1, "", TabAction::Ticker},
        {3, 2, "Vortessa 2003 - 気象画像", TabAction::WeatherImages},
        {4, 5, "Vortessa 2003 - アップデート", TabAction::UpdateCheck},
        {5, 4, "Vortessa 2003 - バージョン", TabAction::Page},
        {6, 3, "Vortessa 2003 - リンク", TabAction::Page},
        {9, -1, "", TabAction::Close},
        {11, -1, "Vortessa 2003 - ストリーミング", TabAction::Streaming},
        {12, 7, "Vortessa 2003 - 雲画像のアニメ", TabAction::CloudAnimation},
        {14, 8, "Vortessa 2003 - レポート Q & A", TabAction::BugReport},
        {7, -1, "", TabAction::None},
        {19, -1, "", TabAction::None},
    };
    for (const auto& c : cases) {
        const TabInfo tab = FindTab(c.index);
        EXPECT_EQ(tab.page, c.page) << c.index;
        EXPECT_EQ(tab.title, QString::fromUtf8(c.title)) << c.index;
        EXPECT_EQ(tab.action, c.action) << c.index;
    }
    EXPECT_FALSE(FindTab(11).visible);
    EXPECT_EQ(FindTab(14).caption, QStringLiteral("虫報告Q&A"));
    EXPECT_EQ(FindTab(0).hint, QStringLiteral("最初の画面です"));
    EXPECT_TRUE(FindTab(9).hint.isEmpty());
    EXPECT_TRUE(FindTab(14).hint.isEmpty());
    EXPECT_EQ(FindTab(20).index, -1);
}

TEST(SavedWeatherImages, MissingBeforeEmpty) {
    testing_support::TempProgramFolder folder;
    const QString weather = QDir(folder.path()).filePath(QStringLiteral("weather"));
    QDir().mkpath(weather);
    // With the folder empty the check answers Incomplete.
    EXPECT_EQ(CheckSavedWeatherImageFiles(weather), SavedImages::Incomplete);
    for (const QString& name : WeatherFileNames())
        testing_support::writeBytes(QDir(weather).filePath(name), "x");
    EXPECT_EQ(CheckSavedWeatherImageFiles(weather), SavedImages::Complete);
    // An empty week.jpg turns Complete into EmptyFile.
    testing_support::writeBytes(QDir(weather).filePath(QStringLiteral("week.jpg")), QByteArray());
    EXPECT_EQ(CheckSavedWeatherImageFiles(weather), SavedImages::EmptyFile);
    QFile::remove(QDir(weather).filePath(QStringLiteral("gmsl00.jpg")));
    int yields = 0;
    // With gmsl00.jpg also missing, the answer goes back to Incomplete, so a missing file outranks
    // an empty one. The callback is called three times on the way.
    EXPECT_EQ(CheckSavedWeatherImageFiles(weather, [&] { ++yields; }), SavedImages::Incomplete);
    EXPECT_EQ(yields, 3);
}

TEST(TyphoonNumber, ReadsAsAWholeNumber) {
    EXPECT_EQ(TyphoonNumberValue(QStringLiteral("16")), 16);
    EXPECT_EQ(TyphoonNumberValue(QStringLiteral(" 7 ")), 7);
    // Halves round to the even number: 2.5 gives 2, 3.5 gives 4. Empty text, text with other
    // characters and "nan" give no value.
    EXPECT_EQ(TyphoonNumberValue(QStringLiteral("2.5")), 2);
    EXPECT_EQ(TyphoonNumberValue(QStringLiteral("3.5")), 4);
    EXPECT_EQ(TyphoonNumberValue(QStringLiteral("3.6")), 4);
    EXPECT_FALSE(TyphoonNumberValue(QString()));
    EXPECT_FALSE(TyphoonNumberValue(QStringLiteral("台風16号")));
    EXPECT_FALSE(TyphoonNumberValue(QStringLiteral("nan")));
}

TEST(TyphoonChoice, APickWritesTheNumberAlone) {
    const struct {
        const char* item;
        const char* written;
    } cases[] = {
        {"台風 12 号 発生", "12"}, {"台風 3 号", "3"},     {"台風 7 号 消滅", "7"}, {"台風16号", "16"},
        {"台風　第 5号", "5"},     {"台風　第12号", "12"}, {"その他", "その他"},    {"台風 号", "号"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanTyphoonChoice(QString::fromUtf8(c.item)), QString::fromUtf8(c.written)) << c.item;
}

TEST(TyphoonChoice, SelectsTheEntryOfThatNumberOnly) {
    const QStringList list = {QStringLiteral("台風 1 号 発生"), QStringLiteral("台風 11 号"),
                              QStringLiteral("台風　第 5号")};
    // Numbers match whole: 1 finds only "台風 1 号 発生", not "台風 11 号", and neither 1 nor 6 matches
    // "台風16号".
    EXPECT_EQ(IndexOfTyphoon(list, 1), 0);
    EXPECT_EQ(IndexOfTyphoon(list, 11), 1);
    EXPECT_EQ(IndexOfTyphoon(list, 5), 2);
    EXPECT_EQ(IndexOfTyphoon(list, 2), -1);
    const QStringList fresh = {QStringLiteral("台風16号")};
    EXPECT_EQ(IndexOfTyphoon(fresh, 16), 0);
    EXPECT_EQ(IndexOfTyphoon(fresh, 1), -1);
    EXPECT_EQ(IndexOfTyphoon(fresh, 6), -1);
}

TEST(TyphoonList, LinesInTheSystemCodePage) {
    testing_support::TempProgramFolder folder;
    const QString file = folder.file(QStringLiteral("\\Ombrixlist.lst"));
    ASSERT_TRUE(testing_support::writeBytes(
        file, "\x91\xe4\x95\x97 12 \x8d\x86 \x94\xad\x90\xb6\r\n\x91\xe4\x95\x97 3 \x8d\x86\r\n"));
    // Lines are split on CR LF and read in the system code page.
    EXPECT_EQ(ReadTyphoonListLines(file),
              (QStringList{QStringLiteral("台風 12 号 発生"), QStringLiteral("台風 3 号")}));
    ASSERT_TRUE(testing_support::writeBytes(file, QByteArray()));
    EXPECT_EQ(ReadTyphoonListLines(file), QStringList());
    ASSERT_TRUE(testing_support::writeBytes(file, "a\r\n\r\nb"));
    // An empty file gives no lines, a blank middle line is kept as an empty string, and a last
    // line without CR LF is still read. A missing file gives no value at all.
    EXPECT_EQ(ReadTyphoonListLines(file), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_FALSE(ReadTyphoonListLines(folder.file(QStringLiteral("\\none.lst"))));
}

} // namespace
