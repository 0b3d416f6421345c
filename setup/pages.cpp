/*
 * Builds the chain of full-screen pages the setup program walks through: start, welcome, a choice
 * between a new install and removal, folder choice, the copying page that runs InstallSequence,
 * the settings page, a closing animation page and the removal page. showPage creates each page,
 * and moveTo shows the next page before closing the current one. A static count of live pages
 * calls EndSetup when the last page is destroyed, but only after endWhenLastPageCloses. Pages pass
 * state to each other through Module1::InstallFolder, Module1::InstallMode and the
 * installer-folder override. The copying and removal pages start their work from a one-shot timer
 * and refuse to close while it runs.
 */
#include "pages.h"

#include "shortcut.h"
#include "system.h"

#include "common/drawn.h"
#include "common/wait.h"
#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "core/codepage.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/launcher.h"
#include "platform/messagebox.h"
#include "detection/detection.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFrame>
#include <QPainter>
#include <QStorageInfo>

namespace Setup {
namespace {

// A function-local static, built on first use. While it is empty, EndSetup quits the application
// instead.
std::function<void()>& endHook() {
    static std::function<void()> hook;
    return hook;
}

const QColor kEntryColour(0x80, 0x80, 0xFF); // &H00FF8080&
// Deep enough to read on the header's blue and on the white page the longer titles reach.
const QColor kTitleColour(0x20, 0x30, 0x70);
// A disabled entry must not look like one that answers a click.
const QColor kDisabledColour(0xC0, 0xC0, 0xC0);

// The pages' header picture, drawn here: a band of sky blue fading into the white page.
QPixmap headerPicture() {
    // The design size is 3840 by 1815 twips, converted to pixels. The gradient runs diagonally
    // from the top-left corner to the bottom-right one.
    QPixmap picture(common::twipsToPixels(3840), common::twipsToPixels(1815));
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, picture.width(), picture.height());
    sky.setColorAt(0, QColor(0x60, 0x90, 0xE0));
    sky.setColorAt(1, Qt::white);
    painter.fillRect(picture.rect(), sky);
    painter.setPen(QPen(QColor(255, 255, 255, 160), 3));
    // Each arc is centred on the left edge at half height, so only its right part falls inside the
    // picture. Angles are in sixteenths of a degree, so each arc starts at -60° and spans 120°.
    // For a picture 121 pixels high the radii are 20, 44, 68, 92 and 116.
    for (int r = 20; r < picture.height(); r += 24)
        painter.drawArc(QRect(-r, picture.height() / 2 - r, 2 * r, 2 * r), -60 * 16, 120 * 16);
    return picture;
}

// Sets the normal text colour and a separate grey for the disabled state, so an entry switched off
// with setEnabled(false) changes colour as well.
void setColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledColour);
    widget->setPalette(palette);
}

} // namespace

// Replaces what EndSetup does. Passing an empty function brings back the plain quit.
void setEndSetup(std::function<void()> end) {
    endHook() = std::move(end);
}

// Counts SetupPage objects that have been constructed and not yet destroyed.
static int& livePages() {
    static int pages = 0;
    return pages;
}

// Off until endWhenLastPageCloses is called, so without that call the last page going away ends
// nothing by itself.
static bool& endOnLastPage() {
    static bool on = false;
    return on;
}

void endWhenLastPageCloses() {
    endOnLastPage() = true;
}

// Every "end" entry, button and page-count rule funnels through here, so a replaced hook sees all
// of them.
void EndSetup() {
    if (endHook())
        endHook()();
    else
        QCoreApplication::quit();
}

// Empty by default, which makes installerFolder the running program's own folder.
static QString& installerOverride() {
    static QString folder;
    return folder;
}

QString installerFolder() {
    return installerOverride().isEmpty() ? QCoreApplication::applicationDirPath() : installerOverride();
}

void setInstallerFolder(const QString& folder) {
    installerOverride() = folder;
}

// An empty folder answers false without touching the disk. Otherwise the answer is whether
// Ombrix.exe is present in that folder.
static bool holdsMainProgram(const QString& folder) {
    return !folder.isEmpty() && platform::files::presentExact(folder, QStringLiteral("Ombrix.exe"));
}

// Each call builds a new page. WA_DeleteOnClose makes the page delete itself when closed, so
// callers need not keep the returned pointer.
QWidget* showPage(PageId id) {
    SetupPage* page = nullptr;
    switch (id) {
    case PageId::Start:
        page = new Start;
        break;
    case PageId::Install1:
        page = new Install1;
        break;
    case PageId::SelInst:
        page = new SelInst;
        break;
    case PageId::Install2:
        page = new Install2;
        break;
    case PageId::Install3:
        page = new Install3;
        break;
    case PageId::Install4:
        page = new Install4;
        break;
    case PageId::Flash:
        page = new Flash;
        break;
    case PageId::Uninstall:
        page = new Uninstall;
        break;
    }
    // The page is maximised only after its constructor has run. Any Form_Load called from a
    // constructor therefore sees the design size set in SetupPage, not the maximised size.
    page->showMaximized();
    return page;
}

SetupPage::SetupPage(const QString& title, QWidget* parent) : QWidget(parent) {
    // Frameless tool windows, which is why the page count below stands in for Qt's own last-window
    // rule.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_DeleteOnClose);
    // Tool windows do not count for the application's last-window rule: the pages count
    // themselves. A move shows the next page before this one goes.
    ++livePages();
    // Runs when the page object is destroyed, which with WA_DeleteOnClose happens after close
    // returns to the event loop.
    connect(this, &QObject::destroyed, [] {
        if (--livePages() == 0 && endOnLastPage())
            EndSetup();
    });
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Design size of 12000 by 8985 twips. It holds until showPage maximises the page.
    resize(common::twipsToPixels(12000), common::twipsToPixels(8985));
    auto* header = new QLabel(this);
    header->setPixmap(headerPicture());
    header->setObjectName(QStringLiteral("c"));
    if (!title.isEmpty()) {
        // The title sits at 1320, 480 twips. Its default font is replaced by italic Tahoma 20.25
        // pt, then the label is resized to fit.
        QLabel* caption = text(title, 1320, 480);
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSizeF(20.25);
        font.setItalic(true);
        caption->setFont(font);
        setColour(caption, kTitleColour);
        caption->adjustSize();
    }
}

// Show first, then close. Closing first could let the live-page count reach zero between the two
// pages and end setup.
void SetupPage::moveTo(PageId next) {
    showPage(next);
    close();
}

// Clickable entry: the entry colour, a pointing-hand cursor and a point size set before
// adjustSize, so the label's size fits the final font.
common::ClickLabel* SetupPage::entry(const QString& caption, int leftTwips, int topTwips, int pointSize) {
    auto* label = new common::ClickLabel(caption, this);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    setColour(label, kEntryColour);
    label->setCursor(Qt::PointingHandCursor);
    common::placeTwips(label, leftTwips, topTwips);
    label->adjustSize();
    return label;
}

// Plain text, so captions are shown exactly as given and never read as rich text.
QLabel* SetupPage::text(const QString& caption, int leftTwips, int topTwips, int pointSize) {
    auto* label = new QLabel(caption, this);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    common::placeTwips(label, leftTwips, topTwips);
    label->adjustSize();
    return label;
}

// ---- Start

Start::Start() : SetupPage(QStringLiteral("Install or Cancel")) {
    setWindowTitle(QStringLiteral("Startup you!"));
    Frame1 = new QWidget(this);
    common::placeTwips(Frame1, 2280, 2400, 7575, 3975);
    // Builds one choice: a circle image at left, 600 twips, and a grey caption 240 twips further
    // left and lower, at 1560. Both are clickable.
    auto make = [this](const QString& caption, int left, const QColor& colour, common::ClickLabel*& image,
                       common::ClickLabel*& label) {
        image = new common::ClickLabel(QString(), Frame1);
        image->setPixmap(common::filledCircle(48, 4, colour));
        common::placeTwips(image, left, 600, 720, 720);
        label = new common::ClickLabel(caption, Frame1);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(15.75);
        label->setFont(font);
        setColour(label, Qt::gray);
        common::placeTwips(label, left - 240, 1560);
        label->adjustSize();
    };
    make(QStringLiteral("Setup..."), 960, QColor(0x60, 0x90, 0xE0), Image4, Label3);
    make(QStringLiteral("Browse"), 3360, QColor(0x60, 0xC0, 0x90), Image5, Label4);
    make(QStringLiteral("Cancel"), 5760, QColor(0xC0, 0x80, 0x80), Image6, Label5);
    // The circle and its caption share one slot, so clicking either does the same thing.
    for (auto* l : {Label3, Image4})
        connect(l, &common::ClickLabel::clicked, this, &Start::Label3_Click);
    for (auto* l : {Label4, Image5})
        connect(l, &common::ClickLabel::clicked, this, &Start::Label4_Click);
    for (auto* l : {Label5, Image6})
        connect(l, &common::ClickLabel::clicked, this, &Start::Label5_Click);
    // Runs before the page is maximised, so it centres the frame within the design width.
    Form_Load();
}

void Start::Form_Load() {
    // The frame's Left, not its width, is taken from the window's width.
    const int widthTwips = width() * 15;
    // With a window 800 pixels wide, the width is 12000 twips and the left is (12000 − 2280) / 2 =
    // 4860.
    common::placeTwips(Frame1, (widthTwips - 2280) / 2, 2400, 7575, 3975);
}

void Start::Label3_Click() {
    moveTo(PageId::Install1);
}

void Start::Label4_Click() {
    // Opens the installer folder itself through the platform's URL handler.
    platform::openUrl(installerFolder());
}

void Start::Label5_Click() {
    EndSetup();
}

// ---- Install1

Install1::Install1() : SetupPage(QStringLiteral("Installer")) {
    text(QStringLiteral("Start"), 1320, 1200, 15);
    text(QStringLiteral("Vortessa 2003のインストールへ"), 1800, 2160, 14);
    text(QStringLiteral("ようこそ"), 1800, 2640, 14);
    text(QStringLiteral("気象 防災 解析等への役に"), 1800, 3120, 11);
    text(QStringLiteral("立てれば幸いです"), 1800, 3480, 11);
    Label4 = entry(QStringLiteral("インストール"), 1800, 4440);
    text(QStringLiteral("Vortessaをインストールします"), 4200, 4500)->setStyleSheet("color: gray");
    Label5 = entry(QStringLiteral("アップデート"), 1800, 5160);
    text(QStringLiteral("既存のVortessaを更新または再インストールします"), 4200, 5220)->setStyleSheet("color: gray");
    Label6 = entry(QStringLiteral("終了"), 1800, 5880);
    text(QStringLiteral("インストールプログラムを終了します"), 4200, 5940)->setStyleSheet("color: gray");
    connect(Label4, &common::ClickLabel::clicked, this, &Install1::Label4_Click);
    connect(Label5, &common::ClickLabel::clicked, this, &Install1::Label5_Click);
    connect(Label6, &common::ClickLabel::clicked, this, &Install1::Label6_Click);
    Form_Load();
}

void Install1::Form_Load() {
    // The record's location is mapped to a native path, and its presence is tested by parent
    // folder and file name. When the record is absent, InstallFolder keeps whatever value it
    // already had.
    const QString record = platform::mapWindowsPath(kLocationRecord);
    if (platform::files::presentExact(QFileInfo(record).absolutePath(), QFileInfo(record).fileName()))
        Module1::InstallFolder = readLocationRecord();
    // Update is offered only when the folder taken from the record, or kept, holds the main
    // program.
    Label5->setEnabled(holdsMainProgram(Module1::InstallFolder));
}

void Install1::Label4_Click() {
    // With no program in that folder this is a fresh install (mode 1), which goes on to the
    // location page. Otherwise the user chooses on SelInst.
    if (!holdsMainProgram(Module1::InstallFolder)) {
        Module1::InstallMode = 1;
        moveTo(PageId::Install2);
    } else {
        moveTo(PageId::SelInst);
    }
}

void Install1::Label5_Click() {
    // Update uses mode 0 and skips the location page, installing into the folder Form_Load found.
    Module1::InstallMode = 0;
    moveTo(PageId::Install3);
}

void Install1::Label6_Click() {
    EndSetup();
}

// ---- SelInst

SelInst::SelInst() : SetupPage(QStringLiteral("Choose")) {
    text(QStringLiteral("インストールを選択します"), 1800, 2160, 12);
    Label4 = entry(QStringLiteral("新しいインストール"), 1800, 3240);
    text(QStringLiteral("旧バージョンとの共存"), 2040, 3600)->setStyleSheet("color: gray");
    Label1 = entry(QStringLiteral("アンインストール"), 1800, 4320);
    Label8 = entry(QStringLiteral("キャンセル"), 1800, 5040);
    // A new install from here goes to the location page and leaves InstallMode as it was.
    connect(Label4, &common::ClickLabel::clicked, this, [this] { moveTo(PageId::Install2); });
    connect(Label1, &common::ClickLabel::clicked, this, [this] { moveTo(PageId::Uninstall); });
    // Cancel closes this page and then ends setup.
    connect(Label8, &common::ClickLabel::clicked, this, [this] {
        close();
        EndSetup();
    });
}

// ---- Install2

Install2::Install2() : SetupPage(QStringLiteral("Location")) {
    text(QStringLiteral("Menu"), 1320, 1200, 15);
    text(QStringLiteral("プログラムをインストールする場所を指定します"), 1800, 2040, 12);
    text(QStringLiteral("P a t h . ."), 1800, 2760, 11);
    text(QStringLiteral("インストールするディレクトリを選択 最後の\\は要りません"), 1800, 3120);
    Text1 = new QLineEdit(this);
    common::placeTwips(Text1, 1800, 3480, 6600, 315);
    Label15 = text(QStringLiteral("状態"), 1800, 3960);
    text(QStringLiteral("I n f o . . ."), 1800, 4560, 11);
    text(QStringLiteral("情報 : "), 1800, 4920);
    Label7 = text(QStringLiteral("総容量"), 2520, 4920);
    Label8 = text(QStringLiteral("空き容量"), 2520, 5280);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    common::placeTwips(ProgressBar1, 1800, 5760, 6600, 255);
    Label5 = entry(QStringLiteral("ブラウズ"), 8640, 3480);
    Label12 = entry(QStringLiteral("次へ"), 8640, 6600);
    Label14 = entry(QStringLiteral("キャンセル"), 9840, 6600);
    connect(Text1, &QLineEdit::textChanged, this, &Install2::Text1_Change);
    connect(Label5, &common::ClickLabel::clicked, this, &Install2::Label5_Click);
    connect(Label12, &common::ClickLabel::clicked, this, &Install2::Label12_Click);
    connect(Label14, &common::ClickLabel::clicked, this, &Install2::Label14_Click);
    Form_Load();
}

void Install2::Form_Load() {
    // Text1_Change is connected before this call, so setting the text also sets InstallFolder and
    // runs showStatusAndDrive once through the signal. The call below then runs it a second time.
    Text1->setText(GetSpecialFolderPath(CSIDL_PROGRAM_FILES) + QStringLiteral("/Typhoon"));
    showStatusAndDrive();
}

void Install2::Text1_Change() {
    Module1::InstallFolder = Text1->text();
    showStatusAndDrive();
}

// Tells whether the folder already holds the program, then shows the drive's total and free space.
// When the folder has no drive part, the bar and size labels keep their previous contents.
void Install2::showStatusAndDrive() {
    const QString folder = Text1->text();
    Label15->setText(holdsMainProgram(folder) ? QStringLiteral("ここには既にプログラムがインストールされています")
                                              : QStringLiteral("ここには何もありません"));
    Label15->adjustSize();
    const QString drive = drivePart(folder);
    if (drive.isEmpty())
        return;
    const QStorageInfo storage(drive);
    const qint64 total = storage.bytesTotal();
    const qint64 free = storage.bytesFree();
    // The bar's maximum and value come from scaledBar, applied to the total and free byte counts.
    const BarRange bar = scaledBar(total, free);
    ProgressBar1->setMaximum(bar.maximum);
    ProgressBar1->setValue(bar.value);
    Label7->setText(sizeText(QStringLiteral("総容量 ドライブ "), drive, total, Label7->text()));
    Label8->setText(sizeText(QStringLiteral("空き容量 ドライブ "), drive, free, Label8->text()));
    Label7->adjustSize();
    Label8->adjustSize();
}

void Install2::Label5_Click() {
    MSHBF::settings().StatusText = true;
    const QString chosen = MSHBF::BrowseForFolder();
    // An empty result leaves the field as it was. Any other result gets "/Typhoon" appended, which
    // also updates InstallFolder through textChanged.
    if (!chosen.isEmpty())
        Text1->setText(chosen + QStringLiteral("/Typhoon"));
}

void Install2::Label12_Click() {
    // A refused folder leaves the user on this page with a message in the status label. Nothing
    // moves on.
    if (!isUsableInstallFolder(Text1->text())) {
        Label15->setText(QStringLiteral("情報 : 指定されたディレクトリは無効です"));
        Label15->adjustSize();
        return;
    }
    // Set again here so the folder taken onward is exactly the one that passed the check.
    Module1::InstallFolder = Text1->text();
    moveTo(PageId::Install3);
}

void Install2::Label14_Click() {
    // Only OK ends setup; Cancel leaves the page as it is.
    if (platform::messageBox(QStringLiteral("終了しますか？"), platform::MsgIcon::Warning, QStringLiteral("確認"),
                             platform::MsgButtons::OkCancel) == platform::MsgResult::Ok)
        EndSetup();
}

// ---- Install3

Install3::Install3(common::Inet* inet) : SetupPage(QString()), inet_(inet) {
    // Without a given Inet the page owns one, which lives as long as the page.
    if (!inet_) {
        ownInet_ = std::make_unique<common::Inet>();
        inet_ = ownInet_.get();
    }
    Label15 = text(QStringLiteral("コンピュータにインストールしています、しばらくお待ち下さい"), 1320, 1200, 12);
    const QStringList steps{
        "インストールの初期化", "システムの調査",     "ファイルのダウンロード", "システムの更新",
        "ファイルのコピー",     "ファイルのチェック", "ショートカットの作成",   "アンインストールとソフトウェアの登録",
        "設定ファイルの更新"};
    // Each step gets a hidden mark 360 twips below the one before. Step 8 sits at 2040 + 8 × 360 =
    // 4920. Image2's index matches the step index that showMark receives.
    for (int i = 0; i < steps.size(); ++i) {
        text(steps[i], 1800, 2040 + i * 360);
        auto* mark = text(QStringLiteral("✔"), 1440, 2040 + i * 360);
        setColour(mark, kEntryColour);
        mark->hide();
        Image2 << mark;
    }
    Label17 = text(QStringLiteral("全体的な進行状況"), 1800, 5520);
    ProgressBar2 = new QProgressBar(this);
    common::placeTwips(ProgressBar2, 1800, 5880, 7455, 255);
    ProgressBar2->setMaximum(100);
    Label16 = text(QStringLiteral("プログラムのインストール"), 1800, 6360);
    Label16->hide();
    ProgressBar1 = new QProgressBar(this);
    common::placeTwips(ProgressBar1, 1800, 6720, 7455, 255);
    Label1 = text(QStringLiteral("-"), 1800, 7080);
    Label1->hide();
    Label2 = text(QStringLiteral("機能:"), 1800, 7440);
    Label2->hide();
    Failures = text(QString(), 1800, 7440);
    Failures->setStyleSheet(QStringLiteral("color: #ff0000;"));
    Failures->hide();
    // The "<<" label and the two symbol labels stay hidden until setCopying shows them.
    Label25 = text(QStringLiteral("<<"), 8040, 3120, 12);
    Label25->hide();
    Image11 = text(QStringLiteral("▣"), 8640, 3120, 16);
    Image11->hide();
    Image13 = text(QStringLiteral("▤"), 4680, 3120, 16);
    Image13->hide();
    // The slogan starts at 11640 twips, by the right edge of the 12000-twip design, and Timer5
    // slides it left.
    Label19 = text(QStringLiteral("Vortessa 2003をお選びいただきありがとうございます"), 11640, 7920);
    QFont slogan = Label19->font();
    slogan.setPointSizeF(15.75);
    Label19->setFont(slogan);
    Label19->adjustSize();

    // Timer1 waits 10 ms and Timer2 2 s. Timers 4, 5 and 6 drive the animations at 10 ms each.
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    Timer2 = new QTimer(this);
    Timer2->setInterval(2000);
    Timer4 = new QTimer(this);
    Timer4->setInterval(10);
    Timer5 = new QTimer(this);
    Timer5->setInterval(10);
    Timer6 = new QTimer(this);
    Timer6->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &Install3::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Install3::Timer2_Timer);
    connect(Timer4, &QTimer::timeout, this, &Install3::Timer4_Timer);
    connect(Timer5, &QTimer::timeout, this, &Install3::Timer5_Timer);
    connect(Timer6, &QTimer::timeout, this, &Install3::Timer6_Timer);
    // The install starts from the event loop after the constructor returns, so the page is already
    // shown when the copying begins.
    Timer1->start();
    Timer4->start();
}

Install3::~Install3() = default;

// Stopping first and checking started_ keep the sequence from starting twice, even though it hands
// control back to the message loop while it runs.
void Install3::Timer1_Timer() {
    Timer1->stop();
    if (started_)
        return;
    started_ = true;
    // The registration program is taken from beside the installer folder, under kRegisterTool.
    InstallSequence sequence({Module1::InstallFolder, installerFolder(), Module1::InstallMode,
                              installerFolder() + QLatin1Char('/') + kRegisterTool},
                             *this, *inet_);
    {
        // The page cannot be closed while it installs: a half-done install has no record.
        common::BusyScope busy(this, common::WhileBusy::RefuseClose);
        // The sequence reports progress back to this page through the InstallView calls below.
        sequence.run();
    }
    // An install the uninstaller cannot remove is not a success: the user hears of it before
    // the settings page.
    if (sequence.recordFailed())
        platform::messageBox(Failures->text().replace(QLatin1Char('\n'), QStringLiteral("\r\n")),
                             platform::MsgIcon::Critical);
    // After 2 seconds Timer2 moves on to the settings page, whatever the outcome.
    Timer2->start();
}

void Install3::Timer2_Timer() {
    Timer2->stop();
    moveTo(PageId::Install4);
}

// Moves "<<" 75 twips left per tick and jumps it back to 8040 once it is left of 5160. From 8040
// that takes 39 ticks, ignoring pixel rounding.
void Install3::Timer4_Timer() {
    const int left = Label25->x() * 15;
    common::placeTwips(Label25, left < 5160 ? 8040 : left - 75, Label25->y() * 15);
}

// Moves the slogan 100 twips left per tick until its left is below 4300. From 11640, 74 moves
// bring it to 4240, and the next tick stops the timer (pixel rounding aside).
void Install3::Timer5_Timer() {
    const int left = Label19->x() * 15;
    if (left < 4300)
        Timer5->stop();
    else
        common::placeTwips(Label19, left - 100, Label19->y() * 15);
}

// Grows the slogan's height by 10 twips per tick until it reaches 525 twips.
void Install3::Timer6_Timer() {
    if (Label19->height() * 15 >= 525)
        Timer6->stop();
    else
        Label19->resize(Label19->width(), common::twipsToPixels(Label19->height() * 15 + 10));
}

void Install3::setOverall(int value) {
    ProgressBar2->setValue(value);
}
void Install3::setStepMaximum(int maximum) {
    ProgressBar1->setMaximum(maximum);
}
void Install3::setStep(int value) {
    ProgressBar1->setValue(value);
}
// An index outside the step marks is ignored.
void Install3::showMark(int index) {
    if (index >= 0 && index < Image2.size())
        Image2[index]->show();
}
void Install3::setSlogan(const QString& caption) {
    Label19->setText(caption);
    Label19->adjustSize();
}
void Install3::setSloganBold() {
    QFont font = Label19->font();
    font.setBold(true);
    Label19->setFont(font);
    Label19->adjustSize();
}
void Install3::startSlogan() {
    Timer5->start();
}
// The step bar is made visible whichever value is given. The other copy labels follow visible, and
// the title turns bold only when both flags are true.
void Install3::setCopying(bool visible, bool boldTitle) {
    ProgressBar1->setVisible(true);
    for (QLabel* label : {Label25, Image11, Image13, Label16, Label1})
        label->setVisible(visible);
    if (visible && boldTitle) {
        QFont font = Label16->font();
        font.setBold(true);
        Label16->setFont(font);
        Label16->adjustSize();
    }
}
// A null label2 leaves Label2 untouched. An empty but non-null string clears it.
void Install3::setCopyTexts(const QString& label1, const QString& label2) {
    Label1->setText(label1);
    Label1->adjustSize();
    if (!label2.isNull())
        Label2->setText(label2);
}
// Failures accumulate one per line, so each message shown stays on screen along with those before
// it.
void Install3::showFailure(const QString& message) {
    Failures->setText(Failures->text().isEmpty() ? message : Failures->text() + QLatin1Char('\n') + message);
    Failures->adjustSize();
    Failures->show();
}
void Install3::yield() {
    // The result is ignored because closing is refused for the whole run.
    if (!common::yieldAlive(this))
        return; // the sequence runs to its end: the page cannot be closed meanwhile
}

// ---- Install4

Install4::Install4(common::Inet* inet) : SetupPage(QStringLiteral("Settings")), inet_(inet) {
    // Same fallback as the copying page: an Inet of its own when none is given.
    if (!inet_) {
        ownInet_ = std::make_unique<common::Inet>();
        inet_ = ownInet_.get();
    }
    auto heading = [this](const QString& caption, int left, int top) {
        QLabel* label = text(caption, left, top);
        QFont font = label->font();
        font.setPointSizeF(15.75);
        label->setFont(font);
        label->adjustSize();
    };
    // Builds a check box with a separate caption label 300 twips to its right, and returns the
    // box.
    auto box = [this](const QString& caption, int left, int top) {
        auto* check = new QCheckBox(this);
        common::placeTwips(check, left, top);
        QLabel* label = text(caption, left + 300, top);
        // The box's label shows its mnemonic and passes Alt+key to the box.
        label->setBuddy(check);
        label->adjustSize();
        // A caption longer than the page wraps rather than running off its edge.
        const int room = width() - label->x() - common::twipsToPixels(120);
        if (label->width() > room) {
            label->setWordWrap(true);
            label->setFixedWidth(room);
            label->setFixedHeight(label->heightForWidth(room));
        }
        return check;
    };
    heading(QStringLiteral("起動設定"), 600, 2040);
    Check1 = box(QStringLiteral("スタートアップへの登録(&S)"), 600, 2640);
    Check2 = box(QStringLiteral("起動時に電光掲示板を表示(&V)"), 600, 3000);

    heading(QStringLiteral("台風の自動検出"), 4200, 2040);
    Label6 = entry(QStringLiteral("再検出"), 7200, 2100);
    Label8 = text(QStringLiteral("状況"), 4200, 2640);
    Label8->setAlignment(Qt::AlignCenter);
    // Centred over the lists, wide enough for the longest status of the detection.
    common::placeTwips(Label8, 3600, 2640, 5400, 300);
    List1 = new QListWidget(this);
    List3 = new QListWidget(this);
    List2 = new QListWidget(this);
    List2->hide();
    // Both lists share one place, and List1 stays hidden beneath List3.
    for (QListWidget* list : {List1, List3})
        common::placeTwips(list, 4200, 3000, 4200, 2400);
    List1->hide(); // the hits sit under the results, in the same place
    // An unplaced, hidden label that holds the number of the typhoon last chosen.
    Label16 = text(QString(), 0, 0);
    Label16->hide();

    heading(QStringLiteral("実行の設定"), 600, 3600);
    auto option = [this](const QString& caption, int left, int top, QButtonGroup* group) {
        auto* button = new QRadioButton(caption, this);
        common::placeTwips(button, left, top);
        button->adjustSize();
        group->addButton(button);
        return button;
    };
    text(QStringLiteral("更新頻度"), 600, 4200);
    auto* time = new QButtonGroup(this);
    Option1 = option(QStringLiteral("1時間目"), 600, 4560, time);
    Option2 = option(QStringLiteral("3時間目"), 1800, 4560, time);
    text(QStringLiteral("取得する画像"), 600, 5040);
    auto* image = new QButtonGroup(this);
    Option3 = option(QStringLiteral("進路情報"), 600, 5400, image);
    Option4 = option(QStringLiteral("雲画像"), 1800, 5400, image);
    text(QStringLiteral("効果の設定"), 600, 5880);
    auto* effect = new QButtonGroup(this);
    Option5 = option(QStringLiteral("なし"), 600, 6240, effect);
    // The doubled ampersand shows one literal "&" instead of marking a mnemonic.
    Option6 = option(QStringLiteral("フェードイン && フェードアウト"), 600, 6600, effect);
    Option7 = option(QStringLiteral("ズームイン && ズームアウト"), 600, 6960, effect);
    // The fade choice cannot be picked, though its write below is still connected.
    Option6->setEnabled(false);
    // The selections at load are the design's, not the user's: they write nothing.
    Option1->setChecked(true);
    Option3->setChecked(true);
    Option5->setChecked(true);

    Check4 = box(QStringLiteral("壁紙を変えない"), 8640, 3600);
    Check6 = box(QStringLiteral("雲画像を収集する"), 8640, 3960);
    Check5 = box(QStringLiteral("この後、プログラムを起動する"), 8640, 4560);
    Check3 = box(QStringLiteral("最初にお読みくださいを読む"), 8640, 4920);
    Check7 = box(QStringLiteral("紹介を見る(Flash 6 Playerプラグインが必要です)"), 8640, 5280);
    Label14 = entry(QStringLiteral("完了"), 10200, 7680, 15);

    const QString file = settingsFile();
    // The connections are made only after the design selections above, which is why those
    // selections write nothing. Only a button turning on writes, so one change in a group writes
    // once.
    auto writes = [file](QRadioButton* button, const settings::Key& key, const char* value) {
        QObject::connect(button, &QRadioButton::toggled, button, [file, &key, value](bool on) {
            if (on)
                settings::write(key, file, QString::fromLatin1(value));
        });
    };
    writes(Option1, settings::keys::UpdateTime, "1");
    writes(Option2, settings::keys::UpdateTime, "3");
    writes(Option3, settings::keys::ImageData, "1");
    writes(Option4, settings::keys::ImageData, "2");
    writes(Option5, settings::keys::Effect, "0");
    writes(Option6, settings::keys::Effect, "1");
    writes(Option7, settings::keys::Effect, "2");

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Install4::Timer1_Timer);
    connect(List3, &QListWidget::itemClicked, this, &Install4::List3_Click);
    connect(Label6, &common::ClickLabel::clicked, this, &Install4::Label6_Click);
    connect(Label14, &common::ClickLabel::clicked, this, &Install4::Label14_Click);
    Form_Load();
    Timer1->start();
}

Install4::~Install4() = default;

QString Install4::settingsFile() const {
    return platform::files::resolve(platform::appendName(Module1::InstallFolder, kSettingsFile));
}

void Install4::Form_Load() {
    const QString file = settingsFile();
    using namespace settings::keys;
    // Defaults are written to the settings file each time the page is built, overwriting what was
    // there. UpdateTime 1 and ImageData 1 match the options checked by design.
    settings::write(UpdateTime, file, QStringLiteral("1"));
    settings::write(Tr, file, QStringLiteral("0"));
    settings::write(ImageData, file, QStringLiteral("1"));
    settings::write(PictureData, file, QStringLiteral("0"));
    settings::write(T, file, QStringLiteral("255"));
    settings::write(Fade, file, QStringLiteral("0"));
    List2->clear();
    // List2 holds the typhoon candidates but is never shown.
    List2->addItems(Presaro::typhoonCandidates());
    // The startup box starts checked only when the shortcut already exists in the startup folder.
    Check1->setChecked(platform::files::presentExact(startupFolder(), shortcutFile(QStringLiteral("Vortessa.lnk"))));
}

// One-shot, one second after the page is built or after Label6. detecting_ and the disabled Label6
// keep a second detection from starting while one is running.
void Install4::Timer1_Timer() {
    Timer1->stop();
    if (detecting_)
        return;
    detecting_ = true;
    Label6->setEnabled(false);
    Presaro::DetectionVariant variant;
    variant.beforeListPage = {QStringLiteral("接続中"), 0, false};
    variant.afterListPage = {QStringLiteral("データを処理中"), 1000, true};
    variant.afterTyphoonPages = {QStringLiteral("書き込んでいます"), 2000, false};
    variant.afterWriting = {QStringLiteral("完了しました、以下から優先表示する台風を選択してください"), 0, false};
    variant.folder = Module1::InstallFolder;
    // The detection takes the settings file's name with a leading backslash.
    variant.settingsFileName = QStringLiteral("\\") + kSettingsFile;
    // Both lists are emptied first, so a repeated detection replaces the earlier results instead
    // of adding to them.
    List1->clear();
    List3->clear();
    const Presaro::DetectionRun run =
        Presaro::runDetection(variant, *inet_, [this](const QString& status) { Label8->setText(status); });
    List1->addItems(run.detection.hits);
    List3->addItems(run.detection.lines);
    Label6->setEnabled(true);
    detecting_ = false;
}

// A null item is ignored. When the chosen number is not stored, the user is warned, but the number
// still shows in Label16.
void Install4::List3_Click(QListWidgetItem* item) {
    if (!item)
        return;
    const Presaro::ChosenTyphoon chosen = Presaro::saveChosenTyphoon(item->text(), settingsFile());
    Label16->setText(chosen.number);
    if (!chosen.stored)
        platform::messageBox(Presaro::numberNotSavedMessage(), platform::MsgIcon::Warning);
}

void Install4::Label6_Click() {
    // Restarting the one-shot timer runs the detection again after a second.
    Timer1->start();
}

void Install4::Label14_Click() {
    const QString program = platform::appendName(Module1::InstallFolder, QStringLiteral("Ombrix.exe"));
    const QString startup = platform::appendName(startupFolder(), QStringLiteral("Vortessa.lnk"));
    // The startup shortcut is created when the box is checked and removed when it is not, so the
    // box's final state decides.
    if (Check1->isChecked()) {
        QDir().mkpath(startupFolder());
        saveShortcut(startup, program);
    } else {
        platform::files::removeIgnoringCase(shortcutFile(startup));
    }
    const QString file = settingsFile();
    // Ombrix reads these at its start, so they are on disk before it is started.
    settings::write(settings::keys::BBSShow, file, Check2->isChecked() ? "1" : "0");
    settings::write(settings::keys::PictureData, file, Check6->isChecked() ? "1" : "0");
    settings::write(settings::keys::UpdateGet, file, Check4->isChecked() ? "1" : "0");
    // The program starts in the install folder as its working folder.
    if (Check5->isChecked())
        platform::startProcess(program, {}, Module1::InstallFolder);
    if (Check3->isChecked())
        platform::openUrl(platform::appendName(Module1::InstallFolder, QStringLiteral("Read.txt")));
    // With the introduction chosen, the Flash page takes over. Otherwise setup ends here.
    if (Check7->isChecked()) {
        moveTo(PageId::Flash);
    } else {
        close();
        EndSetup();
    }
}

// ---- Flash

Flash::Flash() : SetupPage(QString()) {
    Flash1 = new QFrame(this);
    // The page still has its design size here, so Timer1 sizes the frame again once the page is
    // maximised.
    Flash1->setGeometry(0, 0, width(), height());
    Label1 = entry(QStringLiteral("終了する"), 5400, 8000);
    connect(Label1, &common::ClickLabel::clicked, this, [] { EndSetup(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    Timer2 = new QTimer(this);
    Timer2->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &Flash::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Flash::Timer2_Timer);
    Timer1->start();
}

// Runs after the page is shown. It fits the frame to the page, puts the end entry 400 twips above
// the frame's bottom and starts the shrinking.
void Flash::Timer1_Timer() {
    Flash1->setGeometry(0, 0, width(), height());
    Label1->move(Label1->x(), Flash1->height() - common::twipsToPixels(400));
    Timer1->stop();
    Timer2->start();
}

void Flash::Timer2_Timer() {
    // Shrinks the frame 25 twips per tick until it is more than 1000 twips shorter than the page.
    // On a 9000-twip page it stops after 41 ticks, at 7975.
    if (height() * 15 - 1000 > Flash1->height() * 15)
        Timer2->stop();
    else
        Flash1->resize(Flash1->width(), common::twipsToPixels(Flash1->height() * 15 - 25));
}

// ---- Uninstall

Uninstall::Uninstall() : SetupPage(QStringLiteral("Uninstall")) {
    ProgressBar1 = new QProgressBar(this);
    common::placeTwips(ProgressBar1, 1800, 4200, 7455, 375);
    Label1 = text(QStringLiteral("アンインストールしています..."), 1800, 5040);
    setColour(Label1, kEntryColour);
    Label14 = entry(QStringLiteral("完了"), 4080, 7680, 15);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(15.75);
    Label14->setFont(font);
    Label14->adjustSize();
    // "Done" stays disabled until the removal has finished.
    Label14->setEnabled(false);
    connect(Label14, &common::ClickLabel::clicked, this, &Uninstall::Label14_Click);
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &Uninstall::Timer1_Timer);
    Timer1->start();
}

// Same start pattern as the copying page: one-shot, guarded by started_ and run while closing is
// refused.
void Uninstall::Timer1_Timer() {
    Timer1->stop();
    if (started_)
        return;
    started_ = true;
    // The removal gets this page as its view and the registration program from beside the
    // installer folder.
    Removal removal(*this, installerFolder() + QLatin1Char('/') + kRegisterTool);
    Removal::Outcome outcome;
    {
        // As the copying page, the page cannot be closed while it removes.
        common::BusyScope busy(this, common::WhileBusy::RefuseClose);
        outcome = removal.run();
    }
    // Without a record nothing can be removed. The user is told and setup ends, so "Done" is never
    // enabled.
    if (outcome == Removal::Outcome::NoRecord) {
        platform::messageBox(missingRecordMessage(), platform::MsgIcon::Critical);
        EndSetup();
        return;
    }
    Label1->setText(QStringLiteral("完了"));
    Label1->adjustSize();
    Label14->setEnabled(true);
}

void Uninstall::Label14_Click() {
    close();
    EndSetup();
}

void Uninstall::yield() {
    // The result is ignored because closing is refused until the removal returns.
    if (!common::yieldAlive(this))
        return; // the removal runs to its end: the page cannot be closed meanwhile
}

} // namespace Setup
