/*
 * Builds the classic board, laid out in twips. It has a coloured title strip, three clickable
 * title labels and a ticker label moved by a 10 ms timer. A hidden text box and an Inet used for
 * fetching complete it. Form_Load cleans the stored typhoon number, fetches with list C1, sets the
 * window topmost, places it and only then starts scrolling. "更新" refetches with C2. label1Left_ is
 * the scroll state in twips; the label's pixel position is always derived from it.
 */
#include "form1.h"

#include "core/settings.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "common/wait.h"
#include "instances.h"
#include "platform/messagebox.h"
#include "ui_parts.h"

#include <QLineEdit>
#include <QTimer>

namespace BBS {

namespace {
// Each title label is a 615 × 255 twip box on the top edge; only its left varies.
ClickLabel* titleLabel(QWidget* parent, const QString& text, int left) {
    auto* label = new ClickLabel(parent, text);
    makeAutoSizeLabel(label, boardFont(12));
    // From the top, as the design's labels draw: centred in a box of fixed height, the raised
    // text would lose its tops at the window's edge.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    common::placeTwips(label, left, 0, 615, 255);
    return label;
}
} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(common::twipsToPixels(8130), common::twipsToPixels(675));
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    setAutoFillBackground(true);

    Label3 = new ClickLabel(this);
    common::placeTwips(Label3, 0, 0, 8175, 255);
    QPalette tp = Label3->palette();
    tp.setColor(QPalette::Window, vbColor(0xFF8080));
    Label3->setPalette(tp);
    Label3->setAutoFillBackground(true);
    Label2 = titleLabel(this, QStringLiteral("終了"), 120);
    Label4 = titleLabel(this, QStringLiteral("更新"), 840);
    Label5 = titleLabel(this, QStringLiteral("設定"), 1560);

    Label1 = new ClickLabel(this, QStringLiteral("Label1"));
    makeAutoSizeLabel(Label1, boardFont(20.25));
    // Placed at label1Left_ (120 at start), so the scroll state and the drawn position agree
    // before the first tick.
    common::placeTwips(Label1, label1Left_, 240);

    Text1 = new QLineEdit(QStringLiteral("\""), this);
    Text1->hide();
    Inet1 = new common::Inet(this);
    Timer1 = new QTimer(this);
    // Each 10 ms tick moves the ticker kClassicScroll.step twips.
    Timer1->setInterval(10);

    connect(Label2, &ClickLabel::clicked, this, &Form1::Label2_Click);
    connect(Label3, &ClickLabel::pressed, this, &Form1::Label3_MouseDown);
    connect(Label4, &ClickLabel::clicked, this, &Form1::Label4_Click);
    connect(Label5, &ClickLabel::clicked, this, &Form1::Label5_Click);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

void Form1::Form_Load() {
    n_ = cleanClassicNumber(settings::typhoonNumber());
    fetch(TickerList::C1);
    common::SetTopMost(this, true);
    // pos() is the fallback, so with no usable stored Left the window stays where it was shown.
    move(placeFromStored(readStoredPosition(), pos()));
    Timer1->start();
}

QString Form1::tickerText() const {
    return Label1->text();
}

void Form1::setTickerLeft(int twips) {
    // The position is kept in twips and the pixel x is recomputed from it each time, so steps
    // smaller than a pixel still add up.
    label1Left_ = twips;
    Label1->move(common::twipsToPixels(twips), Label1->y());
}

void Form1::setTickerText(const QString& text) {
    Label1->setText(text);
    // adjustSize makes the width follow the new text; Timer1_Timer reads that width as the label
    // width for the restart threshold.
    Label1->adjustSize();
    emit tickerTextChanged(text);
}

void Form1::fetch(TickerList list) {
    // A second fetch requested while one is waiting, such as a click on "更新", returns at once.
    if (fetching_)
        return;
    fetching_ = true;
    const FetchOutcome outcome = fetchTickerLine(*Inet1, n_, list);
    // When a cancel was requested during the wait, the result is dropped and the label is left
    // alone.
    if (common::cancelRequested(this))
        return;
    // A failure leaves the board open with the text it had.
    if (outcome.ok)
        setTickerText(outcome.line);
    else
        platform::messageBox(QStringLiteral("繋がらん"), platform::MsgIcon::None, QStringLiteral("電光掲示板"));
    fetching_ = false;
}

void Form1::Label2_Click() {
    close();
}

void Form1::Label3_MouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        common::StartWindowDrag(this);
}

void Form1::Label4_Click() {
    fetch(TickerList::C2);
}

void Form1::Label5_Click() {
    showSetting();
}

void Form1::Timer1_Timer() {
    // Both widths are converted to twips, so nextScrollLeft works in one unit with label1Left_ and
    // the step.
    setTickerLeft(nextScrollLeft(label1Left_, common::pixelsToTwips(Label1->width()), common::pixelsToTwips(width()),
                                 kClassicScroll));
}

} // namespace BBS
