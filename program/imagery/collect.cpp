/*
 * Shows the cloud frames as clickable thumbnails in four columns of a tool window that deletes
 * itself on close. Label1_Click reads the frame list, makes the missing rows, then loads each
 * frame round-robin into the columns, keeping each file path in paths_ and a "name,date,size"
 * record in the element's tooltip. A click parses that record into the file labels and starts
 * Timer1, whose ticks grow the full picture from kFlyStart into the preview; a double click shows
 * the file in a viewer. Scrolling repositions every element, and closing removes all rows but the
 * first so the next load rebuilds them.
 */
#include "collect.h"

#include "cloud_frames.h"
#include "imagery_pictures.h"
#include "viewer.h"

#include "common/wait.h"
#include "common/click_label.h"
#include "common/pictures.h"
#include "common/windows.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/messagebox.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace Ombrix {

using common::placeTwips;
using common::twipsToPixels;

namespace {

// Every position and size here is in twips; each column's left edge pairs with its width.
constexpr int kColumnLeft[4] = {240, 1800, 3480, 5160};
constexpr int kColumnWidth[4] = {975, 975, 975, 855};
constexpr int kElementHeight = 855;
constexpr QRect kFlyStart(4320, 1440, 255, 255);
constexpr int kAreaHeight = 4935;

QLabel* plainLabel(const QString& text, QWidget* parent, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    placeTwips(label, left, top, width, height);
    return label;
}

// The picture scaled to the inside of `element` as a QLabel that stretches its picture draws it.
QPixmap scaledToFit(const QImage& picture, const QLabel* element) {
    if (picture.isNull())
        return {};
    const qreal ratio = element->devicePixelRatio();
    // The picture is stretched to the element's inside at device pixels, ignoring aspect ratio;
    // the pixel ratio set on the result makes the label draw it at logical size.
    QPixmap scaled = QPixmap::fromImage(QPixmap::fromImage(picture).toImage().scaled(
        element->contentsRect().size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace

int collectRowTop(int row, int elementHeight, int scrollValue, int frameCount) {
    // With 855-twip rows, row 2, scroll value 100 and 24 frames: 1.5 × 2 × 855 = 2565, minus 100 ×
    // 24 / 12 = 200, gives 2365.
    return static_cast<int>(std::lround(1.5 * row * elementHeight - double(scrollValue) * frameCount / 12.0));
}

Collect::Collect(std::function<QStringList()> frames, std::function<bool()> translucent, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      frames_(std::move(frames)), translucent_(std::move(translucent)), fly_(kFlyStart) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("雲画像の管理"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // The load checks this between steps, since events processed meanwhile can close the window.
    yield = [this] { return common::yieldAlive(this); };

    QLabel* title = plainLabel(QStringLiteral("Image Collection"), this, 360, 240, 4200, 600);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(20.25);
    tahoma.setItalic(true);
    title->setFont(tahoma);
    plainLabel(QStringLiteral("Start"), this, 360, 960, 1800, 240)->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Label1 = new common::ClickLabel(QStringLiteral("読み込む"), this);
    Label1->setCursor(Qt::PointingHandCursor);
    placeTwips(Label1, 480, 1260, 1200, 240);
    Label3 = new common::ClickLabel(QStringLiteral("キャンセル"), this);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setEnabled(false);
    placeTwips(Label3, 1800, 1260, 1200, 240);
    for (common::ClickLabel* label : {Label1, Label3})
        label->setStyleSheet(QStringLiteral("QLabel { color: #1b3f8b; } QLabel:disabled { color: grey; }"));
    Label2 = plainLabel(QStringLiteral("Status : "), this, 360, 1620, 4200, 240);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    placeTwips(ProgressBar1, 360, 1920, 2295, 135);
    plainLabel(QStringLiteral("ファイル情報"), this, 360, 2280, 2400, 240)
        ->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Label5 = plainLabel(QStringLiteral("ファイル名"), this, 480, 2580, 4200, 240);
    Label6 = plainLabel(QStringLiteral("ファイルサイズ"), this, 480, 2880, 4200, 480);
    Label7 = plainLabel(QStringLiteral("ファイルの日付"), this, 480, 3420, 4200, 240);
    plainLabel(QStringLiteral("画像拡大 Quad Source Image"), this, 360, 4260, 4200, 240)
        ->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Image2 = new QLabel(this);
    Image2->setScaledContents(true);
    Image2->setFrameStyle(QFrame::Box | QFrame::Plain);
    placeTwips(Image2, kPreviewLeft, kPreviewTop, 2415, 2055);

    Picture1 = new QWidget(this);
    placeTwips(Picture1, 4800, 1440, 6495, kAreaHeight);
    Image1 = new QLabel(Picture1);
    Image1->setGeometry(Picture1->rect());
    Image1->setPixmap(pictures::CollectBackground(Image1->size()));
    // Row 0 of each column exists from the start and is never removed; the load adds the other
    // rows.
    for (int column = 0; column < 4; ++column)
        makeElement(column, 0);

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    // Label1_Click later narrows the range to 0..kAreaHeight.
    VScroll1->setRange(0, 32767);
    VScroll1->setSingleStep(50);
    VScroll1->setPageStep(100);
    placeTwips(VScroll1, 11280, 1440, 255, kAreaHeight);
    connect(VScroll1, &QScrollBar::valueChanged, this, &Collect::VScroll1_Change);

    Image3 = new QLabel(this);
    Image3->setScaledContents(true);
    Image3->hide();
    placeFlyIn();
    // The fly-in advances one step each 10 ms tick.
    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &Collect::Timer1_Timer);

    connect(Label1, &common::ClickLabel::clicked, this, &Collect::Label1_Click);
    connect(Label3, &common::ClickLabel::clicked, this, &Collect::Label3_Click);
}

Collect::~Collect() = default;

common::ClickLabel* Collect::makeElement(int column, int row) {
    auto* element = new common::ClickLabel(QString(), Picture1);
    element->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A new element is placed as if unscrolled; only VScroll1_Change moves it to match the scroll
    // bar.
    placeTwips(element, kColumnLeft[column], collectRowTop(row, kElementHeight, 0, 0), kColumnWidth[column],
               kElementHeight);
    element->hide();
    columns[column].append(element);
    // Every element gets an empty path slot, so columns[c] and paths_[c] always keep the same
    // length.
    paths_[column].append(QString());
    // The lambda captures the row, so each element reports its own index.
    connect(element, &common::ClickLabel::clicked, this, [this, column, row] { Picture_Click(column, row); });
    connect(element, &common::ClickLabel::doubleClicked, this, [this, column, row] { Picture_DblClick(column, row); });
    return element;
}

QImage Collect::thumbnail(int column, int index) const {
    const common::ClickLabel* element = columns[column].value(index);
    // An index past the column gives a null image instead of an element.
    return element ? element->pixmap().toImage() : QImage();
}

QImage Collect::picture(int column, int index) const {
    const QString path = paths_[column].value(index);
    // An element the load never reached has an empty path and gives a null image; otherwise the
    // file is read again from disk on each call.
    return path.isEmpty() ? QImage() : common::LoadPictureUrl(path);
}

void Collect::placeFlyIn() {
    placeTwips(Image3, fly_.left(), fly_.top(), fly_.width(), fly_.height());
}

bool Collect::fail() {
    platform::messageBox(QStringLiteral("エラー"));
    Label1->setEnabled(true);
    Label3->setEnabled(false);
    return false;
}

void Collect::Label1_Click() {
    const QStringList frames = frames_ ? frames_() : QStringList();
    const int count = frames.size();
    Label1->setEnabled(false);
    Label3->setEnabled(true);
    cancel_ = false;
    std::array<int, 4> counter{};
    // The background goes beneath the elements made below, which are raised.
    Image1->lower();
    VScroll1->setRange(0, kAreaHeight);

    if (!rowsCreated_) {
        // Integer division makes (count − 1) / 4 the extra rows needed: 10 frames give rows 1..2,
        // which with row 0 is 12 slots; 0 or 1 frames give none.
        const int rows = (count - 1) / 4;
        ProgressBar1->setRange(0, std::max(rows, 0));
        for (int r = 1; r <= rows && !cancel_; ++r) {
            // A window closed meanwhile goes once the load has left: nothing more to do.
            if (yield && !yield())
                return;
            Label2->setText(QStringLiteral("Status : 初期化中です・・・"));
            ProgressBar1->setValue(r);
            for (int column = 0; column < 4; ++column) {
                if (columns[column].size() > r)
                    continue; // made by an earlier load that was cancelled
                makeElement(column, r)->raise();
            }
        }
        // A cancelled preparation leaves rows missing for the next load to make.
        rowsCreated_ = !cancel_;
    }

    for (int column = 0; column < 4; ++column)
        columns[column][0]->show();
    // An empty frame list ends here with the error, after the first row is shown.
    if (count - 1 < 0)
        return (void)fail();
    ProgressBar1->setRange(0, count - 1);

    for (int i = 0; i < count && !cancel_; ++i) {
        if (yield && !yield())
            return;
        if (cancel_)
            break;
        Label2->setText(QStringLiteral("Status : 読み込んでいます"));
        ProgressBar1->setValue(i);
        const int column = i % 4;
        // Frame i goes to column i % 4 and row i / 4: frame 6 lands in column 2, row 1.
        const int row = counter[column];
        // A frame with no element made for it stops the load with the error.
        if (row >= columns[column].size())
            return (void)fail();
        const QString path = platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\GMS\\") + frames[i]));
        common::ClickLabel* element = columns[column][row];
        // The thumbnail and path are set before the file check, so a missing file leaves its
        // element holding that path when the load fails.
        element->setPixmap(scaledToFit(common::LoadPictureUrl(path), element));
        paths_[column][row] = path;
        const QFileInfo file(path);
        if (!file.isFile())
            return (void)fail();
        // The record the click reads: name, date, size; the third column's size stands on a
        // line of its own.
        element->setToolTip(frames[i] + QLatin1Char(',') + fileDateText(path) + QLatin1Char(',') +
                            (column == 2 ? QStringLiteral("\r\n") : QString()) + QString::number(file.size()) +
                            QStringLiteral(" Byte"));
        ++counter[column];
        // Row i / 4 is shown across all four columns at once, so later frames of the same row
        // appear as empty boxes until loaded.
        for (auto& each : columns)
            if (i / 4 < each.size())
                each[i / 4]->show();
    }

    // A cancelled load also reaches this point and shows the completion status.
    Label2->setText(QStringLiteral("Status : 完了しました"));
    if (!wheel_) {
        // The wheel hook is installed once, after the first load that runs to its end.
        wheel_ = new common::WheelScroller(VScroll1, 20, this);
        installEventFilter(wheel_);
    }
    Label1->setEnabled(true);
    Label3->setEnabled(false);
}

void Collect::Label3_Click() {
    // The loops see the flag at their next check, after a yield has let this click through.
    cancel_ = true;
    Label3->setEnabled(false);
    Label1->setEnabled(true);
    ProgressBar1->setValue(0);
}

void Collect::Picture_Click(int column, int index) {
    common::ClickLabel* element = columns[column].value(index);
    if (!element)
        return;
    // The date format has no comma, so the record splits into name, date and size; in column 2 the
    // size part begins with the line break.
    const QStringList parts = element->toolTip().split(QLatin1Char(','));
    if (parts.size() < 3)
        return; // an element the load has not reached
    Label5->setText(QStringLiteral("ファイル名 ") + parts[0]);
    Label6->setText(QStringLiteral("ファイルサイズ ") + parts[2]);
    Label7->setText(QStringLiteral("ファイルの日付 ") + parts[1]);
    // The fly-in and preview show the full file, read again from disk, not the thumbnail.
    flying_ = picture(column, index);
    Image3->setPixmap(flying_.isNull() ? QPixmap() : QPixmap::fromImage(flying_));
    Timer1.start();
}

void Collect::Picture_DblClick(int column, int index) {
    const bool translucent = translucent_ && translucent_();
    // The viewer is chosen by the current translucent setting and gets the full file's picture.
    ShowPictureInViewer(viewerFor(translucent, Viewer::CurrentShw), picture(column, index));
}

void Collect::VScroll1_Change() {
    // The frame list is read again on every change, so the scroll offset follows its current size:
    // value 4935 with 24 frames moves rows up by 9870 twips.
    const int count = frames_ ? static_cast<int>(frames_().size()) : 0;
    for (int column = 0; column < 4; ++column)
        for (int r = 0; r < columns[column].size(); ++r) {
            common::ClickLabel* element = columns[column][r];
            placeTwips(element, kColumnLeft[column], collectRowTop(r, kElementHeight, VScroll1->value(), count),
                       kColumnWidth[column], kElementHeight);
        }
}

void Collect::Timer1_Timer() {
    Image3->show();
    // From kFlyStart each tick runs this step and the one below: 100 twips down, 115 left and 55
    // larger, so after 32 ticks the top passes kPreviewTop at left 755 and the sequence ends.
    if (fly_.top() < kPreviewTop && fly_.left() > kPreviewLeft)
        fly_.translate(0, 50);
    if (fly_.left() < kPreviewLeft && fly_.top() > kPreviewTop)
        fly_.translate(-80, 0);
    if (fly_.left() <= kPreviewLeft) {
        placeFlyIn();
        return;
    }
    if (fly_.top() < kPreviewTop) {
        fly_ = QRect(fly_.left() - 115, fly_.top() + 50, fly_.width() + 55, fly_.height() + 55);
        placeFlyIn();
        return;
    }
    // Landing hands the picture to the preview and puts the fly-in box back at its start for the
    // next click.
    Timer1.stop();
    Image3->hide();
    preview_ = flying_;
    Image2->setPixmap(preview_.isNull() ? QPixmap() : QPixmap::fromImage(preview_));
    Image2->show();
    fly_ = kFlyStart;
    placeFlyIn();
}

void Collect::Form_Unload() {
    // Deferred deletion clears the QPointer once the hook is gone, so a later load installs a new
    // one.
    common::deleteWhenIdle(wheel_.data());
    for (int column = 0; column < 4; ++column) {
        while (columns[column].size() > 1) {
            common::deleteWhenIdle(columns[column].takeLast());
            paths_[column].removeLast();
        }
    }
    // The next load then makes every row again.
    rowsCreated_ = false;
}

void Collect::closeEvent(QCloseEvent* event) {
    // Stopping the timer first keeps fly-in ticks from running while the window is torn down.
    Timer1.stop();
    Form_Unload();
    QWidget::closeEvent(event);
}

} // namespace Ombrix
