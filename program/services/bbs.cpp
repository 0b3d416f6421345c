/*
 * Runs the board window, one at a time through a LoadOnce loader. Form_Load starts a 10 ms timer
 * that stops itself and receives once. receive downloads bbs.dat by FTP into a local copy, shows
 * it as CP932 text and keeps the bytes in board_. A post receives again, builds the new board from
 * those bytes, uploads it, optionally with an attachment over the second connection, and receives
 * once more. busy_ keeps the receive button, the automatic receive and the post from overlapping.
 * A close during one of them hides the window and waits for endOperation.
 */
#include "bbs.h"

#include "sendable.h"
#include "board_post.h"
#include "program_version.h"
#include "softbbs.h"

#include "common/load_once.h"
#include "core/sites.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "platform/filedialog.h"
#include "core/folders.h"
#include "platform/messagebox.h"
#include "program/pagebase/entrance_widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

namespace Ombrix {

namespace {

using common::placeTwips;
using common::sites::Role;

// Files from 250,001 bytes on are refused as attachments.
constexpr qint64 kMaxAttachmentBytes = 250000;
// The automatic receive gives up after this many downloads in one tick.
constexpr int kMaxAutoDownloads = 3;

const QString kCannotPost = QStringLiteral("書き込みできません しばらくお待ち下さい");

common::LoadOnce<BBS>& loader() {
    // The factory sets no delete-on-close; closeEvent deletes the window itself after the loader
    // forgets it.
    static common::LoadOnce<BBS> once([] { return new BBS; }, [](BBS& w) { w.Form_Load(); });
    return once;
}

QString localCopy() {
    // The receive, the automatic receive and the post all use this one local path.
    return platform::inProgramFolder(QStringLiteral("\\bbs.dat"));
}

QString quoted(const QString& path) {
    // The quotes keep a path with blanks as one argument of the FTP command.
    return QLatin1Char('"') + path + QLatin1Char('"');
}

QLabel* heading(const QString& text, QWidget* parent, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->move(common::twipsToPixels(left), common::twipsToPixels(top));
    return label;
}

ActiveLabel* button(const QString& text, QWidget* parent) {
    auto* label = new ActiveLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: #dfe7f5; border: 1px solid #7f93b8;"));
    return label;
}

void appendLogLine() {
    // Reads the whole log and writes it back with one CP932 line added. A missing or unreadable
    // log starts empty, and the result of the write is not checked.
    const QString log = platform::inProgramFolder(QStringLiteral("\\log.txt"));
    QByteArray bytes;
    QFile file(log);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    common::textfile::writeBytes(log, bytes + platform::codepage::toCp932Lossy(QStringLiteral("書き込み成功\r\n")));
}

} // namespace

BBS::BBS(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("BBS"));
    setWindowTitle(QStringLiteral("掲示板"));
    setFixedSize(common::twipsToPixels(5835), common::twipsToPixels(8130));

    auto* menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("PHP掲示板"), this, &BBS::PHP_Click);
    menu->setGeometry(0, 0, width(), menu->sizeHint().height());
    const int top = common::pixelsToTwips(menu->height());

    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placeTwips(Text1, 120, top + 60, 5520, 3600);
    heading(QStringLiteral("ユーザー名"), this, 120, top + 3780);
    Text2 = new QLineEdit(this);
    placeTwips(Text2, 120, top + 4020, 2640, 315);
    heading(QStringLiteral("メール"), this, 2880, top + 3780);
    Text3 = new QLineEdit(this);
    placeTwips(Text3, 2880, top + 4020, 2760, 315);
    heading(QStringLiteral("本文"), this, 120, top + 4440);
    Text4 = new QPlainTextEdit(this);
    placeTwips(Text4, 120, top + 4680, 5520, 1200);

    // The attachment is only ever what the dialog chose: its name becomes a remote path.
    Text7 = new QLineEdit(this);
    Text7->setReadOnly(true);
    placeTwips(Text7, 120, top + 6000, 4200, 315);
    Command4 = button(QStringLiteral("参照"), this);
    placeTwips(Command4, 4440, top + 6000, 1200, 315);
    connect(Command4, &ActiveLabel::clicked, this, &BBS::Command4_Click);
    Text8 = new QLineEdit(this);
    Text8->setReadOnly(true);
    placeTwips(Text8, 120, top + 6360, 4200, 315);
    Text5 = new QLineEdit(QStringLiteral("\""), this);
    Text5->hide();

    Check1 = new QCheckBox(QStringLiteral("自動受信(&A)"), this);
    placeTwips(Check1, 120, top + 6780, 1680, 300);
    connect(Check1, &QCheckBox::toggled, this, &BBS::Check1_Click);
    heading(QStringLiteral("更新間隔"), this, 1860, top + 6810);
    Text6 = new QLineEdit(QStringLiteral("30"), this);
    placeTwips(Text6, 2700, top + 6780, 600, 315);
    connect(Text6, &QLineEdit::textChanged, this, &BBS::Text6_Change);
    Command2 = button(QStringLiteral("受信"), this);
    placeTwips(Command2, 3420, top + 6780, 1020, 315);
    connect(Command2, &ActiveLabel::clicked, this, &BBS::Command2_Click);
    Command1 = button(QStringLiteral("書き込み"), this);
    placeTwips(Command1, 4560, top + 6780, 1080, 315);
    connect(Command1, &ActiveLabel::clicked, this, &BBS::Command1_Click);
    Label4 = new QLabel(QStringLiteral("情報"), this);
    Label4->setTextFormat(Qt::PlainText);
    placeTwips(Label4, 120, top + 7200, 5520, 270);

    Inet1 = new common::Inet(this);
    Inet2 = new common::Inet(this);
    // The first automatic tick comes after 30 s; from then on each tick takes its interval from
    // Text6.
    Timer1.setInterval(30000);
    common::connectTick(&Timer1, this, &BBS::Timer1_Timer);
    // The first tick stops the timer and receives, so the board arrives once, right after the
    // load.
    Timer2.setInterval(10);
    common::connectTick(&Timer2, this, &BBS::Timer2_Timer);
}

BBS::~BBS() {
    loader().forget(this);
}

BBS* BBS::load() {
    return loader().load();
}

BBS* BBS::loaded() {
    return loader().loaded();
}

void BBS::Form_Load() {
    Timer2.start();
}

void BBS::status(const QString& text) {
    Label4->setText(text);
}

void BBS::endOperation() {
    // busy_ is cleared before finished is emitted, so a listener can start the next operation. A
    // close that came in meanwhile runs now.
    busy_ = false;
    Q_EMIT finished();
    if (unloadPending_)
        close();
}

bool BBS::receive(common::Inet& inet) {
    // The window can be gone once the wait returns, so the QPointer is checked before any member
    // is used.
    QPointer<BBS> alive(this);
    const QString local = localCopy();
    const bool started =
        inet.Execute(common::sites::base(Role::MakerFtp), QStringLiteral(" GET /html/mes/bbs.dat ") + quoted(local));
    // ok needs both the command to start and the transfer to finish.
    const bool ok = started && inet.waitForExecute();
    if (!alive)
        return false;
    QByteArray bytes;
    if (ok) {
        QFile file(local);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    // The copy is removed whether or not the download worked, so a later read never finds a
    // leftover file.
    QFile::remove(local);
    // On failure no bytes were read, so board_ and Text1 are both emptied, and Command1_Click
    // refuses to post until a receive succeeds.
    board_ = ok ? bytes : QByteArray();
    QString text = platform::codepage::fromCp932(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(text);
    Text1->moveCursor(QTextCursor::End);
    return ok;
}

void BBS::Command2_Click() {
    // A click during another operation is dropped, not queued.
    if (busy_)
        return;
    busy_ = true;
    QPointer<BBS> alive(this);
    status(QStringLiteral("受信中・・・"));
    receive(*Inet1);
    if (!alive)
        return;
    status(QStringLiteral("待機"));
    // Re-enabled even after a failed receive; Command1_Click then stops on the empty board text.
    Command1->setEnabled(true);
    endOperation();
}

void BBS::Timer2_Timer() {
    Timer2.stop();
    Timer2.setInterval(0);
    Command2_Click();
}

void BBS::Check1_Click() {
    if (Check1->isChecked())
        Timer1.start();
    else
        Timer1.stop();
}

void BBS::Text6_Change() {
    const IntervalCheck check = CheckInterval(Text6->text());
    Check1->setEnabled(check.allowed);
    status(check.status);
    if (Text6->text().isEmpty()) {
        status(QStringLiteral("自動更新機能を無効にする事を推奨します"));
        Text6->setText(QStringLiteral("30"));
    }
}

void BBS::Timer1_Timer() {
    // A tick while a receive or a post runs would share their local copy.
    if (busy_)
        return;
    status(QStringLiteral("受信中・・・"));
    const int interval = AutoReceiveInterval(Text6->text());
    // AutoReceiveInterval gives 0 when the text yields no usable interval. The automatic receive
    // then stops, and the user is told to receive by hand.
    if (interval == 0) {
        status(QStringLiteral("エラーが発生しました 受信ボタンを押してください"));
        Timer1.stop();
        return;
    }
    // The new interval applies from the next tick on.
    Timer1.setInterval(interval);
    Command1->setEnabled(false);
    busy_ = true;
    QPointer<BBS> alive(this);
    const QString local = localCopy();
    bool copyFound = false;
    // At most kMaxAutoDownloads downloads per tick. Each round checks for the local copy before it
    // downloads, and the loop ends after a round that found one.
    for (int downloads = 0; downloads < kMaxAutoDownloads && !copyFound; ++downloads) {
        copyFound = QFile::exists(local);
        Text1->clear();
        if (Inet2->Execute(common::sites::base(Role::MakerFtp),
                           QStringLiteral(" GET /html/mes/bbs.dat ") + quoted(local)))
            Inet2->waitForExecute();
        if (!alive)
            return;
    }
    QFile file(local);
    // Without the copy, or without a readable file, the timer stops and stays off until Check1 is
    // toggled again.
    if (!copyFound || !file.open(QIODevice::ReadOnly)) {
        status(QStringLiteral("エラーが発生しました 受信ボタンを押してください"));
        Timer1.stop();
        endOperation();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    board_ = bytes;
    QString text = platform::codepage::fromCp932(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(text);
    Text1->moveCursor(QTextCursor::End);
    // Removed after reading, so the next tick's existence check starts with no file.
    QFile::remove(local);
    Command1->setEnabled(true);
    status(QStringLiteral("待機"));
    endOperation();
}

void BBS::Command4_Click() {
    const std::optional<QString> chosen = platform::getOpenFileName(this, QStringLiteral("全てのファイル (*.*)|*.*|"));
    if (!chosen)
        return;
    const QFileInfo info(*chosen);
    // A double quote would end the quoted path of the upload.
    if (!info.isFile() || chosen->contains(QLatin1Char('"')))
        return;
    // The size is checked only when the file is chosen.
    if (info.size() > kMaxAttachmentBytes) {
        platform::messageBox(QStringLiteral("250KB以上のファイルはアップロードできません"));
        return;
    }
    // Text7 keeps the quoted local path for the PUT command. Text8 keeps the bare name, which
    // becomes the remote name and the link.
    Text7->setText(quoted(*chosen));
    Text8->setText(info.fileName());
}

void BBS::Command1_Click() {
    // An empty board view means no receive has succeeded, so there is no board to post onto.
    if (Text1->toPlainText().isEmpty()) {
        status(kCannotPost);
        return;
    }
    if (Text2->text().isEmpty() || Text3->text().isEmpty() || Text4->toPlainText().isEmpty()) {
        status(QStringLiteral("全部の欄を埋めてください"));
        return;
    }
    // The attachment name is checked along with the fields, because it becomes part of the link
    // and of the remote path.
    if (!Sendable({Text2->text(), Text3->text(), Text4->toPlainText(), Text8->text()})) {
        status(kNotSendable);
        return;
    }
    // Checked after the input, so messages about the fields come before the busy notice.
    if (busy_) {
        status(QStringLiteral("書き込み待ちです"));
        return;
    }
    busy_ = true;
    post();
}

void BBS::post() {
    QPointer<BBS> alive(this);
    status(QStringLiteral("データを更新中・・・"));
    // The post goes only onto a board that arrived whole just now.
    if (!receive(*Inet1)) {
        if (!alive)
            return;
        status(kCannotPost);
        Command1->setEnabled(true);
        endOperation();
        return;
    }
    // A download that worked but brought an empty board is refused as well.
    if (board_.isEmpty()) {
        status(kCannotPost);
        endOperation();
        return;
    }

    const bool attached = !Text7->text().isEmpty();
    const QString attachment = Text8->text();
    // The link points to bin/ on the HTTP side, the same folder the attachment is uploaded to
    // under /html/bin/.
    const QString link =
        attached ? common::sites::url(Role::MakerHttp, QStringLiteral("bin/")) + attachment : QString();
    const QString local = localCopy();
    const QByteArray board = ComposeBoardPost(board_, Text2->text(), Text3->text(), Text4->toPlainText(), link,
                                              platform::clock().now(), ProgramVersion());
    const QString ftp = common::sites::base(Role::MakerFtp);
    bool ok = common::textfile::writeBytes(local, board);
    if (ok && attached) {
        status(QStringLiteral("書き込みながらアップロードしています ") + quoted(Text7->text()) +
               QStringLiteral(" /html/bin/") + attachment);
        // Both uploads start before either is waited for, so they run side by side on the two
        // connections.
        ok = Inet1->Execute(ftp, QStringLiteral(" PUT ") + quoted(local) + QStringLiteral(" /html/mes/bbs.dat"));
        // The remote path is quoted too, so that a name with blanks arrives whole.
        const bool attachmentStarted =
            ok && Inet2->Execute(ftp, QStringLiteral(" PUT ") + Text7->text() + QStringLiteral(" \"/html/bin/") +
                                          attachment + QLatin1Char('"'));
        // Inet1's wait always runs, and Inet2's runs only when its upload started. ok ends false
        // if any step failed.
        ok = Inet1->waitForExecute() && ok;
        ok = attachmentStarted && Inet2->waitForExecute() && ok;
    } else if (ok) {
        status(QStringLiteral("書き込んでいます・・・"));
        ok = Inet1->Execute(ftp, QStringLiteral(" PUT ") + quoted(local) + QStringLiteral(" /html/mes/bbs.dat")) &&
             Inet1->waitForExecute();
    }
    if (!alive)
        return;
    // The composed copy is removed before the result is judged, whether the upload failed or not.
    QFile::remove(local);
    if (!ok) {
        status(kCannotPost);
        endOperation();
        return;
    }
    status(QStringLiteral("受信中です・・・"));
    // Receives again to show the board with the new post. Its result is not checked, and the body
    // is cleared either way.
    receive(*Inet1);
    if (!alive)
        return;
    status(QStringLiteral("待機"));
    Command1->setEnabled(true);
    Text4->clear();
    appendLogLine();
    endOperation();
}

void BBS::PHP_Click() {
    // A busy window only hides and stays loaded until its transfer ends; the other board opens
    // either way.
    close();
    softbbs::showWindow();
}

void BBS::closeEvent(QCloseEvent* event) {
    // A transfer under way finishes first: the shared board must not be cut off mid-upload.
    if (busy_) {
        // endOperation sees this flag and closes the window once the transfer is done.
        unloadPending_ = true;
        hide();
        event->ignore();
        return;
    }
    event->accept();
    Timer1.stop();
    Timer2.stop();
    // The loader forgets the window before deleteLater, so a load right after this makes a new
    // one.
    loader().forget(this);
    deleteLater();
}

void BBS::showEvent(QShowEvent* event) {
    // Showing the window again cancels a deferred close, so the end of the transfer leaves it
    // open.
    unloadPending_ = false;
    QWidget::showEvent(event);
}

void ShowBBSWindow() {
    BBS* window = BBS::load();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Ombrix
