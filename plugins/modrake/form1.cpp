/*
 * Builds the frameless Modrake Analyzer window from twip placements and wires its command labels
 * to slots. データファイルを開く only reads a forecast file into lines_. Only 描画 turns those lines into map
 * drawings and list rows, starting each time from a cleared map and list, so opening a new file
 * changes nothing on screen until the next draw. 保存する writes the map as it stands to a bitmap. The
 * window lives in a LoadOnce holder that loaded() and load() share.
 */
#include "form1.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

#include "common/click_label.h"
#include "common/drawn.h"
#include "common/load_once.h"
#include "core/textfile.h"
#include "common/windows.h"
#include "plugins/eastasia_map/map_picture.h"
#include "model_course.h"
#include "platform/filedialog.h"

namespace Modrake {
namespace {

// "閉じる" deletes the window, so the next reference loads a fresh one.
common::LoadOnce<Form1>& modrakeWindow() {
    // The holder is a function-local static, so it is built on the first call and both loaded()
    // and load() then reach the same one.
    static common::LoadOnce<Form1> once(common::deletedOnClose<Form1>());
    return once;
}

// Modrake's banners are red where the other plug-ins' are blue.
constexpr common::BannerColours kRedBanner{0x7a1f1f, 0x8c342c, 0xe0a08f};

// A command label with its small English caption beneath it.
common::ClickLabel* command(QWidget* parent, const QString& text, const QString& english, const QString& name,
                            int top) {
    // Both widgets are children of parent, and only the label is returned. The caption sits 270
    // twips under the label's top and ends 495 below it, which is why the commands here are 600
    // twips apart.
    auto* label = new common::ClickLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("QLabel { color: #7a1f1f; text-decoration: underline; }"));
    common::placeTwips(label, 240, top, 2160, 270);
    auto* caption = new QLabel(english, parent);
    caption->setTextFormat(Qt::PlainText);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    caption->setFont(small);
    caption->setStyleSheet(QStringLiteral("QLabel { color: #808080; }"));
    common::placeTwips(caption, 360, top + 270, 2040, 225);
    return label;
}

// Borderless, and kept out of the taskbar.
constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::FramelessWindowHint;

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, kWindowFlags) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Modrake Analyzer"));
    common::fillWhite(this);
    setFixedSize(common::twipsToPixels(12105), common::twipsToPixels(8190));

    Image4 = new common::ClickLabel(QString(), this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setStyleSheet(QStringLiteral(
        "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #3a0b0b, stop:1 #c25a3d); }"));
    common::placeTwips(Image4, 0, 0, 12105, 900);
    // Two labels, the lower one offset, give the title its shadow.
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPointSizeF(20.25);
    titleFont.setItalic(true);
    const struct {
        int offset;
        const char* colour;
    } titles[] = {{30, "#2a0505"}, {0, "white"}};
    // The shadow entry is first because a later sibling paints above an earlier one. The white
    // title therefore lands on its dark copy, which lies 30 twips right and down.
    for (const auto& t : titles) {
        auto* title = new QLabel(QStringLiteral("Modrake Analyzer"), Image4);
        title->setFont(titleFont);
        title->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: transparent; }").arg(QLatin1String(t.colour)));
        // Presses pass through the letters to Image4, so the whole header drags the window.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        common::placeTwips(title, 180 + t.offset, 120 + t.offset, 5000, 630);
    }

    // The command labels under each banner start 360 twips below its top, as with 1020 and 1380.
    common::banner(this, QStringLiteral("File Operation"), 120, 1020, 2400, kRedBanner);
    Label21 =
        command(this, QStringLiteral("データファイルを開く"), QStringLiteral("Open"), QStringLiteral("Label21"), 1380);
    Label18 = command(this, QStringLiteral("保存する"), QStringLiteral("Save As..."), QStringLiteral("Label18"), 1980);
    common::banner(this, QStringLiteral("Draw"), 120, 2700, 2400, kRedBanner);
    Label15 = command(this, QStringLiteral("描画"), QStringLiteral("Draw"), QStringLiteral("Label15"), 3060);
    Label6 = command(this, QStringLiteral("閉じる"), QStringLiteral("Exit"), QStringLiteral("Label6"), 3660);

    Picture1 = new eastasia::MapPicture(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    common::placeTwips(Picture1, 2640, 1020, 6915, 6045);

    common::banner(this, QStringLiteral("Data List"), 9675, 1020, 2310, kRedBanner);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFrameShape(QFrame::NoFrame);
    common::placeTwips(List1, 9690, 1395, 2280, 5655);
    // Borderless frames draw the list's border, as the window has always had it.
    const QRect r = List1->geometry().adjusted(-1, -1, 1, 1);
    // r lies one pixel outside the list on every side. The four one-pixel frames are its top row,
    // bottom row, left column and right column. They are children of the window, so the list must
    // be placed before r is taken, and moving the list alone would leave them behind.
    for (QRect edge : {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
                       QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())}) {
        auto* line = new QFrame(this);
        line->setStyleSheet(QStringLiteral("QFrame { background: #7a1f1f; }"));
        line->setGeometry(edge);
    }

    // The window has no caption bar, so a press on the header is how the user moves it.
    connect(Image4, &common::ClickLabel::leftPressed, this, &Form1::Image4_MouseDown);
    connect(Label21, &common::ClickLabel::clicked, this, &Form1::Label21_Click);
    connect(Label15, &common::ClickLabel::clicked, this, &Form1::Label15_Click);
    connect(Label18, &common::ClickLabel::clicked, this, &Form1::Label18_Click);
    connect(Label6, &common::ClickLabel::clicked, this, &Form1::Label6_Click);
}

Form1::~Form1() = default;

Form1* Form1::loaded() {
    return modrakeWindow().loaded();
}

Form1* Form1::load() {
    return modrakeWindow().load();
}

void Form1::Image4_MouseDown(QMouseEvent* event) {
    common::StartWindowDrag(this, event);
}

void Form1::Label21_Click() {
    const std::optional<QString> path = platform::getOpenFileName(this, QString());
    if (!path || path->isEmpty())
        return;
    // An empty file empties the loaded lines; a file that cannot be read keeps them.
    if (std::optional<QStringList> lines = common::textfile::readLines(*path))
        lines_ = std::move(*lines);
}

void Form1::Label15_Click() {
    // Both outputs are cleared first, so drawing twice shows each point once instead of stacking
    // copies.
    List1->clear();
    Picture1->Cls();
    std::optional<QPointF> previous;
    for (int i = 0; i < lines_.size(); ++i) {
        const ModelLine line = splitModelLine(lines_.at(i));
        const std::optional<QPointF> position = modelPosition(line);
        if (position)
            Picture1->circle(position->x(), position->y(), i, QColor(255, 0, 0));
        List1->addItem(line.N + u',' + line.E);
        if (i > 0 && position) {
            if (previous)
                Picture1->line(previous->x(), previous->y(), position->x(), position->y(), Qt::black);
            const QPointF at = labelPlace(i, *position);
            Picture1->print(at.x(), at.y(), hoursLabel(line));
        }
        previous = position;
    }
}

void Form1::Label18_Click() {
    // The filter uses the description|pattern| form; a cancelled dialog saves nothing.
    const std::optional<QString> path = platform::getSaveFileName(this, QStringLiteral("BMPファイル (*.bmp)|*.bmp|"));
    if (path)
        Picture1->saveBitmap(*path);
}

void Form1::Label6_Click() {
    close();
}

} // namespace Modrake
