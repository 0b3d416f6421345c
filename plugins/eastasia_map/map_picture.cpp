#include "map_picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

#include "common/windows.h"
#include "eastasia_map.h"

namespace eastasia {
namespace {

constexpr int kWidthTwips = 6915;
constexpr int kHeightTwips = 6045;
// Beyond this a position is no place on any screen; the picture box refused such values too.
constexpr double kFarTwips = 1.0e7;

std::optional<int> pixels(double twips) {
    if (!std::isfinite(twips) || std::fabs(twips) > kFarTwips)
        return std::nullopt;
    return common::twipsToPixels(float(twips));
}

std::optional<QPoint> pointOf(double x, double y) {
    const std::optional<int> px = pixels(x), py = pixels(y);
    if (!px || !py)
        return std::nullopt;
    return QPoint(*px, *py);
}

} // namespace

MapPicture::MapPicture(QWidget* parent) : QWidget(parent), map_(mapImage().convertToFormat(QImage::Format_RGB32)) {
    if (map_.isNull()) {
        // Keep the picture box's size and a plain background even without the map.
        map_ = QImage(common::twipsToPixels(kWidthTwips), common::twipsToPixels(kHeightTwips), QImage::Format_RGB32);
        map_.fill(Qt::white);
    }
    image_ = map_;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    common::placeTwips(this, 0, 0, kWidthTwips, kHeightTwips);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapPicture::Cls() {
    image_ = map_;
    update();
}

bool MapPicture::circle(double x, double y, double radius, const QColor& colour) {
    const std::optional<QPoint> centre = pointOf(x, y);
    radius = std::fabs(radius);
    if (!centre || !pixels(radius))
        return false;
    QPainter painter(&image_);
    painter.setPen(QPen(colour, 0));
    // Radii a twip apart stay a fraction of a pixel apart, so nested circles fill a disc.
    const double r = radius / common::kTwipsPerPixel;
    if (r < 0.5)
        painter.drawPoint(*centre);
    else
        painter.drawEllipse(QPointF(*centre), r, r);
    update();
    return true;
}

bool MapPicture::line(double x1, double y1, double x2, double y2, const QColor& colour) {
    const std::optional<QPoint> from = pointOf(x1, y1), to = pointOf(x2, y2);
    if (!from || !to)
        return false;
    QPainter painter(&image_);
    painter.setPen(QPen(colour, 0));
    painter.drawLine(*from, *to);
    update();
    return true;
}

bool MapPicture::print(double x, double y, const QString& text) {
    const std::optional<QPoint> at = pointOf(x, y);
    if (!at)
        return false;
    QPainter painter(&image_);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(*at + QPoint(0, QFontMetrics(font()).ascent()), text);
    update();
    return true;
}

bool MapPicture::saveBitmap(const QString& path) const {
    if (path.isEmpty())
        return false;
    // A bitmap that fails half way must not replace the one the user had.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image_.save(&file, "BMP") && file.commit();
}

void MapPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

} // namespace eastasia
