/*
 * Builds and runs the city weather window in either of two designs, each kept by its own LoadOnce.
 * The constructor lays out a fixed-size body, two hidden editors, the panels, ten stacked maps and
 * the menus, then starts a 10 ms timer that slides the progress arrow. A menu item or map label
 * goes through cityClick and cityRequest to FetchCityWeather, which downloads today's page,
 * decodes and cuts it in a worker, holds the raw page in Text1 and the cut part in Text2,
 * round-trips the part through a scratch file, shows the parsed panel and then does the same for
 * the week. After every wait the fetch checks cancelRequested and stops if the window was closed,
 * and fetching_ keeps a second fetch from starting inside a running one.
 */
#include "city_weather.h"

#include "city_maps.h"
#include "common/click_label.h"
#include "common/drawn.h"
#include "common/load_once.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/codepage.h"
#include "core/folders.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The pictures live in this static library; nothing else would pull them into the program.
static void initCityWeatherPictures() {
    // Must run before any ":/cityweather/" pixmap is loaded, so the constructor calls it first,
    // ahead of buildDesign.
    Q_INIT_RESOURCE(city_weather);
}

namespace Ombrix {

namespace {

using city_weather::Design;
using city_weather::Pictogram;
using common::placeTwips;

// What differs between the two designs besides their three behaviours.
struct Look {
    int width, height; // twips of the body
    QString caption;
    QColor text;
    QColor mapFrame;
    int separatorPoints; // Label8's font
    // Timer1_Timer moves Label25 left 25 twips per tick from arrowRestart and jumps back once it
    // is below arrowBound; in WIC it goes 2400, 2375, down to 1375 after 41 ticks, then resets on
    // the next, a cycle of about 420 ms.
    int arrowBound, arrowRestart;
    // Top-left corners in twips of the panels; buildDesign places every panel child at offsets
    // from these.
    int todayLeft, todayTop;
    int mapLeft, mapTop;
    int statusLeft, statusTop;
    int weekLeft, weekTop;
};

// Both looks are static locals built on first use, so the returned reference stays valid; any
// design other than WIC gets the second look.
const Look& lookOf(Design design) {
    static const Look wic{11865,
                          8265,
                          u"Ridedid Idudavirozu Zizude"_s,
                          QColor(224, 240, 255),
                          QColor(0, 0, 255),
                          48,
                          1400,
                          2400,
                          240,
                          1080,
                          6120,
                          1080,
                          240,
                          4200,
                          240,
                          5640};
    static const Look wic2{12720,
                           9540,
                           u"Weather Information"_s,
                           QColor(128, 128, 255),
                           QColor(255, 255, 255),
                           36,
                           9720,
                           10670,
                           240,
                           840,
                           6960,
                           840,
                           6960,
                           6120,
                           240,
                           4920};
    return design == Design::WIC ? wic : wic2;
}

// Map size in twips so placeTwips can give each Frame1 item the same rectangle as its picture.
constexpr int kMapTwipsWidth = city_maps::kMapWidth * common::kTwipsPerPixel;
constexpr int kMapTwipsHeight = city_maps::kMapHeight * common::kTwipsPerPixel;

common::LoadOnce<CityWeather>& windowOf(Design design);

// Plain text format keeps fetched strings from being read as rich text; the object name is how the
// widget can be found by name.
QLabel* plainLabel(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Scaled contents stretch each picture to the rectangle placeTwips gives the box, such as the
// 960-twip today pictograms.
QLabel* pictureBox(QWidget* parent, const QString& name) {
    QLabel* box = plainLabel(parent, name);
    box->setScaledContents(true);
    return box;
}

common::ClickLabel* clickLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new common::ClickLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Control-array style name: item("Label28", 3) gives "Label28(3)".
QString item(const char* name, int index) {
    return u"%1(%2)"_s.arg(QLatin1String(name)).arg(index);
}

// A plain mark for the busy and processing pictures, drawn rather than stored.
QPixmap mark(const QColor& colour) {
    return common::filledCircle(16, 2, colour);
}

// A region caption on the national map, Frame1[0]; item is the Frame1 index regionClick brings to
// the front.
struct RegionLabel {
    const char* name;
    const char16_t* caption;
    int item;
    double longitude, latitude;
};
constexpr RegionLabel kRegions[] = {
    {"Label34", u"九州", 1, 129.2, 32.0}, {"Label35", u"中国", 3, 131.6, 35.5}, {"Label36", u"四国", 2, 132.4, 32.6},
    {"Label37", u"近畿", 4, 135.2, 34.2}, {"Label38", u"中部", 5, 137.4, 35.6}, {"Label39", u"北陸", 6, 136.3, 37.2},
    {"Label40", u"関東", 7, 139.8, 35.9}, {"Label41", u"東北", 8, 140.4, 39.6}, {"Label42", u"北海道", 9, 142.0, 43.5},
};

} // namespace

namespace {

// ---- the pages held in Text1 and Text2 ----

// Up to this length a page goes into its editor in place, in a few milliseconds.
constexpr qsizetype kHeldInPlace = 65536;
// Measured in block length, which counts the paragraph's separator too; longer paragraphs are the
// ones HeldTextLayout leaves unlaid.
constexpr int kLongParagraph = 2048;

// Text1 and Text2 hold whole pages and are never shown, so their long paragraphs are never
// laid out: a page of megabytes in one line would take seconds of the thread.
class HeldTextLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    // A long paragraph with no lines laid out reports a rectangle one pixel wide and one line
    // tall, so asking for the document's size never lays it out; laid-out or short paragraphs get
    // the base answer.
    QRectF blockBoundingRect(const QTextBlock& block) const override {
        if (block.isValid() && block.length() > kLongParagraph && block.layout()->lineCount() == 0)
            return QRectF(0, 0, 1, QFontMetricsF(document()->defaultFont()).lineSpacing());
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

protected:
    // An edit that starts and ends inside one long paragraph skips the base relayout; for a fresh
    // 100000-character single paragraph, from 0 with 100000 added, both findBlock(0) and
    // findBlock(99999) give the same block, so nothing is laid out.
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        const QTextBlock first = document()->findBlock(from);
        if (first.isValid() && first.length() > kLongParagraph &&
            first == document()->findBlock(std::max(0, from + charsRemoved + charsAdded - 1)))
            return;
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
};

// Puts `text` into the hidden editor `holder`. A long page becomes a document in a worker, and a
// long page held before is freed there, the thread waiting as it waits for the transfer; false
// when the window was closed meanwhile.
bool holdPage(QWidget* window, QPlainTextEdit* holder, const QString& text) {
    // The editor's own first document goes with the editor's control; a long page held before is ours.
    QTextDocument* const previous = holder->document()->parent() == holder ? holder->document() : nullptr;
    // In-place path only while the editor still has its own document; once a long page has been
    // held, even a short page takes the worker path so that the held document is freed.
    if (text.size() <= kHeldInPlace && !previous) {
        holder->setPlainText(text);
        return true;
    }
    // Font and text option are copied here, on the window's thread, so the worker never touches
    // the editor widget.
    const QFont font = holder->document()->defaultFont();
    const QTextOption option = holder->document()->defaultTextOption();
    // The document is created in the worker and belongs to its thread; moveToThread can only be
    // called from that thread, hence inside the lambda back to this one.
    QThread* const windowsThread = QThread::currentThread();
    QTextDocument* document = nullptr;
    // The locals are captured by reference and read after the call, so document is only used once
    // runOffThread has returned.
    common::runOffThread(window, [&](const std::atomic<bool>&) {
        document = new QTextDocument;
        document->setDefaultFont(font);
        document->setDefaultTextOption(option);
        document->setPlainText(text);
        // The layout is parented to the document, so it goes whenever the document is deleted.
        document->setDocumentLayout(new HeldTextLayout(document));
        // Each paragraph's layout object is made on first use; the editor clears them all as it
        // takes the document, so they are made here, a hundred thousand for a page of lines.
        for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
            block.layout();
        // The editor asks where its cursor stands as it takes the document: the first
        // paragraph's script runs, found here, answer that without a pass over it.
        if (const QTextBlock first = document->firstBlock(); first.length() > kLongParagraph) {
            first.layout()->setCacheEnabled(true);
            first.layout()->lineForTextPosition(0);
        }
        document->moveToThread(windowsThread);
    });
    // Closed while the worker ran: the new document is deleted unused, the editor keeps what it
    // had and the caller is told to stop.
    if (common::cancelRequested(window)) {
        delete document;
        return false;
    }
    // Parenting to the editor is also the mark the next call reads to treat this document as a
    // previously held page to free.
    document->setParent(holder);
    holder->setDocument(document);
    // Those runs are of no further use.
    document->firstBlock().layout()->setCacheEnabled(false);
    document->firstBlock().layout()->setText(QString());
    if (previous) {
        // No longer the editor's and left to no thread, the old page is freed in a worker.
        previous->setParent(nullptr);
        previous->moveToThread(nullptr);
        common::runOffThread(window, [previous](const std::atomic<bool>&) { delete previous; });
    }
    // False if the window was closed while the old page was being freed.
    return !common::cancelRequested(window);
}

// Each design has one static LoadOnce, given a factory for its window and Form_Load; loaded, load
// and design_Click all reach a design's window only through it.
common::LoadOnce<CityWeather>& windowOf(Design design) {
    static common::LoadOnce<CityWeather> wic([] { return new CityWeather(Design::WIC); },
                                             [](CityWeather& w) { w.Form_Load(); });
    static common::LoadOnce<CityWeather> wic2([] { return new CityWeather(Design::WIC2); },
                                              [](CityWeather& w) { w.Form_Load(); });
    return design == Design::WIC ? wic : wic2;
}

} // namespace

CityWeather* CityWeather::loaded(Design design) {
    return windowOf(design).loaded();
}

CityWeather* CityWeather::load(Design design) {
    return windowOf(design).load();
}

// CustomizeWindowHint drops the default decorations, so only the title bar and close button
// remain; WA_DeleteOnClose deletes the window once it is closed.
CityWeather::CityWeather(Design design)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      design_(design) {
    initCityWeatherPictures();
    setAttribute(Qt::WA_DeleteOnClose);
    const Look& look = lookOf(design_);
    setWindowTitle(look.caption);

    // The menu bar sits above a body fixed at the look's size in pixels, and SetFixedSize keeps
    // the window at exactly menu plus body.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);
    body_ = new QWidget(this);
    body_->setObjectName(u"body"_s);
    body_->setFixedSize(common::twipsToPixels(look.width), common::twipsToPixels(look.height));
    layout->addWidget(body_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Inet1 fetches today's page and Inet2 the week page.
    Inet1 = new common::Inet(this);
    Inet2 = new common::Inet(this);
    // Text1 holds the whole downloaded page and Text2 the cut part; both stay hidden.
    Text1 = new QPlainTextEdit(body_);
    Text1->setObjectName(u"Text1"_s);
    Text1->hide();
    Text2 = new QPlainTextEdit(body_);
    Text2->setObjectName(u"Text2"_s);
    Text2->hide();

    buildDesign();
    buildMenus();

    // Started last, after buildDesign has made Label25, which every tick moves.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &CityWeather::Timer1_Timer);
    Timer1->start();
}

void CityWeather::buildDesign() {
    const Look& look = lookOf(design_);
    // Body labels inherit this palette, so WindowText sets the text colour for all of them; only
    // WIC2 paints a white background.
    QPalette palette = body_->palette();
    palette.setColor(QPalette::WindowText, look.text);
    if (design_ == Design::WIC2) {
        palette.setColor(QPalette::Window, Qt::white);
        body_->setAutoFillBackground(true);
    }
    body_->setPalette(palette);

    // WIC alone has a backdrop picture covering the whole body, lowered so every widget made after
    // it draws above.
    if (design_ == Design::WIC) {
        QLabel* backdrop = pictureBox(body_, u"Picture1"_s);
        backdrop->setPixmap(QPixmap(u":/cityweather/body.png"_s));
        placeTwips(backdrop, 0, 0, look.width, look.height);
        backdrop->lower();
    }
    QFont headingFont = font();
    headingFont.setPointSize(16);
    headingFont.setBold(true);
    QLabel* heading = plainLabel(body_, u"Label1"_s, look.caption);
    heading->setFont(headingFont);
    placeTwips(heading, 240, 120, 7200, 480);
    if (design_ == Design::WIC)
        placeTwips(plainLabel(body_, u"Label2"_s, u"You and the weather."_s), 240, 600, 4800, 300);
    else
        placeTwips(plainLabel(body_, u"Label2"_s, u"Map"_s), look.mapLeft, look.mapTop - 300, 1200, 300);

    // Stock pictures: the pictograms are shown by handing out their pictures.
    Image8 = pictureBox(body_, u"Image8"_s);
    Image8->setPixmap(QPixmap(u":/cityweather/cloud.png"_s));
    Image6 = pictureBox(body_, u"Image6"_s);
    Image6->setPixmap(QPixmap(u":/cityweather/rain.png"_s));
    Image7 = pictureBox(body_, u"Image7"_s);
    Image7->setPixmap(QPixmap(u":/cityweather/sun.png"_s));
    for (QLabel* stockPicture : {Image8, Image6, Image7})
        stockPicture->hide();

    // Today panel
    const int tl = look.todayLeft, tt = look.todayTop;
    Label26 = plainLabel(body_, u"Label26"_s, u"in the どこ?"_s);
    placeTwips(Label26, tl, tt, 5400, 360);
    Image3 = pictureBox(body_, u"Image3"_s);
    placeTwips(Image3, tl, tt + 420, 960, 960);
    Label8 = plainLabel(body_, u"Label8"_s);
    QFont separatorFont = font();
    separatorFont.setPointSize(look.separatorPoints);
    Label8->setFont(separatorFont);
    Label8->setAlignment(Qt::AlignCenter);
    placeTwips(Label8, tl + 1020, tt + 300, 840, 1200);
    Image9 = pictureBox(body_, u"Image9"_s);
    placeTwips(Image9, tl + 1920, tt + 420, 960, 960);
    // Labels start with whatever today_ holds when the window is built.
    Label7 = plainLabel(body_, u"Label7"_s, today_.Label7);
    placeTwips(Label7, tl, tt + 1500, 5400, 300);
    Label9 = plainLabel(body_, u"Label9"_s, today_.Label9);
    placeTwips(Label9, tl, tt + 1860, 2640, 300);
    Label10 = plainLabel(body_, u"Label10"_s, today_.Label10);
    placeTwips(Label10, tl + 2760, tt + 1860, 2640, 300);
    Label11 = plainLabel(body_, u"Label11"_s, today_.Label11);
    placeTwips(Label11, tl, tt + 2160, 2640, 300);
    Label12 = plainLabel(body_, u"Label12"_s, today_.Label12);
    placeTwips(Label12, tl + 2760, tt + 2160, 2640, 300);
    Label6 = plainLabel(body_, u"Label6"_s, today_.Label6);
    placeTwips(Label6, tl, tt + 2520, 2640, 300);
    Label5 = plainLabel(body_, u"Label5"_s, today_.Label5);
    placeTwips(Label5, tl + 2760, tt + 2520, 2640, 300);

    // Status panel
    const int sl = look.statusLeft, st = look.statusTop;
    Label17 = plainLabel(body_, u"Label17"_s, u"ここに情報が表示されます"_s);
    placeTwips(Label17, sl, st, 3600, 300);
    Label16 = plainLabel(body_, u"Label16"_s);
    placeTwips(Label16, sl + 3720, st, 360, 300);
    Label16->hide();
    // The arrow's x is kept in twips because the 25-twip steps would round away in pixels; each
    // tick converts it.
    label25Left_ = look.arrowRestart;
    Label25 = plainLabel(body_, u"Label25"_s, u"<<"_s);
    placeTwips(Label25, label25Left_, st + 360, 360, 300);
    Label25->hide();
    Image5 = pictureBox(body_, u"Image5"_s);
    Image5->setPixmap(mark(QColor(64, 160, 255)));
    // Image5 sits just left of where the arrow resets and Image11 just right of where it restarts,
    // bracketing its path.
    placeTwips(Image5, look.arrowBound - 300, st + 390, 240, 240);
    Image5->hide();
    Image11 = pictureBox(body_, u"Image11"_s);
    Image11->setPixmap(mark(QColor(64, 160, 255)));
    placeTwips(Image11, look.arrowRestart + 420, st + 390, 240, 240);
    Image11->hide();
    Image13 = pictureBox(body_, u"Image13"_s);
    Image13->setPixmap(mark(QColor(255, 160, 32)));
    placeTwips(Image13, sl + 4140, st + 30, 240, 240);
    Image13->hide();

    // Week panel
    Label27 = plainLabel(body_, u"Label27"_s, u"in the どこ?"_s);
    placeTwips(Label27, look.weekLeft, look.weekTop, 5400, 300);
    // WIC lays the columns out in one row 2300 twips apart with text below; WIC2 uses a grid of
    // two columns, so k = 3 with corner (240, 4920) sits at x 3540, y 6720, text starting at 4860
    // beside the pictures.
    for (int k = 0; k < city_weather::kWeekColumns; ++k) {
        int x, y, textLeft;
        if (design_ == Design::WIC) { // one row
            x = look.weekLeft + k * 2300;
            y = look.weekTop + 360;
            textLeft = x;
        } else { // rows of two, two and one
            x = look.weekLeft + (k % 2) * 3300;
            y = look.weekTop + 360 + (k / 2) * 1440;
            textLeft = x + 1320;
        }
        // Each list grows by one widget per pass, so after these appends index k names this
        // column's widgets.
        Label28 << plainLabel(body_, item("Label28", k), week_[k].Label28);
        Image14 << pictureBox(body_, item("Image14", k));
        Label30 << plainLabel(body_, item("Label30", k));
        Image15 << pictureBox(body_, item("Image15", k));
        Label33 << plainLabel(body_, item("Label33", k), week_[k].Label33);
        Label29 << plainLabel(body_, item("Label29", k), week_[k].Label29);
        Label31 << plainLabel(body_, item("Label31", k), week_[k].Label31);
        Label32 << plainLabel(body_, item("Label32", k), week_[k].Label32);
        placeTwips(Label28[k], x, y, 1260, 300);
        placeTwips(Image14[k], x, y + 300, 480, 480);
        placeTwips(Label30[k], x + 500, y + 300, 240, 480);
        placeTwips(Image15[k], x + 760, y + 300, 480, 480);
        const int textTop = design_ == Design::WIC ? y + 840 : y;
        placeTwips(Label33[k], textLeft, textTop, 2200, 300);
        placeTwips(Label29[k], textLeft, textTop + 300, 2200, 300);
        placeTwips(Label31[k], textLeft, textTop + 600, 2200, 300);
        placeTwips(Label32[k], textLeft, textTop + 900, 2200, 300);
    }

    buildMaps(look.mapLeft, look.mapTop);
}

// All ten maps share one rectangle, so stacking order alone decides which is visible; a map's
// Frame1 index is the map item city entries name.
void CityWeather::buildMaps(int left, int top) {
    const Look& look = lookOf(design_);
    for (int k = 0; k < 10; ++k) {
        QLabel* map = pictureBox(body_, item("Frame1", k));
        map->setPixmap(QPixmap(u":/cityweather/map%1.png"_s.arg(k)));
        map->setFrameShape(QFrame::Box);
        map->setLineWidth(2);
        QPalette palette = map->palette();
        palette.setColor(QPalette::WindowText, look.mapFrame);
        map->setPalette(palette);
        placeTwips(map, left, top, kMapTwipsWidth, kMapTwipsHeight);
        Frame1 << map;
    }
    // adjustSize first so width and height fit the caption, which is then centred on the pixel
    // toPixel gives; labels are children of the map, so this is map-relative pixels, not twips.
    // Black text overrides the body's colour.
    auto placeOnMap = [](QLabel* label, int mapItem, double longitude, double latitude) {
        label->adjustSize();
        const QPointF at = city_maps::toPixel(mapItem, longitude, latitude);
        label->move(qRound(at.x()) - label->width() / 2, qRound(at.y()) - label->height() / 2);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    };
    for (const RegionLabel& region : kRegions) {
        common::ClickLabel* label =
            clickLabel(Frame1[0], QLatin1String(region.name), QString::fromUtf16(region.caption));
        placeOnMap(label, 0, region.longitude, region.latitude);
        const int target = region.item;
        // The region's item is copied so the lambda does not refer to the loop's element.
        connect(label, &common::ClickLabel::clicked, this, [this, target] { regionClick(target); });
    }
    for (const city_weather::CityEntry& entry : city_weather::cityTable()) {
        if (entry.mapItem == 0)
            continue;
        common::ClickLabel* label =
            clickLabel(Frame1[entry.mapItem], QLatin1String(entry.control), QString::fromUtf16(entry.entry));
        placeOnMap(label, entry.mapItem, entry.longitude, entry.latitude);
        // The lambda holds a reference into the static city table, which outlives the window.
        connect(label, &common::ClickLabel::clicked, this, [this, &entry] { cityClick(entry); });
    }
    // Placed 60 twips below the maps; clicking it returns to the national map.
    Label55 = clickLabel(body_, u"Label55"_s, u"全国地図に戻る"_s);
    placeTwips(Label55, left, top + kMapTwipsHeight + 60, 2400, 300);
    connect(Label55, &common::ClickLabel::clicked, this, &CityWeather::Label55_Click);
    Label43 = plainLabel(body_, u"Label43"_s, u"場所を選択して下さい"_s);
    placeTwips(Label43, left + 2520, top + kMapTwipsHeight + 60, 2880, 300);
}

// The key accumulates the path with a leading ">" so a submenu is made once per distinct path;
// "北海道>道北>稚内" uses keys ">北海道" and ">北海道>道北" and adds the action 稚内, while a one-part path such as
// "京都" goes straight into 場所. Menus follow table order.
void CityWeather::buildMenus() {
    QMenu* places = menuBar_->addMenu(u"場所"_s);
    places->setObjectName(u"Location"_s);
    QHash<QString, QMenu*> submenus;
    for (const city_weather::CityEntry& entry : city_weather::cityTable()) {
        if (entry.mapItem != 0)
            continue;
        const QStringList path = QString::fromUtf16(entry.entry).split(u'>');
        QMenu* menu = places;
        QString key;
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            key += u'>' + path[i];
            QMenu*& submenu = submenus[key];
            if (!submenu)
                submenu = menu->addMenu(path[i]);
            menu = submenu;
        }
        QAction* action = menu->addAction(path.last());
        action->setObjectName(QLatin1String(entry.control));
        connect(action, &QAction::triggered, this, [this, &entry] { cityClick(entry); });
    }
    // A menu-bar action of its own rather than an item inside a menu.
    QAction* design = menuBar_->addAction(u"デザイン切り替え"_s);
    design->setObjectName(u"design"_s);
    connect(design, &QAction::triggered, this, &CityWeather::design_Click);
}

// The window opens on the national map.
void CityWeather::Form_Load() {
    Label55_Click();
}

void CityWeather::Label55_Click() {
    Frame1[0]->raise();
    for (int k = 1; k < Frame1.size(); ++k)
        Frame1[k]->lower();
}

// The chosen map is raised and every other map lowered, so exactly one map is in front.
void CityWeather::regionClick(int item) {
    Frame1[item]->raise();
    for (int k = 0; k < Frame1.size(); ++k)
        if (k != item)
            Frame1[k]->lower();
}

// Maps the frontmost Frame1 item back to its index; non-label children cast to null, which indexOf
// never finds, and -1 means no map is a child of the body.
int CityWeather::frontMap() const {
    // Stacking follows the order of the body's children: the last one is in front.
    const QObjectList& children = body_->children();
    for (qsizetype i = children.size() - 1; i >= 0; --i)
        if (const int k = Frame1.indexOf(qobject_cast<QLabel*>(children[i])); k >= 0)
            return k;
    return -1;
}

void CityWeather::design_Click() {
    const Design other = design_ == Design::WIC ? Design::WIC2 : Design::WIC;
    // Deleted once this click has returned; the other design starts afresh meanwhile.
    windowOf(design_).forget(this);
    close();
    load(other)->show();
}

// In WIC2 the arrow starts at 10670 and after 39 steps is at 9695, below 9720, so the 40th tick
// puts it back.
void CityWeather::Timer1_Timer() {
    const Look& look = lookOf(design_);
    if (label25Left_ < look.arrowBound)
        label25Left_ = look.arrowRestart;
    else
        label25Left_ -= 25;
    Label25->move(common::twipsToPixels(label25Left_), Label25->y());
}

void CityWeather::cityClick(const city_weather::CityEntry& entry) {
    const city_weather::CityRequest request = city_weather::cityRequest(entry, design_);
    FetchCityWeather(request.todayUrl, request.city, request.weekUrl);
}

// Pictogram::None yields an empty pixmap, which clears the picture box.
QPixmap CityWeather::stock(Pictogram pictogram) const {
    switch (pictogram) {
    case Pictogram::Cloud:
        return Image8->pixmap();
    case Pictogram::Rain:
        return Image6->pixmap();
    case Pictogram::Sun:
        return Image7->pixmap();
    case Pictogram::None:
        break;
    }
    return {};
}

void CityWeather::showToday() {
    Image3->setPixmap(stock(today_.Image3));
    Image9->setPixmap(stock(today_.Image9));
    Label8->setText(today_.Label8);
    Label7->setText(today_.Label7);
    Label9->setText(today_.Label9);
    Label10->setText(today_.Label10);
    Label11->setText(today_.Label11);
    Label12->setText(today_.Label12);
    Label6->setText(today_.Label6);
    Label5->setText(today_.Label5);
}

void CityWeather::showWeek() {
    for (int k = 0; k < city_weather::kWeekColumns; ++k) {
        const city_weather::WeekColumn& column = week_[k];
        Label28[k]->setText(column.Label28);
        Image14[k]->setPixmap(stock(column.Image14));
        Label30[k]->setText(column.Label30);
        Image15[k]->setPixmap(stock(column.Image15));
        Label33[k]->setText(column.Label33);
        Label29[k]->setText(column.Label29);
        Label31[k]->setText(column.Label31);
        Label32[k]->setText(column.Label32);
    }
}

// Every failure after a fetch has started ends here, clearing fetching_ so another city can be
// chosen; the cancel paths return without it since the window is closing.
void CityWeather::errorEnding() {
    Label25->hide();
    Image5->hide();
    Image11->hide();
    Image13->hide();
    Label16->setText(u"X"_s);
    Label16->show();
    Label17->setText(u"エラーが発生しました"_s);
    fetching_ = false;
}

void CityWeather::FetchCityWeather(const QString& todayUrl, const QString& city, const QString& weekUrl) {
    // A city chosen while the raw page waits in its box would start a fetch inside this one.
    if (fetching_)
        return;
    fetching_ = true;

    // For 札幌 both headings read "in the 札幌".
    QString heading = u"in the どこ?"_s;
    heading.replace(u"どこ?"_s, city);
    Label26->setText(heading);
    Label27->setText(heading);

    Label16->hide();
    // Today's panel is cleared and shown before the download, so the previous city's values never
    // stay beside the new heading.
    today_ = city_weather::resetToday(today_);
    showToday();
    Label25->show();
    Image5->show();
    Image11->show();
    Label17->setText(u"情報を取得しています..."_s);

    // Closing the window during this download is caught by the cancelRequested check right after
    // it.
    const common::TransferResult page = Inet1->fetch(todayUrl, common::TransferLimits::textPage());
    // Closed while the page loaded: the window is going, nothing more is shown or written.
    if (common::cancelRequested(this))
        return;
    if (!page.ok)
        return errorEnding();
    // A page of megabytes takes tens of milliseconds to decode and cut: a worker does it.
    QString pageText;
    QString part;
    // Decoding from CP932 and cutting today's part both run in the worker; the two locals are read
    // only after it returns.
    common::runOffThread(this, [&](const std::atomic<bool>&) {
        pageText = platform::codepage::fromCp932(page.body);
        part = city_weather::todayPart(pageText);
    });
    if (common::cancelRequested(this) || !holdPage(this, Text1, pageText))
        return;
    // Only WIC2 shows the decoded page in a message box before processing.
    if (design_ == Design::WIC2) {
        // The box prepares a page of megabytes in a wait of this window.
        const common::HandlerScope handler(this);
        platform::messageBox(pageText);
    }

    Label25->hide();
    Image5->hide();
    Image11->hide();
    Image13->show();
    Label17->setText(u"データを処理しています..."_s);

    // Text2 holds only the cut part, while Text1 keeps the whole page.
    Text2->setPlainText(part);
    // The scratch file is written, flushed to disk, and read back in a worker.
    const QString scratch = platform::inProgramFolder(u"\\Weather.tmp"_s);
    bool written = false;
    std::optional<QStringList> lines;
    common::runOffThread(this, [&](const std::atomic<bool>&) {
        written = common::textfile::writeLines(scratch, {part});
        if (written)
            lines = common::textfile::readLines(scratch);
    });
    if (common::cancelRequested(this))
        return;
    // A failed write or a failed read both end the fetch with the error status.
    if (!written || !lines)
        return errorEnding();
    // readToday starts from the cleared panel, and the result is shown even when cut.ok is false,
    // so values read before a failure stay visible beside the error.
    const city_weather::TodayCut cut = city_weather::readToday(*lines, today_);
    today_ = cut.panel;
    showToday();
    if (!cut.ok)
        return errorEnding();

    // A failed or missing week page does not make this fetch fail; the success status below
    // follows either way.
    FetchWeekForecast(weekUrl);
    if (common::cancelRequested(this))
        return;

    Image13->hide();
    Label16->setText(u"○"_s);
    Label16->show();
    Label17->setText(u"処理は正常に完了しました"_s);
    fetching_ = false;
}

// The week columns are cleared first, so a city with no week page, such as rumoi or osaka in WIC2,
// shows empty columns rather than the previous city's week.
void CityWeather::FetchWeekForecast(const QString& weekUrl) {
    week_ = city_weather::WeekPanel{};
    showWeek();
    if (weekUrl.isEmpty())
        return;
    // A failed download leaves the reset columns rather than cutting today's page as a week.
    const common::TransferResult page = Inet2->fetch(weekUrl, common::TransferLimits::textPage());
    if (common::cancelRequested(this) || !page.ok)
        return;
    QString pageText;
    QString part;
    common::runOffThread(this, [&](const std::atomic<bool>&) {
        pageText = platform::codepage::fromCp932(page.body);
        part = city_weather::weekPart(pageText);
    });
    // The week page replaces today's page in Text1.
    if (common::cancelRequested(this) || !holdPage(this, Text1, pageText))
        return;
    Text2->setPlainText(part);
    const QString scratch = platform::inProgramFolder(u"\\WeekW.tmp"_s);
    QStringList lines;
    // Unlike today's path, a failed write is ignored and a failed read gives an empty list, so
    // readWeek gets no lines.
    common::runOffThread(this, [&](const std::atomic<bool>&) {
        common::textfile::writeLines(scratch, {part});
        lines = common::textfile::readLines(scratch).value_or(QStringList());
    });
    if (common::cancelRequested(this))
        return;
    week_ = city_weather::readWeek(lines);
    showWeek();
}

} // namespace Ombrix
