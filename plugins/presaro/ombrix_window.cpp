#include "ombrix_window.h"

#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>

#include "common/wait.h"
#include "common/click_label.h"
#include "common/drawn.h"
#include "common/load_once.h"
#include "core/settings.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "detection/detection.h"
#include "core/folders.h"
#include "pick_list.h"
#include "platform/messagebox.h"

namespace Presaro {
namespace {

// "閉じる" deletes the window, so the next reference loads a fresh one.
common::LoadOnce<Ombrix>& presaroWindow() {
    static common::LoadOnce<Ombrix> once(common::deletedOnClose<Ombrix>(), [](Ombrix& window) { window.Form_Load(); });
    return once;
}

int px(int twips) {
    return common::twipsToPixels(twips);
}

QLabel* plainLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

common::ClickLabel* buttonLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* label = new common::ClickLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("QLabel { color: #1f4e8c; text-decoration: underline; }"
                                        "QLabel:disabled { color: #a0a0a0; }"));
    return label;
}

// A caption without control box, minimise or maximise button: under X11 Qt asks the window
// manager for that through the Motif hints (move and resize as the only functions).
constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

} // namespace

Ombrix::Ombrix(QWidget* parent) : QWidget(parent, kWindowFlags) {
    setObjectName(QStringLiteral("Ombrix"));
    setWindowTitle(QStringLiteral("台風自動検出"));
    common::fillWhite(this);
    setFixedSize(px(8265), px(4395));

    // The header is drawn rather than loaded, as the banners are, so the window needs no picture
    // files.
    auto* header = new QLabel(this);
    header->setStyleSheet(QStringLiteral(
        "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0b2a55, stop:1 #3d78c2); }"));
    common::placeTwips(header, 0, 0, 8265, 750);
    Label1 = plainLabel(header, QStringLiteral("Zentavio"), QStringLiteral("Label1"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPointSizeF(20.25);
    titleFont.setItalic(true);
    Label1->setFont(titleFont);
    Label1->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    common::placeTwips(Label1, 180, 60, 4000, 630);

    common::banner(this, QStringLiteral("Menu"), 120, 870, 2280);
    Command1 = buttonLabel(this, QStringLiteral("検出"), QStringLiteral("Command1"));
    common::placeTwips(Command1, 300, 1290, 1800, 300);
    Label8 = buttonLabel(this, QStringLiteral("閉じる"), QStringLiteral("Label8"));
    common::placeTwips(Label8, 300, 1650, 1800, 300);

    common::banner(this, QStringLiteral("Status"), 2520, 870, 5625);
    Label2 = plainLabel(this, QStringLiteral("現在、発生している台風を検出します自動検出ボタンをクリックして下さい"),
                        QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    common::placeTwips(Label2, 2640, 1230, 5400, 480);
    Label5 = plainLabel(this, QStringLiteral("待機"), QStringLiteral("Label5"));
    common::placeTwips(Label5, 2640, 1770, 5400, 270);

    common::banner(this, QStringLiteral("Result"), 2520, 2130, 5625);
    Label3 = plainLabel(this, QStringLiteral("以下が、現在発生している台風です"), QStringLiteral("Label3"));
    common::placeTwips(Label3, 2640, 2490, 5400, 255);
    Label4 = plainLabel(this, QStringLiteral("電光掲示板に表示する台風をお選びください"), QStringLiteral("Label4"));
    common::placeTwips(Label4, 2640, 2760, 5400, 255);

    List3 = new PickList(this);
    List3->setObjectName(QStringLiteral("List3"));
    List3->setFrameShape(QFrame::NoFrame);
    common::placeTwips(List3, 2655, 3075, 5370, 1140);
    common::frameAround(List3, QColor(0x1f, 0x4e, 0x8c));

    // Working controls: the candidates lie outside the visible area; the hits, the page text and
    // the chosen number are never shown. None takes the focus, or a Tab would lead the user
    // into a list nobody can see.
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    common::placeTwips(List2, 8400, 120, 1800, 1200);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    for (QWidget* unseen : {static_cast<QWidget*>(List2), static_cast<QWidget*>(List1), static_cast<QWidget*>(Text1)})
        unseen->setFocusPolicy(Qt::NoFocus);
    Label6 = plainLabel(this, QString(), QStringLiteral("Label6"));
    Label6->hide();

    Label3->hide();
    Label4->hide();
    List3->hide();

    Inet1 = new common::Inet(this);
    Inet1->setObjectName(QStringLiteral("Inet1"));

    connect(Command1, &common::ClickLabel::clicked, this, &Ombrix::Command1_Click);
    connect(Label8, &common::ClickLabel::clicked, this, &Ombrix::Label8_Click);
    connect(List3, &PickList::picked, this, &Ombrix::List3_Click);
}

Ombrix::~Ombrix() = default;

Ombrix* Ombrix::loaded() {
    return presaroWindow().loaded();
}

Ombrix* Ombrix::load() {
    return presaroWindow().load();
}

void Ombrix::Form_Load() {
    List2->clear();
    for (const QString& name : typhoonCandidates()) {
        if (!common::yieldAlive(this))
            return; // closed while loading: it goes
        List2->addItem(name);
    }
}

void Ombrix::showStatus(const QString& text) {
    Label5->setText(text);
    // The run holds the thread; paint the status at once so the user sees how far it is.
    Label5->repaint();
}

void Ombrix::Command1_Click() {
    QPointer<Ombrix> self(this);
    Command1->setEnabled(false);
    Command1->repaint();

    List1->clear();
    List3->clear();

    const DetectionRun run =
        runDetection(presaroVariant(platform::programFolder()), *Inet1, [this](const QString& s) { showStatus(s); });
    if (!self)
        return;

    Text1->setPlainText(run.listPage);
    List1->addItems(run.detection.hits);
    List3->addItems(run.detection.lines);
    if (!run.detection.fallback()) {
        Label3->show();
        Label4->show();
        List3->show();
    }
    Command1->setEnabled(true);
}

void Ombrix::List3_Click() {
    QListWidgetItem* item = List3->currentItem();
    if (!item)
        return;
    const ChosenTyphoon chosen = saveChosenTyphoon(item->text(), settings::typhoonIni());
    Label6->setText(chosen.number);
    if (!chosen.stored)
        platform::messageBox(numberNotSavedMessage(), platform::MsgIcon::Warning, windowTitle());
}

void Ombrix::Label8_Click() {
    close();
}

} // namespace Presaro
