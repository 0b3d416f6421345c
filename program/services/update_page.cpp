/*
 * Implements the entrance's update page. The check link or the tab entry starts Timer3, and its
 * tick fetches Up/Vortessa.txt over HTTP. The tick compares the reply's first comma field with
 * ownVersion, fills the version line, status and release notes, and stops the timer. When the
 * server's version is newer, the service release label and its picture become enabled. Clicking
 * either one asks for confirmation, writes UpdateExist, starts Update.exe from the program folder
 * and then calls the hand-off hooks.
 */
#include "update_page.h"

#include "core/settings_keys.h"
#include "core/sites.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/codepage.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/launcher.h"
#include "platform/messagebox.h"
#include "program/services/versions.h"
#include "program/pagebase/entrance_widgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPixmap>

namespace Ombrix {

namespace {

const QString kChecking = QStringLiteral("最新のアップデートを確認しています");
const QString kFound = QStringLiteral("最新バージョンがありました");
const QString kNotFound = QStringLiteral("最新バージョンはありませんでした");
const QString kCheckFailed = QStringLiteral("エラーによりアップデートを確認できませんでした");
const QString kNotesAtDesign =
    QStringLiteral("ここに最新のファイルの更新点が表示されますのでそれを参照して更新するか判断する事ができるよう"
                   "になります\t\r\n");

// The service release button's picture, drawn here.
QPixmap ButtonPicture() {
    // 2400 by 450 twips, the same rectangle as the Command1 label placed over it.
    QPixmap picture(common::twipsToPixels(2400), common::twipsToPixels(450));
    QPainter painter(&picture);
    // Deep enough at its top for the white caption on it.
    QLinearGradient shade(0, 0, 0, picture.height());
    shade.setColorAt(0, QColor(0x4a, 0x78, 0xc8));
    shade.setColorAt(1, QColor(0x1b, 0x3f, 0x8b));
    painter.fillRect(picture.rect(), shade);
    painter.setPen(Qt::white);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

QLabel* Caption(const QString& text, QWidget* parent, int left, int top, const QString& style = {}) {
    auto* label = new QLabel(text, parent);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    label->adjustSize();
    label->move(common::twipsToPixels(left), common::twipsToPixels(top));
    return label;
}

} // namespace

UpdateHandOff& updateHandOff() {
    static UpdateHandOff hooks;
    return hooks;
}

UpdatePage::UpdatePage(common::Inet& inet, QWidget* parent) : EntrancePage(parent), inet_(inet) {
    // The default is the four-part text of this program's own version record, its comments field
    // included; the entrance may replace it.
    ownVersion = [] { return OwnVersionText(QCoreApplication::applicationFilePath()); };

    Caption(QStringLiteral("Service Releases"), this, 360, 240, QStringLiteral("font-size: 20px; font-weight: bold;"));
    Label36 = new ActiveLabel(QStringLiteral("最新のアップデートを確認する"), this);
    common::placeTwips(Label36, 360, 1320, 3600, 270);
    Label52 = new QLabel(this);
    Label52->setTextFormat(Qt::PlainText);
    common::placeTwips(Label52, 360, 1800, 7800, 270);
    Label133 = new QLabel(QStringLiteral("Main Update Ver Number"), this);
    Label133->setTextFormat(Qt::PlainText);
    common::placeTwips(Label133, 360, 2280, 7800, 270);
    Text14 = new QPlainTextEdit(kNotesAtDesign, this);
    Text14->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    common::placeTwips(Text14, 360, 2760, 8280, 3000);

    Caption(QStringLiteral("Update it!"), this, 360, 6000, QStringLiteral("font-size: 16px; font-weight: bold;"));
    Caption(QStringLiteral("ダウンロードはサービスリリースボタンをクリック！"), this, 360, 6480);
    Image33 = new ActiveLabel(QString(), this);
    Image33->setPixmap(ButtonPicture());
    common::placeTwips(Image33, 360, 6960, 2400, 450);
    Command1 = new ActiveLabel(QStringLiteral("サービスリリース"), this);
    Command1->setAlignment(Qt::AlignCenter);
    Command1->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    common::placeTwips(Command1, 360, 6960, 2400, 450);
    Caption(QStringLiteral("Click here!"), this, 2880, 7050);

    // The check runs one second after a start, on the tick, and every path through the tick stops
    // the timer, so each start gives one check.
    Timer3.setInterval(1000);
    common::connectTick(&Timer3, this, &UpdatePage::Timer3_Timer);
    connect(Label36, &ActiveLabel::clicked, this, &UpdatePage::Label36_Click);
    connect(Command1, &ActiveLabel::clicked, this, &UpdatePage::Command1_Click);
    connect(Image33, &ActiveLabel::clicked, this, &UpdatePage::Command1_Click);
}

// Always true; this is the value tabBranch returns.
bool UpdatePage::StartUpdateCheck() {
    Timer3.start();
    return true;
}

void UpdatePage::Label36_Click() {
    Timer3.start();
}

void UpdatePage::Timer3_Timer() {
    // Both release controls are disabled at the start of each check and enabled again only when a
    // newer version is found.
    Command1->setEnabled(false);
    Image33->setEnabled(false);
    Label52->setText(kChecking);

    // Whatever the steps set before a failure stays; the status then says the check failed.
    auto finish = [this](const QString& status) {
        Label52->setText(status);
        Timer3.stop();
        Label36->setEnabled(true);
    };
    const common::TransferResult answer =
        inet_.fetch(common::sites::url(common::sites::Role::MakerHttp, QStringLiteral("Up/Vortessa.txt")));
    if (!answer.ok)
        return finish(kCheckFailed);
    // Example: the body "5.0.1001,fixes" gives the fields "5.0.1001" and "fixes"; split always
    // yields at least one field, so fields[0] exists even for an empty body.
    const QStringList fields = platform::codepage::fromCp932(answer.body).split(QLatin1Char(','));
    // Against the own version "5.0.1000.102", "5.0.1001" is newer at the third part, and the
    // missing fourth part counts as 0; an empty own version is not dotted numbers, so the check
    // fails.
    const std::optional<int> order = CompareVersions(fields[0], ownVersion());
    if (!order)
        return finish(kCheckFailed);
    QString status;
    if (*order > 0) {
        Label133->setText(QStringLiteral("Vortessa Ver ") + fields[0]);
        Command1->setEnabled(true);
        Image33->setEnabled(true);
        status = kFound;
    } else {
        Label133->setText(QStringLiteral("New file not found"));
        status = kNotFound;
    }
    // A reply without notes still leaves the version line and the release controls as set above;
    // the notes box keeps its old text.
    if (fields.size() < 2)
        return finish(kCheckFailed);
    // Bare LF in the notes becomes CR LF.
    Text14->setPlainText(WithCrLf(fields[1]));
    finish(status);
}

void UpdatePage::Command1_Click() {
    // Anything but OK leaves everything unchanged.
    if (platform::messageBox(QStringLiteral("更新するにはプログラムを終了する必要があるYO!\n終了しますか?"),
                             platform::MsgIcon::Warning, QString(),
                             platform::MsgButtons::OkCancel) != platform::MsgResult::Ok)
        return;
    // The flag is written before the updater starts and stays set even when the start fails.
    settings::write(settings::keys::UpdateExist, QStringLiteral("1"));
    // Setup installs the updater as "update.exe": the program is found without regard to case.
    const QString updater = platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\Update.exe")));
    if (!platform::files::existsIgnoringCase(updater) ||
        !platform::startProcess(updater, {}, platform::programFolder())) {
        // Ombrix stays, with its icon: ending now would leave the user with no program at all.
        platform::messageBox(QStringLiteral("起動できませんでした"));
        return;
    }
    // Each hook runs only when set; the tray icon goes before endProcess, since that end unloads
    // nothing.
    UpdateHandOff& hooks = updateHandOff();
    if (hooks.removeTrayIcon)
        hooks.removeTrayIcon();
    if (hooks.endProcess)
        hooks.endProcess();
}

} // namespace Ombrix
