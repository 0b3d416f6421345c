/*
 * Builds the 台風LED window and drives it. The constructor places the browser, captions, boxes and
 * button in twips, and load hands the window out through a LoadOnce holder. A click on Command1
 * parses five boxes and builds the page. It writes the page to the page file as CP932, and the
 * browser reads that file back. LedBrowser shows a decoded local file and fetches nothing else.
 */
#include "led_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/load_once.h"
#include "core/textfile.h"
#include "common/windows.h"
#include "led_page.h"
#include "core/codepage.h"
#include "core/folders.h"
#include "platform/messagebox.h"

namespace Glimora {
namespace {

// The callback hands each window it loads to Form_Load, so a loaded window starts on an empty
// page.
common::LoadOnce<LED>& ledWindow() {
    static common::LoadOnce<LED> once(common::deletedOnClose<LED>(), [](LED& window) { window.Form_Load(); });
    return once;
}

const QString kBadInput = QStringLiteral("正しく入力してください");
// The plug-in's default title is its own name, not its host's.
const QString kTitle = QStringLiteral("Glimora");

// A fixed dialog border without minimise and maximise buttons, kept out of the taskbar.
constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Captions share the boxes' 285-twip height and row tops, so each caption lines up with its box.
QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    common::placeTwips(label, left, top, width, 285);
    return label;
}

QLineEdit* textBox(QWidget* parent, const char* name, int left, int top, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    common::placeTwips(box, left, top, width, 285);
    return box;
}

} // namespace

QString pageFilePath() {
    return platform::inProgramFolder(QStringLiteral("\\Glimora.html"));
}

LedBrowser::LedBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Clicking a link in the page neither moves the view nor opens a browser.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // The sign is a grid of full-width cells: every cell, lit or unlit, and every ideographic
    // space takes one advance of a Japanese face, and runs of ideographic spaces are kept (an
    // HTML view would fold them into one blank and pull the captions off their digits).
    QFont cells;
    cells.setFamilies({QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP")});
    // Only the families change; the widget's own point size is kept.
    cells.setPointSizeF(font().pointSizeF());
    document()->setDefaultFont(cells);
    document()->setDefaultStyleSheet(QStringLiteral("body { white-space: pre-wrap; }"));
}

void LedBrowser::Navigate(const QString& address) {
    // The address is recorded before any reading, so LocationURL reports the last request even
    // when its file could not be read.
    location_ = address;
    if (address == u"about:blank") {
        clear();
        return;
    }
    const std::optional<QByteArray> bytes = common::textfile::readBytes(address);
    // An unreadable file shows an empty page rather than an error; decoding as CP932 matches what
    // Command1_Click writes.
    setHtml(bytes ? platform::codepage::fromCp932(*bytes) : QString());
}

QVariant LedBrowser::loadResource(int, const QUrl&) {
    // The page is the only thing shown: no picture, style sheet or frame is fetched for it.
    return {};
}

LED::LED(QWidget* parent) : QWidget(parent, kWindowFlags) {
    setObjectName(QStringLiteral("LED"));
    setWindowTitle(QStringLiteral("台風LED"));
    setFixedSize(common::twipsToPixels(12780), common::twipsToPixels(6315));

    WebBrowser1 = new LedBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    common::placeTwips(WebBrowser1, 0, 0, 12690, 4920);

    // Rows are 360 twips apart, so each 285-twip control leaves a 75-twip gap.
    constexpr int line1 = 5040, line2 = 5400, line3 = 5760;
    caption(this, QStringLiteral("台風"), 120, line1, 480);
    Text1 = textBox(this, "Text1", 600, line1, 600);
    caption(this, QStringLiteral("号"), 1260, line1, 300);
    Text2 = textBox(this, "Text2", 1620, line1, 600);
    caption(this, QStringLiteral("日"), 2280, line1, 300);
    Text3 = textBox(this, "Text3", 2640, line1, 600);
    caption(this, QStringLiteral("時"), 3300, line1, 300);
    Text4 = textBox(this, "Text4", 3660, line1, 900);
    caption(this, QStringLiteral("hpa"), 4620, line1, 480);
    Text5 = textBox(this, "Text5", 5160, line1, 600);
    caption(this, QStringLiteral("m/s"), 5820, line1, 480);

    caption(this, QStringLiteral("暴風半径"), 120, line2, 1080);
    Text6 = textBox(this, "Text6", 1260, line2, 9000);
    caption(this, QStringLiteral("強風半径"), 120, line3, 1080);
    Text7 = textBox(this, "Text7", 1260, line3, 9000);

    Command1 = new QPushButton(QStringLiteral("作成(&C)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    common::placeTwips(Command1, 10920, line1, 1680, 645);
    connect(Command1, &QPushButton::clicked, this, &LED::Command1_Click);
}

LED* LED::load() {
    return ledWindow().load();
}

void LED::Form_Load() {
    WebBrowser1->Navigate(QStringLiteral("about:blank"));
}

void LED::Command1_Click() {
    std::optional<qint16> values[5];
    QLineEdit* boxes[5] = {Text1, Text2, Text3, Text4, Text5};
    // Boxes are checked in order; the first that fails toInteger16 shows the message, and nothing
    // is built or written.
    for (int i = 0; i < 5; ++i) {
        values[i] = toInteger16(boxes[i]->text());
        if (!values[i]) {
            platform::messageBox(kBadInput, platform::MsgIcon::None, kTitle);
            return;
        }
    }
    const std::optional<QString> page =
        BuildLedPage(*values[0], *values[1], *values[2], *values[3], *values[4], Text6->text(), Text7->text());
    // A radius overflow and a page that toCp932 cannot turn into bytes end in the same input
    // message.
    const std::optional<QByteArray> bytes = page ? platform::codepage::toCp932(*page) : std::nullopt;
    if (!bytes) {
        platform::messageBox(kBadInput, platform::MsgIcon::None, kTitle);
        return;
    }
    const QString path = pageFilePath();
    // The file ends with CR LF after the page; a failed write leaves the view as it was.
    if (!common::textfile::writeBytes(path, *bytes + "\r\n")) {
        platform::messageBox(QStringLiteral("ページを保存できませんでした"), platform::MsgIcon::Warning, kTitle);
        return;
    }
    // The view reloads from the file just written, so it shows what the file holds and LocationURL
    // becomes that path.
    WebBrowser1->Navigate(path);
}

} // namespace Glimora
