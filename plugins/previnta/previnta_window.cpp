/*
 * Builds the frameless Previnta window. Each forecast is typed into four boxes, added as one
 * comma-joined row of List1, and converted and drawn only when 描画と演算 runs. Drawing clears the map
 * and then plots each row in order through PlotForecastEntry and DrawForecastMarker. These share
 * drawn_, the count of rows plotted, and centres_, their map centres, and the track joins
 * consecutive centres. The list can be saved to text and loaded from it, and the map can be saved
 * as a bitmap.
 */
#include "previnta_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include "common/click_label.h"
#include "common/drawn.h"
#include "common/load_once.h"
#include "core/textfile.h"
#include "common/windows.h"
#include "plugins/eastasia_map/eastasia_map.h"
#include "forecast.h"
#include "plugins/eastasia_map/map_picture.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"

namespace Previnta {
namespace {

// "閉じる" deletes the window, so the next reference loads a fresh one.
common::LoadOnce<Previnta>& previntaWindow() {
    static common::LoadOnce<Previnta> once(common::deletedOnClose<Previnta>(),
                                           [](Previnta& window) { window.Form_Load(); });
    return once;
}

// kDrawFailed reports a row that cannot be parsed or placed. kMarkerFailed reports a 16-bit
// overflow while building the range circle or the label position.
const QString kDrawFailed = QStringLiteral("処理に失敗しました");
const QString kMarkerFailed = QStringLiteral("処理に失敗しました\r\n座標計算に失敗した可能性があります");
// The plug-in's default title is its own, not its host's.
const QString kTitle = QStringLiteral("Previnta");

QLabel* plainLabel(QWidget* parent, const QString& text, const QString& name, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    common::placeTwips(label, left, top, width, 270);
    return label;
}

QLineEdit* textBox(QWidget* parent, const QString& text, const QString& name, int left, int top) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    common::placeTwips(box, left, top, 1200, 285);
    return box;
}

common::ClickLabel* buttonLabel(QWidget* parent, const QString& text, const QString& name, int left, int top) {
    auto* label = new common::ClickLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("QLabel { color: #1f4e8c; text-decoration: underline; }"));
    common::placeTwips(label, left, top, 2280, 270);
    return label;
}

// Borderless, and kept out of the taskbar.
constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::FramelessWindowHint;

} // namespace

Previnta::Previnta(QWidget* parent) : QWidget(parent, kWindowFlags) {
    setObjectName(QStringLiteral("Previnta"));
    setWindowTitle(QStringLiteral("台風進路予想図作成"));
    common::fillWhite(this);
    setFixedSize(common::twipsToPixels(12075), common::twipsToPixels(8610));

    Image4 = new common::ClickLabel(QString(), this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setStyleSheet(QStringLiteral(
        "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0b2a55, stop:1 #3d78c2); }"));
    common::placeTwips(Image4, 0, 0, 12075, 900);
    auto* title = new QLabel(QStringLiteral("Previnta"), Image4);
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPointSizeF(20.25);
    titleFont.setItalic(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    common::placeTwips(title, 180, 90, 3000, 630);
    auto* subtitle = new QLabel(QStringLiteral("Typhoon Forecast Map"), Image4);
    subtitle->setStyleSheet(QStringLiteral("QLabel { color: #d8e6f8; background: transparent; }"));
    common::placeTwips(subtitle, 3300, 390, 4000, 300);
    // The title labels lie on the header: a press on them drags the window as well.
    for (QLabel* label : {title, subtitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    common::banner(this, QStringLiteral("Data Input"), 120, 1020, 2400);
    Label6 = plainLabel(this, QStringLiteral("予想中心位置"), QStringLiteral("Label6"), 180, 1380, 2280);
    Label1 = plainLabel(this, QStringLiteral("東経"), QStringLiteral("Label1"), 300, 1695, 700);
    Text1 = textBox(this, QStringLiteral("130"), QStringLiteral("Text1"), 1080, 1680);
    Label2 = plainLabel(this, QStringLiteral("北緯"), QStringLiteral("Label2"), 300, 2025, 700);
    Text2 = textBox(this, QStringLiteral("20"), QStringLiteral("Text2"), 1080, 2010);
    Label3 = plainLabel(this, QStringLiteral("到達範囲を緯度経度で"), QStringLiteral("Label3"), 180, 2400, 2280);
    Label5 = plainLabel(this, QStringLiteral("東経"), QStringLiteral("Label5"), 300, 2715, 700);
    Text4 = textBox(this, QStringLiteral("128"), QStringLiteral("Text4"), 1080, 2700);
    Label4 = plainLabel(this, QStringLiteral("北緯"), QStringLiteral("Label4"), 300, 3045, 700);
    Text3 = textBox(this, QStringLiteral("22"), QStringLiteral("Text3"), 1080, 3030);
    Label21 = buttonLabel(this, QStringLiteral("予想位置と予想範囲"), QStringLiteral("Label21"), 180, 3450);
    Label15 = buttonLabel(this, QStringLiteral("描画と演算"), QStringLiteral("Label15"), 180, 3780);

    common::banner(this, QStringLiteral("File Operation"), 120, 4200, 2400);
    Label28 = buttonLabel(this, QStringLiteral("読み込み(テキスト)"), QStringLiteral("Label28"), 180, 4560);
    Label18 = buttonLabel(this, QStringLiteral("保存する(画像)"), QStringLiteral("Label18"), 180, 4890);
    Label27 = buttonLabel(this, QStringLiteral("保存する(テキスト)"), QStringLiteral("Label27"), 180, 5220);

    common::banner(this, QStringLiteral("Correct"), 120, 5640, 2400);
    Label16 = buttonLabel(this, QStringLiteral("消去 やり直す"), QStringLiteral("Label16"), 180, 6000);
    Label26 = buttonLabel(this, QStringLiteral("削除"), QStringLiteral("Label26"), 180, 6330);
    Label24 = buttonLabel(this, QStringLiteral("閉じる"), QStringLiteral("Label24"), 180, 6660);

    Picture1 = new eastasia::MapPicture(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    common::placeTwips(Picture1, 2640, 1020, 6915, 6045);

    common::banner(this, QStringLiteral("Data List"), 9675, 1020, 2280);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFrameShape(QFrame::NoFrame);
    common::placeTwips(List1, 9690, 1395, 2250, 5655);
    common::frameAround(List1, QColor(0x1f, 0x4e, 0x8c));

    // The window has no caption bar, so a press on the header is the only way to move it.
    connect(Image4, &common::ClickLabel::leftPressed, this, &Previnta::Image4_MouseDown);
    connect(Label21, &common::ClickLabel::clicked, this, &Previnta::Label21_Click);
    connect(Label15, &common::ClickLabel::clicked, this, &Previnta::Label15_Click);
    connect(Label16, &common::ClickLabel::clicked, this, &Previnta::Label16_Click);
    connect(Label26, &common::ClickLabel::clicked, this, &Previnta::Label26_Click);
    connect(Label18, &common::ClickLabel::clicked, this, &Previnta::Label18_Click);
    connect(Label27, &common::ClickLabel::clicked, this, &Previnta::Label27_Click);
    connect(Label28, &common::ClickLabel::clicked, this, &Previnta::Label28_Click);
    connect(Label24, &common::ClickLabel::clicked, this, &Previnta::Label24_Click);
}

Previnta::~Previnta() {
    // Removes this window from its holder as it is destroyed.
    previntaWindow().forget(this);
}

Previnta* Previnta::loaded() {
    return previntaWindow().loaded();
}

Previnta* Previnta::load() {
    return previntaWindow().load();
}

void Previnta::Form_Load() {
    // The holder's hook calls this when the window is loaded, so the first row plotted gets no day
    // label.
    drawn_ = 0;
}

void Previnta::Image4_MouseDown(QMouseEvent* event) {
    common::StartWindowDrag(this, event);
}

// centres_ must be emptied together with drawn_. Otherwise the track in Label15_Click would index
// centres left over from an earlier draw.
void Previnta::clearDrawing() {
    Picture1->Cls();
    drawn_ = 0;
    centres_.clear();
}

void Previnta::Label21_Click() {
    // Box names do not follow screen order: Text4 and Text3 hold the range longitude and latitude.
    // Text that is no number is stored here as it is and rejected only when drawn.
    List1->addItem(forecastEntry(Text1->text(), Text2->text(), Text4->text(), Text3->text()));
}

void Previnta::Label15_Click() {
    // Starting from an empty centres_ keeps centres_.at(i) equal to row i's centre. Each plotted
    // row appends exactly one centre, and a failure ends the loop.
    clearDrawing();
    for (int i = 0; i < List1->count(); ++i) {
        const QStringList fields = List1->item(i)->text().split(u',');
        std::optional<qint16> values[4];
        // A row needs at least four comma fields, and any fields beyond those are ignored. Parsing
        // stops at the first field that fails.
        bool ok = fields.size() >= 4;
        for (int f = 0; ok && f < 4; ++f) {
            values[f] = toInt16(fields.at(f));
            ok = values[f].has_value();
        }
        ok = ok && PlotForecastEntry(*values[0], *values[1], *values[2], *values[3]);
        // One failure is reported and the loop stops. Rows before it stay drawn, and rows after it
        // are not drawn.
        if (!ok) {
            platform::messageBox(kDrawFailed, platform::MsgIcon::None, kTitle);
            return;
        }
        if (i > 0) {
            const QPoint from = centres_.at(i - 1), to = centres_.at(i);
            Picture1->line(from.x(), from.y(), to.x(), to.y(), Qt::black);
        }
    }
}

bool Previnta::PlotForecastEntry(qint16 lonC, qint16 latC, qint16 lonR, qint16 latR) {
    // MapX always gives a value while MapY can fail. A failed latitude makes the row fail before
    // anything is drawn.
    const qint16 x1 = eastasia::MapX(lonC), x2 = eastasia::MapX(lonR);
    const std::optional<qint16> y1 = eastasia::MapY(latC), y2 = eastasia::MapY(latR);
    // The new count is checked before drawing, so drawn_ cannot pass the 16-bit limit. drawn_ is
    // raised only after the marker, which therefore sees the count of rows drawn before it.
    const std::optional<qint16> count = eastasia::int16Of(qint64(drawn_) + 1);
    if (!y1 || !y2 || !count)
        return false;
    // The marker reports its own failures and returns nothing. The row still counts and its centre
    // is still recorded even if its circle or label was skipped.
    DrawForecastMarker(x1, *y1, x2, *y2);
    centres_.append(QPoint(x1, *y1));
    drawn_ = *count;
    return true;
}

void Previnta::DrawForecastMarker(qint16 x1, qint16 y1, qint16 x2, qint16 y2) {
    // k is the number of rows already plotted: 0 for the first row, and 1 for the second, which is
    // labelled 1日後の予想位置.
    const qint16 k = drawn_;
    // The dot is filled by circles one twip apart, as the picture box has no filled circle.
    for (int radius = 50; radius >= 0; --radius)
        Picture1->circle(x1, y1, radius, QColor(255, 0, 0));

    using eastasia::int16Of;
    // Example: centre (1000, 3000) and range point (800, 2800) give rise 200, centreX 1000, run
    // 200 and radius 400. Each step goes through int16Of, so a result outside 16 bits is refused
    // rather than wrapped.
    const std::optional<qint16> rise = int16Of(qint64(y1) - y2);
    const std::optional<qint16> centreX = rise ? int16Of(qint64(x2) + *rise) : std::nullopt;
    const std::optional<qint16> run = int16Of(qint64(x1) - x2);
    const std::optional<qint16> radius = rise && run ? int16Of(qint64(*run) + *rise) : std::nullopt;
    if (!centreX || !radius) {
        platform::messageBox(kMarkerFailed, platform::MsgIcon::None, kTitle);
        return;
    }
    // A range point east or south of the centre gives a negative radius: the same circle.
    Picture1->circle(*centreX, y1, *radius, Qt::black);

    // The label sits 100 units right of and below the centre, and its position is range-checked
    // too.
    if (k > 0) {
        const std::optional<qint16> labelX = int16Of(qint64(x1) + 100), labelY = int16Of(qint64(y1) + 100);
        if (!labelX || !labelY) {
            platform::messageBox(kMarkerFailed, platform::MsgIcon::None, kTitle);
            return;
        }
        Picture1->print(*labelX, *labelY, QString::number(k) + QStringLiteral("日後の予想位置"));
    }
}

void Previnta::Label16_Click() {
    // Only the drawing is cleared; List1 keeps its rows for the next draw.
    clearDrawing();
}

void Previnta::Label26_Click() {
    const int row = List1->currentRow();
    // A current row that is not selected, as after a deletion, is no choice, so nothing is
    // deleted.
    if (row < 0 || !List1->item(row)->isSelected())
        return;
    delete List1->takeItem(row);
    // Nothing stays selected, so a second "削除" does not take a line the user never chose.
    List1->setCurrentRow(-1);
    List1->clearSelection();
}

void Previnta::Label18_Click() {
    const std::optional<QString> path = platform::getSaveFileName(this, QStringLiteral("BMP (*.bmp)|*.bmp|"));
    if (path)
        Picture1->saveBitmap(*path);
}

void Previnta::Label27_Click() {
    const std::optional<QString> path = platform::getSaveFileName(this, QStringLiteral("TXT (*.txt)|*.txt|"));
    if (!path || path->isEmpty())
        return;
    QStringList lines;
    for (int i = 0; i < List1->count(); ++i)
        lines << List1->item(i)->text();
    // The rows are written in the same comma form that Label28_Click loads back into the list.
    common::textfile::writeLines(*path, lines);
}

void Previnta::Label28_Click() {
    // The question comes before the file dialog. Answering No changes nothing, and a Yes followed
    // by a cancelled or unreadable file also keeps the list.
    const platform::MsgResult answer =
        platform::messageBox(QStringLiteral("読み込みを続行すると今の情報は失われます、続行しますか？"),
                             platform::MsgIcon::Warning, kTitle, platform::MsgButtons::YesNo);
    if (answer != platform::MsgResult::Yes)
        return;
    const std::optional<QString> path =
        platform::getOpenFileName(this, QStringLiteral("テキストファイル (*.txt)|*.txt|"));
    if (!path || path->isEmpty())
        return;
    const std::optional<QStringList> lines = common::textfile::readLines(*path);
    if (!lines)
        return;
    // The rows replace the list only after a successful read. The map is not cleared and keeps the
    // old drawing until the next 描画と演算.
    List1->clear();
    List1->addItems(*lines);
}

void Previnta::Label24_Click() {
    close();
}

} // namespace Previnta
