/*
 * Builds the borderless, white progress window of the image loader, laid out in twips. It shows a
 * title picture with a shadowed "Loading..." caption, a mark beside a line of text, a progress bar
 * and a cancel label. Pressing the title picture or either caption drags the window. The cancel
 * label emits cancelled and then closes the window, which deletes it.
 */
#include "loadimg.h"

#include "imagery_pictures.h"

#include "common/click_label.h"
#include "common/windows.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>

namespace Ombrix {

using common::placeTwips;
using common::twipsToPixels;

// Tool plus frameless gives the window no title bar, so it can only be moved through the drag
// wired at the end of the constructor.
Loadimg::Loadimg(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    // Any close, including the one in Label3_Click, deletes the widget, so holders of the pointer
    // must drop it by then.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    // The white window colour with auto-fill paints the whole ground behind the transparent
    // captions.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    // Moves the window's middle onto the screen's middle; with no primary screen the window stays
    // where Qt puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Image1 = new common::ClickLabel(QString(), this);
    placeTwips(Image1, 0, 0, kWidth, 840);
    // The picture is drawn at the label's pixel size, so the label must be placed first.
    Image1->setPixmap(pictures::LoadimgTitle(Image1->size()));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(20.25);
    // The silver shadow lies 30 twips below and right of the white title.
    Label58 = new common::ClickLabel(QStringLiteral("Loading..."), this);
    Label58->setFont(tahoma);
    Label58->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
    placeTwips(Label58, 270, 150, 4200, 600);
    Label2 = new common::ClickLabel(QStringLiteral("Loading..."), this);
    Label2->setFont(tahoma);
    Label2->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    placeTwips(Label2, 240, 120, 4200, 600);

    Image58 = new QLabel(this);
    placeTwips(Image58, 120, 900, 360, 360);
    Image58->setPixmap(pictures::LoadimgMark(Image58->size()));
    Label1 = new QLabel(QStringLiteral("Loading..."), this);
    Label1->setTextFormat(Qt::PlainText);
    QFont italic = tahoma;
    italic.setItalic(true);
    Label1->setFont(italic);
    placeTwips(Label1, 600, 840, 4600, 480);
    // The row is shorter than the line of a Japanese desktop's face (Noto Sans CJK stands in for
    // Tahoma there): set on the row's foot, the descenders stay above the bar beneath.
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    placeTwips(ProgressBar1, 120, 1320, 5055, 255);

    Label3 = new common::ClickLabel(QStringLiteral("キャンセル"), this);
    Label3->setCursor(Qt::PointingHandCursor);
    placeTwips(Label3, 4200, 1620, 1035, 270);
    connect(Label3, &common::ClickLabel::clicked, this, &Loadimg::Label3_Click);

    // Every part of the title takes the press, because the captions cover the picture and would
    // otherwise swallow it.
    for (common::ClickLabel* title : {Image1, Label58, Label2})
        connect(title, &common::ClickLabel::leftPressed, this,
                [this](QMouseEvent* press) { common::StartWindowDrag(this, press); });

    Timer1.setInterval(3000);
}

void Loadimg::Label3_Click() {
    // The signal goes out before close(), while the window still exists for its receivers.
    Q_EMIT cancelled();
    close();
}

} // namespace Ombrix
