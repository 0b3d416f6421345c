#pragma once
// The entrance: the main window of Ombrix. A borderless frame with its title strip, header,
// page tabs, left bar and status bar around eight pages that share one place; loading it runs
// the staged start-up behind the splash epp; its settings page writes every change at once;
// its typhoon choice writes the current typhoon number.
//
// The window loads on first reference, through entranceWindow(), and only once.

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
class QScrollBar;
class QStatusBar;

namespace common {
class Inet;
}

namespace Ombrix {

class ActiveLabel;
class Frame5;

// Branches of the tabs that belong to the pages other components fill. A branch returns false
// when it failed, and the tab then shows "起動エラーが発生しました". Empty: nothing to do yet.
class entrance;
struct EntranceBranches {
    std::function<bool(entrance&)> ShowSavedWeatherImages; // tab 3, weather images
    std::function<bool(entrance&)> StartUpdateCheck;       // tab 4, Timer3 of the update page
    std::function<bool(entrance&)> PrepareCloudAnimation;  // tab 12
    std::function<bool(entrance&)> LoadQandA;              // tab 14
};
EntranceBranches& entranceBranches();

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

    // Typhoon choice.
    void ReloadTyphoonList();
    // False when the typhoon number is not a number: the start-up then ends in its error stage.
    bool SelectCurrentTyphoon();
    void Combo1_Click();
    void Command3_Click(); // "再読み込み"
    void L2_Click();       // "台風情報を見る"
    void Timer9_Timer();
    void Timer10_Timer();

    // Settings page: the sub-page choosers, their slides and the controls without a key.
    void ChooseSubPage(int index);
    void Label72_Click() { ChooseSubPage(0); }
    void Label77_Click() { ChooseSubPage(1); }
    void Label80_Click() { ChooseSubPage(2); }
    void Label53_Click() { ChooseSubPage(3); }
    void HighlightChooser(int index); // -1: none
    void SlideTimer_Timer(int index);
    // Where the English label of sub-page `index` stands now, in twips.
    int englishLabelTop(int index) const;
    void Timer2_Timer();
    void Label84_Click();  // "保存する"
    void Label29_Click();  // "リセット"
    void Label40_Click();  // preview
    void Command4_Click(); // "集めた雲画像を消去する"
    void Label96_Click();  // "デザイン変更"
    void Label106_Click(); // "参照"
    void File1_Click();
    // The music list's folder; lists the files that match its pattern.
    void setFile1Path(const QString& folder);
    QString File1Path() const { return file1Path_; }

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
    ActiveLabel* Label39 = nullptr; // "Vortessa"
    QMap<int, ActiveLabel*> Label1; // tabs and page captions
    QMap<int, QFrame*> Frame1;      // pages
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

    // Pages other components fill; what the start-up and the tabs touch of them.
    ActiveLabel* Label38 = nullptr; // weather images page: "エラー情報"
    ActiveLabel* Label37 = nullptr; // links page: "米軍台風情報"
    ActiveLabel* Label34 = nullptr; // links page: "IMOC 台風情報"
    ActiveLabel* Label36 = nullptr; // update page: "最新のアップデートを確認する"
    QComboBox* Combo2 = nullptr;    // bug report titles
    QLabel* Label5 = nullptr;       // version page: the main program's version
    QList<QLabel*> Label100;        // version page: the nine components

    // Settings page.
    std::array<QFrame*, 4> Frame4{};
    ActiveLabel* Label72 = nullptr;         // 画像取得
    ActiveLabel* Label77 = nullptr;         // 台風情報
    ActiveLabel* Label80 = nullptr;         // 画面効果
    ActiveLabel* Label53 = nullptr;         // システム
    QLabel* Label81 = nullptr;              // Get picture!
    QLabel* Label82 = nullptr;              // Typhoon info
    QLabel* Label83 = nullptr;              // Screen effect
    QLabel* Label51 = nullptr;              // System
    QLabel* Label48 = nullptr;              // the sub-page's title
    QTimer Timer6, Timer7, Timer8, Timer17; // slides of the English labels
    // Sub-page 0: wallpaper.
    QCheckBox* Check6 = nullptr;
    QFrame* Frame2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QFrame* Frame3 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QLineEdit* Text9 = nullptr;
    ActiveLabel* Label84 = nullptr; // 保存する
    ActiveLabel* Label29 = nullptr; // リセット
    ActiveLabel* Label40 = nullptr; // テスト 実際に表示される雲画像
    QLabel* Image32 = nullptr;      // preview
    QCheckBox* Check1 = nullptr;
    QPushButton* Command4 = nullptr;
    QLabel* Label12 = nullptr; // hidden: [Update] Time
    QLabel* Label13 = nullptr; // hidden: [image] data
    // Sub-page 1: typhoon information.
    QComboBox* Combo1 = nullptr;
    ActiveLabel* Command3 = nullptr; // 再読み込み
    ActiveLabel* L2 = nullptr;       // 台風情報を見る
    ActiveLabel* Command2 = nullptr; // 台風の自動検出
    ActiveLabel* Label59 = nullptr;  // これまでの台風 (invisible)
    QLabel* Label61 = nullptr;       // hidden: the cleaned choice
    QCheckBox* Check7 = nullptr;
    // Sub-page 2: screen effect.
    ActiveLabel* Label96 = nullptr; // デザイン変更
    QCheckBox* Check8 = nullptr;
    QCheckBox* Check3 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QRadioButton* Option5 = nullptr;
    QRadioButton* Option6 = nullptr;
    QRadioButton* Option7 = nullptr;
    // Sub-page 3: system.
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check12 = nullptr;
    QCheckBox* Check13 = nullptr;
    QListWidget* File1 = nullptr;
    QLineEdit* Text1 = nullptr;
    ActiveLabel* Label106 = nullptr; // 参照

    QTimer Timer2;  // enables "保存する"
    QTimer Timer9;  // the typhoon-number mirror
    QTimer Timer10; // dormant

    // State the start-up sets.
    QStringList WeatherFileNames;
    bool WeatherTilesLoaded = false;
    int effectMode = 0;
    bool firstPaintDone = true;
    bool ShwFollowsAnimation = false;
    bool LoadImageCancelled = false;
    int blendCounter = 0;
    QStringList List2; // cloud frames without extension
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
    void buildSettingsPage(QFrame* page);
    void buildWallpaperSubPage(QFrame* sub);
    void buildTyphoonSubPage(QFrame* sub);
    void buildEffectSubPage(QFrame* sub);
    void buildSystemSubPage(QFrame* sub);
    void wireLaunchers();

    // Start-up.
    void stagePause(int milliseconds);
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
    void ListCloudFrames();
    void applyOpacity(int value);
    void fade(int from, int to);

    // Handlers of the controls that write their key.
    void Check6_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Check1_Click();
    void Check7_Click();
    void Check8_Click();
    void Check3_Click();
    void HScroll1_Change();
    void Option5_Click();
    void Option6_Click();
    void Option7_Click();
    void Check4_Click();
    void Check12_Click();
    void Check13_Click();
    void Text1_Change();
    void Text1_EditEnd();
    void Check10_Click();

    // Writes a key of the user's choice. False when it could not be stored; the user is told
    // so, unless the start-up wrote it (the program's own re-write).
    bool storeChoice(const char* section, const char* key, const QString& value);
    // The controls of the settings page show what is stored again.
    void showStoredCheck(QCheckBox* box, const char* section, const char* key);
    void showStoredOptions();
    void showStoredMusicPath();
    void showStoredTyphoon();

    bool loading_ = false;
    bool paced_ = true;
    bool musicPathUnsaved_ = false;
    bool opacityUnsaved_ = false;
    // The default theme that the theme switch named for this run but could not store.
    QString unstoredSkin_;
    bool started_ = false;
    bool unloadRequested_ = false;
    bool unloaded_ = false;
    bool paintQueued_ = false;
    QString file1Path_;
    std::array<int, 4> englishTops_{};
    int opacity_ = 255;
    QPointer<QWidget> eppStages_;
    QString splashStatus_;
    int splashProgress_ = 0;
};

// The one entrance. The first call loads it (its staged start-up runs), every later call
// returns the same window, also while the start-up is still running.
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
};

} // namespace Ombrix
