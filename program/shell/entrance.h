#pragma once
// The entrance: the main window of Ombrix. A borderless frame with its title strip, header,
// page tabs, left bar and status bar around eight pages that share one place; loading it runs
// the staged start-up behind the splash epp. The pages with controls of their own are classes
// of their components, created and registered in buildPages().
//
// The window loads on first reference, through entranceWindow(), and only once.

#include "program/pagebase/entrance_page.h"
#include "entrancehooks.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QStatusBar;

namespace common {
class Inet;
}

namespace Ombrix {

class ActiveLabel;
class BugReportPage;
class CloudAnimationPage;
class Frame5;
class LinksPage;
class NewsPanel;
class SettingsPage;
class UpdatePage;
class WeatherImagesPage;

class entrance : public QWidget {
    Q_OBJECT
public:
    explicit entrance(QWidget* parent = nullptr);
    ~entrance() override;

    // Geometry in twips, as the window is laid out.
    static constexpr int kWidth = 10905;
    static constexpr int kHeight = 10200;

    // The staged start-up (the accessor runs it once, on first reference).
    void Form_Load();
    // The open effect: the first paint after a fade was asked for fades the window in.
    void Form_Paint();
    // The close effect; refreshes the tray window's copy of the typhoon number.
    void Form_Unload();
    // Form_Unload, then the window goes; the next reference loads a new one.
    void Unload();
    bool loading() const { return loading_; }

    // Frame and navigation.
    void Label1_Click(int index);
    void Label1_MouseMove(int index);
    void Image60_Click(); // close picture
    void Image65_Click(); // minimise picture
    // Makes page `page` of Frame1 visible and hides every other page.
    void ShowPage(int page);
    // The visible page, -1 when none is.
    int visiblePage() const;
    // The arrow points at the hovered entry of the left menu.
    void PointArrowAt(QWidget* label);
    // The time-of-day header picture in front of the other three.
    QLabel* frontHeaderPicture() const;
    // The window's opacity, 0 to 255.
    int opacity() const { return opacity_; }

    // The typhoon number's mirror of the tray's copy, and the dormant LED check.
    void Timer9_Timer();
    void Timer10_Timer();

    // Frame.
    QLabel* L3 = nullptr;                    // title strip picture
    ActiveLabel* Label58 = nullptr;          // title
    ActiveLabel* Image60 = nullptr;          // close
    ActiveLabel* Image65 = nullptr;          // minimise
    QLabel* Image62 = nullptr;               // tab bar picture
    QLabel* Image1 = nullptr;                // invisible, 1800 twips wide: the left bar's width
    std::array<QLabel*, 4> headerPictures{}; // Image43, Image31, Image45, Image46
    QLabel* Image43 = nullptr;
    QLabel* Image31 = nullptr;
    QLabel* Image45 = nullptr;
    QLabel* Image46 = nullptr;
    ActiveLabel* Label39 = nullptr;  // "Vortessa"
    QMap<int, ActiveLabel*> Label1;  // tabs and page captions
    QMap<int, EntrancePage*> Frame1; // pages
    QStatusBar* StatusBar1 = nullptr;
    common::Inet* Inet1 = nullptr;

    // Left bar.
    ActiveLabel* Image22 = nullptr;   // left bar picture
    QLabel* Label65 = nullptr;        // today's date
    QLabel* Label69 = nullptr;        // the typhoon list
    ActiveLabel* Label24 = nullptr;   // 掲示板 (invisible)
    ActiveLabel* Label44 = nullptr;   // 各地の天気 (its panel belongs to the regional forecast)
    ActiveLabel* Label89 = nullptr;   // 台風LED
    ActiveLabel* Label10 = nullptr;   // ライブレーダ
    ActiveLabel* Label94 = nullptr;   // Brevanto
    ActiveLabel* Label16 = nullptr;   // Galewick
    ActiveLabel* Label30 = nullptr;   // 台風予想図支援
    ActiveLabel* Label32 = nullptr;   // ライブカメラ
    ActiveLabel* Label43 = nullptr;   // 天気情報
    ActiveLabel* Label47 = nullptr;   // Modrake Analyzer
    ActiveLabel* Label45 = nullptr;   // 雨雲監視 (invisible)
    Ombrix::Frame5* Frame5 = nullptr; // the regions that slide out of 各地の天気
    QLabel* Label103 = nullptr;       // the arrow
    QLabel* Label21 = nullptr;        // script status
    QCheckBox* Check10 = nullptr;     // 半透明表示
    // Holds Label69 in its place and scrolls the lines that place cannot show.
    QScrollArea* typhoonListArea = nullptr;

    // Pages with controls of their own.
    SettingsPage* settingsPage = nullptr;             // page 1
    WeatherImagesPage* weatherImagesPage = nullptr;   // page 2
    LinksPage* linksPage = nullptr;                   // page 3
    UpdatePage* updatePage = nullptr;                 // page 5
    CloudAnimationPage* cloudAnimationPage = nullptr; // page 7
    BugReportPage* bugReportPage = nullptr;           // page 8
    NewsPanel* newsPanel = nullptr;                   // on page 0
    // Page 4, the version page.
    QLabel* Label5 = nullptr; // the main program's version
    QList<QLabel*> Label100;  // the nine components

    QTimer Timer9;  // the typhoon-number mirror
    QTimer Timer10; // dormant

    // State the start-up sets.
    int effectMode = 0;
    bool firstPaintDone = true;
    QStringList List4; // component files
    QStringList List5; // component versions, one slot per component ("" when none)
    QStringList List6; // component captions

    // Where the start-up reads the system's version and the main program's own version record;
    // tests set them before Form_Load.
    std::function<QString()> systemVersion;
    QString ownProgramFile;
    // Every pause of the start-up goes through here; a load without the splash makes none.
    std::function<void(int)> pauseFor;

Q_SIGNALS:
    // The start-up set the splash's status text or its progress (each setting, repeats included).
    void splashChanged(const QString& status, int progress);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    void buildLeftBar();
    void buildPages();
    // Registers `page` as page `k` of Frame1, placed where every page stands.
    template <class Page> Page* placePage(int k, Page* page);
    void wireLaunchers();

    // Start-up.
    void stagePause(int milliseconds);
    void yieldToEvents();
    // Paints the splash's status and progress at once, before the thread stops for a while.
    void showSplashNow();
    void splashStatus(const QString& status);
    void splashProgress(int value);
    void beginStage(int stage);
    void stageHeader();
    void stageWeather();
    void stageTyphoonList();
    void stageSystem();
    void stageInterface();
    void stageSettings();
    void stageComponents();
    void stageTheme();
    bool finalSteps();
    void errorEnding();
    void applyOpacity(int value);
    void fade(int from, int to);

    void Check10_Click();

    bool loading_ = false;
    bool paced_ = true;
    bool started_ = false;
    bool unloadRequested_ = false;
    bool unloaded_ = false;
    bool paintQueued_ = false;
    int opacity_ = 255;
    QPointer<QWidget> eppStages_;
    QString splashStatus_;
    int splashProgress_ = 0;
};

// The one entrance (common::LoadOnce). The first call loads it (its staged start-up runs), every
// later call returns the same window, also while the start-up is still running; nullptr when a
// close asked for during the start-up unloaded it again.
entrance* entranceWindow();
// The loaded entrance without loading it; nullptr when there is none.
entrance* loadedEntrance();
bool entranceLoaded();
// Unloads the loaded entrance (close effect included); nothing when none is loaded.
void unloadEntrance();

// The tray window's copy of the typhoon number (frmMain.Label8), which the entrance reads and
// writes; the program sets it once the tray window is loaded.
void setTrayNumberLabel(QLabel* label);
QLabel* trayNumberLabel();

// What the tray menu asks of the entrance.
class EntranceAccess : public EntranceHooks {
public:
    bool isLoaded() const override;
    QWidget* window() const override;
    QWidget* show() override;
    // Only before a load: a loaded entrance, hidden or not, has no start-up to show.
    void showEpp() override;
    void showOnlyPage(int page) override;
    void reloadTyphoonList() override;
    common::Inet* Inet1() override;
};

} // namespace Ombrix
