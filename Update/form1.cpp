#include "form1.h"

#include "core/transfer.h"
#include "Update/signature.h"
#include "common/wait.h"
#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/sites.h"
#include "common/windows.h"
#include "core/folders.h"
#include "platform/launcher.h"
#include "core/lockedfile.h"

#include <QCloseEvent>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QRadialGradient>
#include <QScreen>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>

namespace Update {

namespace {

const QString kPackage = QStringLiteral("\\Ombrixup.exe");

// The windows' pictures, drawn here: a swirl of three arcs in a glow of `glow` fading into
// `ground`.
QPixmap Swirl(int widthTwips, int heightTwips, QColor glow, QColor ground = Qt::white, QColor arcs = Qt::white) {
    QPixmap picture(common::twipsToPixels(widthTwips), common::twipsToPixels(heightTwips));
    picture.fill(ground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    QRadialGradient light(centre, std::min(picture.width(), picture.height()) / 2.0);
    light.setColorAt(0, glow);
    light.setColorAt(1, ground);
    painter.setBrush(light);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, picture.width() / 2.0, picture.height() / 2.0);
    painter.setPen(QPen(arcs, 3));
    for (int arm = 0; arm < 3; ++arm)
        painter.drawArc(QRectF(centre.x() - 20 - arm * 12, centre.y() - 20 - arm * 12, 40 + arm * 24, 40 + arm * 24),
                        arm * 1920, 2400);
    return picture;
}

// The step labels' rows (tops in twips): the picture behind them stays white, where their grey
// reads best.
constexpr int kStepRows[] = {120, 840, 1440, 2040, 2640};
constexpr int kStepRowHeight = 420;

QPixmap StepsPicture() {
    QPixmap picture = Swirl(2805, 2535, QColor(0xc0, 0xd4, 0xf4));
    QPainter painter(&picture);
    for (int top : kStepRows)
        painter.fillRect(
            QRect(0, common::twipsToPixels(top - 30), picture.width(), common::twipsToPixels(kStepRowHeight)),
            Qt::white);
    return picture;
}

QLabel* StepLabel(const QString& text, QWidget* parent, int left, int top) {
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(12);
    label->setFont(font);
    label->adjustSize();
    label->move(common::twipsToPixels(left), common::twipsToPixels(top));
    return label;
}

void CentreOnScreen(QWidget& window) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("更新..."));
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Form1 { background: white; }"));
    setFixedSize(common::twipsToPixels(kWidth), common::twipsToPixels(kHeight));

    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    Image1->setPixmap(StepsPicture());
    common::placeTwips(Image1, 0, 0, 2805, 2535);
    Label4 = new QLabel(QStringLiteral("Update"), this);
    QFont title(QStringLiteral("Tahoma"));
    title.setPointSizeF(26.25);
    Label4->setFont(title);
    Label4->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
    Label4->adjustSize();
    Label4->move(common::twipsToPixels(5040), 0);
    Label1 = StepLabel(QStringLiteral("Download cancel"), this, 120, kStepRows[0]);
    Label2 = StepLabel(QStringLiteral("Ready connecting"), this, 120, kStepRows[1]);
    Label5 = StepLabel(QStringLiteral("Getting information"), this, 120, kStepRows[2]);
    Label6 = StepLabel(QStringLiteral("File downloading"), this, 120, kStepRows[3]);
    Label7 = StepLabel(QStringLiteral("Starting program"), this, 120, kStepRows[4]);
    Label8 = new QLabel(this);
    common::placeTwips(Label8, 3600, 1440, 5400, 270);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    common::placeTwips(ProgressBar1, 3600, 2160, 5415, 255);
    Label3 = new QLabel(this);
    common::placeTwips(Label3, 4440, 1920, 2400, 240);
    Label3->hide();
    Label9 = new QLabel(this);
    common::placeTwips(Label9, 4680, 2880, 1200, 240);
    Image3 = new QLabel(this);
    Image3->setPixmap(Swirl(1185, 1230, QColor(0xc0, 0xc0, 0xff)));
    common::placeTwips(Image3, 3840, 2400, 1185, 1230);
    // A decoration: beneath the bar and the percentage it overlaps, never over them.
    Image3->lower();
    ShowStep(Label2);

    for (QTimer* timer : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5})
        timer->setInterval(1000);
    common::connectTick(&Timer1, this, &Form1::Timer1_Timer);
    common::connectTick(&Timer2, this, &Form1::Timer2_Timer);
    common::connectTick(&Timer3, this, &Form1::Timer3_Timer);
    common::connectTick(&Timer4, this, &Form1::Timer4_Timer);
    common::connectTick(&Timer5, this, &Form1::Timer5_Timer);
    endProgram = [] { QApplication::quit(); };
    CentreOnScreen(*this);
    // An updater killed mid-download left its temporary beside the package; this is the
    // next run of that writer.
    platform::detail::removeStaleTemporaries({platform::programFolder()}, {QByteArrayLiteral(".Ombrixup.exe.")});
}

void Form1::ShowStep(QLabel* current) {
    for (QLabel* step : {Label1, Label2, Label5, Label6, Label7})
        step->setStyleSheet(step == current ? QStringLiteral("color: #000000;") : QStringLiteral("color: #808080;"));
}

void Form1::Timer1_Timer() {
    // The download lets the message loop run: a tick then must not start a second download.
    if (polling_)
        return;
    polling_ = true;
    // The transfers wait on the message loop: a close meanwhile ends the updater once this has
    // left, and nothing more is downloaded, written or started.
    common::BusyScope busy(this);
    const QString exist = settings::read(settings::keys::UpdateExist);
    if (exist == QLatin1String("1")) {
        ShowStep(Label5);
        const long long size = settings::asNumber(
            Inet1.OpenURL(common::sites::url(common::sites::Role::MakerHttp, QStringLiteral("Up/fsize.php"))));
        if (!busy.alive())
            return;
        PackageSizeKB = int(std::clamp<long long>(size, 0, INT_MAX));
        if (PackageSizeKB > 0)
            ProgressBar1->setMaximum(PackageSizeKB);
        Label3->show();
        Timer3.start();
        Timer4.start();

        // The package reaches its name only whole and verified; until then it has one nobody runs.
        QTemporaryFile download(platform::inProgramFolder(QStringLiteral("\\.Ombrixup.exe.XXXXXX")));
        bool ready = download.open();
        const QString downloaded = download.fileName();
        download.close();
        ready = ready && module2.DownloadToFile(
                             common::sites::url(common::sites::Role::MakerHttp, QStringLiteral("Up/Ombrixup.exe")),
                             downloaded, *this);
        if (!busy.alive())
            return; // the partial download goes with its temporary file
        if (ready) {
            const common::TransferResult signature =
                Inet1.fetch(common::sites::url(common::sites::Role::MakerHttp, QStringLiteral("Up/Ombrixup.exe.sig")));
            if (!busy.alive())
                return;
            ready = signature.ok && VerifyPackage(downloaded, signature.body, PackagePublicKey());
        }
        if (ready) {
            std::error_code error;
            const QString package = platform::inProgramFolder(kPackage);
            // A package left from before is replaced as a whole.
            std::filesystem::rename(downloaded.toStdString(), package.toStdString(), error);
            ready = !error && QFile::setPermissions(package, QFile::permissions(package) | QFile::ExeOwner |
                                                                 QFile::ExeGroup | QFile::ExeOther);
            if (!error)
                download.setAutoRemove(false);
            if (!error && !ready)
                QFile::remove(package);
        }
        Timer1.setInterval(0);
        Timer1.stop();
        Timer3.stop();
        Timer4.stop();
        if (ready) {
            Timer2.start();
            settings::write(settings::keys::UpdateExist, QStringLiteral("2"));
            ShowStep(Label7);
        } else {
            // Nothing unverified is left or run; Exist stays "1" for another try.
            ShowStep(Label1);
            Timer5.start();
        }
    } else if (exist == QLatin1String("2")) {
        ShowStep(Label1);
        Timer1.setInterval(0);
        Timer1.stop();
        Timer5.start();
    }
    polling_ = false;
}

void Form1::Timer2_Timer() {
    Timer2.stop();
    platform::startProcess(platform::inProgramFolder(kPackage), {}, platform::programFolder());
    endProgram();
}

void Form1::Timer3_Timer() {
    ReadCountMark = ReadCount;
    Timer3.stop();
    Timer4.start();
}

void Form1::Timer4_Timer() {
    Label3->setText(QString::number((ReadCount - ReadCountMark) * 8) + QStringLiteral(" KBps"));
    Timer4.stop();
    Timer3.start();
}

void Form1::closeEvent(QCloseEvent* event) {
    // The window is the updater: closing it ends the program, whatever was to come.
    for (QTimer* timer : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5})
        timer->stop();
    QWidget::closeEvent(event);
    endProgram();
}

void Form1::Timer5_Timer() {
    Timer5.stop();
    endProgram();
}

Splash::Splash(Form1& form, QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), form_(form) {
    setObjectName(QStringLiteral("Splash"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Splash { background: white; }"));
    setFixedSize(common::twipsToPixels(4425), common::twipsToPixels(1110));
    auto* picture = new QLabel(this);
    // Deep, for the pale blue caption that starts on it.
    picture->setPixmap(Swirl(2520, 975, QColor(0x2c, 0x34, 0x7c), QColor(0x12, 0x16, 0x40), QColor(0x38, 0x40, 0x8c)));
    common::placeTwips(picture, 0, 0, 2520, 975);
    caption = new QLabel(QStringLiteral("Vortessa Update 3.11"), this);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(20.25);
    font.setItalic(true);
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color: #c0c0ff; background: transparent;"));
    caption->adjustSize();
    caption->move(common::twipsToPixels(480), common::twipsToPixels(360));
    // Tahoma is not on Linux and its stand-ins are wider: the window grows to hold the caption.
    setFixedWidth(std::max(width(), caption->geometry().right() + 1 + common::twipsToPixels(240)));
    Timer1.setInterval(1500);
    common::connectTick(&Timer1, this, &Splash::Timer1_Timer);
    Timer1.start();
    CentreOnScreen(*this);
}

void Splash::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (handedOver_)
        return;
    // Closed before the updater's window came: nothing is to follow.
    Timer1.stop();
    form_.endProgram();
}

void Splash::Timer1_Timer() {
    Timer1.stop();
    handedOver_ = true;
    close();
    form_.show();
    form_.Timer1.start();
}

} // namespace Update
