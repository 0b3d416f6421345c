#include "start.h"

#include "resources.h"
#include "shell_logic.h"

#include "common/wait.h"
#include "common/windows.h"
#include "core/clock.h"
#include "core/folders.h"

#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <cmath>

namespace Ombrix {
namespace {

// The splash picture as the build stored it: opaque RGB32 rows, handed over whole, since an
// opaque picture in the screen's format needs no conversion.
QPixmap splashPicture() {
    return QPixmap::fromImage(rawPicture(QStringLiteral(":/shell/splash.rgb32"), QImage::Format_RGB32));
}

using common::twipsToPixels;

// The window has a one-pixel border on each side; inside it, positions count from the top.
constexpr int kInnerHeight = Start::kHeight - 2 * common::kTwipsPerPixel;

int pacedInterval(int milliseconds) {
    return int(std::lround(milliseconds * platform::pacingFactor()));
}

} // namespace

Start::Start(std::function<bool()> loadMain, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), loadMain_(std::move(loadMain)), barTop_(kInnerHeight) {
    initResources();
    setObjectName(QStringLiteral("Start"));
    setWindowTitle(QStringLiteral("Ombrix"));
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Start { background: #0b2a4a; border: 1px solid #202020; }"));

    Picture1 = new QLabel(this);
    Picture1->setPixmap(splashPicture());
    Picture1->setScaledContents(true);
    Picture1->setGeometry(1, 1, width() - 2, twipsToPixels(kBarStop));

    Label1 = new QLabel(QStringLiteral("Service Pack 2"), this);
    Label1->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    Label1->adjustSize();
    Label1->move(width() - Label1->width() - twipsToPixels(180), twipsToPixels(120));

    Label2 = new QLabel(this);
    Label2->setStyleSheet(QStringLiteral("background: black;"));

    Line1 = new QFrame(this);
    Line1->setStyleSheet(QStringLiteral("background: #808080;"));
    Line1->setGeometry(twipsToPixels(120), twipsToPixels(kBarStop + 45), width() - twipsToPixels(240), 1);
    Line1->hide();

    Label3 = new QLabel(QStringLiteral("起動してます..."), this);
    Label3->setStyleSheet(QStringLiteral("color: white;"));
    Label3->setGeometry(twipsToPixels(180), twipsToPixels(kBarStop + 90), twipsToPixels(3000), twipsToPixels(300));
    Label3->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(twipsToPixels(3600), twipsToPixels(kBarStop + 150), twipsToPixels(3800),
                              twipsToPixels(180));
    ProgressBar1->hide();

    // The bar covers the picture and lies under everything else; set once, since restacking
    // repaints the whole picture.
    Picture1->lower();
    Label2->stackUnder(Label1);
    placeBar();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer2.setInterval(pacedInterval(10));
    Timer1.setInterval(pacedInterval(10));
    connect(&Timer2, &QTimer::timeout, this, &Start::Timer2_Timer);
    connect(&Timer1, &QTimer::timeout, this, &Start::Timer1_Timer);
    Timer2.start();
}

void Start::placeBar() {
    Label2->setGeometry(0, twipsToPixels(barTop_), width(), height() - twipsToPixels(barTop_));
}

void Start::Timer2_Timer() {
    barTop_ -= kBarStep;
    placeBar();
    if (barTop_ <= kBarStop) {
        Timer2.stop();
        Timer1.start();
        Label3->show();
        Line1->show();
        ProgressBar1->show();
    }
}

void Start::Timer1_Timer() {
    // The first tick does the whole job.
    Timer1.stop();
    if (done_)
        return;
    done_ = true;
    ProgressBar1->setMaximum(kProgressMax);
    const QString folder = platform::programFolder();
    const QStringList probes = SplashProbeFiles();
    // The answers change nothing and cannot change while the bar runs: one listing serves
    // every step.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    int presentEachStep = 0;
    for (const QString& name : probes)
        presentEachStep += entries.contains(name, Qt::CaseSensitive);
    int present = 0;
    {
        // The splash cannot be closed: it is the one way to the tray window.
        common::BusyScope busy(this, common::WhileBusy::RefuseClose);
        for (int value = 0; value <= kProgressMax; ++value) {
            ProgressBar1->setValue(value);
            if (!common::yieldAlive(this))
                return;
            present += presentEachStep;
        }
    }
    Q_UNUSED(present);
    const bool started = loadMain_ ? loadMain_() : true;
    closing_ = true;
    close();
    Q_EMIT finished(started);
}

void Start::closeEvent(QCloseEvent* event) {
    if (closing_)
        QWidget::closeEvent(event);
    else
        event->ignore();
}

} // namespace Ombrix
