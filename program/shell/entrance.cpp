// The entrance's frame: title strip, header, tabs, left bar, pages, status bar; the tabs'
// actions, the close and minimise pictures, the arrow; the one accessor and the tray's hooks.
#include "entrance.h"

#include "core/clock.h"

#include "entrance_logic.h"
#include "entrance_pictures.h"
#include "program/pagebase/entrance_widgets.h"
#include "epp.h"
#include "launchers.h"
#include "links_page.h"
#include "settings_page.h"
#include "program/imagery/cloud_animation_page.h"
#include "program/imagery/weather_images_page.h"
#include "program/services/bug_report_page.h"
#include "program/services/news_panel.h"
#include "program/services/update_page.h"
#include "program/services/versions.h"
#include "program/typhoon/regional_forecast.h"

#include "common/wait.h"
#include "common/load_once.h"
#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollArea>
#include <QStatusBar>

namespace Ombrix {

using common::placeTwips;
using common::twipsToPixels;

namespace {

// The one LoadOnce behind every accessor below, built on first use: its callbacks create the
// window, run Form_Load as the load step and Unload as the unload step.
common::LoadOnce<entrance>& loader() {
    static common::LoadOnce<entrance> once([] { return new entrance; }, [](entrance& window) { window.Form_Load(); },
                                           [](entrance& window) { window.Unload(); });
    return once;
}

// A QPointer, so a tray label that has been destroyed reads back as null rather than as a dangling
// pointer.
QPointer<QLabel>& trayLabel() {
    static QPointer<QLabel> label;
    return label;
}

// Shown whenever a tab's launch or a page's branch reports failure.
const QString kStartError = QStringLiteral("起動エラーが発生しました");

// The drawn headers are the same at every load; drawing them costs more than the rest of the
// frame, so a reopened entrance takes them from the pixmap cache.
QPixmap drawnOnce(const QString& name, QSize size, const std::function<QPixmap(QSize)>& draw) {
    // The key carries the name and the pixel size, so header 2 at 700 by 54 pixels is cached as
    // "ombrix-entrance-header2-700x54" and another size is drawn anew.
    const QString key = QStringLiteral("ombrix-entrance-%1-%2x%3").arg(name).arg(size.width()).arg(size.height());
    QPixmap picture;
    // A miss, including an entry the cache has since evicted, draws the picture again and stores
    // it.
    if (!QPixmapCache::find(key, &picture)) {
        picture = draw(size);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

// The order of the visible tabs, left to right.
constexpr int kTabOrder[] = {0, 1, 2, 3, 12, 4, 5, 6, 14, 9};

} // namespace

// Frameless, so the title strip, its drag and the close and minimise pictures stand in for the
// system frame. The constructor only builds; the loader runs Form_Load afterwards.
entrance::entrance(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("entrance"));
    setWindowTitle(QStringLiteral("Sardelle2002 - エントランス"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#entrance { background: white; }"));
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    setMouseTracking(true);

    // Form_Load reads these four, so they may be replaced between construction and load.
    systemVersion = RunningSystemVersion;
    ownProgramFile = QCoreApplication::applicationFilePath();
    pauseFor = platform::pause;
    Inet1 = new common::Inet(this);
    // Both lists are filled in the order Components() gives, so index i of List4 and List6 names
    // the same component.
    for (const Component& component : Components()) {
        List4.append(component.file);
        List6.append(component.caption);
    }

    // The order matters: buildPages reparents tab labels made in buildFrame, and it and
    // wireLaunchers connect entries made in buildLeftBar.
    buildFrame();
    buildLeftBar();
    buildPages();
    wireLaunchers();

    // Timer9 is only configured here; Label1_Click starts it when the settings tab is opened.
    Timer9.setInterval(2000);
    connect(&Timer9, &QTimer::timeout, this, &entrance::Timer9_Timer);
    Timer10.setInterval(1000);
    common::connectTick(&Timer10, this, &entrance::Timer10_Timer);
}

entrance::~entrance() {
    // Removes this window from the loader, so no accessor returns it after destruction.
    loader().forget(this);
}

void entrance::buildFrame() {
    L3 = new QLabel(this);
    placeTwips(L3, 0, 0, 10875, 270);
    L3->setPixmap(pictures::TitleStrip(L3->size()));
    L3->setScaledContents(true);
    // eventFilter turns a left press on the strip into a window drag.
    L3->installEventFilter(this);

    Label58 = new ActiveLabel(QStringLiteral("Vortessa 2003"), this);
    placeTwips(Label58, 1800, 15, 7200, 240);
    Label58->setAlignment(Qt::AlignCenter);
    Label58->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The title covers the middle of the strip and receives those presses itself, so it starts the
    // drag too.
    connect(Label58, &ActiveLabel::leftPressed, this, [this](QMouseEvent* e) { common::StartWindowDrag(this, e); });

    Image65 = new ActiveLabel(QString(), this);
    placeTwips(Image65, 10320, 15, 240, 240);
    Image65->setPixmap(pictures::MinimisePicture(Image65->size()));
    Image65->setScaledContents(true);
    Image65->setToolTip(QStringLiteral("最小化"));
    connect(Image65, &ActiveLabel::clicked, this, &entrance::Image65_Click);

    Image60 = new ActiveLabel(QString(), this);
    placeTwips(Image60, 10590, 15, 240, 240);
    Image60->setPixmap(pictures::ClosePicture(Image60->size()));
    Image60->setScaledContents(true);
    Image60->setToolTip(QStringLiteral("閉じる"));
    connect(Image60, &ActiveLabel::clicked, this, &entrance::Image60_Click);

    // The four time-of-day headers lie on each other; the start-up brings one to the front.
    for (int i = 0; i < 4; ++i) {
        // All four share one rectangle, so the last one created lies on top until the start-up
        // raises another. Each picture comes through drawnOnce, cached per index and size.
        auto* header = new QLabel(this);
        placeTwips(header, 0, 270, kWidth, 810);
        header->setPixmap(drawnOnce(QStringLiteral("header%1").arg(i), header->size(),
                                    [i](QSize size) { return pictures::Header(i, size); }));
        headerPictures[size_t(i)] = header;
    }
    // The four names alias the array in index order 0 to 3.
    Image43 = headerPictures[0];
    Image31 = headerPictures[1];
    Image45 = headerPictures[2];
    Image46 = headerPictures[3];

    Label39 = new ActiveLabel(QStringLiteral("Vortessa"), this);
    placeTwips(Label39, 6600, 330, 4000, 700);
    Label39->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label39->setStyleSheet(QStringLiteral("color: white; font-size: 28px; font-style: italic; font-weight: bold;"));

    Image62 = new QLabel(this);
    placeTwips(Image62, 0, 1080, kWidth, 330);
    Image62->setPixmap(pictures::TabBar(Image62->size()));
    Image62->setScaledContents(true);

    for (const TabInfo& tab : Tabs()) {
        auto* label = new ActiveLabel(tab.caption, this);
        label->setToolTip(tab.tooltip);
        // Keyed by the tab's index, not its position. The map also holds labels that buildPages
        // later moves onto pages as captions.
        Label1.insert(tab.index, label);
        const int index = tab.index;
        connect(label, &ActiveLabel::clicked, this, [this, index] { Label1_Click(index); });
        connect(label, &ActiveLabel::mouseMoved, this, [this, index] { Label1_MouseMove(index); });
    }
    // Tabs are laid left to right from 120 twips. Each follows the previous one's width plus 180
    // twips and is centred in the 330-twip bar that starts at 1080.
    int x = twipsToPixels(120);
    for (int index : kTabOrder) {
        // Only indices listed in kTabOrder are placed here; 10 and 16, for example, become page
        // captions in buildPages.
        ActiveLabel* tab = Label1.value(index);
        // Through the palette, not a style sheet: a sheet's colour would reach the tab's
        // tooltip too and put white text on the desktop's pale tooltip background.
        QPalette white = tab->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        tab->setPalette(white);
        tab->adjustSize();
        tab->move(x, twipsToPixels(1080) + (twipsToPixels(330) - tab->height()) / 2);
        tab->setCursor(Qt::PointingHandCursor);
        x += tab->width() + twipsToPixels(180);
    }
    Label1.value(11)->hide();

    Image1 = new QLabel(this);
    placeTwips(Image1, 0, 1450, 1800, 240);
    Image1->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    // Inside the rounded corners (25 pixels), on a background of its own, so the hint's first
    // character is neither cut nor lost on the left bar's picture.
    constexpr int kCorner = 25;
    // The bar spans the bottom 300 twips, inset 25 pixels on each side, so it is 50 pixels
    // narrower than the window.
    StatusBar1->setGeometry(kCorner, height() - twipsToPixels(300), width() - 2 * kCorner, twipsToPixels(300));
    StatusBar1->setAttribute(Qt::WA_StyledBackground);
    StatusBar1->setStyleSheet(
        QStringLiteral("QStatusBar { background: #eef1f7; color: black; border-top: 1px solid #9aa6c0; }"));
}

void entrance::buildLeftBar() {
    Image22 = new ActiveLabel(QString(), this);
    placeTwips(Image22, 0, 1410, 1800, kHeight - 1410);
    Image22->setPixmap(pictures::LeftBar(Image22->size()));
    Image22->setScaledContents(true);

    // Plain-text labels sharing the left bar's 120-twip inset and 1620-twip width; height defaults
    // to 240 twips.
    auto text = [this](const QString& caption, int top, int height = 240) {
        auto* label = new QLabel(caption, this);
        label->setTextFormat(Qt::PlainText);
        placeTwips(label, 120, top, 1620, height);
        return label;
    };
    Label65 = text(QString(), 1530);
    text(QStringLiteral("現在発生中の台風"), 1800)->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The list's 1,470 twips hold six lines; the forty candidate names written when no typhoon
    // is found scroll into view, on the left bar's picture as the list itself lies on it.
    typhoonListArea = new QScrollArea(this);
    placeTwips(typhoonListArea, 120, 2070, 1620, 1470);
    typhoonListArea->setFrameShape(QFrame::NoFrame);
    typhoonListArea->setFocusPolicy(Qt::NoFocus); // a label takes no focus; the wheel still scrolls
    typhoonListArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    typhoonListArea->setWidgetResizable(true);
    typhoonListArea->viewport()->setAutoFillBackground(false);
    // The label has no parent until setWidget hands it to the scroll area. widgetResizable keeps
    // it at the viewport's width, so the word wrap follows that width.
    Label69 = new QLabel;
    Label69->setTextFormat(Qt::PlainText);
    Label69->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label69->setWordWrap(true);
    Label69->setStyleSheet(QStringLiteral("font-size: 11px;"));
    typhoonListArea->setWidget(Label69);
    // Neither viewport nor label fills its background, so the left bar's picture shows through the
    // list.
    Label69->setAutoFillBackground(false);

    // Qt style sheets name a namespaced class with "--" in place of "::", hence the selector.
    auto entry = [this](const QString& caption, int top) {
        auto* label = new ActiveLabel(caption, this);
        placeTwips(label, 240, top, 1560, 270);
        label->setStyleSheet(QStringLiteral("Ombrix--ActiveLabel { color: #102a6b; font-size: 11px; }"));
        label->setCursor(Qt::PointingHandCursor);
        return label;
    };
    Label24 = entry(QStringLiteral("掲示板"), 3570);
    Label24->hide();
    Label44 = entry(QStringLiteral("各地の天気"), 3840);
    Label44->setToolTip(QStringLiteral("電光掲示板に表示されます"));
    Label89 = entry(QStringLiteral("台風LED"), 4140);
    Label10 = entry(QStringLiteral("ライブレーダ"), 4440);
    Label94 = entry(QStringLiteral("Brevanto"), 4740);
    Label16 = entry(QStringLiteral("Galewick"), 5040);
    Label30 = entry(QStringLiteral("台風予想図支援"), 5340);
    Label32 = entry(QStringLiteral("ライブカメラ"), 5640);
    Label43 = entry(QStringLiteral("天気情報"), 5940);
    Label43->setToolTip(QStringLiteral("天気情報を表示します(利用不可)"));
    Label47 = entry(QStringLiteral("Modrake Analyzer"), 6240);
    Label45 = entry(QStringLiteral("雨雲監視"), 6540);
    Label45->hide();
    // Only these seven move the arrow on hover; 掲示板, 各地の天気, 台風LED and ライブレーダ do not.
    for (ActiveLabel* label : {Label94, Label16, Label30, Label32, Label43, Label47, Label45})
        connect(label, &ActiveLabel::mouseMoved, this, [this, label] { PointArrowAt(label); });

    Label103 = new QLabel(QStringLiteral("→"), this);
    Label103->setTextFormat(Qt::PlainText);
    Label103->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0); font-weight: bold;"));
    // Starts beside 台風LED at 4140 twips. Later moves change only its vertical position.
    placeTwips(Label103, 15, 4140, 225, 270);

    Label21 = text(QStringLiteral("スクリプト無効"), 8610);
    Label21->setToolTip(QStringLiteral("スクリプトの状態"));
    Check10 = new QCheckBox(QStringLiteral("半透明表示"), this);
    placeTwips(Check10, 120, 8910, 1620, 270);
    // toggled fires for programmatic changes too, which is why Check10_Click blocks signals when
    // it sets the box back.
    connect(Check10, &QCheckBox::toggled, this, &entrance::Check10_Click);
}

// Returns the page with its own type, so buildPages can keep it in a typed member while Frame1
// holds it as EntrancePage.
template <class Page> Page* entrance::placePage(int k, Page* page) {
    page->setObjectName(QStringLiteral("Frame1_%1").arg(k));
    // The white background is painted by eventFilter: a style sheet of its own would polish
    // every control of the page again, the largest single cost of building the window.
    page->setMouseTracking(true);
    // Through the filter, each page gets its white background and clears the settings page's
    // chooser highlight on mouse moves.
    page->installEventFilter(this);
    // Every page gets the same rectangle, right of the left bar and below the tabs; ShowPage
    // decides which one is seen.
    placeTwips(page, 1900, 1450, kWidth - 1800, kHeight - 1750);
    Frame1.insert(k, page);
    return page;
}

void entrance::buildPages() {
    // The pages, registered here and nowhere else; each gets what it needs of the entrance.
    SettingsPage::Window settingsWindow;
    // The settings page reaches the entrance only through these callbacks. For example,
    // stopNumberMirror stops Timer9, which the settings tab starts.
    settingsWindow.startingUp = [this] { return loading_; };
    settingsWindow.setOpacity = [this](int value) { applyOpacity(value); };
    // Clearing firstPaintDone makes the next paint run the open effect again.
    settingsWindow.fadeInAgain = [this] {
        firstPaintDone = false;
        update();
    };
    settingsWindow.effectChosen = [this](int mode) { effectMode = mode; };
    settingsWindow.stopNumberMirror = [this] { Timer9.stop(); };
    settingsWindow.translucentViewer = [this] { return Check10->isChecked(); };
    // Pages without a class of their own are plain EntrancePages, each registered under its
    // number.
    for (int k : kPages) {
        switch (k) {
        case 1:
            settingsPage = placePage(k, new SettingsPage(settingsWindow, this));
            break;
        case 2:
            weatherImagesPage = placePage(k, new WeatherImagesPage(*Inet1, this));
            break;
        case 3:
            linksPage = placePage(k, new LinksPage(this));
            break;
        case 5:
            updatePage = placePage(k, new UpdatePage(*Inet1, this));
            updatePage->ownVersion = [this] { return OwnVersionText(ownProgramFile); };
            break;
        case 7:
            cloudAnimationPage = placePage(k, new CloudAnimationPage(this));
            break;
        case 8:
            bugReportPage = placePage(k, new BugReportPage(*Inet1, this));
            break;
        default:
            placePage(k, new EntrancePage(this));
            break;
        }
    }
    // The pages were created after the status bar and would stack above it without this.
    StatusBar1->raise();

    // Moves tab label `index` onto page `page` at the given twips. The show is needed because
    // reparenting a widget hides it.
    auto caption = [this](int index, int page, int left, int top) {
        ActiveLabel* label = Label1.value(index);
        label->setParent(Frame1.value(page));
        label->adjustSize();
        label->move(twipsToPixels(left), twipsToPixels(top));
        label->show();
    };
    // Page 0: entrance and news.
    Label1.value(10)->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: #1b3f8b;"));
    caption(10, 0, 360, 240);
    newsPanel = new NewsPanel(*Inet1, Frame1.value(0));
    placeTwips(newsPanel, 360, 4560, 8640, 3360);
    // Page 2: weather images. The tiles' captions among the tabs stand over their tiles.
    weatherImagesPage->takeCaptions(Label1);
    weatherImagesPage->translucentViewer = [this] { return Check10->isChecked(); };
    cloudAnimationPage->translucentViewer = [this] { return Check10->isChecked(); };
    cloudAnimationPage->statusText = [this](const QString& text) { StatusBar1->showMessage(text); };
    // Clicking the weather page's Label38 opens the vorticity page; the entrance takes no part
    // beyond the connection.
    connect(weatherImagesPage->Label38, &ActiveLabel::clicked, this, [] { OpenVorticityPage(); });
    // Page 4: version.
    caption(16, 4, 600, 360);
    Label5 = new QLabel(Frame1.value(4));
    Label5->setTextFormat(Qt::PlainText);
    placeTwips(Label5, 600, 840, 7800, 270);
    Label100.append(new QLabel(QStringLiteral("Version"), Frame1.value(4)));
    Label100[0]->setTextFormat(Qt::PlainText);
    placeTwips(Label100[0], 600, 1440, 7800, 240);
    // Page 5: update. Its label points the arrow at its own top inside the page.
    connect(updatePage->Label36, &ActiveLabel::mouseMoved, this,
            [this] { Label103->move(Label103->x(), twipsToPixels(1320)); });

    // The regions slide out over the left bar and the page.
    Frame5 = new Ombrix::Frame5(*Inet1, this);
    connect(Label44, &ActiveLabel::clicked, Frame5, &Ombrix::Frame5::Label44_Click);
    connect(Image22, &ActiveLabel::clicked, Frame5, &Ombrix::Frame5::Image22_Click);
}

void entrance::wireLaunchers() {
    connect(Label89, &ActiveLabel::clicked, this, [] { LaunchGlimora(); });
    connect(Label47, &ActiveLabel::clicked, this, [] { LaunchModrake(); });
    connect(Label30, &ActiveLabel::clicked, this, [] { LaunchPrevinta(); });
    connect(Label16, &ActiveLabel::clicked, this, [this] { LaunchFiller(*Inet1, this); });
    connect(Label10, &ActiveLabel::clicked, this, [] { ShowLive(); });
    connect(Label32, &ActiveLabel::clicked, this, [] { ShowLiveC(); });
    connect(Label24, &ActiveLabel::clicked, this, [] { ShowBBS(); });
    connect(Label43, &ActiveLabel::clicked, this, [] { ShowWeatherInfoNotice(); });
    connect(Label94, &ActiveLabel::clicked, this, [] { LaunchBrevanto(); });
}

// Every registered page is visited, so a number with no page hides them all and visiblePage then
// returns -1.
void entrance::ShowPage(int page) {
    for (auto it = Frame1.cbegin(); it != Frame1.cend(); ++it)
        it.value()->setVisible(it.key() == page);
}

int entrance::visiblePage() const {
    // isVisibleTo(this) ignores whether the window itself is shown, so the answer holds while the
    // entrance is hidden. The map's key order makes the lowest visible number win.
    for (auto it = Frame1.cbegin(); it != Frame1.cend(); ++it)
        if (it.value()->isVisibleTo(this))
            return it.key();
    return -1;
}

void entrance::Label1_Click(int index) {
    const TabInfo tab = FindTab(index);
    // A tab with no action changes nothing, not even the title.
    if (tab.action == TabAction::None)
        return;
    if (tab.action == TabAction::Close) {
        Unload();
        return;
    }
    // The title changes before the action runs, and it stays changed when that action fails.
    if (!tab.title.isEmpty())
        Label58->setText(tab.title);

    // A branch that fails keeps what the tab did before it (the page may already be switched).
    auto branch = [this](int page) {
        // tabBranch runs the page's own work for the tab. A false result only shows the start
        // error; the page stays switched.
        if (!Frame1.value(page)->tabBranch())
            platform::messageBox(kStartError, platform::MsgIcon::Warning);
    };
    switch (tab.action) {
    case TabAction::Page:
        ShowPage(tab.page);
        break;
    case TabAction::Settings:
        ShowPage(tab.page);
        // The mirror writes the tray's copy back from now on: take up what others wrote
        // meanwhile, so that their choice is not undone.
        if (QLabel* tray = trayNumberLabel())
            tray->setText(settings::typhoonNumber());
        Timer9.start();
        settingsPage->ReloadTyphoonList();
        break;
    case TabAction::Ticker:
        // BBSShow is written only when the ticker starts.
        if (LaunchTicklume())
            settings::write(settings::keys::BBSShow, QStringLiteral("1"));
        else
            platform::messageBox(kStartError, platform::MsgIcon::Warning);
        break;
    case TabAction::Streaming:
        if (!LaunchStream())
            platform::messageBox(kStartError, platform::MsgIcon::Warning);
        break;
    case TabAction::WeatherImages:
    // These three show their page before branching, whereas the update check below branches first
    // and shows its page afterwards.
    case TabAction::CloudAnimation:
    case TabAction::BugReport:
        ShowPage(tab.page);
        branch(tab.page);
        break;
    case TabAction::UpdateCheck:
        branch(tab.page);
        ShowPage(tab.page);
        updatePage->Label36->setEnabled(false);
        break;
    case TabAction::None:
    case TabAction::Close:
        break;
    }
}

void entrance::Label1_MouseMove(int index) {
    const TabInfo tab = FindTab(index);
    if (!tab.hint.isEmpty())
        StatusBar1->showMessage(tab.hint);
}

void entrance::Image60_Click() {
    // With the Memory setting on, closing only hides; the window stays loaded, and entranceWindow
    // returns it again.
    if (settings::isOn(settings::keys::Memory))
        hide();
    else
        Unload();
}

void entrance::Check10_Click() {
    // storeChoice may refuse. The box then returns to the stored value, with signals blocked so
    // this handler does not run again for that setChecked.
    if (!settingsPage->storeChoice(settings::keys::Tr,
                                   Check10->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))) {
        const QSignalBlocker quiet(Check10);
        Check10->setChecked(settings::isOn(settings::keys::Tr));
    }
}

void entrance::Image65_Click() {
    // ORs the flag in, so other state bits such as maximised are kept.
    setWindowState(windowState() | Qt::WindowMinimized);
}

void entrance::PointArrowAt(QWidget* label) {
    Label103->move(Label103->x(), label->y());
}

void entrance::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The rounded region depends on the size, so it is rebuilt after every resize.
    common::ApplyRoundedRegion(this);
}

void entrance::closeEvent(QCloseEvent* event) {
    // A close from outside (the window manager) is the close picture's.
    event->ignore();
    // After Unload the window is going anyway, so a further close does nothing.
    if (!unloaded_)
        Image60_Click();
}

bool entrance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == L3 && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton)
            common::StartWindowDrag(this, press);
        // False lets the press continue to the strip's usual handling after the drag starts.
        return false;
    }
    if (event->type() == QEvent::Paint) {
        for (EntrancePage* page : std::as_const(Frame1))
            if (watched == page) {
                // Paints white before the page's own paint runs; returning false lets that paint
                // proceed on top.
                QPainter painter(page);
                painter.fillRect(page->rect(), Qt::white);
            }
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        for (EntrancePage* page : std::as_const(Frame1))
            if (watched == page)
                settingsPage->HighlightChooser(-1);
    }
    return QWidget::eventFilter(watched, event);
}

void entrance::Unload() {
    // A second call, for example from closeEvent during the close effect, returns at once.
    if (unloaded_)
        return;
    // A request while the start-up runs waits for its end (the accessor finishes the load).
    if (loading_) {
        unloadRequested_ = true;
        return;
    }
    // Set before Form_Unload, so any call made during the close effect finds it already set.
    unloaded_ = true;
    Form_Unload();
    // No timer tick reaches a window that is on its way out.
    for (QTimer* timer : {&Timer9, &Timer10})
        timer->stop();
    for (EntrancePage* page : std::as_const(Frame1))
        page->stopTimers();
    // Forgotten before deletion, so the next entranceWindow builds a new window rather than
    // returning this one.
    loader().forget(this);
    hide();
    // A page's handler inside a yield keeps the window until it has left.
    if (common::isBusy(this))
        common::deleteWhenIdle(this);
    else
        deleteLater();
}

// ---- the accessor ----

entrance* entranceWindow() {
    // The first call constructs the window and runs Form_Load; later calls return the same window,
    // even during the start-up.
    return loader().load();
}

entrance* loadedEntrance() {
    // Never loads; null when no entrance is loaded.
    return loader().loaded();
}

bool entranceLoaded() {
    return loader().isLoaded();
}

void unloadEntrance() {
    loader().unload();
}

void setTrayNumberLabel(QLabel* label) {
    // Kept in a QPointer, so a destroyed label later reads as null.
    trayLabel() = label;
}

QLabel* trayNumberLabel() {
    return trayLabel();
}

bool EntranceAccess::isLoaded() const {
    return entranceLoaded();
}

QWidget* EntranceAccess::window() const {
    return loadedEntrance();
}

QWidget* EntranceAccess::show() {
    // A close asked for during the start-up leaves no window.
    entrance* window = entranceWindow();
    // Null when a close was asked for during the start-up.
    if (window)
        window->show();
    return window;
}

void EntranceAccess::showEpp() {
    // Once an entrance is loaded, hidden or not, the splash is not shown.
    if (!entranceLoaded())
        eppWindow()->show();
}

void EntranceAccess::showOnlyPage(int page) {
    // Loads the entrance first when none is loaded; the page switch does not show the window.
    if (entrance* window = entranceWindow())
        window->ShowPage(page);
}

void EntranceAccess::reloadTyphoonList() {
    // May load the entrance before reloading its settings page's typhoon list.
    if (entrance* window = entranceWindow())
        window->settingsPage->ReloadTyphoonList();
}

common::Inet* EntranceAccess::Inet1() {
    // Loading is not showing: the window stays hidden until someone shows it.
    entrance* window = entranceWindow();
    // Null when a close asked for during the start-up left no window.
    return window ? window->Inet1 : nullptr;
}

} // namespace Ombrix
