// The staged start-up: what the splash shows, what each stage prepares, the error ending, the
// one accessor, and the open and close effects.
#include "entrance_fixture.h"

#include "program/shell/entrance_logic.h"

#include "common/wait.h"
#include "core/sites.h"
#include "core/transfer.h"
#include "core/folders.h"
#include "tests/support/sample_sites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

using namespace Ombrix;
using entrance_testing::EntranceTest;

namespace {

// Formats one splash update as "status|progress", the form that the fixture's splash list is
// compared in.
QString step(const char* status, int progress) {
    return QString::fromUtf8(status) + QLatin1Char('|') + QString::number(progress);
}

// The splash as every start-up shows it, from the first stage to the end of the theme stage;
// `weatherComplete` and `listPresent` add the conditional statuses.
QStringList stagesShown(bool weatherComplete, bool listPresent) {
    // The initialization and weather-check stages move the progress from 0 to 20.
    QStringList s = {step("初期化中です...", 0), step("初期化中です...", 10), step("気象画像を調べています...", 10),
                     step("気象画像を調べています...", 20)};
    // A complete set of weather files adds two import entries, both at 20.
    if (weatherComplete)
        s << step("気象画像の取り込みを初期化しています...", 20) << step("気象画像の取り込みを初期化しています...", 20);
    const char* list = "台風リストを取り込んでいます...";
    s << step(list, 20) << step(list, 30);
    // A present typhoon list adds its formatting stage, which moves the progress from 30 to 40.
    // The system check therefore starts at 40 with a list and at 30 without one.
    if (listPresent)
        s << step("台風リストをフォーマットしています...", 30) << step("台風リストをフォーマットしています...", 40);
    const int before = listPresent ? 40 : 30;
    s << step("システムを調べています...", before) << step("システムを調べています...", 50)
      << step("インターフェースを形成しています...", 50) << step("インターフェースを形成しています...", 60)
      << step("インターフェースを形成しています...", 70) << step("設定ファイルを読み込んでいます...", 70)
      << step("設定ファイルを読み込んでいます...", 80) << step("設定ファイルを読み込んでいます...", 90);
    // Nine component entries follow, all at 90, because the progress does not advance while
    // components are checked.
    for (int i = 0; i < 9; ++i)
        s << step("コンポーネントを調べています...", 90);
    s << step("テーマとスクリプトを調べています...", 90) << step("テーマとスクリプトを調べています...", 100);
    return s;
}

class StartupTest : public EntranceTest {
protected:
    // Writes every name from WeatherFileNames under weather/ with the bytes "picture". The file
    // named by emptyOne is written with no bytes at all.
    void writeAllWeatherFiles(const QString& emptyOne = QString()) {
        for (const QString& name : WeatherFileNames())
            writeFile(QStringLiteral("weather/") + name, name == emptyOne ? QByteArray() : QByteArray("picture"));
    }
};

// A timer's fetch that comes due while the start-up yields waits for the start-up's end: the
// silent site holds the fetch, not the entrance.
TEST_F(StartupTest, ATimersFetchDueDuringTheStartUpRunsAfterIt) {
    // hold() makes the site keep requests unanswered until release() is called.
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    sites.hold();
    common::Inet inet;
    QObject owner;
    QTimer due;
    int ticks = 0;
    bool startUpOverAtTheTick = false;
    // The tick stops its timer so that it runs only once, and it records whether the start-up was
    // over when it ran. The 1 ms release timer answers the held fetch, which would otherwise never
    // complete.
    common::connectTick(&due, &owner, [&] {
        due.stop();
        ++ticks;
        startUpOverAtTheTick = window && !window->loading();
        QTimer release;
        QObject::connect(&release, &QTimer::timeout, &owner, [&] {
            if (!sites.heldRequests().isEmpty())
                sites.release();
        });
        release.start(1);
        inet.fetch(common::sites::url(common::sites::Role::TyphoonInfo, QStringLiteral("typ/typ_12.htm")));
    });
    due.start(0);
    entrance* e = load();
    // The timer was due at 0 ms, yet right after load() it has not ticked, so the tick was not
    // delivered while the start-up yielded.
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(e->loading());
    // Only this turn of the event loop delivers the deferred tick.
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(startUpOverAtTheTick);
}

// No settings are written before this load. The splash repeats the final theme entry and then ends
// with the error stage.
TEST_F(StartupTest, EmptySettingsEndInTheErrorStageAndTheWindowStillOpens) {
    entrance* e = load();
    QStringList expected = stagesShown(false, false);
    expected << step("テーマとスクリプトを調べています...", 100) << step("エラーを処理中です...", 100);
    EXPECT_EQ(splash, expected);
    // Even without a Typhoon/Number key, the choice shows its first item, "台風16号".
    EXPECT_EQ(e->settingsPage->Combo1->currentIndex(), 0);
    EXPECT_EQ(e->settingsPage->Combo1->currentText(), QStringLiteral("台風16号"));
    EXPECT_EQ(e->Label69->text(), QStringLiteral("エラーが発生しました"));
    EXPECT_EQ(e->Label65->text(), QStringLiteral("2003年08月01日"));
    EXPECT_EQ(e->visiblePage(), 0);
    EXPECT_EQ(e->Label21->text(), QStringLiteral("スクリプト無効"));
    EXPECT_TRUE(e->settingsPage->Option5->isChecked());
    EXPECT_EQ(e->settingsPage->HScroll1->value(), 255);
    EXPECT_FALSE(eppLoaded());
    EXPECT_FALSE(e->loading());
    // Timer9 runs even after the error ending.
    EXPECT_TRUE(e->Timer9.isActive());
}

// Both weather files and the list are present, so the splash includes both conditional stages.
TEST_F(StartupTest, WeatherFilesAndTyphoonListAddTheirStatuses) {
    writeAllWeatherFiles();
    writeLines(QStringLiteral("Ombrixlist.lst"), {QStringLiteral("台風 16 号 発生"), QStringLiteral("台風　第 5号")});
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
    entrance* e = load();
    EXPECT_EQ(splash, stagesShown(true, true));
    EXPECT_EQ(e->Label69->text(), QStringLiteral("台風 16 号 発生\n台風 5号\n"));
    EXPECT_EQ(e->weatherImagesPage->Label38->text(), QStringLiteral("エラー情報"));
    EXPECT_EQ(e->weatherImagesPage->WeatherFileNames, WeatherFileNames());
    // The load reads no list into the choice: only its first item, which is typhoon 16.
    EXPECT_EQ(e->settingsPage->Combo1->currentText(), QStringLiteral("台風16号"));
}

// The forty candidate names that the detection writes when it finds no typhoon: the list keeps
// its place on the left bar and scrolls down to the last; a short list shows no scroll bar.
TEST_F(StartupTest, EveryLineOfTheTyphoonListScrollsIntoView) {
    QStringList candidates;
    for (int n = 1; n <= 40; ++n)
        candidates << (n < 10 ? QStringLiteral("台風　第 %1号") : QStringLiteral("台風　第%1号")).arg(n);
    writeLines(QStringLiteral("Ombrixlist.lst"), candidates);
    entrance* e = load();
    e->show();
    QCoreApplication::processEvents();
    QScrollArea* area = e->typhoonListArea;
    // The pixel rectangle is each twip value divided by 15: for example, 120/15 = 8 and 2070/15 =
    // 138.
    EXPECT_EQ(area->geometry(), QRect(8, 138, 108, 98)) << "twips 120, 2070, 1620 x 1470";
    ASSERT_EQ(e->Label69->text().count(QLatin1Char('\n')), 40);
    // Forty lines end with "台風40号", so every candidate is reformatted without "第".
    ASSERT_TRUE(e->Label69->text().endsWith(QStringLiteral("台風40号\n")));
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The wheel over the list scrolls it, as the bar does.
    const QPoint middle = area->viewport()->rect().center();
    // A delta of -120 is one wheel notch downward. It is sent to the viewport, and the bar must
    // move off 0.
    QWheelEvent wheel(middle, area->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area->viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);
    bar->setValue(bar->maximum());
    // With the bar at its maximum, the label's bottom lies inside the viewport and its top lies
    // above it. Its height covers all 40 line spacings.
    const QRect shown = area->viewport()->rect();
    const QRect list(e->Label69->mapTo(area->viewport(), QPoint(0, 0)), e->Label69->size());
    EXPECT_LE(list.bottom(), shown.bottom()) << "the last line can be scrolled to";
    EXPECT_GE(list.height(), 40 * QFontMetrics(e->Label69->font()).lineSpacing()) << "every line is in the label";
    EXPECT_LT(list.top(), shown.top());

    writeLines(QStringLiteral("Ombrixlist.lst"), {QStringLiteral("台風 16 号 発生"), QStringLiteral("台風 17 号")});
    // The first window is closed and deleted before the second load with a two-line list, which
    // needs no scroll bar.
    e->close();
    delete e;
    e = load();
    e->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(e->typhoonListArea->verticalScrollBar()->isVisible());
}

// An empty typh_a.jpg is reported on the weather page, and the splash shows no weather-import
// stage.
TEST_F(StartupTest, AnEmptyWeatherFileIsReportedOnTheWeatherPage) {
    writeAllWeatherFiles(QStringLiteral("typh_a.jpg"));
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
    entrance* e = load();
    EXPECT_EQ(e->weatherImagesPage->Label38->text(), QStringLiteral("画像が不正です"));
    EXPECT_EQ(splash, stagesShown(false, false));
}

// UseSkin is on, and the Skin key points at x.tme, which is never written, while the Script key
// names a one-line script. The splash then ends with the script entry instead of the error ending.
TEST_F(StartupTest, ARegisteredScriptShowsItsStatusAndRuns) {
    writeLines(QStringLiteral("Script/Evening.tsc"),
               {QStringLiteral("Time,>1800,") + path(QStringLiteral("left.bmp"))});
    set(QStringLiteral("Setting"), QStringLiteral("UseSkin"), QStringLiteral("1"));
    set(QStringLiteral("Setting"), QStringLiteral("Skin"), path(QStringLiteral("Skin/x.tme")));
    set(QStringLiteral("Setting"), QStringLiteral("Script"), path(QStringLiteral("Script/Evening.tsc")));
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
    entrance* e = load();
    QStringList expected = stagesShown(false, false);
    expected << step("スクリプトを調整しています...", 100);
    EXPECT_EQ(splash, expected);
    EXPECT_EQ(e->Label21->text(), QStringLiteral("スクリプト使用"));
    EXPECT_TRUE(e->settingsPage->Check8->isChecked());
}

TEST_F(StartupTest, ThemeOnWithoutAThemeFileTakesTheDefaultTheme) {
    // The theme file names t.bmp, a 33×5 image saved in the folder named after the theme. L3's
    // width of 33 shows that the default theme's picture was loaded.
    writeLines(QStringLiteral("Skin/台風19号.tme"), {QStringLiteral("[Design]"), QStringLiteral("TitleB=t.bmp")});
    QImage title(33, 5, QImage::Format_RGB32);
    title.fill(Qt::darkBlue);
    QDir().mkpath(path(QStringLiteral("Skin/台風19号")));
    ASSERT_TRUE(title.save(path(QStringLiteral("Skin/台風19号/t.bmp")), "BMP"));
    set(QStringLiteral("Setting"), QStringLiteral("UseSkin"), QStringLiteral("1"));
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
    entrance* e = load();
    EXPECT_TRUE(e->settingsPage->Check8->isChecked());
    // UseSkin is on with no Skin key, so the load writes the default theme path built from the
    // program folder.
    EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("Skin")),
              platform::inProgramFolder(QStringLiteral("\\Skin\\台風19号.tme")));
    EXPECT_EQ(e->L3->pixmap().width(), 33);
    // No Script key is set, so the status reads "スクリプト不明".
    EXPECT_EQ(e->Label21->text(), QStringLiteral("スクリプト不明"));
}

TEST_F(StartupTest, VersionPageReadsTheProgramAndOneSlotPerComponent) {
    // Two components are given the version record copied from COMPONENT_FIXTURE. stream.dll holds
    // no record.
    QFile::copy(QStringLiteral(COMPONENT_FIXTURE), path(QStringLiteral("Presaro.dll")));
    QFile::copy(QStringLiteral(COMPONENT_FIXTURE), path(QStringLiteral("update.exe")));
    writeFile(QStringLiteral("stream.dll"), "no version record here");
    entrance* e = load();
    EXPECT_EQ(e->Label5->text(), QStringLiteral("Version - 5.0.1000.102 Build 1000 ServiceBuild 102"));
    const QString v = QStringLiteral("5.0.0.361");
    // There are nine slots, and only slots 0 and 4 get a version. The other slots stay empty, and
    // an empty slot's label reads just "Version".
    EXPECT_EQ(e->List5, (QStringList{v, {}, {}, {}, v, {}, {}, {}, {}}));
    ASSERT_EQ(e->Label100.size(), 9);
    EXPECT_EQ(e->Label100[0]->text(), QStringLiteral("台風自動検出機能 Ver 5.0.0.361"));
    EXPECT_EQ(e->Label100[2]->text(), QStringLiteral("Version"));
    EXPECT_EQ(e->Label100[4]->text(), QStringLiteral("更新機能 Ver 5.0.0.361"));
    // The component labels are spaced 240 twips apart, so the ninth label sits eight steps below
    // the first.
    EXPECT_EQ(e->Label100[8]->y() - e->Label100[0]->y(), 8 * common::twipsToPixels(240));
}

TEST_F(StartupTest, SystemVersionGatesTranslucency) {
    const struct {
        const char* version;
        bool enabled;
    } cases[] = {{"5.0.2195", true}, {"4.10.2222", false}, {"10.0.19041", true}};
    // A version string is passed to each load. Translucency and Option6 are enabled for 5.0.2195
    // and 10.0.19041 and disabled for 4.10.2222.
    for (const auto& c : cases) {
        entrance* e = load(QString::fromLatin1(c.version));
        EXPECT_EQ(e->settingsPage->Check3->isEnabled(), c.enabled) << c.version;
        EXPECT_EQ(e->settingsPage->Option6->isEnabled(), c.enabled) << c.version;
        delete e;
    }
}

// At 16:59:59 the front header is Image31, and at 17:00:00 it is Image45.
TEST_F(StartupTest, HeaderPictureFollowsTheHour) {
    clock.set(QDateTime(QDate(2003, 8, 1), QTime(16, 59, 59)));
    entrance* e = load();
    EXPECT_EQ(e->frontHeaderPicture(), e->Image31);
    delete e;
    clock.set(QDateTime(QDate(2003, 8, 1), QTime(17, 0, 0)));
    e = load();
    EXPECT_EQ(e->frontHeaderPicture(), e->Image45);
}

TEST_F(StartupTest, SettingsComeUpFromTheirKeysAndWriteThemAgain) {
    set(QStringLiteral("Update"), QStringLiteral("Get"), QStringLiteral("1"));
    set(QStringLiteral("Update"), QStringLiteral("Time"), QStringLiteral("3"));
    set(QStringLiteral("image"), QStringLiteral("data"), QStringLiteral("2"));
    set(QStringLiteral("image"), QStringLiteral("URL"), QStringLiteral("http://example.test/c.jpg"));
    set(QStringLiteral("Data"), QStringLiteral("Clip"), QStringLiteral("01"));
    set(QStringLiteral("Setting"), QStringLiteral("T"), QStringLiteral("300"));
    set(QStringLiteral("Setting"), QStringLiteral("Memory"), QStringLiteral("1"));
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
    entrance* e = load();
    // A checked Check6 disables Option1, and image/data 2 checks Option4 and enables Text9 with
    // the saved address.
    EXPECT_TRUE(e->settingsPage->Check6->isChecked());
    EXPECT_FALSE(e->settingsPage->Option1->isEnabled());
    EXPECT_TRUE(e->settingsPage->Option2->isChecked());
    EXPECT_TRUE(e->settingsPage->Option4->isChecked());
    EXPECT_TRUE(e->settingsPage->Text9->isEnabled());
    EXPECT_EQ(e->settingsPage->Text9->text(), QStringLiteral("http://example.test/c.jpg"));
    EXPECT_TRUE(e->settingsPage->Check7->isChecked());
    EXPECT_TRUE(e->settingsPage->Check4->isChecked());
    // Out of range counts as empty; the slider's move writes the key again.
    EXPECT_EQ(e->settingsPage->HScroll1->value(), 255);
    EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("T")), QStringLiteral("255"));
    EXPECT_EQ(get(QStringLiteral("Data"), QStringLiteral("Clip")), QStringLiteral("1"));
}

// Without the typhoon list the start-up ends in the error stage, yet the picture, music, Tr and
// effect settings are still applied. The opacity of 128 comes from T because Tr is on.
TEST_F(StartupTest, EachFinalStepRunsEvenAfterAFailure) {
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
    set(QStringLiteral("Setting"), QStringLiteral("Defrag"), QStringLiteral("1"));
    set(QStringLiteral("Picture"), QStringLiteral("Data"), QStringLiteral("1"));
    set(QStringLiteral("Setting"), QStringLiteral("FBGME"), QStringLiteral("1"));
    set(QStringLiteral("Setting"), QStringLiteral("FBGM"), QStringLiteral("/music/rain.mp3"));
    set(QStringLiteral("Setting"), QStringLiteral("Tr"), QStringLiteral("1"));
    set(QStringLiteral("Setting"), QStringLiteral("T"), QStringLiteral("128"));
    set(QStringLiteral("Setting"), QStringLiteral("Effect"), QStringLiteral("1"));
    entrance* e = load();
    EXPECT_EQ(splash.last(), step("エラーを処理中です...", 100));
    EXPECT_EQ(e->settingsPage->Combo1->currentIndex(), 0);
    EXPECT_TRUE(e->settingsPage->Check1->isChecked());
    EXPECT_TRUE(e->settingsPage->Check13->isChecked());
    EXPECT_TRUE(e->settingsPage->Text1->isEnabled());
    EXPECT_EQ(e->settingsPage->Text1->text(), QStringLiteral("/music/rain.mp3"));
    EXPECT_TRUE(e->Check10->isChecked());
    EXPECT_TRUE(e->settingsPage->Option6->isChecked());
    EXPECT_EQ(e->opacity(), 128);
}

TEST_F(StartupTest, ZoomEffectCentresAndSaysDone) {
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
    set(QStringLiteral("Setting"), QStringLiteral("Effect"), QStringLiteral("2"));
    entrance* e = load();
    // Effect 2 ends the splash with "完了". The window is centred on the available screen area to
    // within 2 pixels, to allow for rounding.
    EXPECT_EQ(splash.last(), step("完了", 100));
    EXPECT_TRUE(e->settingsPage->Option7->isChecked());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((e->geometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(StartupTest, FadeInEndsOpaqueAndFadeOutStartsWhereItIs) {
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("7"));
    set(QStringLiteral("Setting"), QStringLiteral("Effect"), QStringLiteral("1"));
    set(QStringLiteral("Setting"), QStringLiteral("T"), QStringLiteral("100"));
    entrance* e = load();
    // With Effect 1 the fade waits for the first Form_Paint.
    EXPECT_FALSE(e->firstPaintDone);
    EXPECT_FALSE(e->settingsPage->Check3->isChecked());
    e->Form_Paint();
    EXPECT_TRUE(e->firstPaintDone);
    // "半透明(&T)" is unchecked at every load: the window ends opaque, whatever the slider says.
    EXPECT_EQ(e->opacity(), 255);
    EXPECT_NEAR(e->windowOpacity(), 1.0, 0.01);
    e->Form_Paint(); // later paints do nothing
    EXPECT_EQ(e->opacity(), 255);

    // After Form_Unload the opacity is 0 and the tray number is back to the Typhoon/Number of 7,
    // not the "3" written just before.
    trayNumber.setText(QStringLiteral("3"));
    e->Form_Unload();
    EXPECT_EQ(e->opacity(), 0);
    EXPECT_EQ(trayNumber.text(), QStringLiteral("7"));
}

TEST_F(StartupTest, TheAccessorLoadsOnceAlsoWhileTheStartUpYields) {
    EXPECT_FALSE(entranceLoaded());
    entrance* duringLoad = nullptr;
    bool wasLoading = false;
    // This zero-delay shot fires while the start-up yields inside the entranceWindow() call below.
    // It must receive the same window, still loading, so only one window named "entrance" ever
    // exists.
    QTimer::singleShot(0, [&] {
        duringLoad = entranceWindow();
        wasLoading = duringLoad->loading();
    });
    entrance* first = entranceWindow();
    EXPECT_EQ(duringLoad, first);
    EXPECT_TRUE(wasLoading);
    EXPECT_EQ(entranceWindow(), first);
    EXPECT_EQ(loadedEntrance(), first);
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += w->objectName() == QLatin1String("entrance");
    EXPECT_EQ(windows, 1);

    // After unloadEntrance, both entranceLoaded() and loadedEntrance() report no window.
    unloadEntrance();
    EXPECT_FALSE(entranceLoaded());
    EXPECT_EQ(loadedEntrance(), nullptr);
}

} // namespace
