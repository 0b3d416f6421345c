/*
 * Builds the frameless typhoon window, fills it once from the network behind a white cover with a
 * progress bar, and handles its link labels. The constructor starts Timer2, whose single tick
 * downloads the page text and then the course picture, checks after each wait whether the window
 * was closed, hides the cover and starts Timer1. Timer1's single tick enlarges the window so the
 * picture fits beside the text. Presses on the free area and the cover drag the window; presses on
 * the link labels are swallowed, and their releases act as clicks that save, print the text or
 * picture through the printer source, or close.
 */
#include "typhoon.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>

#include "common/load_once.h"
#include "common/pictures.h"
#include "core/settings_keys.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "platform/messagebox.h"
#include "typhoon_page.h"

namespace Ombrix {
namespace {

using common::twipsToPixels;

// One holder for the whole program, built on the first call and kept in this static.
common::LoadOnce<Typhoon>& typhoonWindow() {
    static common::LoadOnce<Typhoon> once(common::deletedOnClose<Typhoon>());
    return once;
}

QLabel* plainLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Link look and pointing cursor only; the click comes from eventFilter, which the constructor
// installs on four of these labels.
QLabel* buttonLabel(QWidget* parent, const QString& text, const QString& name) {
    QLabel* label = plainLabel(parent, text, name);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("QLabel { color: #1f4e8c; text-decoration: underline; }"));
    return label;
}

// The swirl on the loading cover, drawn here so the window needs no picture file.
QPixmap coverPicture() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x3d, 0x78, 0xc2), 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawArc(QRectF(8 + i * 8, 8 + i * 8, 48 - i * 16, 48 - i * 16), (90 + i * 120) * 16, 200 * 16);
    p.setBrush(QColor(0x0b, 0x2a, 0x55));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(32, 32), 4, 4);
    return pixmap;
}

constexpr int kTextLeft = 3000, kTextTop = 1080, kTextWidth = 5175, kTextHeight = 6615;
constexpr int kPictureLeft = 8160, kPictureTop = 1080;

} // namespace

Typhoon::Typhoon(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Typhoon"));
    setWindowTitle(QStringLiteral("台風情報"));
    common::fillWhite(this);
    resize(twipsToPixels(11040), twipsToPixels(10125));

    header_ = plainLabel(this, QStringLiteral("台風情報"), QStringLiteral("Header"));
    QLabel* header = header_;
    header->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-size: 16pt; font-style: italic; padding-left: 12px;"
                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0b2a55, stop:1 #3d78c2); }"));
    common::placeTwips(header, 0, 0, 11040, 810);
    // Once the cover is gone, a press on the header reaches the window itself and drags it.
    header->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label2 = buttonLabel(this, QStringLiteral("Save As..."), QStringLiteral("Label2"));
    common::placeTwips(Label2, 240, 1200, 2520, 300);
    // A caption over the two print links: it gets no event filter, so a click on it does nothing.
    Label3 = plainLabel(this, QStringLiteral("Print out..."), QStringLiteral("Label3"));
    common::placeTwips(Label3, 240, 1800, 2520, 300);
    Label4 = buttonLabel(this, QStringLiteral("勢力情報"), QStringLiteral("Label4"));
    common::placeTwips(Label4, 480, 2160, 2280, 300);
    Label5 = buttonLabel(this, QStringLiteral("進路情報"), QStringLiteral("Label5"));
    common::placeTwips(Label5, 480, 2520, 2280, 300);
    Label7 = buttonLabel(this, QStringLiteral("閉じる"), QStringLiteral("Label7"));
    common::placeTwips(Label7, 240, 3240, 2520, 300);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    common::placeTwips(Text1, kTextLeft, kTextTop, kTextWidth, kTextHeight);

    Picture1 = plainLabel(this, QString(), QStringLiteral("Picture1"));
    Picture1->move(twipsToPixels(kPictureLeft), twipsToPixels(kPictureTop));
    // Zero size until Timer2 sets the course picture.
    Picture1->resize(0, 0);

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    common::fillWhite(Picture2);
    // The cover spans the whole window; resizeEvent keeps it so, and Timer2 hides it when loading
    // ends.
    Picture2->setGeometry(rect());
    Picture2->installEventFilter(this);
    Image63 = plainLabel(Picture2, QString(), QStringLiteral("Image63"));
    Image63->setPixmap(coverPicture());
    Image63->setGeometry(twipsToPixels(5040), twipsToPixels(3600), 64, 64);
    Label6 = plainLabel(Picture2, QStringLiteral("Please wait..."), QStringLiteral("Label6"));
    Label6->setAlignment(Qt::AlignCenter);
    common::placeTwips(Label6, 3000, 4800, 5040, 300);
    Label8 = plainLabel(Picture2, QStringLiteral("初期化中・・・"), QStringLiteral("Label8"));
    Label8->setAlignment(Qt::AlignCenter);
    common::placeTwips(Label8, 3000, 5160, 5040, 300);
    ProgressBar1 = new QProgressBar(Picture2);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    common::placeTwips(ProgressBar1, 3000, 5580, 5040, 240);

    for (QLabel* button : {Label2, Label4, Label5, Label7})
        button->installEventFilter(this);

    Inet1 = new common::Inet(this);
    Inet1->setObjectName(QStringLiteral("Inet1"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    common::connectTick(Timer1, this, &Typhoon::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(10);
    common::connectTick(Timer2, this, &Typhoon::Timer2_Timer);
    // The load runs from the first tick, once the event loop is running, not inside the
    // constructor.
    Timer2->start();
}

Typhoon::~Typhoon() = default;

Typhoon* Typhoon::loaded() {
    return typhoonWindow().loaded();
}

Typhoon* Typhoon::load() {
    return typhoonWindow().load();
}

Typhoon* Typhoon::showWindow() {
    Typhoon* typhoon = load();
    typhoon->show();
    typhoon->raise();
    typhoon->activateWindow();
    return typhoon;
}

void Typhoon::setPrinterSource(PrinterSource source) {
    printerSource_ = std::move(source);
}

QString Typhoon::text() const {
    return Text1->toPlainText();
}

QImage Typhoon::picture() const {
    return picture_;
}

void Typhoon::setProgress(const QString& status, int value) {
    Label8->setText(status);
    ProgressBar1->setValue(value);
    // The load holds the thread; paint the cover now so the user sees each stage.
    Picture2->repaint();
}

void Typhoon::Timer2_Timer() {
    // Stopped first, so the load runs once.
    Timer2->stop();
    const QString n = CleanTyphoonNumber(settings::read(settings::keys::Number));

    Text1->clear();
    setProgress(QStringLiteral("勢力情報を受信中・・・"), 35);
    const QString url = typhoonPageUrl(n);
    // With an empty address no request is made, and the default-made result takes the fetch's
    // place below.
    const common::TransferResult page = url.isEmpty() ? common::TransferResult{} : Inet1->fetch(url);
    if (common::cancelRequested(this))
        return; // closed while it loaded: it goes once the wait has left

    setProgress(QStringLiteral("データを処理中・・・"), 70);
    QString shown = page.ok ? StripTyphoonPageText(platform::codepage::fromCp932(page.body), n)
                            : QStringLiteral("エラーが発生しました");
    // CR LF pairs become LF for the text box.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(shown);

    setProgress(QStringLiteral("進路予報を受信中・・・"), 100);
    picture_ = common::LoadPictureUrl(typhoonCourseImageUrl(), this);
    if (common::cancelRequested(this))
        return;
    Picture1->setPixmap(QPixmap::fromImage(picture_));
    Picture1->resize(picture_.size());

    // Timer1 fits the window to the picture a second later, after the cover is gone.
    Timer1->start();
    Picture2->hide();
}

void Typhoon::Timer1_Timer() {
    Timer1->stop();
    // Without a course image the window keeps its first size, so the text stays in view.
    if (picture_.isNull())
        return;
    // A picture shorter than the text box must not cut the text box off.
    const int bottom = std::max(Picture1->geometry().bottom() + 1, Text1->geometry().bottom() + 1);
    // Width: the text box's right edge (3000 + 5175 = 8175 twips) plus the picture's width and a
    // 200-twip margin. Height: the greater bottom plus 800 twips, e.g. the text box's 1080 + 6615
    // = 7695 twips when the picture is shorter.
    resize(twipsToPixels(kTextLeft + kTextWidth) + Picture1->width() + twipsToPixels(200), bottom + twipsToPixels(800));
}

void Typhoon::resizeEvent(QResizeEvent* event) {
    // The header follows the window's width, and the cover keeps covering the whole window while
    // shown.
    header_->resize(width(), header_->height());
    Picture2->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void Typhoon::Label2_Click() {
    // Saving reports nothing: a file that cannot be written is skipped, as every step here.
    saveTyphoonText(Text1->toPlainText(), platform::clock().now());
}

void Typhoon::Label4_Click() {
    const QString text = Text1->toPlainText();
    // Capturing by reference holds because print runs the job before it returns.
    print([&text](QPrinter& printer) { return printText(printer, text); });
}

void Typhoon::Label5_Click() {
    const QImage image = picture_;
    print([&image](QPrinter& printer) { return printPicture(printer, image); });
}

void Typhoon::Label7_Click() {
    close();
}

void Typhoon::print(const std::function<bool(QPrinter&)>& job) {
    // A source set by setPrinterSource wins over the system default; a missing printer and a
    // failed job give the same single message.
    std::unique_ptr<QPrinter> printer = printerSource_ ? printerSource_() : defaultPrinter();
    if (!printer || !job(*printer))
        platform::messageBox(QStringLiteral("印刷できませんでした"), platform::MsgIcon::Warning);
}

void Typhoon::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        common::StartWindowDrag(this, event);
    QWidget::mousePressEvent(event);
}

bool Typhoon::eventFilter(QObject* watched, QEvent* event) {
    // A left press on the cover drags the window, and the press still goes on to the cover.
    if (watched == Picture2 && event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            common::StartWindowDrag(this, static_cast<QMouseEvent*>(event));
        return false;
    }
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && event->type() == QEvent::MouseButtonPress)
        return true; // a press on a button label is a click, never the start of a drag
    if (label && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release off the label or with another button is no click, so pressing and then leaving
        // the label does nothing.
        if (mouse->button() != Qt::LeftButton || !label->rect().contains(mouse->position().toPoint()))
            return false;
        if (label == Label2)
            Label2_Click();
        else if (label == Label4)
            Label4_Click();
        else if (label == Label5)
            Label5_Click();
        else if (label == Label7)
            Label7_Click();
        // The release is consumed only after 閉じる; after the other links it goes on to the label.
        return label == Label7;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Ombrix
