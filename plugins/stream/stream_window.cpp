/*
 * Builds the frameless tool window that plays the day's forecast video. It has a drawn header that
 * also drags the window, two line-speed choices, Connect and Exit labels, and the media player
 * control on the right. load() hands out the single window held by a static LoadOnce holder. A
 * 3-second timer stores the clock's year, month, day and hour as text and sets the weekend title
 * on Saturdays and Sundays. Connect builds the address from the time of the click and the
 * broadband choice, and passes it to the player.
 */
#include "stream_window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>

#include "common/click_label.h"
#include "common/load_once.h"
#include "common/windows.h"
#include "forecast.h"
#include "core/clock.h"
#include "wmp.h"

namespace stream {
namespace {

// A function-local static, built on the first call and shared by every later load().
common::LoadOnce<stream>& streamWindow() {
    static common::LoadOnce<stream> once(common::deletedOnClose<stream>());
    return once;
}

// Plain text keeps strings such as "ISDN & アナログ" from being read as markup; every such label is
// 285 twips high.
QLabel* plainLabel(QWidget* parent, const QString& text, const char* name, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    common::placeTwips(label, left, top, width, 285);
    return label;
}

// Menu labels all sit 360 twips from the left and are 1800 wide; only their top differs.
common::ClickLabel* menuLabel(QWidget* parent, const QString& text, const char* name, int top) {
    auto* label = new common::ClickLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("QLabel { color: #1f4e8c; font-weight: bold; }"));
    common::placeTwips(label, 360, top, 1800, 285);
    return label;
}

// Section headings are plain labels at 120 twips, 2160 wide, drawn white on blue.
QLabel* sectionLabel(QWidget* parent, const QString& text, const char* name, int top) {
    QLabel* label = plainLabel(parent, text, name, 120, top, 2160);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding-left: 6px;"
                                        " background: #1f4e8c; }"));
    return label;
}

} // namespace

// Qt::Tool with no frame gives the window no title bar, so the header's drag is how it is moved;
// its size is fixed in twips converted to pixels.
stream::stream(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("stream"));
    setWindowTitle(QStringLiteral("ストリーミング : 今日は誰が登場するかな？ by 日本気象協会"));
    common::fillWhite(this);
    setFixedSize(common::twipsToPixels(9525), common::twipsToPixels(6885));

    // The header is drawn here, so the window needs no picture files.
    Image2 = new common::ClickLabel(QString(), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                         " stop:0 #0b2a55, stop:1 #3d78c2); }"));
    common::placeTwips(Image2, 0, 0, 9525, 750);
    // Label1 is a child of Image2, so its twips place it inside the header rather than the window.
    Label1 = new common::ClickLabel(QStringLiteral("Weather Stream"), Image2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setStyleSheet(QStringLiteral("QLabel { color: white; font: italic bold 18pt; background: transparent; }"));
    common::placeTwips(Label1, 180, 60, 4500, 450);
    Label2 = plainLabel(Image2, QStringLiteral("Streaming"), "Label2", 4800, 390, 1500);
    Label2->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));

    Label15 = sectionLabel(this, QStringLiteral("Line Speed"), "Label15", 900);
    Option5 = new QRadioButton(this);
    Option5->setObjectName(QStringLiteral("Option5"));
    common::placeTwips(Option5, 240, 1290, 255, 255);
    Label3 = plainLabel(this, QStringLiteral("ブロードバンド"), "Label3", 540, 1290, 1740);
    Option6 = new QRadioButton(this);
    Option6->setObjectName(QStringLiteral("Option6"));
    common::placeTwips(Option6, 240, 1650, 255, 255);
    Label4 = plainLabel(this, QStringLiteral("ISDN & アナログ"), "Label4", 540, 1650, 1740);
    // The two radio buttons share a parent, so Qt makes them one exclusive group; Option6 starts
    // checked, so Connect asks for "_56k.asx" until broadband is chosen.
    Option6->setChecked(true);

    Label5 = sectionLabel(this, QStringLiteral("Menu"), "Label5", 2130);
    Command3 = menuLabel(this, QStringLiteral("Connect"), "Command3", 2520);
    Label6 = menuLabel(this, QStringLiteral("Exit"), "Label6", 2880);

    WMP1 = new MediaPlayerControl(this);
    WMP1->setObjectName(QStringLiteral("WMP1"));
    // The player takes the area right of the menu and below the header, from 2400 twips left and
    // 900 down.
    common::placeTwips(WMP1, 2400, 900, 6975, 5805);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &stream::Timer1_Timer);
    // The first tick comes 3 seconds after construction, so until then the clock fields are empty
    // and the title is the constructor's.
    Timer1->start();

    // The title label covers part of the header, so it gets the same drag connection and a press
    // on the text moves the window too.
    const auto drag = [this](QMouseEvent* event) { common::StartWindowDrag(this, event); };
    connect(Image2, &common::ClickLabel::leftPressed, this, drag);
    connect(Label1, &common::ClickLabel::leftPressed, this, drag);
    connect(Command3, &common::ClickLabel::clicked, this, &stream::Command3_Click);
    connect(Label6, &common::ClickLabel::clicked, this, &stream::Label6_Click);
}

// Returns the window held by the static holder, which builds it through the holder when there is
// none.
stream* stream::load() {
    return streamWindow().load();
}

void stream::Timer1_Timer() {
    const QDateTime now = platform::clock().now();
    // Stored as zero-padded text, with the hour on the 24-hour clock.
    year_ = now.toString(QStringLiteral("yyyy"));
    month_ = now.toString(QStringLiteral("MM"));
    day_ = now.toString(QStringLiteral("dd"));
    hour_ = now.toString(QStringLiteral("HH"));
    // On a weekday the title is left as it is.
    if (const std::optional<QString> title = weekendTitle(now.date()))
        setWindowTitle(*title);
}

void stream::Command3_Click() {
    // The time of the click, not of the last tick: a click before the first tick finds it too.
    WMP1->setURL(streamAddress(platform::clock().now(), Option5->isChecked()));
}

void stream::Label6_Click() {
    close();
}

} // namespace stream
