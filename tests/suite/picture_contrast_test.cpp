// Every picture made here that carries texts, under the texts laid over it in their own colours:
// the entrance's title strip, time-of-day headers, tab bar and left bars (built in, the themes' and
// the sample script's, the arrow at each launcher too), its drawn buttons and headings, the
// ticker's backgrounds and style window, the filler's splash and title card, the splashes of
// Ombrix, the entrance and Update, the plug-ins' headers and banners and the other windows' drawn
// pictures. Every text reads at least 4.5:1 against the picture under its glyphs, one square of
// its line height at a time: a line that crosses a bright mark fails there, however dark the rest
// of its ground.

#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/text_fit.h"

#include "Update/form1.h"
#include "plugins/BBS/setting.h"
#include "plugins/BBS/ticklume.h"
#include "plugins/BBS/ui_parts.h"
#include "plugins/filler/form1.h"
#include "plugins/filler/pictures.h"
#include "plugins/modrake/form1.h"
#include "plugins/presaro/ombrix_window.h"
#include "plugins/previnta/previnta_window.h"
#include "program/imagery/loadimg.h"
#include "program/imagery/quick_bar.h"
#include "program/imagery/weather_images_page.h"
#include "program/pagebase/entrance_widgets.h"
#include "program/services/update_list.h"
#include "program/services/update_page.h"
#include "program/shell/entrance.h"
#include "program/shell/epp.h"
#include "program/shell/menubitmap.h"
#include "program/shell/settings_page.h"
#include "program/shell/skin.h"
#include "program/shell/start.h"
#include "program/typhoon/city_weather.h"
#include "program/typhoon/typhoon.h"
#include "setup/pages.h"

#include "platform/testing/clock.h"
#include "platform/testing/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace {

constexpr double kLeast = 4.5;

// How much of each pixel of a text's glyphs covers (0 to 1), in the text's own coordinates.
using Coverage = std::function<double(int x, int y)>;

// The least contrast between a text's colour and the ground under its glyphs: `ground` is the
// place without the text; only glyph pixels inside `on` count. Each square of `cell` pixels is
// read on its own, and a square that only a glyph's tip reaches counts for nothing.
std::optional<double> leastContrast(const Coverage& covers, const QImage& ground, const QRegion& on, QRgb text,
                                    int cell, QPoint* where = nullptr) {
    struct Square {
        double red = 0, green = 0, blue = 0;
        int count = 0;
    };
    QHash<quint64, Square> squares;
    for (int y = 0; y < ground.height(); ++y)
        for (int x = 0; x < ground.width(); ++x) {
            if (!on.contains(QPoint(x, y)) || covers(x, y) < 0.5)
                continue;
            const QRgb p = ground.pixel(x, y);
            Square& s = squares[(quint64(y / cell) << 32) | quint64(x / cell)];
            s.red += qRed(p);
            s.green += qGreen(p);
            s.blue += qBlue(p);
            ++s.count;
        }
    int fullest = 0;
    for (const Square& s : std::as_const(squares))
        fullest = std::max(fullest, s.count);
    std::optional<double> least;
    for (auto it = squares.cbegin(); it != squares.cend(); ++it) {
        const Square& s = it.value();
        if (s.count < std::max(3, fullest / 10))
            continue;
        const QRgb average = qRgb(qRound(s.red / s.count), qRound(s.green / s.count), qRound(s.blue / s.count));
        const double ratio = testing_support::contrastRatio(QColor(text), QColor(average));
        if (!least || ratio < *least) {
            least = ratio;
            if (where)
                *where = QPoint(int(it.key() & 0xFFFFFFFF) * cell, int(it.key() >> 32) * cell);
        }
    }
    return least;
}

// Labels and buttons: what stands on a picture. Boxes that take input stand on a ground of their
// own, and changing their text would run their handlers.
bool isText(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) != nullptr || qobject_cast<const QAbstractButton*>(w) != nullptr;
}

QString textOf(const QWidget* w) {
    return isText(w) ? w->property("text").toString() : QString();
}

// A widget alone, drawn over a black and over a white ground, with its text and without: where
// the two grounds show through alike the widget paints a ground of its own, and there the text's
// own colour tells its glyphs apart.
Coverage glyphCoverage(QWidget* w) {
    auto draw = [w](QRgb fill) {
        QImage image(w->size(), QImage::Format_RGB32);
        image.fill(fill);
        w->render(&image, QPoint(), QRegion(), {});
        return image;
    };
    const QString text = textOf(w);
    const QImage withBlack = draw(qRgb(0, 0, 0)), withWhite = draw(qRgb(255, 255, 255));
    w->setProperty("text", QString());
    const QImage bareBlack = draw(qRgb(0, 0, 0)), bareWhite = draw(qRgb(255, 255, 255));
    w->setProperty("text", text);
    const QRgb colour = w->palette().color(w->foregroundRole()).rgb();
    return [=](int x, int y) {
        const QRgb wb = withBlack.pixel(x, y), ww = withWhite.pixel(x, y);
        const QRgb bb = bareBlack.pixel(x, y), bw = bareWhite.pixel(x, y);
        const int through = qGreen(bw) - qGreen(bb);
        if (through > 128)
            return 1.0 - double(qGreen(ww) - qGreen(wb)) / through;
        double best = 0;
        for (auto [t, bare, with] :
             {std::tuple{qRed(colour), qRed(bb), qRed(wb)}, std::tuple{qGreen(colour), qGreen(bb), qGreen(wb)},
              std::tuple{qBlue(colour), qBlue(bb), qBlue(wb)}})
            if (std::abs(t - bare) >= 16)
                best = std::max(best, double(with - bare) / (t - bare));
        return best;
    };
}

// A copy of a text drawn just before it and a few pixels off is its shadow: it sets the text off
// and is not read itself.
bool isShadow(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (parent == nullptr)
        return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(siblings[i]);
        if (above != nullptr && above->isVisible() && textOf(above) == textOf(w) &&
            (above->pos() - w->pos()).manhattanLength() <= 6)
            return true;
    }
    return false;
}

// Every visible text of `window` over the `pictures`, as "Name "text" at x,y: ratio:1" where it
// reads below `least`.
QStringList lowContrasts(QWidget* window, const QList<QWidget*>& pictures, double least = kLeast,
                         const QList<const QWidget*>& skipped = {}) {
    QRegion on;
    for (QWidget* picture : pictures)
        if (picture->isVisibleTo(window))
            on += QRect(picture->mapTo(window, QPoint(0, 0)), picture->size());
    on &= window->rect();
    QList<QWidget*> texts;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->isVisibleTo(window) && !textOf(child).isEmpty() &&
            on.intersects(QRect(child->mapTo(window, QPoint(0, 0)), child->size())))
            texts << child;
    // The ground is the picture with every text taken off, shadows too.
    QStringList captions;
    for (QWidget* text : std::as_const(texts)) {
        captions << textOf(text);
        text->setProperty("text", QString());
    }
    const QImage ground = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (qsizetype i = 0; i < texts.size(); ++i)
        texts[i]->setProperty("text", captions[i]);

    QStringList faults;
    for (QWidget* text : std::as_const(texts)) {
        if (skipped.contains(text) || isShadow(text))
            continue;
        text->ensurePolished();
        const QPoint origin = text->mapTo(window, QPoint(0, 0));
        const QRect place = QRect(origin, text->size()) & window->rect();
        const Coverage covers = glyphCoverage(text);
        QPoint where;
        const std::optional<double> ratio = leastContrast(
            [&](int x, int y) { return covers(x + place.left() - origin.x(), y + place.top() - origin.y()); },
            ground.copy(place), on.translated(-place.topLeft()), text->palette().color(text->foregroundRole()).rgb(),
            std::max(6, QFontMetrics(text->font()).height()), &where);
        if (ratio && *ratio < least)
            faults << QStringLiteral("%1 \"%2\" at %3,%4: %5:1")
                          .arg(text->objectName(), textOf(text).left(24))
                          .arg(place.left() + where.x())
                          .arg(place.top() + where.y())
                          .arg(*ratio, 0, 'f', 2);
    }
    return faults;
}

QImage assetPicture(const QString& file) {
    return QImage(QStringLiteral(OMBRIX_SOURCE_DIR "/assets/") + file);
}

// Labels whose style sheet paints a gradient of their own: the plug-ins' drawn headers and banners.
QList<QWidget*> drawnBands(QWidget* window) {
    QList<QWidget*> bands;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->styleSheet().contains(QStringLiteral("gradient")))
            bands << label;
    return bands;
}

// Labels that show a picture.
QList<QWidget*> drawnPictures(QWidget* window) {
    QList<QWidget*> pictures;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            pictures << label;
    return pictures;
}

QPointer<Ombrix::entrance>& madeEntrance() {
    static QPointer<Ombrix::entrance> window;
    return window;
}

Ombrix::entrance* loadedEntrance() {
    auto* w = new Ombrix::entrance;
    madeEntrance() = w;
    w->systemVersion = [] { return QStringLiteral("6.1.0"); };
    w->Form_Load();
    w->Label65->setText(QStringLiteral("2003年08月01日"));
    w->Label69->setText(QStringLiteral("台風 19 号 発生\n台風 20 号\n台風 21 号 消滅"));
    w->Label21->setText(QStringLiteral("スクリプトエラー"));
    w->show();
    return w;
}

void putPicture(QLabel* holder, const QString& file) {
    if (!file.isEmpty())
        holder->setPixmap(QPixmap::fromImage(assetPicture(file)));
}

QStringList titleStrip(const QString& file) {
    Ombrix::entrance* w = loadedEntrance();
    putPicture(w->L3, file);
    return lowContrasts(w, {w->L3});
}

QStringList tabBar(const QString& file) {
    Ombrix::entrance* w = loadedEntrance();
    putPicture(w->Image62, file);
    return lowContrasts(w, {w->Image62});
}

QStringList header(int timeOfDay) {
    Ombrix::entrance* w = loadedEntrance();
    w->headerPictures[size_t(timeOfDay)]->raise();
    w->Label39->raise();
    return lowContrasts(w, {w->headerPictures[size_t(timeOfDay)]});
}

QStringList leftBar(const QString& file) {
    Ombrix::entrance* w = loadedEntrance();
    putPicture(w->Image22, file);
    QStringList faults = lowContrasts(w, {w->Image22});
    // The arrow follows the pointer down the launchers.
    for (Ombrix::ActiveLabel* launcher : {w->Label94, w->Label16, w->Label30, w->Label32, w->Label43, w->Label47}) {
        w->Label103->move(w->Label103->x(), launcher->y());
        faults << lowContrasts(w, {w->Image22});
    }
    faults.removeDuplicates();
    return faults;
}

QStringList ticker(const QString& file) {
    auto* board = new BBS::Ticklume;
    putPicture(board->Image1, file);
    board->show();
    board->Label7->hide();
    board->Label9->hide();
    QStringList faults = lowContrasts(board, {board->Image1});
    // The menu open, as its labels are when the user reads them; they hide the ticker's line.
    board->Label7->show();
    board->Label9->show();
    faults << lowContrasts(board, {board->Image1}, kLeast, {board->Label1});
    faults.removeDuplicates();
    return faults;
}

// A long bulletin, so its lines reach down over the whole card.
const QString kBulletin = QStringLiteral("\r\n\r\n台風第５号は沖縄の南にあって北西へ毎時２０キロで進んでいます\r\n"
                                         "中心の気圧は９６５ヘクトパスカル中心付近の最大風速は３５メートル\r\n"
                                         "中心から半径９０キロ以内では風速２５メートル以上の暴風となっています\r\n"
                                         "台風は今後も北西へ進み明日の朝には沖縄本島に接近する見込みです\r\n"
                                         "沖縄地方では暴風や高波に厳重に警戒してください\r\n"
                                         "奄美地方でも明日の昼前から風が強まり海はしける見込みです\r\n"
                                         "九州南部では明後日にかけて大雨となるおそれがあります\r\n"
                                         "土砂災害や低い土地の浸水河川の増水に注意してください\r\n"
                                         "今後の台風情報に注意してください\r\n"
                                         "次の台風情報は午後３時の予定です\r\n"
                                         "台風の中心は明後日には九州の南の海上に達する見込みです\r\n"
                                         "船舶は高波に警戒してください\r\n"
                                         "台風第５号に関する情報は以上です");

// The step labels take turns at black; the others are grey. The documented grey reads no more
// than 3.95:1 even on white, and no ground lets both it and the black reach 4.5:1: the picture
// keeps white under the steps, and a grey step is held to what it has on white.
QStringList updateSteps() {
    auto* form = new Update::Form1;
    form->Timer1.stop();
    form->Label9->setText(QStringLiteral("100%"));
    form->Label8->setText(QStringLiteral("99999KB / 99999KB"));
    form->show();
    const QList<QLabel*> steps{form->Label1, form->Label2, form->Label5, form->Label6, form->Label7};
    QStringList faults;
    for (QLabel* current : steps) {
        form->ShowStep(current);
        QList<const QWidget*> grey;
        for (QLabel* step : steps)
            if (step != current)
                grey << step;
        faults << lowContrasts(form, {form->Image1, form->Image3}, kLeast, grey);
        QList<const QWidget*> others;
        for (QWidget* child : form->findChildren<QWidget*>())
            if (!grey.contains(child))
                others << child;
        faults << lowContrasts(form, {form->Image1, form->Image3}, 3.9, others);
    }
    faults.removeDuplicates();
    return faults;
}

// The menu item pictures under their captions, drawn as the tray menu draws them.
QStringList menuItems() {
    QStringList faults;
    for (const QString& file : {QStringLiteral("menu_first.png"), QStringLiteral("menu_item.png")}) {
        const QPixmap background = QPixmap::fromImage(assetPicture(QStringLiteral("pictures/shell/") + file));
        for (const QString& caption :
             {QStringLiteral("エントランス"), QStringLiteral("電光掲示板"), QStringLiteral("気象画像"),
              QStringLiteral("設定"), QStringLiteral("バージョン"), QStringLiteral("終了")}) {
            const QImage item = Ombrix::DrawMenuItemBitmap(background, caption).toImage();
            QPixmap white(background.size());
            white.fill(Qt::white);
            const QImage shape = Ombrix::DrawMenuItemBitmap(white, caption).toImage();
            // The ground: the picture with its last column carried on, as the item widens it.
            QImage ground(item.size(), QImage::Format_RGB32);
            QPainter p(&ground);
            p.drawPixmap(QRect(0, 0, ground.width(), ground.height()), background,
                         QRect(background.width() - 1, 0, 1, background.height()));
            p.drawPixmap(0, 0, background);
            p.end();
            const std::optional<double> ratio =
                leastContrast([&](int x, int y) { return 1.0 - qGray(shape.pixel(x, y)) / 255.0; }, ground,
                              QRegion(ground.rect()), qRgb(0, 0, 0), background.height());
            if (ratio && *ratio < kLeast)
                faults << QStringLiteral("%1 \"%2\": %3:1").arg(file, caption).arg(*ratio, 0, 'f', 2);
        }
    }
    return faults;
}

QStringList cityWeather(Ombrix::city_weather::Design design) {
    Ombrix::CityWeather* w = Ombrix::CityWeather::load(design);
    w->show();
    QList<QLabel*> maps;
    for (int k = 0; k <= 9; ++k)
        maps << w->findChild<QLabel*>(QStringLiteral("Frame1(%1)").arg(k));
    QList<QWidget*> pictures;
    if (auto* body = w->findChild<QLabel*>(QStringLiteral("Picture1")))
        pictures << body;
    QStringList faults;
    // Each map in front in turn, with its place names.
    for (QLabel* map : maps) {
        map->raise();
        for (QLabel* other : maps)
            if (other != map)
                other->lower();
        faults << lowContrasts(w, pictures + QList<QWidget*>{map});
    }
    faults.removeDuplicates();
    return faults;
}

QStringList setupPage(Setup::PageId id) {
    QWidget* page = Setup::showPage(id);
    for (QTimer* timer : page->findChildren<QTimer*>())
        timer->stop();
    QWidget* header = page->findChild<QLabel*>(QStringLiteral("c"));
    return lowContrasts(page, {header});
}

template <class Window, class... Args> Window* shown(Args&&... args) {
    auto* w = new Window(std::forward<Args>(args)...);
    w->show();
    return w;
}

struct Row {
    const char* name;
    std::function<QStringList()> faults;
};

const Row kRows[] = {
    {"TitleStrip_BuiltIn", [] { return titleStrip({}); }},
    {"TitleStrip_Storm", [] { return titleStrip(QStringLiteral("Skin/台風19号/TitleB.jpg")); }},
    {"TitleStrip_Simple", [] { return titleStrip(QStringLiteral("Skin/Simple/TitleB.jpg")); }},
    {"Header_Morning", [] { return header(0); }},
    {"Header_Afternoon", [] { return header(1); }},
    {"Header_Evening", [] { return header(2); }},
    {"Header_Night", [] { return header(3); }},
    {"TabBar_BuiltIn", [] { return tabBar({}); }},
    {"TabBar_Storm", [] { return tabBar(QStringLiteral("Skin/台風19号/MenuB.jpg")); }},
    {"TabBar_Simple", [] { return tabBar(QStringLiteral("Skin/Simple/MenuB.jpg")); }},
    {"LeftBar_BuiltIn", [] { return leftBar({}); }},
    {"LeftBar_Storm", [] { return leftBar(QStringLiteral("Skin/台風19号/LeftBar.jpg")); }},
    {"LeftBar_Simple", [] { return leftBar(QStringLiteral("Skin/Simple/LeftBar.jpg")); }},
    {"LeftBar_ScriptMorning", [] { return leftBar(QStringLiteral("Script/Morning.jpg")); }},
    {"LeftBar_ScriptDay", [] { return leftBar(QStringLiteral("Script/Day.jpg")); }},
    {"LeftBar_ScriptEvening", [] { return leftBar(QStringLiteral("Script/Evening.jpg")); }},
    {"LeftBar_ScriptNight", [] { return leftBar(QStringLiteral("Script/Night.jpg")); }},
    {"WeatherHeading",
     [] {
         Ombrix::entrance* w = loadedEntrance();
         w->ShowPage(2);
         return lowContrasts(w, {w->weatherImagesPage->Image9});
     }},
    {"ReloadButton",
     [] {
         Ombrix::entrance* w = loadedEntrance();
         w->ShowPage(1);
         w->settingsPage->Label77_Click();
         return lowContrasts(w, {w->settingsPage->Image50});
     }},
    {"ServiceReleaseButton",
     [] {
         Ombrix::entrance* w = loadedEntrance();
         w->ShowPage(5);
         return lowContrasts(w, {w->updatePage->Image33});
     }},
    {"Splash_Start",
     [] {
         auto* w = shown<Ombrix::Start>([] { return true; });
         return lowContrasts(w, {w->Picture1});
     }},
    {"Splash_Entrance",
     [] {
         // Read at every stage of the start-up, the running stage's caption one line lower.
         Ombrix::eppWindow()->show();
         auto* w = new Ombrix::entrance;
         madeEntrance() = w;
         w->systemVersion = [] { return QStringLiteral("6.1.0"); };
         QStringList faults;
         QObject::connect(w, &Ombrix::entrance::splashChanged, w,
                          [&faults] { faults << lowContrasts(Ombrix::eppWindow(), {Ombrix::eppWindow()->Picture1}); });
         w->Form_Load();
         faults.removeDuplicates();
         return faults;
     }},
    {"MenuItems", [] { return menuItems(); }},
    {"Ticker_BuiltIn", [] { return ticker({}); }},
    {"Ticker_Storm", [] { return ticker(QStringLiteral("Skin/台風19号/BBSBG.jpg")); }},
    {"Ticker_Simple", [] { return ticker(QStringLiteral("Skin/Simple/BBSBG.jpg")); }},
    {"TickerStyleWindow",
     [] {
         auto* w = shown<BBS::Setting>();
         return lowContrasts(w, {w->Image2, w->Image58, w->Image4, w->Image39, w->Image1});
     }},
    {"FillerSplash",
     [] {
         auto* w = shown<filler::Form1>();
         w->Picture6->setPictureAlone(filler::pictures::splash());
         return lowContrasts(w, {w->Picture6});
     }},
    {"FillerCard",
     [] {
         auto* card = new filler::Form3(nullptr);
         card->showBulletin(kBulletin);
         card->show();
         return lowContrasts(card, {card->Image1});
     }},
    {"UpdateSplash",
     [] {
         static Update::Form1 form;
         form.Timer1.stop();
         auto* splash = new Update::Splash(form);
         splash->Timer1.stop();
         splash->show();
         return lowContrasts(splash, drawnPictures(splash));
     }},
    {"UpdateSteps", [] { return updateSteps(); }},
    {"UpdateList",
     [] {
         auto* w = shown<Ombrix::Update>();
         return lowContrasts(w, {w->Image2, w->Image3});
     }},
    {"Presaro",
     [] {
         auto* w = shown<Presaro::Ombrix>();
         return lowContrasts(w, drawnBands(w));
     }},
    {"Modrake",
     [] {
         auto* w = shown<Modrake::Form1>();
         return lowContrasts(w, drawnBands(w));
     }},
    {"Previnta",
     [] {
         auto* w = shown<Previnta::Previnta>();
         return lowContrasts(w, drawnBands(w));
     }},
    {"TyphoonHeader",
     [] {
         auto* w = shown<Ombrix::Typhoon>();
         // As the page has loaded: the cover gone.
         w->findChild<QWidget*>(QStringLiteral("Picture2"))->hide();
         return lowContrasts(w, drawnBands(w));
     }},
    {"ThemeChooser",
     [] {
         auto* w = shown<Ombrix::Skin>();
         return lowContrasts(w, {w->Image1});
     }},
    {"FrameLoader",
     [] {
         auto* w = shown<Ombrix::Loadimg>();
         return lowContrasts(w, {w->Image1});
     }},
    {"QuickBar",
     [] {
         auto* w = shown<Ombrix::QuickBar>();
         return lowContrasts(w, {w->Image1});
     }},
    {"CityWeather_WIC", [] { return cityWeather(Ombrix::city_weather::Design::WIC); }},
    {"CityWeather_WIC2", [] { return cityWeather(Ombrix::city_weather::Design::WIC2); }},
    {"Setup_Start", [] { return setupPage(Setup::PageId::Start); }},
    {"Setup_Install1", [] { return setupPage(Setup::PageId::Install1); }},
    {"Setup_SelInst", [] { return setupPage(Setup::PageId::SelInst); }},
    {"Setup_Install2", [] { return setupPage(Setup::PageId::Install2); }},
    {"Setup_Install3", [] { return setupPage(Setup::PageId::Install3); }},
    {"Setup_Install4", [] { return setupPage(Setup::PageId::Install4); }},
    {"Setup_Uninstall", [] { return setupPage(Setup::PageId::Uninstall); }},
};

class PictureContrast : public ::testing::TestWithParam<Row> {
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
        Ombrix::unloadEpp();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Ombrix::setTrayNumberLabel(nullptr);
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ManualClock> clock;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    QLabel trayNumber;
};

TEST_P(PictureContrast, EveryTextReadsOnItsPicture) {
    const QStringList faults = GetParam().faults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureContrast, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
