/*
 * Builds the weather images page: a menu column, a progress bar, and eleven picture tiles split
 * between Frame7 and Frame8. The two frames slide vertically past each other when 気象画像1 or 気象画像2
 * is clicked. 読み込み開始 starts a one-second timer whose tick runs DownloadWeatherImages, filling each
 * tile and the progress bar as its row finishes. ShowSavedWeatherImages fills the tiles from the
 * kept files instead. pictures_ keeps each tile's image so that a click can enlarge it, and tops_
 * keeps each frame's top in twips for the slides.
 */
#include "weather_images_page.h"

#include "core/transfer.h"
#include "imagery_pictures.h"
#include "viewer.h"
#include "weather_images.h"
#include "program/pagebase/entrance_widgets.h"

#include "common/wait.h"
#include "common/windows.h"
#include "core/filenames.h"
#include "core/folders.h"

#include <QFrame>
#include <QImageReader>
#include <QProgressBar>

namespace Ombrix {

using common::placeTwips;
using common::twipsToPixels;

namespace {

// The tile's place in twips, relative to its group frame.
struct TileSpot {
    int group; // 1: Frame7, 2: Frame8
    int left, top, width, height;
    const char* caption; // the page's own caption; nullptr where a tab label stands
    int tabLabel;        // the tab label over the tile; -1 for none
};

// By table row: Image10, Image11, Image12, Image15, Image14, Image6, Image4, Image8, Image49,
// Image3, Image5.
constexpr TileSpot kSpots[11] = {
    {1, 0, 360, 2055, 2175, nullptr, 7},
    {1, 2280, 360, 2055, 2175, "アメダス(降水)", -1},
    {1, 0, 3000, 2055, 2175, "雲画像", -1},
    {1, 4560, 360, 1935, 2175, "全球雲画像", -1},
    {1, 4560, 3000, 1935, 2175, "台風進路情報", -1},
    {2, 2280, 2760, 2055, 1815, nullptr, 19},
    {2, 0, 360, 2055, 1815, nullptr, 8},
    {2, 2280, 360, 2055, 1815, nullptr, 13},
    {1, 2280, 3000, 2055, 2175, nullptr, 15},
    {2, 4560, 360, 2055, 1815, nullptr, 17},
    {2, 0, 2760, 2055, 1815, nullptr, 18},
};

// A caption sits this far above its tile; for a tile at top 360, its caption is at 120.
constexpr int kCaptionAbove = 240;
// Each 10 ms slide tick moves both frames 100 twips. A slide ends once the incoming frame's top
// reaches 1400 or less.
constexpr int kSlideStep = 100;
constexpr int kSlideEnd = 1400;

ActiveLabel* menuLabel(const QString& text, QWidget* parent, int top) {
    auto* label = new ActiveLabel(text, parent);
    // Qt style sheets write the namespaced class name with "--" in place of "::". The disabled
    // grey marks the group that is already showing.
    label->setStyleSheet(QStringLiteral("Ombrix--ActiveLabel { color: #1b3f8b; }"
                                        "Ombrix--ActiveLabel:disabled { color: grey; }"));
    label->setCursor(Qt::PointingHandCursor);
    placeTwips(label, 240, top, 1560, 240);
    return label;
}

} // namespace

WeatherImagesPage::WeatherImagesPage(common::Inet& inet, QWidget* parent) : EntrancePage(parent), inet_(inet) {
    // DownloadWeatherImages calls this once before its first row. The download then fetches
    // nothing if the page has gone.
    yield = [this] { return common::yieldAlive(this); };

    Image9 = new QLabel(this);
    placeTwips(Image9, 0, 0, 9015, 720);
    Image9->setPixmap(pictures::WeatherHeading(Image9->size()));
    auto* heading = new QLabel(QStringLiteral("weather Information"), Image9);
    heading->setTextFormat(Qt::PlainText);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(20.25);
    heading->setFont(tahoma);
    heading->setStyleSheet(QStringLiteral("color: white;"));
    placeTwips(heading, 240, 120, 6000, 510);

    auto* menu = new QLabel(QStringLiteral("Menu"), this);
    menu->setStyleSheet(QStringLiteral("font-weight: bold;"));
    placeTwips(menu, 240, 1200, 1560, 240);
    Label22 = menuLabel(QStringLiteral("気象画像1"), this, 1560);
    // Frame7 starts visible and Frame8 hidden, so only 気象画像2 is live at first.
    Label22->setEnabled(false);
    Label23 = menuLabel(QStringLiteral("気象画像2"), this, 1860);
    Label9 = menuLabel(QStringLiteral("読み込み開始"), this, 2160);
    Label38 = new ActiveLabel(QStringLiteral("エラー情報"), this);
    Label38->setStyleSheet(QStringLiteral("color: grey;"));
    placeTwips(Label38, 240, 2460, 1560, 240);
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setRange(0, 100);
    ProgressBar2->setValue(0);
    ProgressBar2->setTextVisible(false);
    placeTwips(ProgressBar2, 240, 2820, 1560, 240);
    connect(Label22, &ActiveLabel::clicked, this, &WeatherImagesPage::Label22_Click);
    connect(Label23, &ActiveLabel::clicked, this, &WeatherImagesPage::Label23_Click);
    connect(Label9, &ActiveLabel::clicked, this, &WeatherImagesPage::Label9_Click);

    Frame7 = new QFrame(this);
    Frame8 = new QFrame(this);
    placeTwips(Frame7, 2040, kFrame7Top, 6615, 6855);
    placeTwips(Frame8, 2040, kFrame8Top, 6615, 7215);
    // The slides step in twips from these stored tops. moveFrame converts to pixels on every move.
    tops_[Frame7] = kFrame7Top;
    tops_[Frame8] = kFrame8Top;
    Frame8->hide();

    // kSpots follows the WeatherImages order, so one row index ties together the tile, its picture
    // and the download row.
    for (int row = 0; row < 11; ++row) {
        const TileSpot& spot = kSpots[row];
        QFrame* group = spot.group == 1 ? Frame7 : Frame8;
        auto* tile = new ActiveLabel(QString(), group);
        tile->setFrameShape(QFrame::Box);
        tile->setScaledContents(true);
        tile->setCursor(Qt::PointingHandCursor);
        placeTwips(tile, spot.left, spot.top, spot.width, spot.height);
        connect(tile, &ActiveLabel::clicked, this, [this, row] { Tile_Click(row); });
        tiles[size_t(row)] = tile;
        // Tiles without their own caption get a tab label placed later by takeCaptions.
        if (spot.caption) {
            auto* caption = new QLabel(QString::fromUtf8(spot.caption), group);
            caption->setTextFormat(Qt::PlainText);
            placeTwips(caption, spot.left, spot.top - kCaptionAbove, spot.width, 240);
        }
    }
    Image10 = tiles[0];
    Image11 = tiles[1];
    Image12 = tiles[2];
    Image15 = tiles[3];
    Image14 = tiles[4];
    Image6 = tiles[5];
    Image4 = tiles[6];
    Image8 = tiles[7];
    Image49 = tiles[8];
    Image3 = tiles[9];
    Image5 = tiles[10];

    Timer1.setInterval(1000);
    common::connectTick(&Timer1, this, &WeatherImagesPage::Timer1_Timer);
    Timer14.setInterval(10);
    common::connectTick(&Timer14, this, &WeatherImagesPage::Timer14_Timer);
    Timer15.setInterval(10);
    common::connectTick(&Timer15, this, &WeatherImagesPage::Timer15_Timer);
}

void WeatherImagesPage::takeCaptions(const QMap<int, ActiveLabel*>& tabLabels) {
    for (int row = 0; row < 11; ++row) {
        const TileSpot& spot = kSpots[row];
        // Labels with no entry in the map are skipped, leaving that tile without a caption.
        ActiveLabel* label = spot.tabLabel < 0 ? nullptr : tabLabels.value(spot.tabLabel);
        if (!label)
            continue;
        label->setParent(spot.group == 1 ? Frame7 : Frame8);
        // The label is sized to its text and set at the same caption offset as the page's own
        // captions.
        label->adjustSize();
        label->move(twipsToPixels(spot.left), twipsToPixels(spot.top - kCaptionAbove));
        label->show();
    }
}

void WeatherImagesPage::stopTimers() {
    for (QTimer* timer : {&Timer1, &Timer14, &Timer15})
        timer->stop();
}

QImage WeatherImagesPage::tilePicture(int row) const {
    return pictures_[size_t(row)];
}

void WeatherImagesPage::setTilePicture(int row, const QImage& picture) {
    // The QImage is stored alongside the pixmap so that tilePicture and Tile_Click return the
    // picture as received. A null picture clears the tile.
    pictures_[size_t(row)] = picture;
    if (picture.isNull())
        tiles[size_t(row)]->clear();
    else
        tiles[size_t(row)]->setPixmap(QPixmap::fromImage(picture));
}

// ---- the download ----

void WeatherImagesPage::Label9_Click() {
    // Nothing in this page enables Label9 again.
    Label9->setEnabled(false);
    // The download begins one second after the click.
    Timer1.setInterval(1000);
    Timer1.start();
}

void WeatherImagesPage::Timer1_Timer() {
    // Once per load of the page: Label9 stays disabled.
    Timer1.setInterval(0);
    Timer1.stop();
    // The transfers wait on the message loop: the entrance stays until the download has left.
    common::BusyScope busy(this);
    WeatherDownload download{inet_, yield,
                             [this, &busy](int row, const QImage& picture) {
                                 if (!busy.alive())
                                     return;
                                 setTilePicture(row, picture);
                                 ProgressBar2->setValue(WeatherImages()[row].progress);
                             },
                             [&busy] { return busy.alive(); }};
    // The archive stamp this returns is not used here.
    DownloadWeatherImages(download);
}

bool WeatherImagesPage::ShowSavedWeatherImages() {
    // Once all tiles have been loaded from disk, later calls do nothing.
    if (WeatherTilesLoaded)
        return true;
    const QList<WeatherImage>& rows = WeatherImages();
    for (int row = 0; row < rows.size(); ++row) {
        const QString path = platform::files::resolve(platform::appendName(WeatherFolder(), rows[row].file));
        QImageReader reader(path);
        // The format is read from the file's content, not its extension.
        reader.setDecideFormatFromContent(true);
        const QImage picture = reader.read();
        // The first unreadable file ends the load with false. Earlier tiles keep their new
        // pictures, and the flag stays unset, so the next call starts again at row 0.
        if (picture.isNull())
            return false;
        setTilePicture(row, picture);
    }
    WeatherTilesLoaded = true;
    return true;
}

// ---- the slides ----

int WeatherImagesPage::frameTop(const QFrame* frame) const {
    // A frame not in the map reads as top 0.
    return tops_.value(frame);
}

void WeatherImagesPage::moveFrame(QFrame* frame, int top) {
    tops_[frame] = top;
    // Only the vertical position changes; x stays where it is.
    frame->move(frame->x(), twipsToPixels(top));
}

void WeatherImagesPage::Label23_Click() {
    // One slide at a time: two at once would pull the groups both ways and never end.
    Timer15.stop();
    // Frame8 must be visible before it slides in. Timer14 then moves Frame7 down and Frame8 up.
    Frame8->show();
    Timer14.start();
    Label22->setEnabled(true);
    Label23->setEnabled(false);
}

void WeatherImagesPage::Label22_Click() {
    Timer14.stop();
    Frame7->show();
    Timer15.start();
    Label23->setEnabled(true);
    Label22->setEnabled(false);
}

void WeatherImagesPage::Timer14_Timer() {
    // Example: from a Frame8 top of 1700, three ticks reach 1400, and the fourth stops the timer
    // and hides Frame7.
    if (frameTop(Frame8) <= kSlideEnd) {
        Timer14.stop();
        Frame7->hide();
        return;
    }
    moveFrame(Frame7, frameTop(Frame7) + kSlideStep);
    moveFrame(Frame8, frameTop(Frame8) - kSlideStep);
}

void WeatherImagesPage::Timer15_Timer() {
    // The mirror of Timer14: Frame7 rises until its top is 1400 or less, then Frame8 is hidden.
    if (frameTop(Frame7) <= kSlideEnd) {
        Timer15.stop();
        Frame8->hide();
        return;
    }
    moveFrame(Frame8, frameTop(Frame8) + kSlideStep);
    moveFrame(Frame7, frameTop(Frame7) - kSlideStep);
}

// ---- enlarging ----

void WeatherImagesPage::Tile_Click(int row) {
    // With no translucentViewer set, the picture goes to Form2. When it returns true, viewerFor's
    // default opens a new translucent window on each click.
    const bool translucent = translucentViewer && translucentViewer();
    ShowPictureInViewer(viewerFor(translucent), pictures_[size_t(row)]);
}

} // namespace Ombrix
