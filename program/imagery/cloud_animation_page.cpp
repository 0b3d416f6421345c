/*
 * Builds one entrance's cloud-animation page and plays the JPEG frames of the GMS folder through
 * it. ListCloudFrames fills List1 and List2 from the folder, and PrepareCloudAnimation sorts
 * List2, lifts the cover and shows the first frame. After that the buttons, the slider, the Timer5
 * player and the Load Image pass each show a frame in Image21 and Form2's picture, and its file
 * date in Label50. frameIndex is the shared position. Timer16 raises Form2's blend scroll in steps
 * of 5 and then restarts Timer5. The Collect viewer is shared by every page through static
 * holders, and reads the frames of the page that opened it last.
 */
#include "cloud_animation_page.h"

#include "cloud_frames.h"
#include "collect.h"
#include "form2.h"
#include "loadimg.h"
#include "shw.h"

#include "common/click_label.h"
#include "common/load_once.h"
#include "common/pictures.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>

namespace Ombrix {

using common::placeTwips;

namespace {

// Joins "\GMS\" and the name under the program folder; the name is used exactly as given.
QString gmsFile(const QString& name) {
    return platform::inProgramFolder(QStringLiteral("\\GMS\\") + name);
}

// The disabled style greys a command out; every command is 360 twips from the left and 1920 by 300
// in size.
common::ClickLabel* commandLabel(const QString& text, QWidget* parent, int top) {
    auto* label = new common::ClickLabel(text, parent);
    QFont font(QStringLiteral("Trebuchet MS"), 12, QFont::Bold);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("QLabel { color: #1b3f8b; } QLabel:disabled { color: grey; }"));
    placeTwips(label, 360, top, 1920, 300);
    return label;
}

QLabel* heading(const QString& text, QWidget* parent, int top) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    placeTwips(label, 120, top, 2280, 270);
    return label;
}

// The viewer works on the frame list of the entrance that opened it last; when that entrance
// has gone, on the list it saw last.
struct CollectSource {
    // QPointer clears itself when the page is destroyed, so a null page means the entrance has
    // gone.
    QPointer<CloudAnimationPage> page;
    // The last frame list read from the page, handed out once the page is gone.
    QStringList frames;
    bool translucent = false;
};

// One record for the whole program, shared by all pages.
CollectSource& collectSource() {
    static CollectSource source;
    return source;
}

common::LoadOnce<Collect>& collectWindow() {
    // The viewer gets two callbacks. Each call reads the live page's List2 or translucent() and
    // caches it, or returns the cache when the page is gone, so the viewer follows whichever page
    // last set source.page.
    static common::LoadOnce<Collect> once([] {
        return new Collect(
            [] {
                CollectSource& source = collectSource();
                if (source.page)
                    source.frames = source.page->List2;
                return source.frames;
            },
            [] {
                CollectSource& source = collectSource();
                if (source.page)
                    source.translucent = source.page->translucent();
                return source.translucent;
            });
    });
    return once;
}

} // namespace

// A null picture comes back unchanged. Converting to RGB32 first gives every pixel the 0xffRRGGBB
// layout the masks below rely on.
QImage cloudFrameEffects(const QImage& picture, bool invert, bool greyscale) {
    if (picture.isNull())
        return picture;
    QImage result = picture.convertToFormat(QImage::Format_RGB32);
    if (invert)
        result.invertPixels(QImage::InvertRgb);
    if (greyscale) {
        common::PixelGrid grid(result.height(), result.width());
        // A non-zero result skips the greyscale, and the picture is returned with at most the
        // inversion.
        if (common::GetPixels2D(result, grid) == 0) {
            // The grid is addressed from 1 to height and from 1 to width.
            for (int row = 1; row <= grid.height(); ++row)
                for (int column = 1; column <= grid.width(); ++column) {
                    uint32_t& pixel = grid.at(row, column);
                    // An integer mean of the three channels: R 200, G 100 and B 1 give 301 / 3 =
                    // 100, written to all three while the top byte is kept.
                    const uint32_t mean = ((pixel & 0xff) + ((pixel >> 8) & 0xff) + ((pixel >> 16) & 0xff)) / 3;
                    pixel = (pixel & 0xff000000u) | (mean << 16) | (mean << 8) | mean;
                }
            common::SetPixels2D(result, grid);
        }
    }
    return result;
}

CloudAnimationPage::CloudAnimationPage(QWidget* parent) : EntrancePage(parent) {
    // yield pumps events. A false result tells the load loop that the page was closed or destroyed
    // during the wait.
    yield = [this] { return common::yieldAlive(this); };
    // A closed window must not come back at the player's next step.
    connect(&ShwWindows::instance(), &ShwWindows::unloaded, this, [this] { ShwFollowsAnimation = false; });

    Image21 = new common::ClickLabel(QString(), this);
    Image21->setScaledContents(true);
    Image21->setFrameStyle(QFrame::Box | QFrame::Plain);
    Image21->setToolTip(QStringLiteral("クリックすると元の大きさで表示します"));
    // Image21 scales each frame to its box and stays hidden until the frames are prepared or
    // loaded.
    placeTwips(Image21, 2520, 360, 6255, 5295);
    Image21->hide();
    connect(Image21, &common::ClickLabel::clicked, this, &CloudAnimationPage::Image21_Click);

    heading(QStringLiteral("Control"), this, 360);
    Command6 = commandLabel(QStringLiteral("Play"), this, 660);
    Command7 = commandLabel(QStringLiteral("Stop"), this, 960);
    Command8 = commandLabel(QStringLiteral("Rewind"), this, 1260);
    Command9 = commandLabel(QStringLiteral("Previous"), this, 1560);
    Command10 = commandLabel(QStringLiteral("Next"), this, 1860);
    heading(QStringLiteral("Starting"), this, 2340);
    Command5 = commandLabel(QStringLiteral("Load Image..."), this, 2640);
    heading(QStringLiteral("Settings"), this, 3120);
    Check5 = new QCheckBox(QStringLiteral("繰り返す"), this);
    placeTwips(Check5, 360, 3420, 1920, 270);
    Check9 = new QCheckBox(QStringLiteral("反転表示"), this);
    placeTwips(Check9, 360, 3720, 1920, 270);
    Check11 = new QCheckBox(QStringLiteral("グレイスケール"), this);
    placeTwips(Check11, 360, 4020, 1920, 270);
    auto* speedCaption = new QLabel(QStringLiteral("速さ(秒)"), this);
    placeTwips(speedCaption, 360, 4380, 1920, 240);
    Text2 = new QLineEdit(QStringLiteral("0.5"), this);
    placeTwips(Text2, 360, 4650, 1200, 300);
    heading(QStringLiteral("Tools"), this, 5160);
    Label8 = new common::ClickLabel(QStringLiteral("雲画像を一覧表示する"), this);
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->setStyleSheet(QStringLiteral("color: #1b3f8b;"));
    placeTwips(Label8, 360, 5460, 2040, 270);

    fsc1 = new QSlider(Qt::Horizontal, this);
    // The slider starts disabled on a single position; enableSlider widens it once there are
    // frames.
    fsc1->setRange(1, 1);
    fsc1->setValue(1);
    fsc1->setEnabled(false);
    placeTwips(fsc1, 2520, 6285, 6255, 255);
    Label50 = new QLabel(QStringLiteral("ファイル情報"), this);
    Label50->setTextFormat(Qt::PlainText);
    placeTwips(Label50, 2520, 6660, 6255, 270);

    // The cover stands over the whole page until the tab has prepared the frames.
    Picture3 = new QLabel(QStringLiteral("Preparing now..."), this);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(20.25);
    tahoma.setItalic(true);
    Picture3->setFont(tahoma);
    Picture3->setAlignment(Qt::AlignCenter);
    Picture3->setAutoFillBackground(true);
    placeTwips(Picture3, 0, 0, 9015, 7200);
    Picture3->raise();

    connect(Command6, &common::ClickLabel::clicked, this, &CloudAnimationPage::Command6_Click);
    connect(Command7, &common::ClickLabel::clicked, this, &CloudAnimationPage::Command7_Click);
    connect(Command8, &common::ClickLabel::clicked, this, &CloudAnimationPage::Command8_Click);
    connect(Command9, &common::ClickLabel::clicked, this, &CloudAnimationPage::Command9_Click);
    connect(Command10, &common::ClickLabel::clicked, this, &CloudAnimationPage::Command10_Click);
    connect(Command5, &common::ClickLabel::pressed, this, [this] { Command5_MouseDown(); });
    connect(Label8, &common::ClickLabel::clicked, this, &CloudAnimationPage::Label8_Click);
    connect(fsc1, &QSlider::valueChanged, this, &CloudAnimationPage::fsc1_Change);

    // Timer5 steps the player and gets Play's interval in place of this 500; Timer16 drives the
    // blend.
    Timer5.setInterval(500);
    connect(&Timer5, &QTimer::timeout, this, &CloudAnimationPage::Timer5_Timer);
    Timer16.setInterval(3000);
    connect(&Timer16, &QTimer::timeout, this, &CloudAnimationPage::Timer16_Timer);
}

CloudAnimationPage::~CloudAnimationPage() {
    // loadimg_ is a guarded pointer, so a progress window that is already gone gives null here.
    delete loadimg_.data();
    CollectSource& source = collectSource();
    // The guarded pointer still points here during this destructor, since it only clears when
    // QObject's destructor runs. This lets the page that last opened the viewer leave its list and
    // setting behind.
    if (source.page == this) {
        source.frames = List2;
        source.translucent = translucent();
    }
}

Loadimg* CloudAnimationPage::loadimg() const {
    return loadimg_.data();
}

Collect* CloudAnimationPage::collect() {
    // Gives the viewer only while it is loaded, without making one.
    return collectWindow().loaded();
}

void CloudAnimationPage::stopTimers() {
    Timer5.stop();
    Timer16.stop();
}

// Files come in name order. yield runs before each one so a large folder doesn't freeze the
// window, and files that cloudFrameNumber rejects are skipped. Both lists are appended to and
// never cleared here.
void CloudAnimationPage::ListCloudFrames(const std::function<void()>& yield) {
    QDir gms(platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\GMS"))));
    const QStringList files = gms.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        if (yield)
            yield();
        if (!cloudFrameNumber(file))
            continue;
        List1.append(file);
        // List1 keeps the full file name; List2 holds the same name without its extension.
        List2.append(common::StripExtension(file));
    }
}

bool CloudAnimationPage::PrepareCloudAnimation() {
    // Only List2 is reordered, and List1 keeps folder order; the two stay the same length.
    List2 = sortedCloudFrames(List2);
    Picture3->hide();
    Image21->show();
    const QImage first = framePicture(0);
    setImage21(first);
    setForm2Picture(first);
    // With 0 or 1 frame the slider stays disabled.
    enableSlider(List2.size());
    // Always true.
    return true;
}

QString CloudAnimationPage::framePath(int position) const {
    // A position outside List2 gives an empty name.
    return gmsFile(List2.value(position));
}

QImage CloudAnimationPage::framePicture(int position) const {
    // Out of range gives a null image, and setImage21 then clears the pixmap.
    if (position < 0 || position >= List2.size())
        return QImage();
    return common::LoadPictureUrl(framePath(position));
}

// False for a position out of range or a file that does not exist, and Label50 is then left
// unchanged.
bool CloudAnimationPage::setFileInformation(int position) {
    if (position < 0 || position >= List2.size())
        return false;
    const QString path = platform::files::resolve(framePath(position));
    if (!QFileInfo(path).isFile())
        return false;
    Label50->setText(QStringLiteral("ファイルの日付 ") + fileDateText(path));
    return true;
}

void CloudAnimationPage::setImage21(const QImage& picture) {
    // Kept so Image21_Click can hand the same picture to an Shw window.
    image21Picture_ = picture;
    Image21->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void CloudAnimationPage::setForm2Picture(const QImage& picture) {
    form2()->Picture1->setPicture(picture);
}

void CloudAnimationPage::applyEffects() {
    // With neither effect checked, Form2 keeps the plain frame.
    if (!Check9->isChecked() && !Check11->isChecked())
        return;
    Form2* window = form2();
    // This works on what Form2 draws now, so it must come after the setPicture of the frame it is
    // meant for.
    window->Picture1->setPicture(cloudFrameEffects(window->Picture1->drawn, Check9->isChecked(), Check11->isChecked()));
}

void CloudAnimationPage::enableSlider(int count) {
    // A slider over fewer than two frames would ask for positions that do not exist.
    if (count < 2)
        return;
    // Positions run to count - 1, so 12 frames give a maximum of 11.
    fsc1->setMaximum(count - 1);
    fsc1->setEnabled(true);
}

void CloudAnimationPage::status(const QString& text) {
    if (statusText)
        statusText(text);
}

void CloudAnimationPage::Command6_Click() {
    const std::optional<int> interval = playerInterval(Text2->text());
    // Text that playerInterval rejects leaves the player as it was.
    if (!interval)
        return;
    // An interval of 0 keeps the player on without a step, as the original's timer did.
    Timer5.setInterval(*interval);
    if (*interval > 0)
        Timer5.start();
    else
        Timer5.stop();
    // Play always starts again from position 0. Play stays disabled until Stop, or until a run
    // ends without repeat.
    frameIndex = 0;
    Command6->setEnabled(false);
    for (common::ClickLabel* button : {Command7, Command8, Command9, Command10})
        button->setEnabled(true);
}

void CloudAnimationPage::Command7_Click() {
    Timer5.stop();
    // The interval stays 0 until the next Play sets it again.
    Timer5.setInterval(0);
    Command6->setEnabled(true);
    Command7->setEnabled(false);
}

void CloudAnimationPage::Command8_Click() {
    const QImage picture = framePicture(0);
    setImage21(picture);
    setForm2Picture(picture);
    // If the first frame's file is missing, Rewind disables itself and frameIndex keeps its old
    // value, although the pictures were already replaced.
    if (!setFileInformation(0)) {
        Command8->setEnabled(false);
        return;
    }
    frameIndex = 0;
}

void CloudAnimationPage::Command9_Click() {
    // At the first position Previous disables itself; only Play enables it again.
    if (frameIndex <= 0) {
        Command9->setEnabled(false);
        return;
    }
    --frameIndex;
    const QImage picture = framePicture(frameIndex);
    setImage21(picture);
    setForm2Picture(picture);
    setFileInformation(frameIndex);
}

void CloudAnimationPage::Command10_Click() {
    // At the last List2 position, or with an empty list where the bound is -1, Next disables
    // itself.
    if (frameIndex >= List2.size() - 1) {
        Command10->setEnabled(false);
        return;
    }
    ++frameIndex;
    setImage21(framePicture(frameIndex));
    setFileInformation(frameIndex);
}

void CloudAnimationPage::fsc1_Change() {
    // The slider holds positions of List2.
    const int position = fsc1->value();
    const QImage picture = framePicture(position);
    setImage21(picture);
    setForm2Picture(picture);
    if (!setFileInformation(position)) {
        // The flag stays set while the modal box runs its event loop, so Timer5 ticks during it
        // return at once.
        messageOpen_ = true;
        platform::messageBox(QStringLiteral("エラーが発生しました"), platform::MsgIcon::Warning,
                             QStringLiteral("アニメーション再生エラー"));
        messageOpen_ = false;
    }
}

void CloudAnimationPage::Timer5_Timer() {
    // While the player's message is open no further step may stack another box on it.
    if (messageOpen_)
        return;
    // frameIndex is the last position shown. A value past the last position means the run has
    // ended.
    const int count = List1.size();
    // With 3 frames, ticks show 1 and 2, the third tick moves the index to 3 and returns, and the
    // fourth finds 3 > 2 here.
    if (frameIndex > count - 1) {
        if (Check5->isChecked()) {
            // Repeat wraps without showing a frame on this tick; the next tick shows position 1.
            frameIndex = 0;
            blendCounter = 0;
            return;
        }
        // Without repeat the player stops, returns to frame 0 in both views and enables Play.
        Timer5.stop();
        Timer5.setInterval(0);
        Picture1 = framePicture(0);
        setImage21(Picture1);
        setForm2Picture(Picture1);
        const bool dated = setFileInformation(0);
        Command6->setEnabled(true);
        blendCounter = 0;
        // The Shw window follows only on a translucent page after Image21_Click set the flag;
        // closing the Shw windows clears it.
        if (translucent() && ShwFollowsAnimation)
            if (Shw* window = LoadedShw())
                window->setPicture(Picture1);
        // Effects are applied only when frame 0's file exists.
        if (dated)
            applyEffects();
        return;
    }
    ++frameIndex;
    // Stepping also stops short when the slider is disabled (fewer than two frames) or the index
    // is past its maximum.
    if (frameIndex > count - 1 || frameIndex > fsc1->maximum() || !fsc1->isEnabled())
        return;
    // setValue emits valueChanged when the value changes, so fsc1_Change also shows this frame and
    // its date, with its own error box if the file is missing.
    fsc1->setValue(frameIndex);
    Picture1 = framePicture(frameIndex);
    setImage21(Picture1);
    Form2* window = form2();
    window->Picture1->setPicture(Picture1);
    // The next frame goes to Form2 for blending; past the last position framePicture gives a null
    // image.
    window->Picture2 = framePicture(frameIndex + 1);
    // A missing file leaves the blend counter and the Shw window untouched.
    if (!setFileInformation(frameIndex))
        return;
    // A reset counter makes Timer16 start the next blend from 0.
    blendCounter = 0;
    if (translucent() && ShwFollowsAnimation)
        if (Shw* shw = LoadedShw())
            shw->setPicture(Picture1);
    applyEffects();
}

void CloudAnimationPage::Timer16_Timer() {
    Form2* window = form2();
    // The counter goes up 5 a tick and sets the scroll while it is below 256 and within the
    // scroll's maximum. With a maximum of 255, the values 5 to 255 are set, and the next tick
    // reaches 260 and ends the blend.
    if (blendCounter < 256) {
        blendCounter += 5;
        if (blendCounter <= window->HScroll1->maximum()) {
            window->HScroll1->setValue(blendCounter);
            return;
        }
    }
    Timer16.stop();
    // The end of the blend hands control back to the player's step timer.
    Timer5.start();
}

void CloudAnimationPage::Image21_Click() {
    // On a translucent page each click opens a new Shw window with the shown picture, and the
    // player then keeps it up to date.
    if (translucent()) {
        Shw* window = NewShw();
        window->show();
        window->setPicture(image21Picture_);
        ShwFollowsAnimation = true;
        return;
    }
    Form2* window = form2();
    window->show();
    // Form2 opens on frame 0, not on the position currently shown.
    window->Picture1->setPicture(framePicture(0));
    applyEffects();
}

void CloudAnimationPage::Command5_MouseDown() {
    // A press during the load's own yields starts nothing.
    common::OneAtATime::Run run(loading_);
    if (!run)
        return;
    LoadImageCancelled = false;
    Image21->hide();
    const int count = List1.size();
    // count - 1 < 0 means List1 is empty.
    if (count - 1 < 0) {
        platform::messageBox(QStringLiteral("画像がありません、アニメーションを表示できません"));
        Image21->show();
        return;
    }
    auto* window = new Loadimg;
    // loadimg_ is a guarded pointer, so it goes null if the progress window is deleted during a
    // yield.
    loadimg_ = window;
    window->ProgressBar1->setRange(0, count - 1);
    // A cancel only sets the flag; the loop checks it after each yield.
    connect(window, &Loadimg::cancelled, this, [this] { LoadImageCancelled = true; });
    status(QStringLiteral("読み込み中・・・"));
    window->show();

    // The loop runs over List2, while the progress range was set from List1; both lists have the
    // same length.
    const int last = List2.size() - 1;
    for (int i = 0; i <= last; ++i) {
        // The index plus ".jpg" is used only in messages, not to load anything.
        const QString position = QString::number(i) + QStringLiteral(".jpg");
        // For i = 3 and 12 frames this reads "読み込み中・・・", the GMS path of "3.jpg", then " / 11
        // ファイル中".
        status(QStringLiteral("読み込み中・・・") + gmsFile(position) + QStringLiteral(" / ") + QString::number(last) +
               QStringLiteral(" ファイル中"));
        if (loadimg_)
            loadimg_->Label1->setText(QStringLiteral("Loading ") + position);
        // Guards are taken before the yield, because the events it runs can delete the page or the
        // progress window.
        QPointer<CloudAnimationPage> self(this);
        QPointer<Loadimg> progress(loadimg_);
        if (yield && !yield()) {
            // Once the page is destroyed none of its members can be touched, so only the progress
            // window is scheduled for deletion.
            if (!self) {
                common::deleteWhenIdle(progress.data());
                return;
            }
            // The entrance was closed: the load ends as a cancel does, for an entrance that
            // is only hidden.
            LoadImageCancelled = true;
        }
        if (LoadImageCancelled)
            break;
        if (loadimg_)
            loadimg_->ProgressBar1->setValue(i);
        const QImage picture = framePicture(i);
        setImage21(picture);
        setForm2Picture(picture);
    }

    Image21->show();
    // Both a finished load and a cancelled one end here, with the first frame shown and the slider
    // enabled when there are two frames or more.
    common::deleteWhenIdle(loadimg_.data());
    const QImage first = framePicture(0);
    setImage21(first);
    setForm2Picture(first);
    status(QStringLiteral("完了しますた"));
    enableSlider(List2.size());
}

void CloudAnimationPage::Label8_Click() {
    // This page becomes the viewer's source before the viewer is loaded, so its callbacks read
    // this page's frames.
    collectSource().page = this;
    Collect* window = collectWindow().load();
    window->show();
    window->raise();
}

} // namespace Ombrix
