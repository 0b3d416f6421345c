/*
 * Builds the new-style ticker window and drives it with seven timers and a set of clickable
 * labels. The constructor lays out the labels in twips, creates the timers unstarted, and wires
 * each click and tick to its handler. Form_Load then applies the outline, theme picture and stored
 * place, and starts six of the timers, leaving Timer7 to the title menu. Every download goes
 * through fetch(), which the refresh label, the hourly check and the first fetch share, with
 * fetching_ keeping one at a time. Hidden labels carry state between timers (Label5 the connection
 * flag, Label6 the clock text), and closing stops every timer and gives a borrowed window title
 * back.
 */
#include "ticklume.h"

#include "board_logic.h"
#include "instances.h"
#include "common/wait.h"
#include "common/pictures.h"
#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "core/clock.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/messagebox.h"
#include "ui_parts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>

namespace BBS {

namespace {

// Used as the window title and as the caption of the message boxes this board shows.
const QString kBoardTitle = QStringLiteral("電光掲示板");

// Creates a click label with the 12-point board font at (left, top) in twips. makeAutoSizeLabel
// sizes it to its text, so no width or height is passed.
ClickLabel* menuLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new ClickLabel(parent, text);
    makeAutoSizeLabel(label, boardFont(12));
    common::placeTwips(label, left, top);
    return label;
}

// Only creates the timer and sets its interval in milliseconds. Starting it is left to Form_Load
// and the menu handlers.
QTimer* makeTimer(QObject* parent, int interval) {
    auto* timer = new QTimer(parent);
    timer->setInterval(interval);
    return timer;
}

} // namespace

// The window is frameless, so dragging goes through Image1_MouseDown and the outline through
// ApplyRoundedRegion. Its fixed size is 8175 by 810 twips.
Ticklume::Ticklume(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Ticklume"));
    setWindowTitle(kBoardTitle);
    setFixedSize(common::twipsToPixels(8175), common::twipsToPixels(810));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    // Image1 is created first, so every label made after it stacks above it. The picture is placed
    // 820 twips tall, 10 more than the window, so it covers the whole strip.
    Image1 = new ClickLabel(this);
    Image1->setPixmap(pictures::boardBackground());
    Image1->setScaledContents(true);
    common::placeTwips(Image1, 0, 0, 8175, 820);

    Label10 = menuLabel(this, QStringLiteral("メニュー"), 240, 0);
    Label4 = menuLabel(this, QStringLiteral("更新"), 1320, 0);
    Label2 = menuLabel(this, QStringLiteral("閉じる"), 2040, 0);
    Label3 = menuLabel(this, QStringLiteral("各地の天気を表示"), 2880, 0);
    Label13 = menuLabel(this, QStringLiteral("設定"), 5160, 0);
    Label8 = new ClickLabel(this, QStringLiteral("×"));
    // vbColor reads the low byte as red, so 0xFF8080 gives red 0x80, green 0x80 and blue 0xFF.
    makeAutoSizeLabel(Label8, boardFont(15.75), vbColor(0xFF8080));
    common::placeTwips(Label8, 7680, 0);

    Label1 = new ClickLabel(this, QStringLiteral("台風を調査中・・・"));
    makeAutoSizeLabel(Label1, boardFont(20.25), vbColor(0x00FF00));
    // Placed at label1Left_, which starts at 240, because Timer1 moves the ticker on from that
    // field.
    common::placeTwips(Label1, label1Left_, 360);

    Label7 = menuLabel(this, QStringLiteral("ウィンドウに台風情報を表示"), 240, 240);
    Label9 = menuLabel(this, QStringLiteral("停止"), 240, 480);
    // The two menu items get an opaque fill and are raised above the siblings made so far, the
    // ticker Label1 among them, so they cover the line while Label10 shows them.
    for (QLabel* item : {static_cast<QLabel*>(Label7), static_cast<QLabel*>(Label9)}) {
        QPalette ip = item->palette();
        ip.setColor(QPalette::Window, vbColor(0xFFC0C0));
        item->setPalette(ip);
        item->setAutoFillBackground(true);
        item->raise();
    }

    Label11 = new QLabel(QStringLiteral("Label11"), this);
    Label12 = new QLabel(this);
    Label6 = new QLabel(QStringLiteral("Label6"), this);
    // These labels only hold text between steps and are never shown. Plain text format keeps
    // markup in a fetched line from being interpreted.
    for (QLabel* hidden : {Label11, Label12, Label6}) {
        hidden->setTextFormat(Qt::PlainText);
        hidden->hide();
    }
    // The connection flag starts at "0", and checkConnection gets its previous value on every
    // check. Its place 1440 twips down lies below the 810-twip window.
    Label5 = new QLabel(QStringLiteral("0"), this);
    common::placeTwips(Label5, 7200, 1440);
    Text1 = new QLineEdit(QStringLiteral("\""), this);
    Text1->hide();
    Inet1 = new common::Inet(this);

    // Intervals in milliseconds: 25 for each scroll step, one minute for the connection check, one
    // second for the clock, half a second for the hourly check, five seconds for the first-fetch
    // retry, 10 for saving the place, and one second for the title ticker.
    Timer1 = makeTimer(this, 25);
    Timer2 = makeTimer(this, 60000);
    Timer3 = makeTimer(this, 1000);
    Timer4 = makeTimer(this, 500);
    Timer5 = makeTimer(this, 5000);
    Timer6 = makeTimer(this, 10);
    Timer7 = makeTimer(this, 1000);

    connect(Image1, &ClickLabel::pressed, this, &Ticklume::Image1_MouseDown);
    connect(Label1, &ClickLabel::clicked, this, &Ticklume::Label1_Click);
    connect(Label10, &ClickLabel::clicked, this, &Ticklume::Label10_Click);
    connect(Label10, &ClickLabel::doubleClicked, this, &Ticklume::Label10_DblClick);
    connect(Label4, &ClickLabel::clicked, this, &Ticklume::Label4_Click);
    connect(Label3, &ClickLabel::clicked, this, &Ticklume::Label3_Click);
    connect(Label13, &ClickLabel::clicked, this, &Ticklume::Label13_Click);
    connect(Label7, &ClickLabel::clicked, this, &Ticklume::Label7_Click);
    connect(Label9, &ClickLabel::clicked, this, &Ticklume::Label9_Click);
    connect(Label2, &ClickLabel::clicked, this, &Ticklume::Label2_Click);
    connect(Label8, &ClickLabel::clicked, this, &Ticklume::Label8_Click);
    common::connectTick(Timer1, this, &Ticklume::Timer1_Timer);
    common::connectTick(Timer2, this, &Ticklume::Timer2_Timer);
    common::connectTick(Timer3, this, &Ticklume::Timer3_Timer);
    common::connectTick(Timer4, this, &Ticklume::Timer4_Timer);
    common::connectTick(Timer5, this, &Ticklume::Timer5_Timer);
    common::connectTick(Timer6, this, &Ticklume::Timer6_Timer);
    common::connectTick(Timer7, this, &Ticklume::Timer7_Timer);
    // A title the board changed goes back when the host ends with the board open.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { titleTicker_.restore(); });
}

Ticklume::~Ticklume() = default;

void Ticklume::Form_Load() {
    common::ApplyRoundedRegion(this);
    common::SetTopMost(this, true);

    const QString background = themeBackgroundPath();
    if (!background.isEmpty()) {
        // The skin setting is copied into Label12 only when a theme picture path exists.
        Label12->setText(settings::read(settings::keys::Skin));
        // Without a usable theme picture the board keeps its own background.
        const QImage picture = common::LoadPictureUrl(background);
        if (!picture.isNull())
            Image1->setPixmap(QPixmap::fromImage(picture));
    }

    hideMenu();
    move(placeFromStored(readStoredPosition(), pos()));

    // Timer7 is left out: the title ticker starts only when the menu item Label7 is clicked.
    for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4, Timer5, Timer6})
        timer->start();
}

QString Ticklume::tickerText() const {
    return Label1->text();
}

// Sets the field and the widget together. Timer1 computes the next position from label1Left_, not
// from Label1->x(), so the twips value is the one that counts.
void Ticklume::setTickerLeft(int twips) {
    label1Left_ = twips;
    Label1->move(common::twipsToPixels(twips), Label1->y());
}

void Ticklume::setTickerText(const QString& text) {
    Label1->setText(text);
    // adjustSize lets the label grow to the full text, so Timer1 sees the real width. Every
    // change, including the waiting sign and a restored line, is announced through
    // tickerTextChanged.
    Label1->adjustSize();
    emit tickerTextChanged(text);
}

void Ticklume::hideMenu() {
    Label7->hide();
    Label9->hide();
}

Ticklume::Fetch Ticklume::fetch(TickerList list) {
    // One try at a time: a timer that fires while a failure message is open waits its turn.
    if (fetching_)
        return Fetch::Busy;
    fetching_ = true;
    // The download waits on the message loop: a close meanwhile waits for it, and then nothing
    // is shown or said.
    common::BusyScope busy(this);
    QString line;
    bool ok = true;
    const QString n = settings::typhoonNumber();
    // With no stored number, the list runs over a fixed not-found message instead of a page. No
    // download happens, ok stays true, and the call returns Done.
    if (n.isEmpty()) {
        line = StripTyphoonPageTicker(QStringLiteral("台風が見つかりません"), n, list);
    } else {
        const FetchOutcome outcome = fetchTickerLine(*Inet1, n, list);
        ok = outcome.ok;
        line = outcome.line;
        if (!busy.alive()) {
            fetching_ = false;
            return Fetch::Failed;
        }
    }
    // On success both the working label and the ticker get the line. On failure the ticker keeps
    // its text and a message box is shown while fetching_ is still set.
    if (ok) {
        Label11->setText(line);
        setTickerText(line);
    } else {
        platform::messageBox(QStringLiteral("繋がらん"), platform::MsgIcon::None, kBoardTitle);
    }
    fetching_ = false;
    return ok ? Fetch::Done : Fetch::Failed;
}

void Ticklume::Image1_MouseDown(Qt::MouseButton button) {
    hideMenu();
    if (button == Qt::LeftButton)
        common::StartWindowDrag(this);
}

void Ticklume::Label1_Click() {
    hideMenu();
}

void Ticklume::Label10_Click() {
    Label7->show();
    Label9->show();
}

void Ticklume::Label10_DblClick() {
    hideMenu();
}

void Ticklume::Label4_Click() {
    // This returns before the waiting sign appears, so a click during another fetch leaves the
    // line alone.
    if (fetching_)
        return;
    // Saved before the waiting sign replaces it, because a Failed fetch puts this text back.
    const QString before = Label1->text();
    setTickerText(QStringLiteral("お待ち！"));
    hideMenu();
    // A failed fetch leaves the line that was there, not the waiting sign.
    if (fetch(TickerList::Canonical) == Fetch::Failed)
        setTickerText(before);
}

void Ticklume::Label3_Click() {
    if (!platform::files::presentExact(platform::programFolder(), QStringLiteral("weather.txt"))) {
        platform::messageBox(QStringLiteral("データがありません"), platform::MsgIcon::Warning,
                             QStringLiteral("取得エラー"));
        return;
    }
    // A file without any line leaves the ticker as it is.
    if (const auto line = readForecastLine(platform::inProgramFolder(QStringLiteral("\\weather.txt"))))
        setTickerText(*line);
}

void Ticklume::Label13_Click() {
    showSetting();
}

void Ticklume::Label7_Click() {
    Timer7->start();
    hideMenu();
}

// Stopping leaves the last text in the carrying window's title. That window gets its own title
// back only in closeEvent or when the host quits.
void Ticklume::Label9_Click() {
    Timer7->stop();
    hideMenu();
}

// The window closes first, then "0" is stored under BBSShow. A failed write is reported after the
// board is already gone.
void Ticklume::unloadAndRememberClosed() {
    close();
    // Closing is the user's choice not to start the board again; a refused write loses it.
    if (!settings::write(settings::keys::BBSShow, QStringLiteral("0")))
        platform::messageBox(QString::fromUtf16(kNotSavedMessage), platform::MsgIcon::Warning, kBoardTitle);
}

void Ticklume::Label2_Click() {
    hideMenu();
    unloadAndRememberClosed();
}

void Ticklume::Label8_Click() {
    unloadAndRememberClosed();
}

void Ticklume::Timer1_Timer() {
    // All four arguments are in twips; the two widths are converted from pixels so they match
    // label1Left_.
    setTickerLeft(nextScrollLeft(label1Left_, common::pixelsToTwips(Label1->width()), common::pixelsToTwips(width()),
                                 kTicklumeScroll));
}

void Ticklume::Timer2_Timer() {
    Label5->setText(checkConnection(Label5->text()));
}

void Ticklume::Timer3_Timer() {
    Label6->setText(clockText(platform::clock().now()));
}

void Ticklume::Timer4_Timer() {
    // Compares against the text Timer3 last wrote, so the hourly refresh follows the clock label
    // rather than reading the time itself.
    if (Label6->text() != QLatin1String(kHourlyRefreshClock))
        return;
    Label5->setText(checkConnection(Label5->text()));
    if (Label5->text() == QLatin1String("1"))
        fetch(TickerList::T4);
}

void Ticklume::Timer5_Timer() {
    if (fetching_)
        return;
    if (!common::yieldAlive(this))
        return; // closed meanwhile: nothing is fetched
    Label5->setText(checkConnection(Label5->text()));
    // When the flag is not "1", the timer stops without fetching, and the first line is then left
    // to the refresh label and the hourly check.
    if (Label5->text() == QLatin1String("1")) {
        // A failed first fetch is tried again at the next tick.
        if (fetch(TickerList::T5) != Fetch::Done)
            return;
        common::SetTopMost(this, true);
    }
    Timer5->stop();
}

void Ticklume::Timer6_Timer() {
    // Stores the window's place in twips every 10 ms, so a drag is recorded without a move
    // handler.
    position_.store(QPoint(common::pixelsToTwips(x()), common::pixelsToTwips(y())));
}

void Ticklume::Timer7_Timer() {
    titleTicker_.tick(Label1->text());
}

void Ticklume::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Reapplies the rounded outline each time the size changes.
    common::ApplyRoundedRegion(this);
}

void Ticklume::closeEvent(QCloseEvent* event) {
    // Timer7 stops before restore(), so no later tick can write the ticker text into a title
    // again.
    for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7})
        timer->stop();
    titleTicker_.restore();
    QWidget::closeEvent(event);
}

} // namespace BBS
