#pragma once
// The entrance's settings page (page 1): four sub-pages chosen by the labels at its left, whose
// controls write their key at once; the typhoon choice of sub-page 1 writes the typhoon number.
// A write the settings file refuses is reported, unless the start-up made it (the program's own
// re-write of what is stored).

#include "program/pagebase/entrance_page.h"

#include "core/settings_keys.h"

#include <QString>
#include <QTimer>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace Ombrix {

class ActiveLabel;

class SettingsPage : public EntrancePage {
public:
    // What the page asks of the entrance window.
    struct Window {
        std::function<bool()> startingUp;        // the start-up is running
        std::function<void(int)> setOpacity;     // 0 to 255
        std::function<void()> fadeInAgain;       // with the fade effect the next paint fades in
        std::function<void(int)> effectChosen;   // the open and close effect now stored
        std::function<void()> stopNumberMirror;  // the user chose the typhoon number
        std::function<bool()> translucentViewer; // "半透明表示": enlarge into the translucent window
    };

    SettingsPage(Window window, QWidget* parent);

    void stopTimers() override;

    // Sub-page choosers, their slides and the controls without a key.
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
    void Label104_Click(); // "壁紙を更新する"
    void Command4_Click(); // "集めた雲画像を消去する"
    void Label96_Click();  // "デザイン変更"
    void Label106_Click(); // "参照"
    void File1_Click();
    // The music list's folder; lists the files that match its pattern.
    void setFile1Path(const QString& folder);
    QString File1Path() const { return file1Path_; }

    // Typhoon choice.
    void ReloadTyphoonList();
    // False when the typhoon number is not a number: the start-up then ends in its error stage.
    bool SelectCurrentTyphoon();
    void Combo1_Click();
    void Command3_Click(); // "再読み込み"
    void L2_Click();       // "台風情報を見る"
    void Image50_Click();  // the button picture behind "再読み込み", enlarged

    // Writes a key of the user's choice. False when it could not be stored; the user is told
    // so, unless the start-up wrote it.
    bool storeChoice(const settings::Key& key, const QString& value);
    // The default theme that the theme switch named for this run but could not store.
    QString unstoredSkin() const { return unstoredSkin_; }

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
    QTimer Timer2;                          // enables "保存する"
    // Sub-page 0: wallpaper.
    QCheckBox* Check6 = nullptr;
    QFrame* Frame2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QFrame* Frame3 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QLineEdit* Text9 = nullptr;
    ActiveLabel* Label84 = nullptr;  // 保存する
    ActiveLabel* Label29 = nullptr;  // リセット
    ActiveLabel* Label40 = nullptr;  // テスト 実際に表示される雲画像
    QLabel* Image32 = nullptr;       // preview
    ActiveLabel* Label104 = nullptr; // 壁紙を更新する
    QLabel* Picture2 = nullptr;      // hidden, sized to the renewal's picture
    QCheckBox* Check1 = nullptr;
    QPushButton* Command4 = nullptr;
    QLabel* Label12 = nullptr; // hidden: [Update] Time
    QLabel* Label13 = nullptr; // hidden: [image] data
    // Sub-page 1: typhoon information.
    QComboBox* Combo1 = nullptr;
    ActiveLabel* Command3 = nullptr; // 再読み込み
    ActiveLabel* Image50 = nullptr;  // the button picture behind it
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

private:
    void buildWallpaperSubPage(QFrame* sub);
    void buildTyphoonSubPage(QFrame* sub);
    void buildEffectSubPage(QFrame* sub);
    void buildSystemSubPage(QFrame* sub);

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

    // The controls show what is stored again.
    void showStoredCheck(QCheckBox* box, const settings::Key& key);
    void showStoredOptions();
    void showStoredMusicPath();
    void showStoredTyphoon();
    bool startingUp() const;

    Window window_;
    bool musicPathUnsaved_ = false;
    bool opacityUnsaved_ = false;
    QString unstoredSkin_;
    QString file1Path_;
    std::array<int, 4> englishTops_{};
};

} // namespace Ombrix
