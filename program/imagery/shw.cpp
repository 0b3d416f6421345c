/*
 * Runs Shw, a translucent, borderless, top-most picture window, and Form1, the menu that fills it.
 * Shw fades in on its first paint and out on every close. It scales its picture to the window or
 * shows it at full size, grows or shrinks in 100-twip timer steps, and can be slid toward the
 * screen's top-left corner. It keeps its geometry in twips and resyncs from pixels when the
 * geometry is read. One window is current through a guarded pointer: NewShw makes it, LoadedShw
 * returns it until it is unloaded, and CurrentShw makes one when needed. Form1 is made once on
 * demand, and each of its actions loads a web picture into the current window.
 */
#include "shw.h"

#include "imagery_pictures.h"
#include "program/pagebase/entrance_widgets.h"

#include "common/load_once.h"
#include "common/pictures.h"
#include "core/sites.h"
#include "common/windows.h"
#include "core/clock.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <cmath>

namespace Ombrix {

using common::pixelsToTwips;
using common::placeTwips;
using common::twipsToPixels;

namespace {

// A QPointer turns null once its Shw is deleted, so a deleted window is never returned as current.
QPointer<Shw>& current() {
    static QPointer<Shw> window;
    return window;
}

// Nine steps of 15 go through opacities 0, 15, …, 120 on fading in, and 255, 240, …, 135 on fading
// out, about 90 ms each way.
constexpr int kFadeStep = 15;
constexpr int kFadeSteps = 9;
constexpr int kFadePauseMs = 10;

} // namespace

Shw::Shw(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("Shw"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Shw"));

    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    // Presses and double clicks on the picture reach eventFilter and are handled there as the
    // window's own.
    Image1->installEventFilter(this);

    Label2 = new QLabel(QStringLiteral("透明度の決定 (%)"), this);
    // The boards' Japanese face stands in for ＭＳ Ｐゴシック, a little narrowed as that face is,
    // so the caption ends before the text box.
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(12);
    font.setStretch(90);
    Label2->setFont(font);
    placeTwips(Label2, 0, 0, 1800, 240);
    Text1 = new QLineEdit(QStringLiteral("50"), this);
    Text1->setToolTip(QStringLiteral("0で透明 100で不透明"));
    placeTwips(Text1, 1800, 0, 735, 255);
    // Keys typed into the text box also reach Form_KeyDown through eventFilter.
    Text1->installEventFilter(this);
    Label3 = new ActiveLabel(QStringLiteral("設定"), this);
    Label3->setCursor(Qt::PointingHandCursor);
    placeTwips(Label3, 2520, 0, 480, 240);
    connect(Label3, &ActiveLabel::clicked, this, &Shw::Label3_Click);

    Check1 = new QCheckBox(this);
    placeTwips(Check1, 3120, 50, 200, 200);
    Check1->installEventFilter(this);
    connect(Check1, &QCheckBox::toggled, this, &Shw::Check1_Click);
    Check1Caption = new QLabel(QStringLiteral("原寸サイズで表示"), this);
    placeTwips(Check1Caption, 3360, 15, 1800, 240);

    Image2 = new ActiveLabel(QString(), this);
    placeTwips(Image2, 0, 240, 240, 240);
    Image2->setPixmap(pictures::GrowPicture(Image2->size()));
    Image2->setToolTip(QStringLiteral("広げる"));
    connect(Image2, &ActiveLabel::clicked, this, &Shw::Image2_Click);
    Image3 = new ActiveLabel(QString(), this);
    placeTwips(Image3, 600, 240, 240, 240);
    Image3->setPixmap(pictures::ShrinkPicture(Image3->size()));
    Image3->setToolTip(QStringLiteral("縮める"));
    connect(Image3, &ActiveLabel::clicked, this, &Shw::Image3_Click);

    for (QTimer* timer : {&Timer1, &Timer2, &Timer3, &Timer4})
        timer->setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &Shw::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &Shw::Timer2_Timer);
    connect(&Timer3, &QTimer::timeout, this, &Shw::Timer3_Timer);
    connect(&Timer4, &QTimer::timeout, this, &Shw::Timer4_Timer);

    // Over any picture, dark ones too, the captions stand on a pale ground of their own.
    for (QLabel* caption : {Label2, static_cast<QLabel*>(Label3), Check1Caption}) {
        QPalette palette = caption->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 255, 200));
        palette.setColor(QPalette::WindowText, Qt::black);
        caption->setPalette(palette);
        caption->setAutoFillBackground(true);
    }
    // The filled ground is sized to the text. The caption's right edge later sets the smallest
    // width in Check1_Click.
    Check1Caption->adjustSize();
    Label3->adjustSize();

    // Storing exact twips means widthTwips reads kWidth itself rather than a value rounded back
    // from pixels.
    resizeTwips(kWidth, kHeight);
    // The design's left edge lies off the screen and cuts the first controls: it stops at the
    // screen's edge.
    int left = kLeft;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        left = std::max(left, pixelsToTwips(screen->availableGeometry().left()));
    moveTwips(left, kTop);
    // The picture fills the whole window, so it is put behind every control.
    Image1->lower();
}

// A window deleted without ever closing still announces its unloading, and unloaded_ keeps it to
// one announcement.
Shw::~Shw() {
    if (!unloaded_) {
        unloaded_ = true;
        Q_EMIT ShwWindows::instance().unloaded(this);
    }
}

// Arms the fade-in that the first paint schedules, and starts at half opacity (128).
void Shw::Form_Load() {
    firstPaint_ = true;
    common::SetTopMost(this, true);
    setOpacity(128);
}

void Shw::Form_Paint() {
    if (!firstPaint_)
        return;
    // Cleared before the loop, so a paint during one of the pauses cannot start a second fade.
    firstPaint_ = false;
    for (int i = 0; i < kFadeSteps; ++i) {
        setOpacity(i * kFadeStep);
        platform::pause(kFadePauseMs);
    }
}

void Shw::Form_Unload() {
    for (int i = 0; i < kFadeSteps; ++i) {
        setOpacity(255 - i * kFadeStep);
        platform::pause(kFadePauseMs);
    }
}

// opacity_ keeps the 0–255 value, while Qt takes a fraction: 128 gives about 0.502.
void Shw::setOpacity(int value) {
    opacity_ = value;
    setWindowOpacity(value / 255.0);
    Q_EMIT opacitySet(value);
}

// picture_ keeps the image at its own size for Check1_Click. A null image clears the label.
void Shw::setPicture(const QImage& picture) {
    picture_ = picture;
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(picture));
}

// ---- geometry ----

void Shw::syncTwips() {
    // A stored twip value is replaced only when it no longer maps to the widget's pixels. After
    // moveTwips(1000, …) the stored 1000 is kept, even where 1000 twips rounds to a pixel count
    // that would convert back to another number.
    if (twipsToPixels(left_) != x())
        left_ = pixelsToTwips(x());
    if (twipsToPixels(top_) != y())
        top_ = pixelsToTwips(y());
    if (twipsToPixels(width_) != width())
        width_ = pixelsToTwips(width());
    if (twipsToPixels(height_) != height())
        height_ = pixelsToTwips(height());
}

// Each getter syncs first, so it reflects drags and resizes made by the user or the window system.
int Shw::leftTwips() {
    syncTwips();
    return left_;
}
int Shw::topTwips() {
    syncTwips();
    return top_;
}
int Shw::widthTwips() {
    syncTwips();
    return width_;
}
int Shw::heightTwips() {
    syncTwips();
    return height_;
}

// Twips are recorded before the move, so syncTwips finds them matching and keeps them.
void Shw::moveTwips(int left, int top) {
    left_ = left;
    top_ = top;
    move(twipsToPixels(left), twipsToPixels(top));
}

void Shw::resizeTwips(int width, int height) {
    width_ = width;
    height_ = height;
    resize(twipsToPixels(width), twipsToPixels(height));
}

void Shw::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The picture always fills the window: every way the window changes size sizes it too.
    Image1->setGeometry(rect());
}

// ---- handlers ----

void Shw::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The fade waits between its steps: it runs after the paint, never inside it.
    if (firstPaint_)
        QTimer::singleShot(0, this, &Shw::Form_Paint);
}

void Shw::closeEvent(QCloseEvent* event) {
    // Every way of closing fades out and tells the followers, once; a close that comes while the
    // fade waits between its steps is the same close.
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
        for (QTimer* timer : {&Timer1, &Timer2, &Timer3, &Timer4})
            timer->stop();
        Q_EMIT ShwWindows::instance().unloaded(this);
    }
    event->accept();
}

// The right button pops up the shared Form1 menu, creating Form1 on first use. The left button
// drags. Other buttons do nothing but are still consumed.
void Shw::Image1_MouseDown(Qt::MouseButton button, const QPoint& globalPos, const QMouseEvent* press) {
    if (button == Qt::RightButton)
        form1()->menu->popup(globalPos);
    else if (button == Qt::LeftButton)
        common::StartWindowDrag(this, press);
}

void Shw::Image1_DblClick() {
    close();
}

// Timer3 adds 100 twips per tick. Its check comes before the step, so it runs 12 steps (counts 0
// to 110), 1200 twips in all.
void Shw::Image2_Click() {
    growCount_ = 0;
    Timer3.start();
}

void Shw::Image3_Click() {
    shrinkCount_ = 0;
    Timer4.start();
}

void Shw::Timer3_Timer() {
    if (growCount_ > 100)
        Timer3.stop();
    growCount_ += 10;
    resizeTwips(widthTwips() + 100, heightTwips() + 100);
}

void Shw::Timer4_Timer() {
    const int w = widthTwips(), h = heightTwips();
    // At the minimum on both sides, shrinking stops at once. Otherwise each side drops by up to
    // 100 twips, clamped at its minimum.
    if (w <= kMinWidth && h <= kMinHeight) {
        Timer4.stop();
        return;
    }
    if (shrinkCount_ > 100)
        Timer4.stop();
    shrinkCount_ += 10;
    resizeTwips(std::max(kMinWidth, w - 100), std::max(kMinHeight, h - 100));
}

// Trace with Timer1's 500 and 300, starting at (1200, 300): the diagonal step gives (700, −200).
// Then only left moves: 400, 100, −200. With both negative the timer stops. A stop does not end
// the current tick, whose move still runs.
void Shw::arrange(QTimer& timer, int diagonal, int edge) {
    int left = leftTwips(), top = topTwips();
    bool moved = false;
    if (left < 0) {
        if (top > 0) {
            top -= edge;
            moved = true;
        } else {
            timer.stop();
        }
    }
    if (top < 0) {
        if (left > 0) {
            left -= edge;
            moved = true;
        } else {
            timer.stop();
        }
    }
    if (top > 0 && left > 0) {
        left -= diagonal;
        top -= diagonal;
        moved = true;
    }
    // A window standing exactly on an edge has nowhere to go.
    if (!moved)
        timer.stop();
    moveTwips(left, top);
}

void Shw::Timer1_Timer() {
    arrange(Timer1, 500, 300);
}

void Shw::Timer2_Timer() {
    arrange(Timer2, 250, 150);
}

void Shw::Check1_Click() {
    if (Check1->isChecked()) {
        // Unscaled, the picture shows at its own pixel size, and the window is sized to it.
        Image1->setScaledContents(false);
        // Never smaller than the row of controls, or the box could not be unticked again.
        if (!picture_.isNull())
            resizeTwips(std::max(pixelsToTwips(picture_.width()), pixelsToTwips(Check1Caption->geometry().right() + 1)),
                        std::max(pixelsToTwips(picture_.height()), kMinHeight));
    } else {
        // Unticking only brings back scaling. The window keeps its size.
        Image1->setScaledContents(true);
    }
}

void Shw::Label3_Click() {
    bool ok = false;
    // Text that is not a number does nothing. "0" gives 0, "100" gives 255, and "33.3" gives
    // 84.915, which rounds to 85.
    const double v = Text1->text().trimmed().toDouble(&ok);
    if (!ok)
        return;
    if (v > 100 || v < 0) {
        platform::messageBox(QStringLiteral("指定範囲は0-100です"));
        return;
    }
    // Halves go to the even neighbour: "50" gives 128.
    setOpacity(int(std::nearbyint(255.0 * v / 100.0)));
}

void Shw::Form_KeyDown(int keyCode) {
    // Alt maximizes the window and disables grow and shrink. Return or Enter restores it and
    // enables them. Every other code is ignored.
    if (keyCode == 18) {
        setWindowState(windowState() | Qt::WindowMaximized);
        Image1->setGeometry(rect());
        Image2->setEnabled(false);
        Image3->setEnabled(false);
    } else if (keyCode == 13) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        Image1->setGeometry(rect());
        Image2->setEnabled(true);
        Image3->setEnabled(true);
    }
}

namespace {

// Maps the only keys Form_KeyDown knows to its numbers. Every other key gives 0.
int windowsKeyCode(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    default:
        return 0;
    }
}

} // namespace

void Shw::keyPressEvent(QKeyEvent* event) {
    Form_KeyDown(windowsKeyCode(event));
    // The base call keeps Qt's default handling after the window's own.
    QWidget::keyPressEvent(event);
}

bool Shw::eventFilter(QObject* watched, QEvent* event) {
    // Mouse events on the picture are consumed. Keys on the text box and the check box go on to
    // those controls after Form_KeyDown has seen them.
    if (watched == Image1) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            Image1_MouseDown(press->button(), press->globalPosition().toPoint(), press);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            Image1_DblClick();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // The window sees keys before its controls do.
        Form_KeyDown(windowsKeyCode(static_cast<QKeyEvent*>(event)));
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the current window ----

ShwWindows& ShwWindows::instance() {
    static ShwWindows windows;
    return windows;
}

Shw* NewShw() {
    // The pointer is made current before Form_Load, so the window is current from its first step.
    auto* window = new Shw;
    current() = window;
    window->Form_Load();
    return window;
}

Shw* LoadedShw() {
    Shw* window = current().data();
    // A window that has closed, or is fading out, is no longer returned, even before it is
    // deleted.
    return window && !window->isUnloaded() ? window : nullptr;
}

Shw* CurrentShw() {
    if (Shw* window = LoadedShw())
        return window;
    return NewShw();
}

// ---- Form1 ----

namespace {

common::LoadOnce<Form1>& form1Loader() {
    // Form1's destructor passes the dying instance to this loader's forget.
    static common::LoadOnce<Form1> once;
    return once;
}

// A picture of the menu into the current translucent window.
void loadIntoCurrent(common::sites::Role site, const QString& path) {
    // A failed load gives a null image, which clears the current window's picture. When no window
    // is loaded, a new one is made.
    const QImage picture = common::LoadPictureUrl(common::sites::url(site, path));
    CurrentShw()->setPicture(picture);
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
    using common::sites::Role;
    setWindowTitle(QStringLiteral("Form1"));
    menu = new QMenu(QStringLiteral("メニュー"), this);
    // Starts the slide toward the top-left corner in the current window, making a window if none
    // is loaded.
    Correct = menu->addAction(QStringLiteral("整理"), this, [] { CurrentShw()->Timer1.start(); });
    auto item = [this](const char* caption, Role site, const char* path) {
        // Site and path are captured by value, so each action carries its own copy.
        const QString where = QString::fromUtf8(path);
        return menu->addAction(QString::fromUtf8(caption), this, [site, where] { loadIntoCurrent(site, where); });
    };
    wind = item("アメダス(風)", Role::WeatherImage, "cww/image/amedas-wind-zenkoku.jpg");
    rain = item("アメダス(降水)", Role::WeatherImage, "cww/image/amedas-rain-zenkoku.jpg");
    japan = item("衛星画像(日本周辺)", Role::UniversitySatellite, "FE/00Latest.jpg");
    globe = item("衛星画像(全球)", Role::UniversitySatellite, "QL/00Latest.jpg");
    course = item("台風情報(進路)", Role::TyphoonInfo, "typ/typ_0.gif");
    week = item("予想図", Role::TvWeather, "weather/jpg/pressure.jpg");
    windmv = item("風の動き1", Role::SatelliteAnalysis, "tropic/real-time/westpac/winds/wgmsdlm1.GIF");
    windmv2 = item("風の動き2", Role::SatelliteAnalysis, "tropic/real-time/westpac/winds/wgmsdlm6.GIF");
    cloud = item("雲画像", Role::SatelliteAnalysis, "tropic/real-time/westpac/images/xxirgms5.GIF");
    today = item("各地の今日のお天気", Role::WeatherImage, "cww/image/yoho_zen.gif");
    week2 = item("週間予報", Role::TvWeather, "weather/jpg/week.jpg");
}

Form1::~Form1() {
    form1Loader().forget(this);
}

// Loads the storm forecast picture into the current window. No menu item calls it.
void Form1::ShowStormForecastImage() {
    loadIntoCurrent(common::sites::Role::SatelliteAnalysis,
                    QStringLiteral("tropic/real-time/westpac/storm/FCST-WP11.GIF"));
}

Form1* form1() {
    return form1Loader().load();
}

} // namespace Ombrix
