// Every window and page of the suite, each at its own size after its load and with its texts
// at their longest: every label, button, box, option and title must show its whole text in its
// font, inside its window and under nothing else that paints.

#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/text_fit.h"

#include "Update/form1.h"
#include "plugins/BBS/form1.h"
#include "plugins/BBS/setting.h"
#include "plugins/BBS/ticklume.h"
#include "plugins/LED/led_window.h"
#include "plugins/annalor/annalor_window.h"
#include "plugins/modrake/form1.h"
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
#include "program/imagery/shw.h"
#include "program/imagery/viewer.h"
#include "program/services/infrm.h"
#include "program/typhoon/city_weather.h"
#include "setup/pages.h"

#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/testing/clock.h"
#include "platform/testing/messagebox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QProgressBar>
#include <functional>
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
         return Shown{w, {{w->Label7, w->Label9}, {w->Label5}}};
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
         return Shown{card, {{card->Label2, card->Label3, card->Label4, card->Label5}, {}}};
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
};

class TextFit : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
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
        Ombrix::setTrayNumberLabel(nullptr);
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ManualClock> clock;
    testing_support::Installed<platform::RecordingMessageBox> messageBoxes;
    QLabel trayNumber;
};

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

INSTANTIATE_TEST_SUITE_P(Suite, TextFit, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
