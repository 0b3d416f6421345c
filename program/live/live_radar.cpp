/*
 * Runs the live radar window, one at a time through a LoadOnce loader that creates it with the
 * entrance's check box callback. Form_Load reads Liver.dat, one comma-separated record per line:
 * name, address, last minute and interval. List1 shows the names. Picking one fills List2 with the
 * reload minutes from liveSchedule and loads that address. The minute timer reloads only when the
 * current minute is in List2 and sends the picture to the viewer chosen at load. A hidden panel
 * appends records through appendLiveRecord, and keys 1 and 2 switch topmost on and off.
 */
#include "live_radar.h"

#include "core/transfer.h"
#include "common/click_label.h"
#include "common/load_once.h"
#include "common/pictures.h"
#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/textfile.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/messagebox.h"
#include "program/imagery/form2.h"
#include "program/imagery/shw.h"
#include "program/imagery/viewer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>

namespace Ombrix {

namespace {

using common::placeTwips;

const QString kLoadError = QStringLiteral("エラーが発生しました");
const QString kLoadErrorTitle = QStringLiteral("Dide Virivデータエラー");
const QString kBadInput = QStringLiteral("正しく入力してください");

// Opened without regard to case, as the file system of the original did.
QString listPath() {
    return platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\Liver.dat")));
}

// A whole number as the file holds it: ASCII digits only, blanks around them allowed.
std::optional<int> wholeNumber(const QString& text) {
    const QString digits = text.trimmed();
    // A limit of four characters keeps the number at most 9999. Example: " 12 " gives 12, while ""
    // and "12345" give nullopt.
    if (digits.isEmpty() || digits.size() > 4)
        return std::nullopt;
    // The digits are checked one by one because toInt would also take a sign, so "-5" and "+5" are
    // refused here.
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digits.toInt();
}

QString twoDigits(int minute) {
    // Pads to two digits, so 5 becomes "05", the same form as the "mm" minute that Timer1_Timer
    // compares against.
    return QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
}

QLabel* caption(const QString& text, QWidget* parent, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->move(common::twipsToPixels(left), common::twipsToPixels(top));
    return label;
}

common::ClickLabel* link(const QString& text, QWidget* parent) {
    auto* label = new common::ClickLabel(text, parent);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: #1a4fa0; text-decoration: underline;"));
    label->adjustSize();
    return label;
}

QListWidget* minuteList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    // The rows hold plain numbers 0 to 59, and Label13_Click hands the chosen row's text on as it
    // stands.
    for (int minute = 0; minute <= 59; ++minute)
        list->addItem(QString::number(minute));
    return list;
}

// Key 1 and 2 of the main keyboard are 49 and 50; the keypad's digits have codes of their own.
int windowsKeyCode(const QKeyEvent* event) {
    const int key = event->key();
    if (key < Qt::Key_0 || key > Qt::Key_9)
        return 0;
    const int digit = key - Qt::Key_0;
    // Example: the main keyboard's 1 gives 49 and the keypad's 1 gives 97, so only the main row's
    // 1 and 2 match Form_KeyDown. A non-digit key gives 0.
    return event->modifiers().testFlag(Qt::KeypadModifier) ? 96 + digit : 48 + digit;
}

// The entrance's check box for the window that the next load makes.
std::function<bool()>& nextCheck10() {
    // load() sets this just before the loader's factory may read it. A window that already exists
    // keeps the callback it was made with.
    static std::function<bool()> check10;
    return check10;
}

common::LoadOnce<Live>& loader() {
    static common::LoadOnce<Live> once(
        [] {
            auto* window = new Live(nextCheck10());
            // Deleted when closed; closeEvent and the destructor both tell the loader it is gone.
            window->setAttribute(Qt::WA_DeleteOnClose);
            return window;
        },
        [](Live& window) { window.Form_Load(); });
    return once;
}

} // namespace

QString liveSourceName(const QString& line) {
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    // Example: "A,B,0,5" gives "A", and a line without a comma is its own name.
    return comma < 0 ? line : line.left(comma);
}

std::optional<QStringList> liveSchedule(const QString& line) {
    const QStringList fields = line.split(QLatin1Char(','));
    // Fields after the fourth are ignored.
    if (fields.size() < 4)
        return std::nullopt;
    const std::optional<int> last = wholeNumber(fields[2]);
    const std::optional<int> interval = wholeNumber(fields[3]);
    // Example: last 50 with interval 10 gives 00 10 20 30 40 50. Last 55 with interval 20 gives 00
    // 20 40, so the last minute is included only when a step lands on it.
    if (!last || *last > 59 || !interval || *interval < 1)
        return std::nullopt;
    QStringList minutes;
    for (int minute = 0; minute <= *last; minute += *interval)
        minutes << twoDigits(minute);
    return minutes;
}

std::optional<QByteArray> appendLiveRecord(const QByteArray& file, const QString& name, const QString& address,
                                           const QString& lastMinute, const QString& interval) {
    const QChar comma = QLatin1Char(',');
    // Commas are refused because the file is split on them; one in the name would shift the
    // address into the minute's field.
    if (name.isEmpty() || address.isEmpty() || name.contains(comma) || address.contains(comma))
        return std::nullopt;
    const QString record = name + comma + address + comma + lastMinute + comma + interval;
    // The record is parsed back the way the reader parses the file, so no record goes in that the
    // reader would reject.
    if (!liveSchedule(record))
        return std::nullopt;
    const std::optional<QByteArray> bytes = platform::codepage::toCp932(record);
    // A line break in either field would split the record over two lines of the file.
    if (!bytes || bytes->contains('\r') || bytes->contains('\n'))
        return std::nullopt;
    QByteArray result = file;
    // Example: a file ending in "…,5" without a break gets CR LF first, or the new record would
    // join that line. An empty file gets no leading break.
    if (!result.isEmpty() && !result.endsWith('\n') && !result.endsWith('\r'))
        result += "\r\n";
    return result + *bytes + "\r\n";
}

Live::Live(std::function<bool()> check10, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      check10_(std::move(check10)) {
    setObjectName(QStringLiteral("Live"));
    setWindowTitle(QStringLiteral("ライブレーダ"));
    setFixedSize(common::twipsToPixels(kWidth), common::twipsToPixels(kHeight));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The menu is there but never shown.
    auto* menu = new QMenu(QStringLiteral("バージョン"), this);
    ver = menu->menuAction();
    ver->setVisible(false);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    placeTwips(List1, 120, 120, 2415, 3135);
    // Only a pick selects: the focus alone makes a row current (Qt does so for the first row
    // when the list gets the focus), and that is no choice of a source.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!List1->selectedItems().isEmpty())
            List1_Click();
    });

    List2 = new QComboBox(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setEditable(false);
    placeTwips(List2, 120, 3375, 2415, 315);

    Label1 = new QLabel(QStringLiteral("情報"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 120, 3810, 2415, 255);

    caption(QStringLiteral("カスタマイズ"), this, 120, 4320);
    Label7 = link(QStringLiteral("ライブレーダ情報の追加"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->move(common::twipsToPixels(240), common::twipsToPixels(4620));
    connect(Label7, &common::ClickLabel::clicked, this, &Live::Label7_Click);

    Image1 = new common::ClickLabel(QString(), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    placeTwips(Image1, 2655, 120, 6015, 4815);
    connect(Image1, &common::ClickLabel::clicked, this, &Live::Image1_Click);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setAutoFillBackground(true);
    // The panel lies exactly over Image1, so while it is shown it covers the picture until Label7
    // or Form_Click hides it.
    placeTwips(Frame1, 2655, 120, 6015, 4815);
    caption(QStringLiteral("名前"), Frame1, 240, 240);
    Text1 = new QLineEdit(Frame1);
    placeTwips(Text1, 240, 480, 5535, 315);
    caption(QStringLiteral("取得元URL"), Frame1, 240, 960);
    Text2 = new QLineEdit(Frame1);
    placeTwips(Text2, 240, 1200, 5535, 315);
    caption(QStringLiteral("最大更新時間"), Frame1, 240, 1680);
    List3 = minuteList(Frame1);
    placeTwips(List3, 240, 1920, 1815, 1935);
    caption(QStringLiteral("更新間隔"), Frame1, 2295, 1680);
    List4 = minuteList(Frame1);
    placeTwips(List4, 2295, 1920, 1815, 1935);
    Label13 = link(QStringLiteral("追加"), Frame1);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->move(common::twipsToPixels(4440), common::twipsToPixels(1920));
    connect(Label13, &common::ClickLabel::clicked, this, &Live::Label13_Click);
    Label14 = new QLabel(QStringLiteral("エラー情報"), Frame1);
    Label14->setObjectName(QStringLiteral("Label14"));
    placeTwips(Label14, 240, 4080, 5535, 255);
    Frame1->hide();

    Timer1.setInterval(60000);
    common::connectTick(&Timer1, this, &Live::Timer1_Timer);

    // The window sees key presses before its controls do.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

Live::~Live() {
    loader().forget(this);
}

Live* Live::loaded() {
    return loader().loaded();
}

Live* Live::load(std::function<bool()> check10) {
    // Stored before loader().load(), so that a window made by this call gets this callback.
    nextCheck10() = std::move(check10);
    return loader().load();
}

void Live::Form_Load() {
    Timer1.start();
    // Taken once at load: a later change of the check box or the setting does not reach a loaded
    // window.
    viewer_ = check10_ ? (check10_() ? 1 : 0) : (settings::isOn(settings::keys::Tr) ? 1 : 0);
    const std::optional<QStringList> lines = common::textfile::readLines(listPath());
    // A missing or unreadable list stops the load after the message. List1 stays empty and the
    // window is not set topmost. The timer already runs but finds no minute in List2.
    if (!lines) {
        platform::messageBox(kLoadError, platform::MsgIcon::Warning, kLoadErrorTitle);
        return;
    }
    for (const QString& line : *lines) {
        // Empty lines carry no source; older additions could leave them.
        if (line.isEmpty())
            continue;
        // lines_ and List1 are filled together with the same lines, so a List1 row is also the
        // index of its record in lines_.
        lines_ << line;
        List1->addItem(liveSourceName(line));
    }
    common::SetTopMost(this, true);
}

void Live::List1_Click() {
    const QList<QListWidgetItem*> chosen = List1->selectedItems();
    // Falls back to the current row when nothing is selected, for example when List1_Click is
    // called directly.
    const int row = chosen.isEmpty() ? List1->currentRow() : List1->row(chosen.first());
    if (row < 0 || row >= lines_.size())
        return;
    const QString& line = lines_[row];
    // Emptied before parsing: after a bad record List2 stays empty and address_ is cleared, so the
    // timer reloads nothing.
    List2->clear();
    const std::optional<QStringList> minutes = liveSchedule(line);
    if (!minutes) {
        address_.clear();
        platform::messageBox(kLoadError, platform::MsgIcon::Warning, kLoadErrorTitle);
        return;
    }
    List2->addItems(*minutes);
    // The second field is taken: for "A,B,0,5" the address is "B".
    address_ = line.section(QLatin1Char(','), 1, 1);
    const QImage picture = common::LoadPictureUrl(address_, this);
    if (common::cancelRequested(this))
        return;
    setPicture(picture);
    // A pick always goes to the plain picture window, whatever viewer_ holds; only the timer's
    // reloads follow viewer_.
    form2()->Picture1->setPicture(picture_);
}

void Live::Timer1_Timer() {
    // The current minute with two digits, for example "05", in the same form as the schedule
    // entries.
    const QString minute = platform::clock().now().toString(QStringLiteral("mm"));
    for (int i = 0; i < List2->count(); ++i) {
        // The entries are all different, since the interval is at least 1, so at most one matches,
        // though the loop keeps going to the end.
        if (List2->itemText(i) != minute)
            continue;
        Label1->setText(QStringLiteral("更新しています・・・"));
        const QImage picture = common::LoadPictureUrl(address_, this);
        if (common::cancelRequested(this))
            return;
        setPicture(picture);
        if (viewer_ == 1) {
            // An open translucent window follows; none is opened for a reload.
            if (Shw* window = LoadedShw())
                window->setPicture(picture_);
        } else {
            form2()->Picture1->setPicture(picture_);
        }
        Label1->setText(QStringLiteral("更新完了 ") + List2->itemText(i) + QStringLiteral("分"));
        // Marks the reloaded minute in the drop-down.
        List2->setCurrentIndex(i);
    }
}

void Live::Image1_Click() {
    // Shows the last loaded picture, in the translucent window when viewer_ is 1.
    ShowPictureInViewer(viewerFor(viewer_ == 1, Viewer::CurrentShw), picture_);
}

void Live::Form_KeyDown(int keyCode) {
    // Key 1 puts the window on top and key 2 takes it off; any other code, 0 included, does
    // nothing.
    if (keyCode == 49)
        common::SetTopMost(this, true);
    else if (keyCode == 50)
        common::SetTopMost(this, false);
}

void Live::Label7_Click() {
    // Shows the panel when hidden and hides it when shown.
    Frame1->setVisible(Frame1->isHidden());
}

void Live::Form_Click() {
    Frame1->hide();
}

void Live::Label13_Click() {
    const QString path = listPath();
    QByteArray file;
    // A file that does not exist yet starts empty. One that exists but cannot be read stops the
    // addition, so the file is never rewritten from partial bytes.
    if (QFileInfo::exists(path)) {
        const std::optional<QByteArray> bytes = common::textfile::readBytes(path);
        if (!bytes) {
            Label14->setText(kLoadError);
            return;
        }
        file = *bytes;
    }
    // With no chosen row the text is empty, and appendLiveRecord refuses it.
    const QString minute = List3->currentItem() ? List3->currentItem()->text() : QString();
    const QString interval = List4->currentItem() ? List4->currentItem()->text() : QString();
    const std::optional<QByteArray> written = appendLiveRecord(file, Text1->text(), Text2->text(), minute, interval);
    if (!written) {
        Label14->setText(kBadInput);
        return;
    }
    // Writes the whole file again: the old bytes plus the new record.
    if (!common::textfile::writeBytes(path, *written)) {
        Label14->setText(kLoadError);
        return;
    }
    // The record is in the file now but not in List1 or lines_; those are only filled when a
    // window loads.
    Label14->setText(QStringLiteral("正しく書き込まれました"));
}

void Live::setPicture(const QImage& picture) {
    picture_ = picture;
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void Live::keyPressEvent(QKeyEvent* event) {
    // A key that a control passed on was seen on its way in.
    QWidget* focus = focusWidget();
    // Keys from a child already reached Form_KeyDown through eventFilter, so only presses with no
    // focused child are handled here.
    if (!focus || focus == this)
        Form_KeyDown(windowsKeyCode(event));
    QWidget::keyPressEvent(event);
}

void Live::mousePressEvent(QMouseEvent* event) {
    // A press that a control passed on (a caption, a link of the panel) is not a click on the
    // window's background.
    if (!childAt(event->position().toPoint()))
        Form_Click();
    QWidget::mousePressEvent(event);
}

void Live::closeEvent(QCloseEvent* event) {
    Timer1.stop();
    // Tells the loader the window is gone, so the next load makes a new one.
    loader().forget(this);
    QWidget::closeEvent(event);
}

bool Live::eventFilter(QObject* watched, QEvent* event) {
    // Every key press in a child reaches Form_KeyDown first; the base filter's result is returned,
    // so the child still gets the key.
    if (event->type() == QEvent::KeyPress && watched != this) {
        Form_KeyDown(windowsKeyCode(static_cast<QKeyEvent*>(event)));
    }
    return QWidget::eventFilter(watched, event);
}

void ShowLiveWindow(std::function<bool()> check10) {
    Live* window = Live::load(std::move(check10));
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Ombrix
