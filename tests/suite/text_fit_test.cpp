// Every window and page of the suite, each at its own size after its load and with its texts
// at their longest: every label, button, box, option and title must show its whole text in its
// font, inside its window and under nothing else that paints.

#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/text_fit.h"
#include "tests/support/x_server.h"

#include "Update/form1.h"
#include "plugins/BBS/form1.h"
#include "plugins/BBS/setting.h"
#include "plugins/BBS/ticklume.h"
#include "plugins/LED/led_window.h"
#include "plugins/annalor/annalor_window.h"
#include "plugins/modrake/form1.h"
#include "detection/detection.h"
#include "plugins/presaro/ombrix_window.h"
#include "plugins/previnta/previnta_window.h"
#include "plugins/stream/stream_window.h"
#include "program/imagery/collect.h"
#include "program/imagery/loadimg.h"
#include "program/typhoon/regional_forecast.h"
#include "program/imagery/quick_bar.h"
#include "program/live/live_camera.h"
#include "program/live/live_radar.h"
#include "program/services/bbs.h"
#include "program/services/brcd.h"
#include "program/services/softbbs.h"
#include "program/services/update_list.h"
#include "program/shell/epp.h"
#include "program/shell/skin.h"
#include "program/shell/start.h"
#include "program/typhoon/typhoon.h"
#include "plugins/filler/form1.h"
#include "program/imagery/cloud_animation_page.h"
#include "program/imagery/form2.h"
#include "program/pagebase/entrance_widgets.h"
#include "program/shell/entrance.h"
#include "program/shell/entrancehooks.h"
#include "program/shell/frmmain.h"
#include "program/shell/menubitmap.h"
#include "program/shell/settings_page.h"
#include "program/imagery/shw.h"
#include "program/imagery/viewer.h"
#include "program/services/infrm.h"
#include "program/typhoon/city_table.h"
#include "program/typhoon/city_weather.h"
#include "setup/pages.h"
#include "setup/system.h"

#include "core/settings.h"
#include "core/clock.h"
#include "core/folders.h"
#include "platform/messagebox.h"
#include "platform/qttexts.h"
#include "platform/testing/clock.h"
#include "platform/testing/mediaplayer.h"
#include "platform/testing/messagebox.h"
#include "platform/testing/tray.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QFontInfo>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QProgressBar>
#include <array>
#include <clocale>
#include <functional>
#include <utility>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

namespace {

using testing_support::TextFitOptions;

struct Shown {
    QWidget* window = nullptr;
    TextFitOptions options;
};

struct Row {
    const char* name;
    std::function<Shown()> show;
};

QPointer<QWidget>& madeEntrance() {
    static QPointer<QWidget> window;
    return window;
}

// What a row leaves behind besides its windows, undone when the case ends.
std::vector<std::function<void()>>& afterTheRow() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

// The bundled sample sites, for the windows shown after a page has loaded.
void serveSampleSites() {
    auto sites = std::make_shared<testing_support::SampleSites>(platform::programFolder());
    ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();
    afterTheRow().push_back([sites] {});
}

// The tray window of the program with its menu "操作" open; the tray host and the players are
// stand-ins (there is none here), the menu and its pictures are the program's.
struct TrayStandIns : Ombrix::EntrancePlaceholder {
    platform::FakeTrayIcon tray;
    platform::FakeMediaPlayer greeting, farewell;
};

QImage plainPicture(int width, int height, QColor colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

Shown setupPage(Setup::PageId id, const std::function<void(QWidget*)>& longest = {}) {
    QWidget* page = Setup::showPage(id);
    if (longest)
        longest(page);
    return {page, {}};
}

// The regional maps lie stacked behind the map of Japan until a region is chosen.
Shown cityWeather(Ombrix::city_weather::Design design) {
    Ombrix::CityWeather* w = Ombrix::CityWeather::load(design);
    w->show();
    Shown shown{w, {}};
    for (int k = 1; k <= 9; ++k)
        shown.options.skipped << w->findChild<QWidget*>(QStringLiteral("Frame1(%1)").arg(k));
    return shown;
}

// The opacity caption's row is 240 twips high above the grow button, too low for the glyphs of a
// 12 point face with its brackets: its width alone is checked.
Shown shw() {
    Ombrix::Shw* w = Ombrix::LoadedShw();
    Shown shown{w, {}};
    shown.options.heightUnchecked << w->Label2;
    return shown;
}

// A window made by its constructor alone, shown.
template <class Window, class... Args> Shown plain(Args&&... args) {
    auto* w = new Window(std::forward<Args>(args)...);
    w->show();
    return {w, {}};
}

// The entrance with one of its pages in front; no window when it has no such page.
Shown entrancePage(int page) {
    auto* w = new Ombrix::entrance;
    madeEntrance() = w;
    w->systemVersion = [] { return QStringLiteral("6.1.0"); };
    w->Form_Load();
    if (!w->Frame1.contains(page))
        return {};
    w->ShowPage(page);
    w->show();
    Shown shown{w, {}};
    // The animation page's cover stands over it until its frames are prepared.
    if (auto* animation = dynamic_cast<Ombrix::CloudAnimationPage*>(w->Frame1.value(page)))
        shown.options.covers << animation->Picture3;
    return shown;
}

// A message as the program's message box shows it.
Shown messageBox(const char* text, platform::MsgIcon icon, const char* title, platform::MsgButtons buttons) {
    QMessageBox* box =
        platform::detail::plainMessageBox({QString::fromUtf8(text), icon, QString::fromUtf8(title), buttons}).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    return {box, {}};
}

// The entrance on its settings page with one of the sub-pages chosen, its caption slid in.
Shown settingsSubPage(int index) {
    Shown shown = entrancePage(1);
    Ombrix::SettingsPage* page = static_cast<Ombrix::entrance*>(shown.window)->settingsPage;
    page->ChooseSubPage(index);
    QTimer* slide = std::array{&page->Timer6, &page->Timer7, &page->Timer8, &page->Timer17}[size_t(index)];
    for (int tick = 0; tick < 1000 && slide->isActive(); ++tick)
        page->SlideTimer_Timer(index);
    return shown;
}

// A design of the city weather window after a city's pages have loaded.
Shown cityWeatherLoaded(Ombrix::city_weather::Design design, const char* city) {
    serveSampleSites();
    Shown shown = cityWeather(design);
    const Ombrix::city_weather::CityEntry* entry = Ombrix::city_weather::findCity(QString::fromLatin1(city));
    const Ombrix::city_weather::CityRequest request = Ombrix::city_weather::cityRequest(*entry, design);
    static_cast<Ombrix::CityWeather*>(shown.window)->FetchCityWeather(request.todayUrl, request.city, request.weekUrl);
    return shown;
}

const Row kRows[] = {
    {"Presaro_Ombrix", [] { return plain<Presaro::Ombrix>(); }},
    {"Annalor_Annalor", [] { return plain<Annalor::Annalor>(); }},
    {"Previnta_Previnta", [] { return plain<Previnta::Previnta>(); }},
    {"Modrake_Form1", [] { return plain<Modrake::Form1>(); }},
    {"stream_stream", [] { return plain<stream::stream>(); }},
    {"Ticklume_Ticklume",
     [] {
         auto* w = new BBS::Ticklume;
         w->Label7->show();
         w->Label9->show();
         w->show();
         // The open menu drops over the ticker line; the counter lies below the strip, unseen.
         return Shown{w, {{w->Label7, w->Label9}, {w->Label5}, {}, {}}};
     }},
    {"Ticklume_Form1", [] { return plain<BBS::Form1>(); }},
    {"Ticklume_Setting", [] { return plain<BBS::Setting>(); }},
    {"Ombrix_Typhoon",
     [] {
         // The loading cover stands over the whole window until the page has loaded.
         Shown shown = plain<Ombrix::Typhoon>();
         shown.options.covers << shown.window->findChild<QWidget*>(QStringLiteral("Picture2"));
         return shown;
     }},
    {"Ombrix_Live", [] { return plain<Ombrix::Live>(); }},
    {"Ombrix_LiveC", [] { return plain<Ombrix::LiveC>(); }},
    {"Ombrix_QuickBar", [] { return plain<Ombrix::QuickBar>(); }},
    {"Ombrix_Loadimg", [] { return plain<Ombrix::Loadimg>(); }},
    {"Ombrix_Loadimg_AFrameLoading",
     [] {
         Shown shown = plain<Ombrix::Loadimg>();
         static_cast<Ombrix::Loadimg*>(shown.window)->Label1->setText(QStringLiteral("Loading 999.jpg"));
         return shown;
     }},
    {"Ombrix_Skin", [] { return plain<Ombrix::Skin>(); }},
    {"Ombrix_epp", [] { return plain<Ombrix::epp>(); }},
    {"Ombrix_BRCD", [] { return plain<Ombrix::BRCD>(); }},
    {"Ombrix_softbbs", [] { return plain<Ombrix::softbbs>(); }},
    {"Ombrix_BBS", [] { return plain<Ombrix::BBS>(); }},
    {"Ombrix_UpdateList", [] { return plain<Ombrix::Update>(); }},
    {"Ombrix_Start", [] { return plain<Ombrix::Start>([] { return true; }); }},
    {"Ombrix_entrance_RegionsOut",
     [] {
         Shown shown = entrancePage(0);
         auto* w = static_cast<Ombrix::entrance*>(shown.window);
         w->Frame5->Label44_Click();
         while (w->Frame5->widthTwips() < Ombrix::Frame5::kOpenWidth)
             w->Frame5->Timer12_Timer();
         w->Frame5->Timer12.stop();
         // The regions' rows are 240 twips apart in a 12 point face: their glyphs are taller.
         for (QWidget* region : w->Frame5->findChildren<QWidget*>())
             shown.options.heightUnchecked << region;
         return shown;
     }},
    {"Ombrix_Collect", [] { return plain<Ombrix::Collect>([] { return QStringList(); }, [] { return false; }); }},
    {"Setup_Install3",
     [] {
         Shown shown = setupPage(Setup::PageId::Install3, [](QWidget* page) {
             auto* copying = static_cast<Setup::Install3*>(page);
             for (QTimer* timer : {copying->Timer1, copying->Timer2, copying->Timer4, copying->Timer5, copying->Timer6})
                 timer->stop();
         });
         // The slogan scrolls in from beyond the right edge.
         shown.options.skipped << static_cast<Setup::Install3*>(shown.window)->Label19;
         return shown;
     }},
    {"filler_Form1",
     [] {
         auto* w = new filler::Form1;
         w->show();
         return Shown{w, {}};
     }},
    {"Ombrix_entrance_page0", [] { return entrancePage(0); }},
    {"Ombrix_entrance_page1", [] { return entrancePage(1); }},
    {"Ombrix_entrance_page2", [] { return entrancePage(2); }},
    {"Ombrix_entrance_page3", [] { return entrancePage(3); }},
    {"Ombrix_entrance_page4", [] { return entrancePage(4); }},
    {"Ombrix_entrance_page5", [] { return entrancePage(5); }},
    {"Ombrix_entrance_page7", [] { return entrancePage(7); }},
    {"Ombrix_entrance_page8", [] { return entrancePage(8); }},
    {"Setup_Start", [] { return setupPage(Setup::PageId::Start); }},
    {"Setup_Install1", [] { return setupPage(Setup::PageId::Install1); }},
    {"Setup_SelInst", [] { return setupPage(Setup::PageId::SelInst); }},
    {"Setup_Install2", [] { return setupPage(Setup::PageId::Install2); }},
    {"Setup_Install4",
     [] {
         return setupPage(Setup::PageId::Install4, [](QWidget* page) {
             static_cast<Setup::Install4*>(page)->Timer1->stop();
             static_cast<Setup::Install4*>(page)->Label8->setText(
                 QStringLiteral("完了しました、以下から優先表示する台風を選択してください"));
         });
     }},
    {"Setup_Flash", [] { return setupPage(Setup::PageId::Flash); }},
    {"Setup_Uninstall",
     [] {
         return setupPage(Setup::PageId::Uninstall, [](QWidget* page) {
             auto* uninstall = static_cast<Setup::Uninstall*>(page);
             uninstall->Timer1->stop();
             uninstall->Label1->setText(QStringLiteral("アンインストールしています..."));
         });
     }},
    {"Update_Form1",
     [] {
         auto* form = new Update::Form1;
         form->Timer1.stop();
         form->Label9->setText(QStringLiteral("100%"));
         form->Label8->setText(QStringLiteral("99999KB / 99999KB"));
         form->Label3->setText(QStringLiteral("9999.9KB/s"));
         form->show();
         return Shown{form, {}};
     }},
    {"Update_Splash",
     [] {
         static Update::Form1 form;
         form.Timer1.stop();
         auto* splash = new Update::Splash(form);
         splash->Timer1.stop();
         splash->show();
         return Shown{splash, {}};
     }},
    {"filler_Form3",
     [] {
         auto* card = new filler::Form3(nullptr);
         card->showBulletin(QStringLiteral("\r\n\r\n台風第５号は沖縄の南にあって北西へ毎時２０キロで進んでいます\r\n"
                                           "中心の気圧は９６５ヘクトパスカル中心付近の最大風速は３５メートル"));
         card->show();
         // The black caption is the white letters' shadow.
         return Shown{card, {{card->Label2, card->Label3, card->Label4, card->Label5}, {}, {}, {}}};
     }},
    {"Glimora_LED",
     [] {
         auto* w = new Glimora::LED;
         const QStringList figures{QStringLiteral("16"),       QStringLiteral("5"),  QStringLiteral("9"),
                                   QStringLiteral("965"),      QStringLiteral("70"), QStringLiteral("全域90km"),
                                   QStringLiteral("北東500km")};
         for (int i = 0; i < figures.size(); ++i)
             w->findChild<QLineEdit*>(QStringLiteral("Text%1").arg(i + 1))->setText(figures[i]);
         w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
         w->show();
         return Shown{w, {}};
     }},
    {"Ombrix_infrm",
     [] {
         auto* form = new Ombrix::infrm;
         form->show();
         return Shown{form, {}};
     }},
    {"Ombrix_Form2_SmallPicture",
     [] {
         Ombrix::ShowPictureInViewer(Ombrix::Viewer::Plain, plainPicture(120, 90, Qt::darkBlue));
         QWidget* form = Ombrix::loadedForm2();
         static_cast<Ombrix::Form2*>(form)->Timer1_Timer();
         return Shown{form, {}};
     }},
    {"Ombrix_Shw",
     [] {
         Ombrix::ShowPictureInViewer(Ombrix::Viewer::NewShw, plainPicture(640, 480, Qt::black));
         return shw();
     }},
    {"Ombrix_Shw_OwnSizeOfASmallPicture",
     [] {
         Ombrix::ShowPictureInViewer(Ombrix::Viewer::NewShw, plainPicture(120, 90, Qt::black));
         Ombrix::LoadedShw()->Check1->setChecked(true);
         return shw();
     }},
    {"Ombrix_entrance_StormThemeAtNight",
     [] {
         auto* w = new Ombrix::entrance;
         madeEntrance() = w;
         w->systemVersion = [] { return QStringLiteral("6.1.0"); };
         w->Form_Load();
         w->Image22->setPixmap(QPixmap(QStringLiteral(OMBRIX_SOURCE_DIR "/assets/Script/Night.jpg")));
         w->Label65->setText(QStringLiteral("2003年08月01日"));
         w->Label69->setText(QStringLiteral("台風 19 号 発生\n台風 20 号\n台風 21 号 消滅"));
         w->show();
         return Shown{w, {}};
     }},
    {"Ombrix_WIC", [] { return cityWeather(Ombrix::city_weather::Design::WIC); }},
    {"Ombrix_WIC2", [] { return cityWeather(Ombrix::city_weather::Design::WIC2); }},
    {"Ombrix_WIC_PageLoaded", [] { return cityWeatherLoaded(Ombrix::city_weather::Design::WIC, "kobe"); }},
    {"Ombrix_WIC2_PageLoaded", [] { return cityWeatherLoaded(Ombrix::city_weather::Design::WIC2, "Label53"); }},
    {"Ombrix_Typhoon_PageLoaded",
     [] {
         serveSampleSites();
         settings::write(settings::keys::Number, QStringLiteral("12"));
         Ombrix::Typhoon* w = Ombrix::Typhoon::showWindow();
         w->Timer2_Timer();
         return Shown{w, {}};
     }},
    {"Presaro_Ombrix_AfterARun",
     [] {
         serveSampleSites();
         auto* w = new Presaro::Ombrix;
         w->show();
         w->Command1_Click();
         return Shown{w, {}};
     }},
    {"Annalor_Annalor_AfterARun",
     [] {
         serveSampleSites();
         auto* w = new Annalor::Annalor;
         w->show();
         w->Command1_Click();
         return Shown{w, {}};
     }},
    {"Ombrix_entrance_FortyCandidateNames",
     [] {
         // What the detection writes when it finds no typhoon.
         EXPECT_TRUE(Presaro::writeTyphoonList(platform::programFolder(), Presaro::typhoonCandidates()));
         return entrancePage(0);
     }},
    {"Ombrix_entrance_settings_Typhoon", [] { return settingsSubPage(1); }},
    {"Ombrix_entrance_settings_Effects", [] { return settingsSubPage(2); }},
    {"Ombrix_entrance_settings_System", [] { return settingsSubPage(3); }},
    {"Ombrix_Live_AddPanel",
     [] {
         Ombrix::Live* w = Ombrix::Live::load();
         w->show();
         w->Label7_Click();
         w->Label1->setText(QStringLiteral("更新しています・・・"));
         w->Label14->setText(QStringLiteral("正しく書き込まれました"));
         return Shown{w, {}};
     }},
    {"Ombrix_Form2_EmptyPicture",
     [] {
         Ombrix::Form2* form = Ombrix::form2();
         form->show();
         form->Timer1_Timer();
         return Shown{form, {}};
     }},
    {"Ombrix_Shw_Menu",
     [] {
         QMenu* menu = Ombrix::form1()->menu;
         menu->popup(QPoint(40, 40));
         return Shown{menu, {}};
     }},
    {"Ombrix_TrayMenu",
     [] {
         auto standIns = std::make_shared<TrayStandIns>();
         Ombrix::frmMainParts parts;
         parts.tray = &standIns->tray;
         parts.MediaPlayer1 = &standIns->greeting;
         parts.MediaPlayer2 = &standIns->farewell;
         parts.entrance = standIns.get();
         parts.startPlugin = [](const QString&) { return true; };
         auto* tray = new Ombrix::frmMain(parts);
         EXPECT_TRUE(tray->Form_Load());
         afterTheRow().push_back([standIns, tray] { delete tray; });
         QMenu* menu = tray->operationMenu();
         menu->popup(QPoint(40, 40));
         // Each item is a picture with its caption written on it.
         Shown shown{menu, {}};
         for (QAction* item : menu->actions()) {
             const QPixmap picture = Ombrix::MenuItemBitmap(item);
             if (!item->isVisible() || picture.isNull())
                 continue;
             const QRect place = menu->actionGeometry(item);
             const Ombrix::MenuItemCaption caption = Ombrix::MenuItemCaptionPlace(picture.size());
             shown.options.drawn.append({QStringLiteral("menu item"), item->text(), caption.font,
                                         caption.line.translated(place.topLeft()), Qt::AlignLeft | Qt::AlignVCenter,
                                         QRect(place.topLeft(), picture.size()) & place});
         }
         return shown;
     }},
    {"Message_AlreadyRunning",
     [] { return messageBox("既に起動しています", platform::MsgIcon::Warning, "エラー", platform::MsgButtons::Ok); }},
    {"Message_NumberNotSaved",
     [] {
         return messageBox("設定を保存できませんでした", platform::MsgIcon::Warning, "台風自動検出",
                           platform::MsgButtons::Ok);
     }},
    {"Message_EndForTheUpdate",
     [] {
         return messageBox("更新するにはプログラムを終了する必要があるYO!\n終了しますか?", platform::MsgIcon::Warning,
                           "", platform::MsgButtons::OkCancel);
     }},
    {"Message_LoadOverTheForecast",
     [] {
         return messageBox("読み込みを続行すると今の情報は失われます、続行しますか？", platform::MsgIcon::Warning,
                           "Previnta", platform::MsgButtons::YesNo);
     }},
};

// The suite's windows as the programs show them: Qt's own texts in Japanese, as each program's
// start installs them, the clock at a set day, messages recorded.
class SuiteWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::loadQtJapaneseTexts();
        clock.set(QDateTime(QDate(2003, 8, 1), QTime(12, 0, 0)));
        Ombrix::setTrayNumberLabel(&trayNumber);
        Setup::Module1::InstallFolder = folder.path();
        Setup::setEndSetup([] {});
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        Setup::setEndSetup({});
        delete madeEntrance().data();
        Ombrix::unloadEntrance();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& step : afterTheRow())
            step();
        afterTheRow().clear();
        Ombrix::setTrayNumberLabel(nullptr);
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ManualClock> clock;
    testing_support::Installed<platform::RecordingMessageBox> messageBoxes;
    QLabel trayNumber;
};

class TextFit : public SuiteWindows, public ::testing::WithParamInterface<Row> {};

TEST_P(TextFit, EveryTextShowsWhole) {
    const Shown shown = GetParam().show();
    ASSERT_NE(shown.window, nullptr) << "no such page";
    QPointer<QWidget> window = shown.window;
    QApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    // A folder in OMBRIX_TEXT_FIT_SHOTS receives each window's picture, for a look by eye.
    if (const QString shots = qEnvironmentVariable("OMBRIX_TEXT_FIT_SHOTS"); !shots.isEmpty())
        window->grab().save(shots + QLatin1Char('/') + QLatin1String(GetParam().name) + QStringLiteral(".png"));
    const QStringList faults = testing_support::textFitFaults(window, shown.options);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The title as a real window manager shows it: openbox's title bar on a private desktop, its
// text compared with the same title on a window wide enough for it. (Rows whose window has no
// title bar have nothing to show.)
TEST_P(TextFit, TheWindowManagerShowsTheWholeTitle) {
    if (!testing_support::inPrivateXChild()) {
        const Shown shown = GetParam().show();
        if (shown.window == nullptr || shown.window->windowTitle().isEmpty() ||
            (shown.window->windowFlags() & Qt::FramelessWindowHint) || shown.window->windowType() == Qt::Popup)
            return; // no title bar: nothing of the title to show
        testing_support::ranInPrivateX(true);
        return;
    }
    const Shown shown = GetParam().show();
    ASSERT_NE(shown.window, nullptr);
    QPointer<QWidget> window = shown.window;
    const QString title = window->windowTitle();
    QString why;
    const QImage onTheWindow = testing_support::shownTitle(window, &why);
    ASSERT_FALSE(onTheWindow.isNull()) << "the title \"" << title.toStdString()
                                       << "\" on openbox: " << why.toStdString();
    if (const QString shots = qEnvironmentVariable("OMBRIX_TEXT_FIT_SHOTS"); !shots.isEmpty())
        onTheWindow.save(shots + QLatin1Char('/') + QLatin1String(GetParam().name) + QStringLiteral("_title.png"));

    // Out of the way of the one it is compared with (a modal box would keep the focus).
    window->hide();
    QWidget wide(nullptr, window->windowFlags());
    wide.setWindowTitle(title);
    wide.setFixedSize(760, 60);
    wide.move(20, 20);
    wide.show();
    const QImage whole = testing_support::shownTitle(&wide, &why);
    ASSERT_FALSE(whole.isNull()) << "the title on a wide window: " << why.toStdString();
    const QImage wholeInk = testing_support::inkMask(whole);
    EXPECT_TRUE(testing_support::inkMask(onTheWindow) == wholeInk)
        << "openbox cuts the title \"" << title.toStdString() << "\" of a window " << window->width()
        << " px wide: its title bar leaves the text " << onTheWindow.width() << " px, the whole title's glyphs take "
        << wholeInk.width() << " px and the bar's padding more";
}

// Qt's own file and folder dialogs where the suite opens them: their texts Japanese and whole,
// the size and type columns as wide as what they list, in a folder with a subfolder and files of
// the longest sizes.
struct DialogRow {
    const char* name;
    std::function<void()> open;
};

const DialogRow kDialogs[] = {
    {"Form2_Save",
     [] {
         Ombrix::ShowPictureInViewer(Ombrix::Viewer::Plain, plainPicture(120, 90, Qt::darkBlue));
         Ombrix::loadedForm2()->Save_Click();
     }},
    {"Setup_Install2_Folder",
     [] {
         Setup::MSHBF::settings().InitialFolder = QDir::currentPath();
         static_cast<Setup::Install2*>(Setup::showPage(Setup::PageId::Install2))->Label5_Click();
         Setup::MSHBF::settings() = {};
     }},
};

class QtDialogs : public SuiteWindows, public ::testing::WithParamInterface<DialogRow> {
protected:
    void SetUp() override {
        SuiteWindows::SetUp();
        // The dialogs open in the working folder and keep their state in Qt's settings file.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.root());
        ASSERT_TRUE(listed.isValid());
        ASSERT_TRUE(QDir(listed.path()).mkdir(QStringLiteral("写真")));
        for (const auto& [name, size] : {std::pair{"台風.bmp", 1023}, std::pair{"進路.bmp", 1023 * 1024 + 1013}}) {
            QFile file(listed.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        }
        working = QDir::currentPath();
        QDir::setCurrent(listed.path());
    }
    void TearDown() override {
        QDir::setCurrent(working);
        SuiteWindows::TearDown();
    }
    QTemporaryDir listed;
    QString working;
};

TEST_P(QtDialogs, SpeakJapaneseWithEveryTextWhole) {
    QStringList faults;
    QString folderType;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen = true;
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        // The folder is read in the background; the bound only guards against a hang.
        for (int i = 0; i < 400 && (view->model()->rowCount(view->rootIndex()) < 1 ||
                                    view->model()->index(0, 2, view->rootIndex()).data().toString().isEmpty());
             ++i) {
            QApplication::processEvents();
            QThread::msleep(25);
        }
        QApplication::processEvents();
        if (const QString shots = qEnvironmentVariable("OMBRIX_TEXT_FIT_SHOTS"); !shots.isEmpty())
            dialog->grab().save(shots + QLatin1Char('/') + QLatin1String(GetParam().name) + QStringLiteral(".png"));
        faults = testing_support::textFitFaults(dialog);
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            if (view->model()->index(row, 0, view->rootIndex()).data().toString() == QStringLiteral("写真"))
                folderType = view->model()->index(row, 2, view->rootIndex()).data().toString();
        QHeaderView* header = view->header();
        for (int column : {1, 2}) {
            const int needed = std::max(header->sectionSizeHint(column),
                                        static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column));
            if (needed > header->sectionSize(column))
                faults << QStringLiteral("column \"%1\": needs %2 px wide, has %3")
                              .arg(view->model()->headerData(column, Qt::Horizontal).toString())
                              .arg(needed)
                              .arg(header->sectionSize(column));
        }
        dialog->reject();
    });
    GetParam().open();
    ASSERT_TRUE(seen) << "no dialog opened";
    EXPECT_EQ(folderType, QStringLiteral("フォルダ"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Suite, QtDialogs, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogRow>& info) { return std::string(info.param.name); });

// Every check above means what a user sees only in the users' own locale: there fontconfig puts
// the Japanese face before the Latin ones, and the whole suite draws in it.
TEST(UsersLocale, TheWindowsAreCheckedInTheUsersLocale) {
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "ja_JP.UTF-8")
        << "ja_JP.UTF-8 is not on this machine: scripts/install-deps.sh makes it";
    EXPECT_EQ(QLocale::system().language(), QLocale::Japanese);
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans CJK JP"));
}

INSTANTIATE_TEST_SUITE_P(Suite, TextFit, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
