/*
 * Runs the filler screen: a frameless window where four full-size picture boxes take turns, a news
 * line scrolls along the bottom strip, and in minute 00 of each hour a fetched bulletin is shown
 * on a card and spoken over paused music. Timer objects drive it all: Timer1_1 puts up the splash,
 * Timer1 loads the pictures and the news and starts the rotation, and pairs of dwell and slide
 * timers pass the turn round a ring of boxes from Picture4 to Picture1. Timer14, Timer15 and
 * SpeechWatch share the bulletin flags, and bulletinFailed and endBulletinMinute keep those flags
 * in step.
 */
#include "form1.h"

#include "core/transfer.h"
#include "filler_logic.h"
#include "pictures.h"

#include "common/wait.h"
#include "common/pictures.h"
#include "core/settings.h"
#include "common/windows.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "platform/speech.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace filler {
namespace {

// Read by every Timer's apply: while it is true, no QTimer runs, and handlers are reached only
// through tick().
bool timersDriven = false;

// "ＭＳ Ｐゴシック" is not on this system; the boards' Japanese face stands in for it.
QFont gothic(qreal points) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(points);
    return font;
}

void makeCaption(QLabel* label, const QFont& font, const QColor& colour) {
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->adjustSize();
}

// The places are those of a face whose line is its em square with the baseline at 0.86 of it;
// the stand-in's line is taller, so its label moves up until the baselines agree.
QLabel* captionAt(QWidget* parent, const QString& text, int left, int top, const QFont& font, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    makeCaption(label, font, colour);
    const QFontMetricsF metrics(font);
    // Worked: a pixel size of 96 with an ascent of 110 gives 110 - 82.56 = 27.44, so the label
    // goes up 27 px; a face whose ascent is at most 0.86 of its size is never moved down.
    const int rise = std::max(0, qRound(metrics.ascent() - 0.86 * QFontInfo(font).pixelSize()));
    label->move(common::twipsToPixels(left), common::twipsToPixels(top) - rise);
    return label;
}

} // namespace

// A Timer only sees the change at its next apply, which happens when its Enabled or Interval value
// next changes.
void setTimersDriven(bool driven) {
    timersDriven = driven;
}

Timer::Timer(QObject* parent, int interval, bool enabled, std::function<void()> handler)
    : QObject(parent), interval_(interval), enabled_(enabled), handler_(std::move(handler)) {
    // The QTimer only calls tick(), which checks Enabled and Interval again before running the
    // handler.
    common::connectTick(&timer_, this, [this] { tick(); });
    apply();
}

void Timer::setEnabled(bool on) {
    // Setting the same value again leaves a running QTimer alone, so its period does not start
    // over.
    if (on == enabled_)
        return;
    enabled_ = on;
    apply();
}

void Timer::setInterval(int ms) {
    if (ms == interval_)
        return;
    interval_ = ms;
    apply();
}

void Timer::tick() {
    if (enabled_ && interval_ > 0)
        handler_();
}

// Each call restarts the QTimer from zero, so a 20000 ms timer that is enabled again waits a full
// 20 s.
void Timer::apply() {
    if (timersDriven || !enabled_ || interval_ <= 0)
        timer_.stop();
    else
        timer_.start(interval_);
}

PictureBox::PictureBox(QWidget* parent, QColor back) : QWidget(parent), back_(back) {}

void PictureBox::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

// The fields hold twips and are turned into pixels only here, so changing Top or Height moves
// nothing until place() runs.
void PictureBox::place() {
    setGeometry(common::twipsToPixels(Left), common::twipsToPixels(Top), common::twipsToPixels(Width),
                common::twipsToPixels(Height));
}

// splash_ takes precedence over picture_: once setPictureAlone has been given a pixmap, later
// setPicture calls do not show.
void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), back_);
    if (!splash_.isNull())
        painter.drawPixmap(rect(), splash_);
    else if (!picture_.isNull())
        painter.drawImage(rect(), picture_);
}

// Emits for every button; each receiver checks which button was pressed.
void PictureBox::mousePressEvent(QMouseEvent* event) {
    Q_EMIT mouseDown(event);
}

Form2::Form2(QWidget* owner) : QWidget(owner) {
    // Form2 only parents the menu and its action and stays hidden; the menu pops up from the
    // picture boxes.
    hide();
    Menu = new QMenu(QStringLiteral("Menu"), this);
    Exit = Menu->addAction(QStringLiteral("終了"));
}

Form3::Form3(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ニュース"));
    setFixedSize(common::twipsToPixels(6555), common::twipsToPixels(6360));
    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    Image1->setPixmap(pictures::card());
    common::placeTwips(Image1, 0, 0, 6645, 6405);
    Label1 = captionAt(this, QStringLiteral("台風情報"), 360, 4800, gothic(72), Qt::black);
    Label2 = captionAt(this, QStringLiteral("台"), 390, 4830, gothic(69), Qt::white);
    Label3 = captionAt(this, QStringLiteral("風"), 1820, 4850, gothic(69), Qt::white);
    Label4 = captionAt(this, QStringLiteral("情"), 3260, 4840, gothic(69), Qt::white);
    Label5 = captionAt(this, QStringLiteral("報"), 4710, 4840, gothic(69), Qt::white);
    // White reads on the card's deep blue, where black would not.
    Label6 = captionAt(this, QString(), 120, 120, font(), Qt::white);
    Label6->setWordWrap(true);
}

void Form3::showBulletin(const QString& text) {
    // The page's line breaks come as CR LF or a lone CR and lead the text: shown, they would
    // indent its first line. The card wraps the text at its own width.
    QString shown = text;
    // CR LF is replaced first; otherwise each pair would become two LFs. Worked: "\r\n\rtext"
    // becomes "\n\ntext", and the loop then strips both LFs.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (shown.startsWith(QLatin1Char('\n')))
        shown.remove(0, 1);
    Label6->setText(shown);
    // The right margin matches Label6's left offset, and heightForWidth gives the wrapped height
    // for that width.
    const int room = width() - 2 * Label6->x();
    Label6->resize(room, Label6->heightForWidth(room));
}

// A frameless tool window has no title bar, so it is moved by a left-button drag on the picture
// boxes.
Form1::Form1() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Form1"));
    setWindowIcon(pictures::icon());
    setFocusPolicy(Qt::StrongFocus);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    resize(common::twipsToPixels(7695), common::twipsToPixels(6855));

    // bgr keeps red in the low byte: 0x404040 gives (64, 64, 64), and 0x0000FF would give pure
    // red.
    const auto box = [this](quint32 bgr, int top, int width, int height) {
        auto* b = new PictureBox(this, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
        b->Top = top;
        b->Width = width;
        b->Height = height;
        b->place();
        return b;
    };
    // Later siblings stack above earlier ones, so Picture1 starts out over Picture4 until
    // Timer1_Timer reorders the boxes.
    Picture4 = box(0xE0E0E0, 0, 7695, 6015);
    Picture3 = box(0xC0C0C0, 0, 7695, 6015);
    Picture2 = box(0x808080, 0, 7695, 6015);
    Picture1 = box(0x404040, 0, 7695, 6015);
    Picture5 = box(0x000000, 6000, 7695, 855);
    // Picture6 starts 120 twips above the window and is raised over every box; it carries the
    // splash until the load ends and it is hidden.
    Picture6 = box(0x000000, -120, 7695, 6135);
    Picture6->raise();

    Label1 = new common::LineLabel(Picture5, QStringLiteral("ニュース"));
    makeCaption(Label1, gothic(20.25), Qt::white);
    placeLabel1();
    Label1->hide();
    QFont trebuchet(QStringLiteral("Trebuchet MS"));
    trebuchet.setPointSizeF(15.75);
    trebuchet.setItalic(true);
    Label2 = captionAt(Picture5, QStringLiteral("Preparing now..."), 2520, 0, trebuchet, Qt::white);
    ProgressBar1 = new QProgressBar(Picture5);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    common::placeTwips(ProgressBar1, 1080, 480, 5415, 255);
    // Label4 lies on Picture6, so it disappears along with the splash.
    Label4 = captionAt(Picture6, QStringLiteral("Pabuk"), 5280, 5280, gothic(36), Qt::white);

    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    common::placeTwips(Text1, 0, 0, 7695, 6120);
    Text1->hide();
    Inet1 = new common::Inet(this);
    form2 = new Form2(this);
    connect(form2->Exit, &QAction::triggered, this, &Form1::Exit_Click);

    for (PictureBox* p : {Picture1, Picture2, Picture3, Picture4})
        connect(p, &PictureBox::mouseDown, this, &Form1::PictureN_MouseDown);
    connect(Picture6, &PictureBox::mouseDown, this, &Form1::Picture6_MouseDown);

    // Intervals are in ms; only Timer1_1, Timer11, Timer12, Timer13 and Timer14 start enabled.
    Timer1_1 = new Timer(this, 10, true, [this] { Timer1_1_Timer(); });
    Timer1 = new Timer(this, 10, false, [this] { Timer1_Timer(); });
    // The dwell and slide timers form one ring, Timer2 → Timer3 → Timer4 → … → Timer9 → Timer2,
    // where each one turns itself off and the next one on, so once Timer1_Timer enables Timer2 one
    // of the eight is enabled at a time.
    Timer2 = new Timer(this, 20000, false, [this] { dwell(Picture4, Picture3, Timer2, Timer3); });
    Timer4 = new Timer(this, 20000, false, [this] { dwell(Picture3, Picture2, Timer4, Timer5); });
    Timer6 = new Timer(this, 20000, false, [this] { dwell(Picture2, Picture1, Timer6, Timer7); });
    Timer8 = new Timer(this, 20000, false, [this] { dwell(Picture1, Picture4, Timer8, Timer9); });
    Timer3 = new Timer(this, 10, false, [this] { slide(Picture4, Timer3, Timer4); });
    Timer5 = new Timer(this, 10, false, [this] { slide(Picture3, Timer5, Timer6); });
    Timer7 = new Timer(this, 10, false, [this] { slide(Picture2, Timer7, Timer8); });
    Timer9 = new Timer(this, 10, false, [this] { slide(Picture1, Timer9, Timer2); });
    Timer10 = new Timer(this, 10, false, [this] { Timer10_Timer(); });
    Timer11 = new Timer(this, 10, true, [this] { Timer11_Timer(); });
    Timer12 = new Timer(this, 30000, true, [this] { Timer12_Timer(); });
    Timer13 = new Timer(this, 5000, true, [this] { Timer13_Timer(); });
    Timer14 = new Timer(this, 1000, true, [this] { Timer14_Timer(); });
    Timer15 = new Timer(this, 60000, false, [this] { Timer15_Timer(); });
    SpeechWatch = new Timer(this, 1000, false, [this] { SpeechWatch_Timer(); });
}

Form1::~Form1() = default;

int Form1::widthTwips() const {
    return common::pixelsToTwips(width());
}

int Form1::heightTwips() const {
    return common::pixelsToTwips(height());
}

void Form1::Form_Load() {
    // Records the starting size so that Timer11 has a value to compare with.
    LastWidth = QString::number(widthTwips());
    LastHeight = QString::number(heightTwips());
}

void Form1::placeLabel1() {
    Label1->move(common::twipsToPixels(Label1Left), common::twipsToPixels(240));
}

void Form1::Timer1_1_Timer() {
    // Runs once: it shows the splash and hands over to Timer1, so the event loop gets a turn to
    // paint the splash before the load, which blocks.
    Picture6->setPictureAlone(pictures::splash());
    Timer1_1->setEnabled(false);
    Timer1->setEnabled(true);
}

void Form1::loadPictures(const std::function<void(int)>& progress) {
    // A failed picture leaves its box empty and the load goes on, as the minute-10 reload does;
    // without a typhoon number there is no graph to ask for.
    Picture4->setPicture(TyphoonNumber ? common::LoadPictureUrl(graphUrl(*TyphoonNumber, u'a'), this) : QImage());
    progress(40);
    Picture3->setPicture(TyphoonNumber ? common::LoadPictureUrl(graphUrl(*TyphoonNumber, u'f'), this) : QImage());
    progress(60);
    Picture2->setPicture(common::LoadPictureUrl(windMapUrl(), this));
    progress(80);
    Picture1->setPicture(common::LoadPictureUrl(rainMapUrl(), this));
}

void Form1::Timer1_Timer() {
    TyphoonNumber = fillerTyphoonNumber(settings::typhoonNumber());
    ProgressBar1->setValue(20);
    loadPictures([this](int value) { ProgressBar1->setValue(value); });
    ProgressBar1->setValue(93);
    // A news page that cannot be had leaves the line at "ニュース".
    const QString news = Inet1->OpenURL(newsPageUrl());
    if (common::cancelRequested(this))
        return;
    Label1->setText(newsLine(news));
    // The label keeps the size makeCaption gave it until this adjustSize, so the longer news text
    // would be cut off without it.
    Label1->adjustSize();
    ProgressBar1->setValue(100);
    Picture6->hide();
    ProgressBar1->hide();
    // Picture4 goes on top with the others beneath it, the order Timer2's first dwell expects.
    Picture4->raise();
    for (PictureBox* p : {Picture3, Picture2, Picture1})
        p->lower();
    Timer2->setEnabled(true);
    Timer1->setEnabled(false);
    Timer10->setEnabled(true);
    Label1->show();
    Label2->hide();
    startMusic();
}

void Form1::dwell(PictureBox* front, PictureBox* next, Timer* self, Timer* slide) {
    for (PictureBox* p : {Picture4, Picture3, Picture2, Picture1}) {
        if (p == front)
            p->raise();
        else
            p->lower();
    }
    // Only the front box and the next box go back to Top 0; a box that slid off earlier stays
    // above the window until its turn as next comes round.
    front->Top = 0;
    next->Top = 0;
    front->place();
    next->place();
    self->setEnabled(false);
    slide->setEnabled(true);
}

void Form1::slide(PictureBox* moved, Timer* self, Timer* nextDwell) {
    // Worked at the starting Height of 6015: Top runs 0, -50, … down to -6050 after 121 ticks, and
    // the 122nd tick finds -6050 < -6015, stops and starts the next dwell.
    if (moved->Top < -moved->Height) {
        self->setEnabled(false);
        nextDwell->setEnabled(true);
        return;
    }
    moved->Top -= 50;
    moved->place();
}

void Form1::Timer10_Timer() {
    // Moves 10 twips left per tick. Worked from 7080: after 5709 ticks Left is -50010, and the
    // next tick puts it back at Picture5's Width.
    if (Label1Left < -50000)
        Label1Left = Picture5->Width;
    else
        Label1Left -= 10;
    placeLabel1();
}

void Form1::Timer11_Timer() {
    const int w = widthTwips();
    const int h = heightTwips();
    // The size is kept as text and both sides are compared as float, so only a change of size lays
    // the boxes out again.
    if (float(w) == LastWidth.toFloat() && float(h) == LastHeight.toFloat())
        return;
    LastWidth = QString::number(w);
    LastHeight = QString::number(h);
    for (PictureBox* p : {Picture4, Picture3, Picture2, Picture1}) {
        // The four boxes fill the window above Picture5, whose height stays at 855 twips.
        p->Height = h - Picture5->Height;
        p->Width = w;
        p->place();
    }
    Picture5->Top = h - Picture5->Height;
    Picture5->Width = w;
    Picture5->place();
}

void Form1::Timer12_Timer() {
    // Timer12 ticks every 30 s, so this reload can run on two ticks within minute 15.
    if (platform::clock().now().toString(QStringLiteral("mm")) == QStringLiteral("15"))
        loadPictures([](int) {});
}

void Form1::Timer13_Timer() {
    if (platform::clock().now().toString(QStringLiteral("mm")) == QStringLiteral("10"))
        loadPictures([](int) {});
}

void Form1::startMusic() {
    musicFile_ = musicFile();
    // A null player means no music, and every later use checks MediaPlayer1 first.
    MediaPlayer1 = platform::createMediaPlayer(this);
    if (!MediaPlayer1)
        return;
    connect(MediaPlayer1.get(), &platform::MediaPlayer::playbackFailed, this, [this] { musicFailed_ = true; });
    // When playback ends the same file is opened again, so the music loops.
    connect(MediaPlayer1.get(), &platform::MediaPlayer::playbackEnded, this, &Form1::MediaPlayer1_PlaybackEnded);
    MediaPlayer1->open(musicFile_);
}

void Form1::MediaPlayer1_PlaybackEnded() {
    // Only music that played comes round again: a file that cannot play would be tried for ever.
    if (musicFailed_ || !MediaPlayer1)
        return;
    MediaPlayer1->open(musicFile_);
}

Form3* Form1::showCard() {
    // form3 is a QPointer and Form3 deletes itself on close, so after a close it is null and a new
    // card is made here.
    if (!form3)
        form3 = new Form3(this);
    form3->show();
    return form3;
}

void Form1::Timer14_Timer() {
    // The bulletin lets the message loop run; a tick in there must not start a second one.
    if (bulletinRunning_)
        return;
    // Normally ticks every second; only a tick in minute 00 starts a bulletin, and any other tick
    // ends a failed minute's wait.
    const QDateTime now = platform::clock().now();
    if (now.toString(QStringLiteral("mm")) != QStringLiteral("00")) {
        if (bulletinRetrying_)
            endBulletinMinute();
        return;
    }
    const int hour = now.time().hour();
    bulletinRunning_ = true;
    // The fetch and the reading wait on the message loop: a close meanwhile waits for them.
    common::BusyScope busy(this);
    showCard();
    const common::TransferResult page = Inet1->fetch(bulletinPageUrl());
    if (!busy.alive())
        return; // the screen was closed: nothing is said
    // An empty body counts as a failure, the same as a failed fetch.
    if (!page.ok || page.body.isEmpty()) {
        bulletinRunning_ = false;
        bulletinFailed();
        return;
    }
    // The page is decoded from code page 932 first; each of the 104 turns calls common::yieldAlive
    // and gives up when that returns false.
    const std::optional<QString> spoken =
        spokenBulletin(platform::codepage::fromCp932(page.body), [this] { return common::yieldAlive(this); });
    if (!busy.alive())
        return;
    bulletinRunning_ = false;
    if (!spoken) {
        bulletinFailed();
        return;
    }
    Text1->setPlainText(*spoken);
    Form3* card = showCard();
    card->showBulletin(cardText(*spoken));
    // The music is paused only while the bulletin is spoken; DirectSS1_SpeechEnded or
    // endBulletinMinute plays it again.
    if (MediaPlayer1) {
        MediaPlayer1->pause();
        musicPaused_ = true;
    }
    platform::Speech& speech = platform::speech();
    // Connected on the first bulletin, so the speech module loads only when one is spoken.
    connect(&speech, &platform::Speech::speechEnded, this, &Form1::DirectSS1_SpeechEnded, Qt::UniqueConnection);
    connect(&speech, &platform::Speech::speechFailed, this, &Form1::bulletinFailed, Qt::UniqueConnection);
    speaking_ = true;
    // The deadline counts from this tick's `now` and covers both texts that are spoken.
    speechDeadline_ = speechDeadline(now, {*spoken, spokenNotice(hour)});
    SpeechWatch->setEnabled(true);
    speech.speak(*spoken);
    speech.speak(spokenNotice(hour));
    setWindowTitle(captionNotice(hour));
    bulletinRetrying_ = false;
    // Timer14 rests while Timer15 counts 60 s, which moves its next check past minute 00, so each
    // hour gets one bulletin; Timer15_Timer restores the 1000 ms interval.
    Timer14->setEnabled(false);
    Timer15->setEnabled(true);
    Timer14->setInterval(0);
}

void Form1::bulletinFailed() {
    speaking_ = false;
    SpeechWatch->setEnabled(false);
    // Tried again every second while the minute is "00"; the card stays open meanwhile.
    bulletinRetrying_ = true;
    Timer15->setEnabled(false);
    Timer14->setInterval(1000);
    Timer14->setEnabled(true);
}

void Form1::endBulletinMinute() {
    // Runs on the first tick after a failed minute 00: the card closes, and music paused for the
    // bulletin plays again.
    bulletinRetrying_ = false;
    if (form3)
        form3->close();
    if (MediaPlayer1 && musicPaused_)
        MediaPlayer1->play();
    musicPaused_ = false;
}

void Form1::Timer15_Timer() {
    Timer14->setInterval(1000);
    Timer14->setEnabled(true);
    Timer15->setEnabled(false);
}

void Form1::SpeechWatch_Timer() {
    // A speech still running at its deadline is stopped and treated as a failure, so Timer14
    // retries while the minute is still 00.
    if (!speaking_ || platform::clock().now() < speechDeadline_)
        return;
    platform::speech().stop();
    bulletinFailed();
}

// The end of the speech closes the card and resumes the music, so the screen goes back to the
// picture rotation.
void Form1::DirectSS1_SpeechEnded() {
    speaking_ = false;
    SpeechWatch->setEnabled(false);
    if (MediaPlayer1)
        MediaPlayer1->play();
    musicPaused_ = false;
    if (form3)
        form3->close();
}

void Form1::keyPressEvent(QKeyEvent* event) {
    // Alt maximises the window and Return or Enter restores it; any other key goes to QWidget.
    if (event->key() == Qt::Key_Alt)
        showMaximized();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        showNormal();
    else
        QWidget::keyPressEvent(event);
}

// A right press opens the menu at the pointer, and a left press is handed to
// common::StartWindowDrag with this frameless window.
void Form1::PictureN_MouseDown(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        form2->Menu->popup(event->globalPosition().toPoint());
    if (event->button() == Qt::LeftButton)
        common::StartWindowDrag(this, event);
}

// The splash box offers only the menu, not the drag.
void Form1::Picture6_MouseDown(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        form2->Menu->popup(event->globalPosition().toPoint());
}

void Form1::Exit_Click() {
    form2->Menu->close();
    // Form1 deletes itself on close, and closeEvent runs first.
    close();
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing stops what the timers started: the card, the music, the speech watch and any speech
    // still running.
    if (form3)
        form3->close();
    if (MediaPlayer1)
        MediaPlayer1->stop();
    SpeechWatch->setEnabled(false);
    if (speaking_)
        platform::speech().stop();
    QWidget::closeEvent(event);
}

} // namespace filler
