/*
 * Implements a frameless update-list window that compares Info.txt in the program folder with the
 * installed component versions. Form_Load copies the versions from the entranceComponentVersions
 * hook into the hidden List2. Load reads List2 back as slots and Info.txt as lines.
 * NewerComponentLines then keeps each line whose second comma field is newer than the slot at the
 * same index, and the window lists that line's first field with an unchecked box. updateListWindow
 * hands LoadOnce a factory and a callback that runs Form_Load.
 */
#include "update_list.h"

#include "core/textfile.h"
#include "common/windows.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/messagebox.h"
#include "program/services/versions.h"
#include "program/pagebase/entrance_widgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace Ombrix {

namespace {

// The top band's two pictures, drawn here.
QPixmap BandPicture(int widthTwips, QColor from, QColor to) {
    // 600 twips is the band height; the gradient runs left to right across the full width.
    QPixmap picture(common::twipsToPixels(widthTwips), common::twipsToPixels(600));
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, picture.width(), 0);
    shade.setColorAt(0, from);
    shade.setColorAt(1, to);
    painter.fillRect(picture.rect(), shade);
    return picture;
}

QLabel* Caption(const QString& text, QWidget* parent, int left, int top, const QString& style) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(style);
    label->adjustSize();
    label->move(common::twipsToPixels(left), common::twipsToPixels(top));
    return label;
}

} // namespace

std::function<QStringList()>& entranceComponentVersions() {
    static std::function<QStringList()> versions;
    return versions;
}

// Example: for the line "Viewer,1.2" and the installed slot "1.10", 2 is compared with 10 as
// numbers, so the line is dropped; against the slot "1.1" it is kept.
QStringList NewerComponentLines(const QStringList& infoLines, const QStringList& installed) {
    QStringList newer;
    for (qsizetype i = 0; i < infoLines.size(); ++i) {
        const QStringList fields = infoLines[i].split(QLatin1Char(','));
        // A line with no second field, or whose version is not dotted numbers, is skipped, so a
        // malformed line never counts as newer.
        if (fields.size() < 2 || !IsDottedNumbers(fields[1]))
            continue;
        // Lines past the last installed slot compare against an empty string and so always count
        // as newer.
        const QString current = i < installed.size() ? installed[i] : QString();
        // Any version beats a component that is missing or carries none.
        const std::optional<int> order = IsDottedNumbers(current) ? CompareVersions(fields[1], current) : 1;
        // Both sides passed IsDottedNumbers, so order is set here; the test only guards the
        // dereference.
        if (order && *order > 0)
            newer.append(infoLines[i]);
    }
    return newer;
}

// A frameless tool window has no title bar, so the top bands are what drag it.
Update::Update(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("Update"));
    setWindowTitle(QStringLiteral("Form3"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Update { background: white; }"));
    setFixedSize(common::twipsToPixels(kWidth), common::twipsToPixels(kHeight));

    Image2 = new ActiveLabel(QString(), this);
    Image2->setPixmap(BandPicture(4800, QColor(0x1b, 0x3f, 0x8b), QColor(0x6f, 0x9c, 0xe8)));
    common::placeTwips(Image2, 0, 0, 4800, 600);
    Image3 = new ActiveLabel(QString(), this);
    Image3->setPixmap(BandPicture(kWidth - 4800, QColor(0x6f, 0x9c, 0xe8), QColor(0xdd, 0xe8, 0xf8)));
    common::placeTwips(Image3, 4800, 0, kWidth - 4800, 600);
    Caption(QStringLiteral("Update List"), this, 240, 120, QStringLiteral("color: white; font-weight: bold;"));
    Caption(QStringLiteral("Update"), this, 5400, 720, QStringLiteral("font-size: 28px; color: #c0c0c0;"));
    Caption(QStringLiteral("Update Service"), this, 240, 840, QStringLiteral("font-weight: bold;"));
    Caption(QStringLiteral("各操作はここより..."), this, 240, 1140, QString());

    Label11 = new ActiveLabel(QStringLiteral("Load"), this);
    common::placeTwips(Label11, 360, 1560, 1200, 270);
    Label6 = new ActiveLabel(QStringLiteral("Update"), this);
    common::placeTwips(Label6, 360, 1920, 1200, 270);
    Label7 = new ActiveLabel(QStringLiteral("Exit"), this);
    common::placeTwips(Label7, 360, 2280, 1200, 270);

    List1 = new QListWidget(this);
    common::placeTwips(List1, 2040, 1560, 5520, 4440);
    List2 = new QListWidget(this);
    List2->hide();

    connect(Label11, &ActiveLabel::clicked, this, &Update::Label11_Click);
    connect(Label7, &ActiveLabel::clicked, this, &Update::Label7_Click);
    // Pressing either band starts a window drag in place of the missing title bar.
    for (ActiveLabel* band : {Image2, Image3})
        connect(band, &ActiveLabel::leftPressed, this,
                [this](QMouseEvent* press) { common::StartWindowDrag(this, press); });

    // Centred on the primary screen's available area; without a screen the window keeps Qt's
    // default position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

// Appends, so a second run would duplicate the slots; with no hook set List2 stays empty and every
// listed version counts as newer.
void Update::Form_Load() {
    const std::function<QStringList()>& versions = entranceComponentVersions();
    if (versions)
        List2->addItems(versions());
}

void Update::Label11_Click() {
    // The existence check comes first, so a missing file gives a message instead of an empty list.
    if (!platform::files::presentExact(platform::programFolder(), QStringLiteral("Info.txt"))) {
        platform::messageBox(QStringLiteral("データを開けません"));
        return;
    }
    QStringList installed;
    for (int i = 0; i < List2->count(); ++i)
        installed.append(List2->item(i)->text());
    // A failed read becomes an empty list, which lists nothing.
    const QStringList lines =
        common::textfile::readLines(platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\Info.txt"))))
            .value_or(QStringList());
    // One load, one list: a second Load shows the same components once.
    List1->clear();
    // listedLines keeps the full lines in List1's row order, so row i of List1 belongs to
    // listedLines[i].
    listedLines = NewerComponentLines(lines, installed);
    for (const QString& line : std::as_const(listedLines)) {
        // Only the text before the first comma, the component name, is shown.
        auto* item = new QListWidgetItem(line.section(QLatin1Char(','), 0, 0), List1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void Update::Label7_Click() {
    close();
}

common::LoadOnce<Update>& updateListWindow() {
    static common::LoadOnce<Update> once([] { return new Update; }, [](Update& window) { window.Form_Load(); });
    return once;
}

} // namespace Ombrix
