/*
 * Builds the frameless Annalor window and runs its mirror job. Command1_Click walks course map
 * numbers from 1 and fetches each with Inet1. It saves each body that passes isCourseMap under the
 * typ folder and stops at the first number that fails. It then writes an index page for the maps
 * found. The list, status labels and progress bar report each step. Because the run waits on the
 * message loop, it checks after each wait whether the window is still alive before touching it.
 */
#include "annalor_window.h"

#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>

#include "common/wait.h"
#include "common/click_label.h"
#include "common/load_once.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "mirror.h"
#include "platform/launcher.h"

namespace Annalor {
namespace {

// No load callback is given here; the constructor alone sets the window up.
common::LoadOnce<Annalor>& annalorWindow() {
    static common::LoadOnce<Annalor> once(common::deletedOnClose<Annalor>());
    return once;
}

QLabel* statusLabel(QWidget* parent, const QString& text, const char* name, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    common::placeTwips(label, 2640, top, 4200, 285);
    return label;
}

// The disabled colour is what shows Command1 greyed out while a run is going.
common::ClickLabel* menuLabel(QWidget* parent, const QString& text, const char* name, int top) {
    auto* label = new common::ClickLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Trebuchet MS"), 12);
    font.setBold(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("QLabel { color: #1f4e8c; } QLabel:disabled { color: #a0a0a0; }"));
    common::placeTwips(label, 240, top, 2160, 360);
    return label;
}

} // namespace

Annalor::Annalor(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Annalor"));
    setWindowTitle(QStringLiteral("Annalor"));
    common::fillWhite(this);
    setFixedSize(common::twipsToPixels(7065), common::twipsToPixels(6690));
    // Centred on its screen's available area when a screen is known; otherwise it keeps the
    // default position.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // The header is drawn here, so the window needs no picture files.
    Image1 = new common::ClickLabel(QStringLiteral("Annalor"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setTextFormat(Qt::PlainText);
    Image1->setStyleSheet(QStringLiteral("QLabel { color: white; font: italic bold 18pt; padding-left: 12px;"
                                         " background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                         " stop:0 #0b2a55, stop:1 #3d78c2); }"));
    common::placeTwips(Image1, 0, 0, 7065, 750);

    auto* menuTitle = new QLabel(QStringLiteral("Process Menu"), this);
    menuTitle->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding-left: 6px;"
                                            " background: #1f4e8c; }"));
    common::placeTwips(menuTitle, 120, 900, 2280, 300);
    Command1 = menuLabel(this, QStringLiteral("It's Collects"), "Command1", 1320);
    Label2 = menuLabel(this, QStringLiteral("Browse"), "Label2", 1740);
    Label5 = menuLabel(this, QStringLiteral("Exit"), "Label5", 2160);

    Label1 = statusLabel(this, QStringLiteral("状況"), "Label1", 900);
    Label6 = statusLabel(this, QStringLiteral("状態"), "Label6", 1230);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFrameShape(QFrame::NoFrame);
    common::placeTwips(List1, 2655, 1635, 4200, 3900);
    common::frameAround(List1, QColor(0x1f, 0x4e, 0x8c));

    auto* progressCaption = new QLabel(QStringLiteral("進行状況"), this);
    common::placeTwips(progressCaption, 240, 5760, 1200, 285);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, kMaxTyphoons);
    ProgressBar1->setValue(0);
    common::placeTwips(ProgressBar1, 240, 6075, 6585, 360);

    Inet1 = new common::Inet(this);
    Inet1->setObjectName(QStringLiteral("Inet1"));

    // Having no title bar, the window is dragged by its header.
    connect(Image1, &common::ClickLabel::leftPressed, this,
            [this](QMouseEvent* event) { common::StartWindowDrag(this, event); });
    connect(Command1, &common::ClickLabel::clicked, this, &Annalor::Command1_Click);
    connect(Label2, &common::ClickLabel::clicked, this, &Annalor::Label2_Click);
    connect(Label5, &common::ClickLabel::clicked, this, &Annalor::Label5_Click);
}

Annalor* Annalor::load() {
    return annalorWindow().load();
}

bool Annalor::yieldAndGoOn() {
    return common::yieldAlive(this);
}

// Scrolls after each line so the newest entry stays in view.
void Annalor::logLine(const QString& line) {
    List1->addItem(line);
    List1->scrollToBottom();
}

void Annalor::Command1_Click() {
    // When the guard tests false the click returns at once, leaving any current run alone.
    common::OneAtATime::Run run(running_);
    if (!run)
        return;
    // The downloads wait on the message loop too: a close meanwhile waits for the run.
    common::BusyScope busy(this);
    Command1->setEnabled(false);
    // The folder must exist before the first map is written; mkpath also creates missing parents
    // and succeeds when the folder is already there.
    QDir().mkpath(mirrorFolder());

    // Reset because a previous run may have narrowed the range to its own count of maps.
    ProgressBar1->setRange(0, kMaxTyphoons);
    // k stays at kMaxTyphoons when no number goes missing; otherwise it becomes the count before
    // the first gap.
    int k = kMaxTyphoons;
    for (int i = 1; i <= kMaxTyphoons; ++i) {
        if (!yieldAndGoOn())
            break;
        ProgressBar1->setValue(i);
        // One download is probe and copy: a map the site offers is written as received.
        const common::TransferResult answer = Inet1->fetch(courseMapUrl(i), common::TransferLimits::picture());
        // The fetch waits on the message loop, so the window may have been closed meanwhile;
        // nothing after this may touch it then.
        if (!busy.alive())
            break;
        const QString number = QString::number(i);
        // A failed transfer and a body without a picture signature both count as missing, so an
        // error page ends the walk.
        if (answer.ok && isCourseMap(answer.body)) {
            common::textfile::writeBytes(mirrorMapPath(i), answer.body);
            logLine(QStringLiteral("台風") + number +
                    QStringLiteral("号は発見され無事保護されました 台風は保存されていました"));
            Label1->setText(QStringLiteral("台風") + number + QStringLiteral("号は発見され無事保護されました"));
            Label6->setText(QStringLiteral("台風は保存されていました"));
            continue;
        }
        const QString missing = QStringLiteral("台風") + number + QStringLiteral("号は発見されませんでした");
        logLine(missing);
        Label1->setText(missing);
        Label6->clear();
        ProgressBar1->setValue(kMaxTyphoons);
        // Numbers are taken as consecutive: with maps 1 to 12 found and 13 missing, k is 12 and
        // the index lists 12 maps even if 14 exists.
        k = i - 1;
        break;
    }
    if (!busy.alive())
        return; // the user has left: the window goes once the run has

    // Without maps the bar stays full rather than turning into a busy indicator.
    if (k > 0)
        ProgressBar1->setRange(0, k);
    // The bar then steps from 1 to k with no wait between steps.
    const QStringList page = indexPageLines(k);
    for (int j = 1; j <= k; ++j)
        ProgressBar1->setValue(j);
    // The index is rewritten each run and lists only this run's maps, though map files from
    // earlier runs stay in the folder.
    common::textfile::writeLines(indexPagePath(), page);

    // Reached only when the run ended with the window still alive.
    Command1->setEnabled(true);
}

void Annalor::Label2_Click() {
    platform::openUrl(indexPagePath());
}

void Annalor::Label5_Click() {
    common::closeWhenIdle(this);
}

} // namespace Annalor
