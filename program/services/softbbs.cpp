/*
 * Implements a single-instance web board window. loader() holds the one instance, showWindow
 * creates or reuses it, and both the destructor and closeEvent remove it from the loader, so the
 * next call builds a fresh window. Receive fetches bbs/write.txt over HTTP, decodes it from CP932
 * and formats it into the read-only board. Write checks the name and message with Sendable,
 * requests WebBoardPostUrl and then receives again. The menu item closes this window and opens the
 * FTP board.
 */
#include "softbbs.h"

#include "sendable.h"
#include "bbs.h"
#include "web_board.h"

#include "common/load_once.h"
#include "core/sites.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "core/codepage.h"
#include "platform/messagebox.h"
#include "program/pagebase/entrance_widgets.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace Ombrix {

namespace {

using common::placeTwips;

// A function-local static, so the holder is built on first use.
common::LoadOnce<softbbs>& loader() {
    static common::LoadOnce<softbbs> once;
    return once;
}

} // namespace

softbbs::softbbs(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("softbbs"));
    setWindowTitle(QStringLiteral("Vortessa Bulletin"));
    setFixedSize(common::twipsToPixels(11070), common::twipsToPixels(10980));

    auto* menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("FTP掲示板"), this, &softbbs::FTP_Click);
    menu->setGeometry(0, 0, width(), menu->sizeHint().height());
    // The menu bar's height in twips becomes the offset for every control below it, so the layout
    // follows the bar's actual size.
    const int top = common::pixelsToTwips(menu->height());

    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placeTwips(Text1, 120, top + 120, 10740, 7200);
    auto* nameHeading = new QLabel(QStringLiteral("名前 : "), this);
    placeTwips(nameHeading, 120, top + 7500, 840, 270);
    Text2 = new QLineEdit(this);
    placeTwips(Text2, 960, top + 7440, 3600, 315);
    auto* messageHeading = new QLabel(QStringLiteral("本文 : "), this);
    placeTwips(messageHeading, 120, top + 7920, 840, 270);
    Text3 = new QPlainTextEdit(this);
    placeTwips(Text3, 960, top + 7860, 8400, 2040);

    auto button = [this](const QString& text, int left, int y) {
        auto* label = new ActiveLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("background: #dfe7f5; border: 1px solid #7f93b8;"));
        placeTwips(label, left, y, 1320, 360);
        return label;
    };
    Label1 = button(QStringLiteral("受信"), 9540, top + 7860);
    connect(Label1, &ActiveLabel::clicked, this, &softbbs::Label1_Click);
    Label2 = button(QStringLiteral("書き込み"), 9540, top + 8340);
    connect(Label2, &ActiveLabel::clicked, this, &softbbs::Label2_Click);

    Inet1 = new common::Inet(this);
}

// Forgetting here as well covers a window deleted without going through closeEvent.
softbbs::~softbbs() {
    loader().forget(this);
}

softbbs* softbbs::showWindow() {
    softbbs* window = loader().load();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

softbbs* softbbs::loaded() {
    return loader().loaded();
}

void softbbs::Label1_Click() {
    const common::TransferResult board =
        Inet1->fetch(common::sites::url(common::sites::Role::MakerHttp, QStringLiteral("bbs/write.txt")));
    // On failure Text1 keeps the board it showed before.
    if (!board.ok) {
        platform::messageBox(QStringLiteral("エラーが発生しました"), platform::MsgIcon::Warning);
        return;
    }
    Text1->setPlainText(FormatWebBoard(platform::codepage::fromCp932(board.body)));
}

void softbbs::Label2_Click() {
    if (!Sendable({Text2->text(), Text3->toPlainText()})) {
        platform::messageBox(kNotSendable);
        return;
    }
    if (!Inet1->fetch(WebBoardPostUrl(Text2->text(), Text3->toPlainText())).ok) {
        platform::messageBox(QStringLiteral("エラーが発生しました"), platform::MsgIcon::Warning);
        return;
    }
    // A successful post re-reads the board so the new message shows; Text2 and Text3 are not
    // cleared.
    Label1_Click();
}

void softbbs::FTP_Click() {
    // close() runs closeEvent, which forgets this window and schedules its deletion, before the
    // FTP board is shown.
    close();
    ShowBBSWindow();
}

// Closing destroys the window instead of hiding it; deleteLater defers the delete until control
// returns to the event loop, so a close from inside one of its own handlers does not free the
// object under that handler.
void softbbs::closeEvent(QCloseEvent* event) {
    event->accept();
    loader().forget(this);
    deleteLater();
}

} // namespace Ombrix
