/*
 * Builds the bug report page and runs its network tasks. The sender checks the text, writes the
 * report into the program folder and hands an FTP PUT to Inet2; when the upload ends,
 * uploadFinished shows the answer and emits reportAnswered, and Timer4 blocks another send for 60
 * s. The database link and the combo box read through the shared inet1_ with blocking fetches.
 * They show progress in a lazily made BRCD window and stop without a message when cancelRequested
 * reports a cancel.
 */
#include "bug_report_page.h"

#include "sendable.h"
#include "brcd.h"
#include "bug_report.h"
#include "program_version.h"

#include "core/sites.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/folders.h"
#include "platform/messagebox.h"
#include "program/pagebase/entrance_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace Ombrix {

namespace {

using common::placeTwips;
using common::sites::Role;

const QString kDatabaseError = QStringLiteral("エラーが発生しました、仕様を変えたかタイムアウトです");

QLabel* heading(const QString& text, QWidget* parent, int left, int top, bool bold = false) {
    auto* label = new QLabel(text, parent);
    // Sized after the weight is set: a bold text is wider and would lose its last letter.
    if (bold)
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    label->adjustSize();
    label->move(common::twipsToPixels(left), common::twipsToPixels(top));
    return label;
}

// Every stored report, for the title list and for the chosen report alike, is read from
// bugs/<id>.dat on the maker's HTTP site.
QString reportUrl(const QString& id) {
    return common::sites::url(Role::MakerHttp, QStringLiteral("bugs/") + id + QStringLiteral(".dat"));
}

} // namespace

BugReportPage::BugReportPage(common::Inet& inet1, QWidget* parent) : EntrancePage(parent), inet1_(inet1) {
    heading(QStringLiteral("bug Reports"), this, 360, 120, true);
    heading(QStringLiteral("ユーザー名"), this, 360, 420);
    Text3 = new QLineEdit(QStringLiteral("名無しさん"), this);
    placeTwips(Text3, 360, 660, 2400, 315);
    heading(QStringLiteral("問題名"), this, 2880, 420);
    Text5 = new QLineEdit(this);
    placeTwips(Text5, 2880, 660, 2400, 315);
    heading(QStringLiteral("問題の内容"), this, 360, 1080);
    Text6 = new QPlainTextEdit(this);
    placeTwips(Text6, 360, 1320, 4920, 3000);

    Send = new ActiveLabel(QStringLiteral("送信"), this);
    placeTwips(Send, 4200, 4440, 1080, 360);
    Send->setAlignment(Qt::AlignCenter);
    Send->setStyleSheet(QStringLiteral("background: #dfe7f5; border: 1px solid #7f93b8;"));
    connect(Send, &ActiveLabel::clicked, this, &BugReportPage::Send_Click);

    Combo2 = new QComboBox(this);
    Combo2->setEditable(false);
    // Narrow enough that the label beside it ends before the Q&A box.
    placeTwips(Combo2, 360, 4920, 3000, 315);
    connect(Combo2, &QComboBox::activated, this, &BugReportPage::Combo2_Click);
    Label19 = new ActiveLabel(QStringLiteral("バグデータのロード"), this);
    placeTwips(Label19, 3480, 4950, 1920, 270);
    connect(Label19, &ActiveLabel::clicked, this, &BugReportPage::Label19_Click);

    heading(QStringLiteral("Q & A 参照"), this, 5520, 420);
    Text7 = new QPlainTextEdit(this);
    Text7->setReadOnly(true);
    placeTwips(Text7, 5520, 660, 3360, 4920);

    // Send_Click checks the text against this hidden list, which holds the words in
    // ForbiddenWords' order.
    List3 = new QListWidget(this);
    List3->addItems(ForbiddenWords());
    List3->hide();

    Inet2 = new common::Inet(this);
    connect(Inet2, &common::Inet::executeFinished, this, &BugReportPage::uploadFinished);
    Timer4.setInterval(0);
    common::connectTick(&Timer4, this, &BugReportPage::Timer4_Timer);
}

BugReportPage::~BugReportPage() = default;

bool BugReportPage::LoadQandA() {
    const common::TransferResult result =
        inet1_.fetch(common::sites::url(Role::MakerWebSpace, QStringLiteral("Ombrix4/qa.txt")));
    // The cancel is checked before the result, so a cancelled fetch leaves Text7 unchanged and
    // returns false.
    if (common::cancelRequested(this))
        return false;
    if (!result.ok)
        return false;
    QString text = platform::codepage::fromCp932(result.body);
    // Line ends become LF for the text box: CR LF first, then any lone CR.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Text7->setPlainText(text);
    return true;
}

bool BugReportPage::sending() const {
    return uploading_;
}

void BugReportPage::Send_Click() {
    // Checks run in this order: resend guard, forbidden words, empty text, then Sendable on name,
    // title and text. The first check that fails shows its message, and nothing is written.
    if (resendGuard > 0) {
        platform::messageBox(QStringLiteral("連続投稿はお止め下さい"));
        return;
    }
    const QString text = Text6->toPlainText();
    for (int i = 0; i < List3->count(); ++i) {
        if (text.contains(List3->item(i)->text())) {
            platform::messageBox(QStringLiteral("禁句が含まれています"));
            return;
        }
    }
    if (text.isEmpty()) {
        platform::messageBox(QStringLiteral("問題文が空白です"));
        return;
    }
    if (!Sendable({Text3->text(), Text5->text(), text})) {
        platform::messageBox(kNotSendable);
        return;
    }

    const QString id = BugReportId(platform::clock().now());
    // The same id names the local file and the uploaded /html/bugs/Report<id>.dat.
    const QString local = platform::inProgramFolder(QStringLiteral("\\Report") + id + QStringLiteral(".dat"));
    if (!common::textfile::writeBytes(local, BugReportBytes(Text3->text(), Text5->text(), text, ProgramVersion()))) {
        platform::messageBox(QStringLiteral("Failed ..."));
        return;
    }
    // The guard is set as soon as the file is written, before the upload starts; Timer4 clears it
    // after 60 s.
    resendGuard = 1;
    Timer4.setInterval(60000);
    Timer4.start();

    // The account comes from the site table, never from the address.
    const QString operation =
        QStringLiteral(" PUT \"") + local + QStringLiteral("\" /html/bugs/Report") + id + QStringLiteral(".dat");
    // Execute only starts the upload. When it is refused, the answer is given here and uploading_
    // stays false, so a later executeFinished gets no second answer.
    if (!Inet2->Execute(common::sites::base(Role::MakerFtp), operation)) {
        platform::messageBox(QStringLiteral("Failed ..."));
        Q_EMIT reportAnswered(false);
        return;
    }
    uploading_ = true;
}

void BugReportPage::uploadFinished(bool ok) {
    // A completion that arrives while no upload from this page is under way is ignored, so each
    // accepted upload gets one answer.
    if (!uploading_)
        return;
    uploading_ = false;
    if (ok)
        platform::messageBox(
            QStringLiteral("Successed !\n原因究明次第Nerumiの台風スレにて\nレポート番号と共にご報告致します"),
            platform::MsgIcon::Information);
    else
        platform::messageBox(QStringLiteral("Failed ..."));
    Q_EMIT reportAnswered(ok);
}

void BugReportPage::Timer4_Timer() {
    // Ends the 60 s guard. Stopping the timer keeps it from firing again until the next report.
    resendGuard = 0;
    Timer4.stop();
    Timer4.setInterval(0);
}

BRCD* BugReportPage::brcd() {
    // Made on first use with the page's top window as parent, then reused for every later status.
    if (!brcd_)
        brcd_ = new BRCD(window());
    return brcd_;
}

void BugReportPage::databaseFailed() {
    brcd()->hide();
    platform::messageBox(kDatabaseError, platform::MsgIcon::Warning);
}

void BugReportPage::Label19_Click() {
    brcd()->showStatus(QStringLiteral("バグレポートデータベースに接続しています"));
    const common::TransferResult list = inet1_.fetch(common::sites::url(Role::MakerHttp, QStringLiteral("BugDB.php")));
    if (common::cancelRequested(this))
        return;
    const std::optional<QStringList> ids =
        list.ok ? ParseBugIds(platform::codepage::fromCp932(list.body)) : std::nullopt;
    if (!ids) {
        databaseFailed();
        return;
    }
    // Old ids and titles are cleared only after the new list has parsed, so a failed connection
    // keeps the previous list.
    BugReportIds.clear();
    Combo2->clear();
    for (const QString& id : *ids) {
        brcd()->showStatus(QStringLiteral("データベースをヘッダーをダウンロードしています"));
        const common::TransferResult report = inet1_.fetch(reportUrl(id));
        if (common::cancelRequested(this))
            return;
        const std::optional<QString> title =
            report.ok ? StoredReportTitle(platform::codepage::fromCp932(report.body)) : std::nullopt;
        // A header that fails stops the loop; the ids and titles appended before it stay, still in
        // step with each other.
        if (!title) {
            databaseFailed();
            return;
        }
        BugReportIds.append(id);
        Combo2->addItem(*title);
    }
    brcd()->hide();
}

void BugReportPage::Combo2_Click(int index) {
    // Combo2's items and BugReportIds are appended together, so an index in range names the report
    // behind that title. The -1 of an empty box is rejected.
    if (index < 0 || index >= BugReportIds.size())
        return;
    brcd()->showStatus(QStringLiteral("データベースの内容を取得し処理しています"));
    const common::TransferResult report = inet1_.fetch(reportUrl(BugReportIds.at(index)));
    if (common::cancelRequested(this))
        return;
    const std::optional<StoredReport> stored =
        report.ok ? ParseStoredReport(platform::codepage::fromCp932(report.body)) : std::nullopt;
    if (!stored) {
        databaseFailed();
        return;
    }
    Text3->setText(stored->name);
    Text5->setText(stored->title);
    Text6->setPlainText(stored->text);
    brcd()->hide();
}

} // namespace Ombrix
