// The entrance's settings page: four sub-pages whose controls write their key at once.
#include "settings_page.h"

#include "entrance_logic.h"
#include "program/pagebase/entrance_widgets.h"
#include "launchers.h"
#include "skin.h"
#include "program/imagery/imagery_pictures.h"

#include "common/pictures.h"
#include "core/settings.h"
#include "core/sites.h"
#include "common/windows.h"
#include "platform/filedialog.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/messagebox.h"
#include "program/imagery/wallpaper_updater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace Ombrix {

namespace keys = settings::keys;
using common::placeTwips;
using common::twipsToPixels;

namespace {

// Check boxes store their state as the text "1" or "0", and showStoredCheck reads it back through
// settings::isOn.
QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The default height of 240 twips holds one line; callers pass a larger height for text that
// wraps.
QLabel* caption(const QString& text, QWidget* parent, int left, int top, int width, int height = 240) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    placeTwips(label, left, top, width, height);
    return label;
}

// A link-styled ActiveLabel used as a button. The disabled rule greys it, as Timer2_Timer does to
// Label84 while Text9 is empty.
ActiveLabel* button(const QString& text, QWidget* parent, int left, int top, int width) {
    auto* label = new ActiveLabel(text, parent);
    // Scoped to the label class, so that a tooltip (itself a QLabel) keeps the desktop's colours.
    label->setStyleSheet(QStringLiteral("Ombrix--ActiveLabel { color: #1b3f8b; text-decoration: underline; }"
                                        "Ombrix--ActiveLabel:disabled { color: grey; }"));
    label->setCursor(Qt::PointingHandCursor);
    placeTwips(label, left, top, width, 270);
    return label;
}

// The sub-pages: chooser label, its top, the English label, its final top, the title.
struct SubPage {
    const char* chooser;
    int chooserTop;
    const char* english;
    // chooserTop is where ChooseSubPage puts the English label, and finalTop is where its slide
    // stops. Each pair is 240 twips apart, a multiple of kSlideStep, so the slide lands exactly on
    // finalTop.
    int finalTop;
    const char* title;
};
// Entries 0 to 3 line up with Frame4, the chooser labels, the English labels and the slide timers;
// every per-index array in this class relies on that order.
constexpr SubPage kSubPages[] = {
    {"画像取得", 2400, "Get picture!", 2640, "Get Picture!"},
    {"台風情報", 3480, "Typhoon info", 3720, "Typhoon Information"},
    {"画面効果", 4560, "Screen effect", 4800, "Screen Effect"},
    {"システム", 5520, "System", 5760, "System and Other"},
};
// Twips moved per slide tick: a 240-twip slide takes 24 ticks of the 10 ms timer.
constexpr int kSlideStep = 10;

const QColor kChooserIdle(128, 128, 255);
const QColor kChooserHover(0, 0, 255);

} // namespace

// Builds the title, then for each sub-page its chooser, English label, slide timer and frame, with
// only sub-page 0 shown. The four frames are filled afterwards, and Timer2 starts last.
SettingsPage::SettingsPage(Window window, QWidget* parent) : EntrancePage(parent), window_(std::move(window)) {
    QWidget* page = this;
    Label48 = new QLabel(QStringLiteral("Get Picture!"), page);
    Label48->setTextFormat(Qt::PlainText);
    Label48->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b3f8b;"));
    placeTwips(Label48, 1800, 240, 6000, 600);

    // Pointers to the member pointers let one loop create and store all four controls of each
    // kind.
    std::array<ActiveLabel**, 4> choosers = {&Label72, &Label77, &Label80, &Label53};
    std::array<QLabel**, 4> english = {&Label81, &Label82, &Label83, &Label51};
    std::array<QTimer*, 4> slides = {&Timer6, &Timer7, &Timer8, &Timer17};
    for (int k = 0; k < 4; ++k) {
        auto* chooser = new ActiveLabel(QString::fromUtf8(kSubPages[k].chooser), page);
        placeTwips(chooser, 240, kSubPages[k].chooserTop, 1320, 270);
        chooser->setCursor(Qt::PointingHandCursor);
        // Each lambda captures k by value, so a chooser always selects and highlights its own
        // index.
        connect(chooser, &ActiveLabel::clicked, this, [this, k] { ChooseSubPage(k); });
        connect(chooser, &ActiveLabel::mouseMoved, this, [this, k] { HighlightChooser(k); });
        *choosers[size_t(k)] = chooser;

        auto* label = new QLabel(QString::fromUtf8(kSubPages[k].english), page);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color: #8080ff; font-style: italic; font-size: 10px;"));
        placeTwips(label, 360, kSubPages[k].finalTop, 1320, 240);
        label->setVisible(k == 0);
        // Each label starts at its resting position, so a slide timer that fires before any choice
        // stops on its first tick.
        englishTops_[size_t(k)] = kSubPages[k].finalTop;
        *english[size_t(k)] = label;

        slides[size_t(k)]->setInterval(10);
        connect(slides[size_t(k)], &QTimer::timeout, this, [this, k] { SlideTimer_Timer(k); });

        auto* sub = new QFrame(page);
        placeTwips(sub, 1800, 1080, 7100, 7200);
        sub->setVisible(k == 0);
        Frame4[size_t(k)] = sub;
    }
    // No chooser has index -1, so all four start in the idle colour.
    HighlightChooser(-1);

    buildWallpaperSubPage(Frame4[0]);
    buildTyphoonSubPage(Frame4[1]);
    buildEffectSubPage(Frame4[2]);
    buildSystemSubPage(Frame4[3]);

    // Once a second, Label84 is enabled only while Text9 holds text.
    Timer2.setInterval(1000);
    connect(&Timer2, &QTimer::timeout, this, &SettingsPage::Timer2_Timer);
    Timer2.start();
}

void SettingsPage::stopTimers() {
    // Stops Timer2 and all four slide timers; a label stopped mid-slide stays where it is.
    for (QTimer* timer : {&Timer2, &Timer6, &Timer7, &Timer8, &Timer17})
        timer->stop();
}

bool SettingsPage::startingUp() const {
    // An unset startingUp callback counts as not starting up.
    return window_.startingUp && window_.startingUp();
}

void SettingsPage::buildWallpaperSubPage(QFrame* sub) {
    caption(QStringLiteral("更新間隔と表示する画像"), sub, 0, 0, 6000)
        ->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Check6 = new QCheckBox(QStringLiteral("壁紙を変えない(&N)"), sub);
    placeTwips(Check6, 240, 360, 4000, 270);
    // toggled also fires for setChecked called from code, so restoring a stored state writes the
    // key again; storeChoice accepts a failed write during start-up.
    connect(Check6, &QCheckBox::toggled, this, &SettingsPage::Check6_Click);

    Frame2 = new QFrame(sub);
    Frame2->setFrameShape(QFrame::StyledPanel);
    placeTwips(Frame2, 240, 720, 3000, 540);
    Option1 = new QRadioButton(QStringLiteral("1時間目"), Frame2);
    placeTwips(Option1, 120, 120, 1320, 270);
    Option2 = new QRadioButton(QStringLiteral("3時間目"), Frame2);
    placeTwips(Option2, 1560, 120, 1320, 270);
    common::onSelected(Option1, this, [this] { Option1_Click(); });
    common::onSelected(Option2, this, [this] { Option2_Click(); });

    Frame3 = new QFrame(sub);
    Frame3->setFrameShape(QFrame::StyledPanel);
    placeTwips(Frame3, 3480, 720, 3000, 540);
    Option3 = new QRadioButton(QStringLiteral("進路情報"), Frame3);
    placeTwips(Option3, 120, 120, 1320, 270);
    Option4 = new QRadioButton(QStringLiteral("雲画像"), Frame3);
    placeTwips(Option4, 1560, 120, 1320, 270);
    common::onSelected(Option3, this, [this] { Option3_Click(); });
    common::onSelected(Option4, this, [this] { Option4_Click(); });

    caption(QStringLiteral("雲画像の取得元 アドレス入力には最後の拡張子まで入れて下さい"), sub, 240, 1440, 6600);
    Text9 = new QLineEdit(sub);
    placeTwips(Text9, 240, 1740, 5160, 315);
    // Enabled only while Option4 is the choice, by Option4_Click and showStoredOptions.
    Text9->setEnabled(false);
    Label84 = button(QStringLiteral("保存する"), sub, 5520, 1770, 720);
    Label29 = button(QStringLiteral("リセット"), sub, 6300, 1770, 720);
    connect(Label84, &ActiveLabel::clicked, this, &SettingsPage::Label84_Click);
    connect(Label29, &ActiveLabel::clicked, this, &SettingsPage::Label29_Click);
    Label40 = button(QStringLiteral("テスト 実際に表示される雲画像"), sub, 240, 2220, 4000);
    connect(Label40, &ActiveLabel::clicked, this, &SettingsPage::Label40_Click);
    Image32 = new QLabel(sub);
    Image32->setFrameShape(QFrame::Box);
    Image32->setScaledContents(true);
    placeTwips(Image32, 240, 2580, 3600, 2700);
    Label104 = button(QStringLiteral("壁紙を更新する"), sub, 4080, 2580, 2400);
    connect(Label104, &ActiveLabel::clicked, this, &SettingsPage::Label104_Click);
    Picture2 = new QLabel(sub);
    // Hidden holder of the last picture that Label104_Click set as wallpaper.
    Picture2->hide();

    Check1 = new QCheckBox(QStringLiteral("雲画像を収集する(&C)"), sub);
    Check1->setToolTip(QStringLiteral(
        "IEのプロパティで全般タブの設定のページを表示するごとに確認するにチェックを入れる事を推奨します"));
    placeTwips(Check1, 240, 5460, 4000, 270);
    connect(Check1, &QCheckBox::toggled, this, &SettingsPage::Check1_Click);
    Command4 = new QPushButton(QStringLiteral("集めた雲画像を消去する"), sub);
    placeTwips(Command4, 240, 5880, 3000, 375);
    connect(Command4, &QPushButton::clicked, this, &SettingsPage::Command4_Click);

    Label12 = new QLabel(sub);
    Label12->hide();
    Label13 = new QLabel(sub);
    Label13->hide();
}

void SettingsPage::buildTyphoonSubPage(QFrame* sub) {
    caption(QStringLiteral("台風の選択"), sub, 240, 240, 3000);
    Combo1 = new QComboBox(sub);
    placeTwips(Combo1, 240, 540, 3600, 315);
    Combo1->addItem(QStringLiteral("台風16号"));
    // No item shows as chosen; activated fires only on a user's choice, not on this call.
    Combo1->setCurrentIndex(-1);
    connect(Combo1, &QComboBox::activated, this, &SettingsPage::Combo1_Click);
    Command3 = button(QStringLiteral("再読み込み"), sub, 4080, 570, 1200);
    connect(Command3, &ActiveLabel::clicked, this, &SettingsPage::Command3_Click);
    Image50 = new ActiveLabel(QString(), sub);
    placeTwips(Image50, 3960, 480, 1440, 450);
    Image50->setPixmap(pictures::ReloadButtonPicture(Image50->size()));
    // Image50 overlaps the Command3 label; lowering it beneath the label leaves Command3 clickable
    // where the two meet.
    Image50->lower();
    connect(Image50, &ActiveLabel::clicked, this, &SettingsPage::Image50_Click);
    L2 = button(QStringLiteral("台風情報を見る"), sub, 240, 1080, 2400);
    connect(L2, &ActiveLabel::clicked, this, &SettingsPage::L2_Click);
    Command2 = button(QStringLiteral("台風の自動検出"), sub, 240, 1440, 2400);
    // stopNumberMirror is called only once Presaro has started.
    connect(Command2, &ActiveLabel::clicked, this, [this] { LaunchPresaro(window_.stopNumberMirror); });
    Label59 = button(QStringLiteral("これまでの台風"), sub, 240, 1800, 2400);
    // Hidden from the start, though its click stays connected.
    Label59->hide();
    connect(Label59, &ActiveLabel::clicked, this, [] { LaunchAnnalor(); });
    Label61 = new QLabel(sub);
    Label61->hide();

    Check7 = new QCheckBox(QStringLiteral("台風情報をクリップボードに貼り付ける"), sub);
    placeTwips(Check7, 240, 2280, 5400, 270);
    connect(Check7, &QCheckBox::toggled, this, &SettingsPage::Check7_Click);
}

void SettingsPage::buildEffectSubPage(QFrame* sub) {
    Label96 = button(QStringLiteral("デザイン変更"), sub, 240, 240, 2000);
    Label96->setToolTip(QStringLiteral("電光掲示板に表示されます"));
    connect(Label96, &ActiveLabel::clicked, this, &SettingsPage::Label96_Click);
    Check8 = new QCheckBox(QStringLiteral("テーマを有効にする"), sub);
    placeTwips(Check8, 240, 600, 4000, 270);
    connect(Check8, &QCheckBox::toggled, this, &SettingsPage::Check8_Click);

    Check3 = new QCheckBox(QStringLiteral("半透明(&T)"), sub);
    placeTwips(Check3, 240, 1080, 3000, 270);
    connect(Check3, &QCheckBox::toggled, this, &SettingsPage::Check3_Click);
    HScroll1 = new QScrollBar(Qt::Horizontal, sub);
    placeTwips(HScroll1, 240, 1440, 4200, 255);
    // The range 0 to 255 is the scale setOpacity takes, with 255 used for fully opaque in
    // Check3_Click. The slider stays disabled until Check3 is on.
    HScroll1->setRange(0, 255);
    HScroll1->setSingleStep(10);
    HScroll1->setPageStep(20);
    HScroll1->setValue(150);
    HScroll1->setEnabled(false);
    connect(HScroll1, &QScrollBar::valueChanged, this, &SettingsPage::HScroll1_Change);
    // A drag is one choice: a value that could not be stored is reported when it ends.
    connect(HScroll1, &QScrollBar::sliderReleased, this, [this] {
        // Set by HScroll1_Change when a write during the drag failed; one more storeChoice then
        // retries and reports once.
        if (!opacityUnsaved_)
            return;
        opacityUnsaved_ = false;
        storeChoice(keys::T, QString::number(HScroll1->value()));
    });

    Option5 = new QRadioButton(QStringLiteral("効果なし"), sub);
    placeTwips(Option5, 240, 2040, 4000, 270);
    Option6 = new QRadioButton(QStringLiteral("フェードイン && フェードアウト"), sub);
    placeTwips(Option6, 240, 2400, 4000, 270);
    Option7 = new QRadioButton(QStringLiteral("ズームイン && ズームアウト"), sub);
    placeTwips(Option7, 240, 2760, 4000, 270);
    // Checked before its handler is connected, so building the page writes no Effect key.
    Option7->setChecked(true);
    common::onSelected(Option5, this, [this] { Option5_Click(); });
    common::onSelected(Option6, this, [this] { Option6_Click(); });
    common::onSelected(Option7, this, [this] { Option7_Click(); });
}

void SettingsPage::buildSystemSubPage(QFrame* sub) {
    caption(QStringLiteral("システムとその他の設定"), sub, 0, 0, 6000)
        ->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Check4 = new QCheckBox(QStringLiteral("メモリに残して高速起動"), sub);
    placeTwips(Check4, 240, 360, 5000, 270);
    connect(Check4, &QCheckBox::toggled, this, &SettingsPage::Check4_Click);
    caption(QStringLiteral("エントランスの起動時間を減らす事ができます その代わりメモリの使用領域は開放されません"),
            sub, 480, 660, 6400, 480);
    Check12 = new QCheckBox(QStringLiteral("Galewickに台風と関連の無いニュースも表示する"), sub);
    placeTwips(Check12, 240, 1260, 6400, 270);
    connect(Check12, &QCheckBox::toggled, this, &SettingsPage::Check12_Click);
    Check13 = new QCheckBox(QStringLiteral("GalewickのBGMを変える"), sub);
    placeTwips(Check13, 240, 1620, 5000, 270);
    connect(Check13, &QCheckBox::toggled, this, &SettingsPage::Check13_Click);
    caption(QStringLiteral("ディレクトリの音楽一覧"), sub, 240, 1980, 4000);
    File1 = new QListWidget(sub);
    placeTwips(File1, 240, 2280, 4200, 1800);
    connect(File1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            File1_Click();
    });
    Text1 = new QLineEdit(sub);
    placeTwips(Text1, 240, 4200, 5400, 315);
    connect(Text1, &QLineEdit::textChanged, this, &SettingsPage::Text1_Change);
    connect(Text1, &QLineEdit::editingFinished, this, &SettingsPage::Text1_EditEnd);
    Label106 = button(QStringLiteral("参照"), sub, 5760, 4230, 600);
    connect(Label106, &ActiveLabel::clicked, this, &SettingsPage::Label106_Click);
}

// ---- sub-pages ----

void SettingsPage::ChooseSubPage(int index) {
    // Shows only the chosen frame, puts its English label at the chooser's top and starts its
    // slide down to finalTop. It then sets the title and hides the other English labels. The slide
    // timer of a hidden label keeps moving it until it rests.
    std::array<QLabel*, 4> english = {Label81, Label82, Label83, Label51};
    std::array<QTimer*, 4> slides = {&Timer6, &Timer7, &Timer8, &Timer17};
    for (int k = 0; k < 4; ++k)
        Frame4[size_t(k)]->setVisible(k == index);
    // Reset even mid-slide, so choosing the same sub-page again restarts its label's slide from
    // chooserTop.
    englishTops_[size_t(index)] = kSubPages[index].chooserTop;
    english[size_t(index)]->move(english[size_t(index)]->x(), twipsToPixels(englishTops_[size_t(index)]));
    english[size_t(index)]->show();
    slides[size_t(index)]->start();
    Label48->setText(QString::fromUtf8(kSubPages[index].title));
    for (int k = 0; k < 4; ++k)
        if (k != index)
            english[size_t(k)]->hide();
}

void SettingsPage::SlideTimer_Timer(int index) {
    std::array<QLabel*, 4> english = {Label81, Label82, Label83, Label51};
    std::array<QTimer*, 4> slides = {&Timer6, &Timer7, &Timer8, &Timer17};
    int& top = englishTops_[size_t(index)];
    // For example, starting from 3480, the label of sub-page 1 moves 10 twips a tick and stops at
    // 3720.
    if (top >= kSubPages[index].finalTop) {
        slides[size_t(index)]->stop();
        return;
    }
    top += kSlideStep;
    english[size_t(index)]->move(english[size_t(index)]->x(), twipsToPixels(top));
}

// The current top in twips, not pixels.
int SettingsPage::englishLabelTop(int index) const {
    return englishTops_[size_t(index)];
}

void SettingsPage::HighlightChooser(int index) {
    std::array<ActiveLabel*, 4> choosers = {Label72, Label77, Label80, Label53};
    for (int k = 0; k < 4; ++k) {
        const QColor colour = k == index ? kChooserHover : kChooserIdle;
        // Only the given index gets the hover colour; the rest go back to the idle colour.
        choosers[size_t(k)]->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()));
    }
}

void SettingsPage::Timer2_Timer() {
    Label84->setEnabled(!Text9->text().isEmpty());
}

// ---- sub-page 0: wallpaper ----

void SettingsPage::Check6_Click() {
    // A failed write puts the box back to the stored state with signals blocked. The options then
    // follow the box as it ends up, greyed while the wallpaper is not changed.
    if (!storeChoice(keys::UpdateGet, flag(Check6->isChecked())))
        showStoredCheck(Check6, keys::UpdateGet);
    for (QRadioButton* option : {Option1, Option2, Option3, Option4})
        option->setEnabled(!Check6->isChecked());
}

void SettingsPage::Option1_Click() {
    // UpdateTime is stored as "1" or "3"; on a failed write, every option group is redrawn from
    // what is stored.
    if (!storeChoice(keys::UpdateTime, QStringLiteral("1")))
        showStoredOptions();
}

void SettingsPage::Option2_Click() {
    if (!storeChoice(keys::UpdateTime, QStringLiteral("3")))
        showStoredOptions();
}

void SettingsPage::Option3_Click() {
    // Text9 holds the cloud-picture address, which the Option3 choice does not use; ImageData is
    // stored as "1" or "2".
    Text9->setEnabled(false);
    if (!storeChoice(keys::ImageData, QStringLiteral("1")))
        showStoredOptions();
}

void SettingsPage::Option4_Click() {
    Text9->setEnabled(true);
    if (!storeChoice(keys::ImageData, QStringLiteral("2")))
        showStoredOptions();
}

void SettingsPage::Label84_Click() {
    const QString address = Text9->text();
    // Only an address that CheckCloudAddress accepts is written; a failed write puts the stored
    // address back into Text9.
    switch (CheckCloudAddress(address)) {
    case CloudAddressCheck::RefusedPng:
        platform::messageBox(QStringLiteral("申し訳ございません、PNG形式はサポートされません"),
                             platform::MsgIcon::Information);
        break;
    case CloudAddressCheck::Save:
        if (!storeChoice(keys::ImageURL, address))
            Text9->setText(settings::read(keys::ImageURL));
        break;
    case CloudAddressCheck::Invalid:
        platform::messageBox(QStringLiteral("不正なURLです"), platform::MsgIcon::Warning);
        break;
    }
}

void SettingsPage::Label29_Click() {
    // Storing an empty value resets the address, and Text9 is cleared only when that write
    // succeeds.
    if (storeChoice(keys::ImageURL, QString()))
        Text9->clear();
    else
        Text9->setText(settings::read(keys::ImageURL));
}

void SettingsPage::Label40_Click() {
    // Picks the test picture. Option3 uses a fixed weather picture. Option4 uses the typed address
    // or, when Text9 is empty, the latest satellite picture. With neither chosen, nothing is
    // shown.
    QString source;
    if (Option3->isChecked())
        source = common::sites::url(common::sites::Role::WeatherImage, QStringLiteral("cww/image/typh_a.jpg"));
    else if (Option4->isChecked())
        source = Text9->text().isEmpty()
                     ? common::sites::url(common::sites::Role::UniversitySatellite, QStringLiteral("SE/00Latest.jpg"))
                     : Text9->text();
    else
        return;
    Image32->setPixmap(QPixmap::fromImage(common::LoadPictureUrl(source)));
}

void SettingsPage::Label104_Click() {
    // An empty source means there is nothing to show. Otherwise the loaded picture is kept in
    // Picture2 and set as the desktop wallpaper, stretched.
    const QString source = ImmediateRenewalSource(Text9->text(), Option3->isChecked(), Option4->isChecked());
    if (source.isEmpty())
        return;
    const QImage picture = common::LoadPictureUrl(source);
    Picture2->setPixmap(QPixmap::fromImage(picture));
    Picture2->adjustSize();
    SetDesktopWallpaper(picture, platform::wallpaper::Style::Stretch);
}

void SettingsPage::Check1_Click() {
    if (!storeChoice(keys::PictureData, flag(Check1->isChecked())))
        showStoredCheck(Check1, keys::PictureData);
}

void SettingsPage::Command4_Click() {
    // Removes every file in GMS, including hidden and system files, and leaves subfolders alone. A
    // failed removal is ignored. PictureCount is then set to 0 by a direct write, without a
    // failure message.
    QDir gms(platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\GMS"))));
    for (const QString& name : gms.entryList(QDir::Files | QDir::Hidden | QDir::System))
        gms.remove(name);
    settings::write(keys::PictureCount, QStringLiteral("0"));
}

// ---- sub-page 1: typhoon information ----

void SettingsPage::Check7_Click() {
    if (!storeChoice(keys::Clip, flag(Check7->isChecked())))
        showStoredCheck(Check7, keys::Clip);
}

// ---- sub-page 2: screen effect ----

void SettingsPage::Label96_Click() {
    ShowSkin(window());
}

void SettingsPage::Check8_Click() {
    // A failed write restores the stored UseSkin and stops there, so no theme is named.
    if (!storeChoice(keys::UseSkin, flag(Check8->isChecked()))) {
        // The start-up's own switch follows UseSkin as stored, so this is always the user's.
        const QSignalBlocker quiet(Check8);
        Check8->setChecked(settings::isOn(keys::UseSkin));
        return;
    }
    if (!Check8->isChecked())
        return;
    // Turning the theme on with no stored Skin names the default theme; unstoredSkin_ keeps that
    // path only when the write fails and is emptied otherwise.
    if (settings::read(keys::Skin).isEmpty()) {
        // A path the program names itself serves this run even where the file cannot hold it
        // (a program folder outside CP932); the next load names it again.
        const QString defaultTheme = platform::inProgramFolder(QStringLiteral("\\Skin\\台風19号.tme"));
        unstoredSkin_ = settings::write(keys::Skin, defaultTheme) ? QString() : defaultTheme;
    }
}

void SettingsPage::Check3_Click() {
    // Only the window's opacity changes here, and turning the box off forces 255; the T key is
    // written by HScroll1_Change.
    if (Check3->isChecked()) {
        window_.setOpacity(HScroll1->value());
        window_.fadeInAgain();
        HScroll1->setEnabled(true);
    } else {
        window_.setOpacity(255);
        HScroll1->setEnabled(false);
    }
}

void SettingsPage::HScroll1_Change() {
    if (Check3->isChecked())
        window_.setOpacity(HScroll1->value());
    const QString value = QString::number(HScroll1->value());
    // While the slider is dragged, each value is written without a message, and a failure is
    // remembered for sliderReleased.
    if (HScroll1->isSliderDown()) {
        opacityUnsaved_ = !settings::write(keys::T, value);
        return;
    }
    if (!storeChoice(keys::T, value)) {
        // Signals are blocked so that setting the stored value does not call this handler again.
        const QSignalBlocker quiet(HScroll1);
        HScroll1->setValue(SliderValueForSetting(settings::read(keys::T)));
        if (Check3->isChecked())
            window_.setOpacity(HScroll1->value());
    }
}

void SettingsPage::Option5_Click() {
    // The window hears of the effect only after a successful store; on failure, showStoredOptions
    // tells it the stored effect instead.
    if (!storeChoice(keys::Effect, QStringLiteral("0")))
        return showStoredOptions();
    window_.effectChosen(0);
}

void SettingsPage::Option6_Click() {
    if (!storeChoice(keys::Effect, QStringLiteral("1")))
        return showStoredOptions();
    window_.effectChosen(1);
}

void SettingsPage::Option7_Click() {
    if (!storeChoice(keys::Effect, QStringLiteral("2")))
        return showStoredOptions();
    window_.effectChosen(2);
}

// ---- sub-page 3: system ----

void SettingsPage::Check4_Click() {
    if (!storeChoice(keys::Memory, flag(Check4->isChecked())))
        showStoredCheck(Check4, keys::Memory);
}

void SettingsPage::Check12_Click() {
    if (!storeChoice(keys::Filler, flag(Check12->isChecked())))
        showStoredCheck(Check12, keys::Filler);
}

void SettingsPage::Check13_Click() {
    if (!storeChoice(keys::FBGME, flag(Check13->isChecked()))) {
        const QSignalBlocker quiet(Check13);
        Check13->setChecked(settings::isOn(keys::FBGME));
    }
    // Runs after any revert, so the music controls follow the box as it shows.
    const bool on = Check13->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label106, Text1, File1})
        w->setEnabled(on);
}

// Lists .wav, .mp3, .mid and .wmv files by name, ignoring case. Signals are blocked so that
// refilling the list does not call File1_Click.
void SettingsPage::setFile1Path(const QString& folder) {
    file1Path_ = folder;
    const QSignalBlocker quiet(File1);
    File1->clear();
    const QStringList patterns = {QStringLiteral("*.wav"), QStringLiteral("*.mp3"), QStringLiteral("*.mid"),
                                  QStringLiteral("*.wmv")};
    File1->addItems(QDir(folder).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void SettingsPage::File1_Click() {
    QListWidgetItem* item = File1->currentItem();
    if (!item)
        return;
    // setText runs Text1_Change, which writes FBGM and may set musicPathUnsaved_. Clearing the
    // flag and calling storeChoice reports a failure now rather than when editing ends.
    Text1->setText(platform::appendName(file1Path_, QStringLiteral("\\") + item->text()));
    musicPathUnsaved_ = false;
    if (!storeChoice(keys::FBGM, Text1->text()))
        showStoredMusicPath();
}

void SettingsPage::Text1_Change() {
    // Every keystroke is written; a path that cannot be stored is reported once, when the edit
    // ends.
    const bool written = settings::write(keys::FBGM, Text1->text());
    // During start-up a failed write is not remembered, so Text1_EditEnd reports nothing.
    if (!startingUp())
        musicPathUnsaved_ = !written;
}

void SettingsPage::Text1_EditEnd() {
    if (!musicPathUnsaved_)
        return;
    // Cleared before the retry, so a failure is reported once per edit.
    musicPathUnsaved_ = false;
    if (!storeChoice(keys::FBGM, Text1->text()))
        showStoredMusicPath();
}

void SettingsPage::Label106_Click() {
    const std::optional<QString> chosen =
        platform::getOpenFileName(this, QStringLiteral("音楽ファイル (*.mp3;*.wav;*.mid)|*.mp3;*.wav;*.mid|"));
    // A cancelled dialog keeps the path and the key as they are.
    if (!chosen)
        return;
    // Same order as File1_Click: the edit handler writes first, then storeChoice retries and
    // reports.
    Text1->setText(*chosen);
    musicPathUnsaved_ = false;
    if (!storeChoice(keys::FBGM, Text1->text()))
        showStoredMusicPath();
}

// ---- settings that cannot be stored ----

bool SettingsPage::storeChoice(const settings::Key& key, const QString& value) {
    // Returns false only after showing the message. During start-up a failed write still returns
    // true, so handlers leave their controls alone.
    if (settings::write(key, value))
        return true;
    if (startingUp())
        return true; // the start-up's re-write: the control already shows what is stored
    platform::messageBox(QStringLiteral("設定を保存できませんでした"), platform::MsgIcon::Warning);
    return false;
}

void SettingsPage::showStoredCheck(QCheckBox* box, const settings::Key& key) {
    {
        // The inner block ends the signal blocking before the Check6 case re-enables the options.
        const QSignalBlocker quiet(box);
        box->setChecked(settings::isOn(key));
    }
    if (box == Check6)
        for (QRadioButton* option : {Option1, Option2, Option3, Option4})
            option->setEnabled(!Check6->isChecked());
}

void SettingsPage::showStoredOptions() {
    // Each group shows its stored value, or nothing selected when none of its values is stored.
    auto show = [](std::initializer_list<std::pair<QRadioButton*, const char*>> group, const QString& value) {
        for (const auto& [option, text] : group) {
            const QSignalBlocker quiet(option);
            // An auto-exclusive button cannot be unchecked with setChecked(false), so exclusivity
            // is off while the group is set. A stored UpdateTime of "2", for instance, leaves both
            // Option1 and Option2 unchecked.
            option->setAutoExclusive(false);
            option->setChecked(value == QLatin1String(text));
        }
        for (const auto& entry : group)
            entry.first->setAutoExclusive(true);
    };
    show({{Option1, "1"}, {Option2, "3"}}, settings::read(keys::UpdateTime));
    const QString data = settings::read(keys::ImageData);
    show({{Option3, "1"}, {Option4, "2"}}, data);
    Text9->setEnabled(Option4->isChecked());
    // Effect is compared as the number settings::asNumber gives, and the window is told that
    // number even when no option matches it.
    const long long effect = settings::asNumber(settings::read(keys::Effect));
    show({{Option5, "0"}, {Option6, "1"}, {Option7, "2"}}, QString::number(effect));
    window_.effectChosen(int(effect));
}

void SettingsPage::showStoredMusicPath() {
    // With signals blocked, Text1_Change does not write the stored path straight back.
    const QSignalBlocker quiet(Text1);
    Text1->setText(settings::read(keys::FBGM, 1000));
}

} // namespace Ombrix
