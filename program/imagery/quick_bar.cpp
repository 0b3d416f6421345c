/*
 * Runs a small, borderless, top-most bar with two pictures from the TV weather site and a close
 * picture, and keeps the bar's place in Guide.dat in twips. Form_Load must follow construction: it
 * restores the saved place and starts the timers for saving the position, the first load and the
 * timed refresh. Pointing at a picture or its caption sets target_ and starts the grow timer, and
 * moving over the background starts the shrink timer. Both timers step zoom_ and sizes_ together
 * through resizeTarget. Clicking a picture opens its image in the viewer.
 */
#include "quick_bar.h"

#include "core/transfer.h"
#include "imagery_pictures.h"
#include "viewer.h"

#include "common/click_label.h"
#include "common/pictures.h"
#include "core/sites.h"
#include "core/textfile.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/clock.h"
#include "core/filenames.h"
#include "core/folders.h"

#include <QMouseEvent>
#include <cmath>
#include <limits>

#if defined(OMBRIX_HAVE_XCB) && QT_CONFIG(xcb)
#define OMBRIX_X11 1
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace Ombrix {

using common::placeTwips;
using common::twipsToPixels;

namespace {

// Caption rows sit 420 twips above each picture, the captions' own height.
constexpr int kImage2Top = 780;
constexpr int kImage3Top = 3540;
constexpr int kPictureLeft = 360;
constexpr QPoint kCloseAt(2400, 60);

QString guideFile() {
    return platform::inProgramFolder(QStringLiteral("\\Guide.dat"));
}

const QString kTyphoonPicture = QStringLiteral("weather/jpg/typhoon.jpg");
const QString kSatellitePicture = QStringLiteral("weather/jpg/himk2.jpg");

} // namespace

// Example: "1200 3400,x\r\n" is cut to "1200 3400" and gives QPoint(1200, 3400). "12.6 7" rounds
// to (13, 7). Two spaces between the numbers make three parts and give nullopt, and so do empty
// bytes, which make one empty part.
std::optional<QPoint> parseGuide(const QByteArray& bytes) {
    // The first item of the first line: up to a comma or the end of the line.
    QByteArray line = bytes;
    // Each cut keeps only the text before the first place where that character appears, so what is
    // left ends before the earliest of the three.
    for (char end : {'\r', '\n', ','})
        if (const qsizetype at = line.indexOf(end); at >= 0)
            line.truncate(at);
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 2)
        return std::nullopt;
    bool leftOk = false, topOk = false;
    const double left = parts[0].toDouble(&leftOk);
    const double top = parts[1].toDouble(&topOk);
    // Only a number that rounds into the 32-bit range is a position ("nan", "inf", "1e12" are not).
    const auto inRange = [](double v) {
        return std::isfinite(v) && v > double(std::numeric_limits<int>::min()) - 0.5 &&
               v < double(std::numeric_limits<int>::max()) + 0.5;
    };
    if (!leftOk || !topOk || !inRange(left) || !inRange(top))
        return std::nullopt;
    return QPoint(qRound(left), qRound(top));
}

QuickBar::QuickBar(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("QuickBar"));
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    Image1 = new common::ClickLabel(QString(), this);
    placeTwips(Image1, 0, 0, 2725, 6900);
    Image1->setPixmap(pictures::QuickBarBackground(Image1->size()));
    // The bar's place is noted before the drag, so Timer3 can tell a real move from a click.
    connect(Image1, &common::ClickLabel::leftPressed, this, [this](QMouseEvent* press) {
        userMoves_ = true;
        pressedAt_ = placeOnScreen();
        common::StartWindowDrag(this, press);
    });
    connect(Image1, &common::ClickLabel::mouseMoved, this, &QuickBar::Image1_MouseMove);

    // Blue 9-point captions. The 9 matches the starting zoom, which resizeTarget later writes as
    // the font size.
    auto label = [this](const QString& text, int top) {
        auto* l = new common::ClickLabel(text, this);
        QFont font = l->font();
        font.setPointSize(9);
        l->setFont(font);
        l->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); background: transparent;"));
        placeTwips(l, kPictureLeft, top, 2160, 420);
        return l;
    };
    auto picture = [this](int top) {
        auto* p = new common::ClickLabel(QString(), this);
        p->setScaledContents(true);
        placeTwips(p, kPictureLeft, top, kThumbnail.width(), kThumbnail.height());
        return p;
    };
    Label1 = label(QStringLiteral("台風情報"), kImage2Top - 420);
    Image2 = picture(kImage2Top);
    Label2 = label(QStringLiteral("ひまわり画像"), kImage3Top - 420);
    Image3 = picture(kImage3Top);
    Image4 = new common::ClickLabel(QString(), this);
    Image4->setScaledContents(true);
    Image4->setPixmap(pictures::QuickBarClose(QSize(twipsToPixels(kClose.width()), twipsToPixels(kClose.height()))));
    placeTwips(Image4, kCloseAt.x(), kCloseAt.y(), kClose.width(), kClose.height());

    connect(Image2, &common::ClickLabel::clicked, this, &QuickBar::Image2_Click);
    connect(Image3, &common::ClickLabel::clicked, this, &QuickBar::Image3_Click);
    connect(Image4, &common::ClickLabel::clicked, this, &QuickBar::Image4_Click);
    connect(Label1, &common::ClickLabel::mouseMoved, this, [this] { pointAt(1); });
    connect(Image2, &common::ClickLabel::mouseMoved, this, [this] { pointAt(1); });
    connect(Label2, &common::ClickLabel::mouseMoved, this, [this] { pointAt(2); });
    connect(Image3, &common::ClickLabel::mouseMoved, this, [this] { pointAt(2); });
    connect(Image4, &common::ClickLabel::mouseMoved, this, [this] { pointAt(0); });

    // Timer1 grows, Timer2 shrinks and Timer3 saves the position. Timer4 does the first load after
    // half a second, and Timer5 checks the clock every 30 s.
    Timer1.setInterval(10);
    Timer2.setInterval(10);
    Timer3.setInterval(10);
    Timer4.setInterval(500);
    Timer5.setInterval(30000);
    common::connectTick(&Timer1, this, &QuickBar::Timer1_Timer);
    common::connectTick(&Timer2, this, &QuickBar::Timer2_Timer);
    common::connectTick(&Timer3, this, &QuickBar::Timer3_Timer);
    common::connectTick(&Timer4, this, &QuickBar::Timer4_Timer);
    common::connectTick(&Timer5, this, &QuickBar::Timer5_Timer);
}

void QuickBar::Form_Load() {
    zoom_ = {9, 9, 9};
    // A missing file, an unreadable file or a bad position leaves the bar where Qt placed it and
    // saved_ empty.
    if (platform::files::presentExact(platform::programFolder(), QStringLiteral("Guide.dat"))) {
        if (const auto bytes = common::textfile::readBytes(guideFile()))
            if ((saved_ = parseGuide(*bytes)))
                move(twipsToPixels(saved_->x()), twipsToPixels(saved_->y()));
    }
    common::SetTopMost(this, true);
    Timer3.start();
    Timer4.start();
    Timer5.start();
}

QPoint QuickBar::placeOnScreen() const {
#ifdef OMBRIX_X11
    // A window moved before it is first shown is not always where Qt takes it to be under a
    // window manager that reparents it: Qt may keep (0,0) while the server has it in place.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && testAttribute(Qt::WA_WState_Created)) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t* c = x11->connection();
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            // Translates the window's origin into root-window coordinates. The reply is allocated
            // by xcb and must be released with free.
            xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
                c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(winId()), root, 0, 0), nullptr);
            if (reply) {
                const QPoint place(reply->dst_x, reply->dst_y);
                std::free(reply);
                return place;
            }
        }
    }
#endif
    // Used when not on X11, when the window is not yet created or when the query fails.
    return pos();
}

void QuickBar::Timer3_Timer() {
    // Only a move is written: the file is not worn out every 10 ms for a bar standing still.
    // Only the user's move: until the window system has placed the bar, its position is not
    // the bar's place and would overwrite the saved one; and a click moves nothing.
    if (!userMoves_)
        return;
    const QPoint place = placeOnScreen();
    if (place == pressedAt_)
        return;
    // A failed write leaves saved_ unchanged, so the next tick tries again for as long as the
    // place differs.
    const QPoint now(common::pixelsToTwips(place.x()), common::pixelsToTwips(place.y()));
    if (saved_ && *saved_ == now)
        return;
    if (common::textfile::writeLines(guideFile(),
                                     {QString::number(now.x()) + QLatin1Char(' ') + QString::number(now.y())}))
        saved_ = now;
}

void QuickBar::loadPicture(int target, const QString& path) {
    pictures_[target] = common::LoadPictureUrl(common::sites::url(common::sites::Role::TvWeather, path), this);
    common::ClickLabel* label = targetPicture(target);
    // A failed load gives a null image and clears the picture, so the label never keeps an
    // outdated one.
    label->setPixmap(pictures_[target].isNull() ? QPixmap() : QPixmap::fromImage(pictures_[target]));
}

void QuickBar::Timer4_Timer() {
    loadPicture(1, kTyphoonPicture);
    loadPicture(2, kSatellitePicture);
    // Stopped after its first tick, so the initial load runs once.
    Timer4.stop();
}

// With a 30 s interval, most minutes see two ticks, so a picture may load twice in its minute.
void QuickBar::Timer5_Timer() {
    const QString minute = platform::clock().now().toString(QStringLiteral("mm"));
    if (minute == QLatin1String("10"))
        loadPicture(2, kSatellitePicture);
    if (minute == QLatin1String("00"))
        loadPicture(1, kTyphoonPicture);
}

void QuickBar::Image2_Click() {
    ShowPictureInViewer(Viewer::PlainPictureFirst, pictures_[1]);
}

void QuickBar::Image3_Click() {
    ShowPictureInViewer(Viewer::PlainPictureFirst, pictures_[2]);
}

void QuickBar::Image4_Click() {
    close();
}

common::ClickLabel* QuickBar::targetPicture(int target) const {
    // Any target other than 0 or 1 gives Image3.
    return target == 0 ? Image4 : target == 1 ? Image2 : Image3;
}

common::ClickLabel* QuickBar::targetLabel(int target) const {
    // The close picture (target 0) has no caption, so it gets only the size change.
    return target == 1 ? Label1 : target == 2 ? Label2 : nullptr;
}

// The top-left corner stays put, and the picture grows or shrinks by delta twips both across and
// down.
void QuickBar::resizeTarget(int target, int delta) {
    sizes_[target] += QSize(delta, delta);
    common::ClickLabel* picture = targetPicture(target);
    const QPoint at = picture->pos();
    picture->setGeometry(at.x(), at.y(), twipsToPixels(sizes_[target].width()), twipsToPixels(sizes_[target].height()));
    if (common::ClickLabel* label = targetLabel(target)) {
        QFont font = label->font();
        font.setPointSize(zoom_[target]);
        label->setFont(font);
    }
}

void QuickBar::pointAt(int target) {
    target_ = target;
    Timer1.start();
}

void QuickBar::Image1_MouseMove() {
    Timer2.start();
}

// Trace from zoom 9: ticks set zoom to 11, 13, …, 21 and add 22, 26, …, 42 twips, 192 in all. The
// next tick sees 21 > 20 and stops. Each tick also stops Timer2, so pointing wins over the
// background.
void QuickBar::Timer1_Timer() {
    if (zoom_[target_] > 20) {
        Timer1.stop();
        return;
    }
    Timer2.stop();
    zoom_[target_] += 2;
    resizeTarget(target_, 2 * zoom_[target_]);
}

// Shrinking uses twice the zoom before the decrement, so from 21 it takes back 42, 38, … 22,
// exactly what growing added, and ends at zoom 9.
void QuickBar::Timer2_Timer() {
    // Every enlarged picture goes back, each through its own sizes, so none ends below its start.
    bool any = false;
    for (int target = 0; target < 3; ++target) {
        if (zoom_[target] <= 9)
            continue;
        any = true;
        const int delta = 2 * zoom_[target];
        zoom_[target] -= 2;
        resizeTarget(target, -delta);
    }
    // Once every target is back at 9, the timer stops itself. While any target is still shrinking,
    // Timer1 is kept stopped.
    if (!any) {
        Timer2.stop();
        return;
    }
    Timer1.stop();
}

} // namespace Ombrix
