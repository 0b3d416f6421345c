/*
 * Builds the style dialog as a white, frameless tool window laid out in twips. It holds title,
 * banner and button-face pictures, two radio buttons and a hidden label with the choice as "0" or
 * "1". Selecting an option writes that text. OK stores it as the board style and closes; Cancel,
 * its button face and the close picture only close. Form_Load checks the option matching the
 * stored style, and showEvent centres the window in its screen's available area every time it is
 * shown.
 */
#include "setting.h"

#include "board_logic.h"
#include "common/windows.h"
#include "platform/messagebox.h"
#include "ui_parts.h"

#include <QRadioButton>
#include <QScreen>

namespace BBS {

namespace {
// The pixmap is scaled to fill the whole twip box. As a ClickLabel, the picture can take clicks
// like a label.
ClickLabel* picture(QWidget* parent, const QPixmap& pixmap, int l, int t, int w, int h) {
    auto* label = new ClickLabel(parent);
    label->setPixmap(pixmap);
    label->setScaledContents(true);
    common::placeTwips(label, l, t, w, h);
    return label;
}
} // namespace

Setting::Setting(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Setting"));
    setFixedSize(common::twipsToPixels(4530), common::twipsToPixels(4140));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    Image2 = picture(this, pictures::titleBar(), 0, 0, 4530, 360);
    Label4 = new ClickLabel(this, QStringLiteral("Setting"));
    makeAutoSizeLabel(Label4, namedFont(QStringLiteral("Tahoma"), 12, false), Qt::white);
    common::placeTwips(Label4, 120, 0);
    Image3 = picture(this, pictures::closeIcon(), 4200, 0, 330, 330);
    Image58 = picture(this, pictures::banner(), 0, 360, 2880, 1335);
    Label1 = new ClickLabel(this, QStringLiteral("Style"));
    makeAutoSizeLabel(Label1, namedFont(QStringLiteral("Tahoma"), 27.75, true), vbColor(0xFFC0C0));
    common::placeTwips(Label1, 960, 720);
    Image4 = picture(this, pictures::underline(), 120, 1920, 1440, 375);
    Label5 = new ClickLabel(this, QStringLiteral("Settings..."));
    makeAutoSizeLabel(Label5, namedFont(QStringLiteral("Arial"), 12, true), vbColor(0xC0C0C0));
    common::placeTwips(Label5, 360, 2040);

    Option1 = new QRadioButton(QStringLiteral("電光掲示板最新スタイル"), this);
    common::placeTwips(Option1, 240, 2520, 2295, 255);
    Option2 = new QRadioButton(QStringLiteral("電光掲示板クラシックスタイル Ver 3.0風"), this);
    common::placeTwips(Option2, 240, 2880, 3615, 255);
    for (QRadioButton* option : {Option1, Option2}) {
        // adjustSize keeps the position just given but replaces the twip width and height with the
        // text's own size.
        option->adjustSize();
        // Buttons fill with the button colour; these stand white on the window.
        option->setBackgroundRole(QPalette::Window);
        option->setAutoFillBackground(true);
    }
    // Checked before the selection handlers are connected; the hidden label's starting "0" agrees
    // with this choice.
    Option1->setChecked(true);

    const QFont buttonFont = namedFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, false);
    Image39 = picture(this, pictures::button(), 240, 3480, 1800, 450);
    Label96 = new ClickLabel(this, QStringLiteral("OK"));
    makeAutoSizeLabel(Label96, buttonFont, Qt::blue);
    Label96->setToolTip(QStringLiteral("OK"));
    common::placeTwips(Label96, 960, 3600);
    Image1 = picture(this, pictures::button(), 2160, 3480, 1800, 450);
    Label2 = new ClickLabel(this, QStringLiteral("Cancel"));
    makeAutoSizeLabel(Label2, buttonFont, Qt::blue);
    Label2->setToolTip(QStringLiteral("Cancel"));
    common::placeTwips(Label2, 2760, 3600);
    // Holds the text that OK writes as the style: "0" for the new style, "1" for the classic one.
    Label3 = new QLabel(QStringLiteral("0"), this);
    Label3->hide();

    common::onSelected(Option1, this, [this] { Option1_Click(); });
    common::onSelected(Option2, this, [this] { Option2_Click(); });
    // Each caption and its button picture call the same slot, so a click anywhere on the button
    // face acts.
    connect(Label96, &ClickLabel::clicked, this, &Setting::Label96_Click);
    connect(Image39, &ClickLabel::clicked, this, &Setting::Label96_Click);
    connect(Label2, &ClickLabel::clicked, this, &Setting::Label2_Click);
    connect(Image1, &ClickLabel::clicked, this, &Setting::Label2_Click);
    connect(Image3, &ClickLabel::clicked, this, &Setting::Label2_Click);
    // The title-bar picture and its caption both start a window drag, on a left press only.
    for (ClickLabel* handle : {Image2, Label4})
        connect(handle, &ClickLabel::pressed, this, [this](Qt::MouseButton b) {
            if (b == Qt::LeftButton)
                common::StartWindowDrag(this);
        });
}

void Setting::Form_Load() {
    // Classic exactly when the stored text reads as 1, matching how BBS::main picks the board.
    if (decideStyle(readStoredStyle()) == BoardStyle::Classic)
        Option2->setChecked(true);
    else
        Option1->setChecked(true);
}

QString Setting::chosenStyle() const {
    return Label3->text();
}

void Setting::Option1_Click() {
    Label3->setText(QStringLiteral("0"));
}

void Setting::Option2_Click() {
    Label3->setText(QStringLiteral("1"));
}

void Setting::Label96_Click() {
    // The window closes whatever the write returned; a refused write is reported only after it has
    // closed.
    const bool stored = writeStoredStyle(Label3->text());
    close();
    if (!stored)
        platform::messageBox(QString::fromUtf16(kNotSavedMessage), platform::MsgIcon::Warning,
                             QStringLiteral("電光掲示板"));
}

void Setting::Label2_Click() {
    close();
}

void Setting::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        QRect area = screen->availableGeometry();
        // With an available area of 0,0 1920 × 1040 and a 302 × 276 window, the centres are
        // (959,519) and (150,137), so the window moves to (809,382).
        move(area.center() - rect().center());
    }
}

} // namespace BBS
