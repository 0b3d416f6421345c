#include "common/pictures.h"

#include "common/settings.h"
#include "common/transfer.h"
#include "platform/filenames.h"
#include "platform/folders.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace common {

namespace {

// The content decides the format: a saved download keeps whatever name it was given.
QImage decodePicture(QIODevice* device) {
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    QImage picture;
    if (!reader.read(&picture))
        return {};
    return picture;
}

QImage loadFromAddress(const QString& url) {
    Inet inet;
    QByteArray body = inet.OpenURLBytes(url);
    if (body.isEmpty())
        return {};
    QBuffer buffer(&body);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return decodePicture(&buffer);
}

QImage loadFromFile(const QString& path) {
    if (path.isEmpty())
        return {};
    QFile file(platform::files::resolve(platform::mapWindowsPath(path)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodePicture(&file);
}

bool hasScheme(const QString& text, QLatin1StringView scheme) {
    return text.startsWith(scheme, Qt::CaseInsensitive);
}

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kColour = 0x00FFFFFFu;

bool holdsWholePixels(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// A view of any picture as 32-bit pixels, converting only when it has to.
QImage as32Bit(const QImage& picture) {
    return holdsWholePixels(picture.format()) ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

// The grid exchange works only on a picture and a grid at least as large as it.
bool gridHolds(const QImage& picture, const PixelGrid& grid) {
    return !picture.isNull() && grid.height() >= picture.height() && grid.width() >= picture.width();
}

} // namespace

QImage LoadPictureUrl(const QString& pathOrUrl) {
    try {
        if (hasScheme(pathOrUrl, QLatin1StringView("http://")) || hasScheme(pathOrUrl, QLatin1StringView("https://")))
            return loadFromAddress(pathOrUrl);
        if (hasScheme(pathOrUrl, QLatin1StringView("file:")))
            return loadFromFile(QUrl(pathOrUrl).toLocalFile());
        // Any other scheme has no transport here; it is no file name either.
        const qsizetype colon = pathOrUrl.indexOf(QLatin1StringView("://"));
        if (colon > 1)
            return {};
        return loadFromFile(pathOrUrl);
    } catch (...) {
        // Callers only ever learn "no picture", as with the original loader.
        return {};
    }
}

PixelGrid::PixelGrid(int height, int width) {
    resize(height, width);
}

void PixelGrid::resize(int height, int width) {
    h_ = std::max(0, height);
    w_ = std::max(0, width);
    data_.assign(static_cast<size_t>(h_ + 1) * (w_ + 1), 0u);
}

// Grid element (r, c) is image pixel (w - c, r - 1): the bottom-up, right-to-left indexing of
// the original grid, seen from a top-down image.
int GetPixels2D(const QImage& picture, PixelGrid& grid) {
    if (!gridHolds(picture, grid))
        return -1;
    const int w = picture.width();
    const int h = picture.height();
    const QImage source = as32Bit(picture);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        const int row = y + 1;
        for (int x = 0; x < w; ++x)
            grid.at(row, w - x) = line[x] & kColour;
    }
    return 0;
}

int SetPixels2D(QImage& picture, const PixelGrid& grid) {
    if (!gridHolds(picture, grid))
        return -1;
    const int w = picture.width();
    const int h = picture.height();
    if (!holdsWholePixels(picture.format()))
        picture = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        const int row = y + 1;
        for (int x = 0; x < w; ++x)
            line[x] = kOpaque | (grid.at(row, w - x) & kColour);
    }
    return 0;
}

void AlphaBlendPictures(QImage& destination, const QImage& a, int xA, int yA, int width, int height, const QImage& b,
                        int xB, int yB, int alpha) {
    if (destination.isNull() || width <= 0 || height <= 0)
        return;
    alpha = std::clamp(alpha, 0, 255);
    const int beta = 255 - alpha;
    if (!holdsWholePixels(destination.format()))
        destination = destination.convertToFormat(QImage::Format_RGB32);
    const QImage sourceA = a.isNull() ? QImage() : as32Bit(a);
    const QImage sourceB = b.isNull() ? QImage() : as32Bit(b);

    // Only the part that lands on the destination is computed.
    const int x0 = std::max(0, -xB), x1 = std::min(width, destination.width() - xB);
    const int y0 = std::max(0, -yB), y1 = std::min(height, destination.height() - yB);

    // A source row outside its picture reads as null: black.
    auto rowOf = [](const QImage& source, int y) -> const uint32_t* {
        if (y < 0 || y >= source.height())
            return nullptr;
        return reinterpret_cast<const uint32_t*>(source.constScanLine(y));
    };
    auto pixelOf = [](const uint32_t* row, int width, int x) -> uint32_t {
        return row && x >= 0 && x < width ? row[x] : 0u;
    };
    auto mix = [alpha, beta](uint32_t pa, uint32_t pb, int shift) -> uint32_t {
        const uint32_t ca = (pa >> shift) & 0xFF, cb = (pb >> shift) & 0xFF;
        return ((alpha * ca + beta * cb) / 255) << shift;
    };

    const int widthA = sourceA.width(), widthB = sourceB.width();
    for (int y = y0; y < y1; ++y) {
        const uint32_t* rowA = rowOf(sourceA, yA + y);
        const uint32_t* rowB = rowOf(sourceB, yB + y);
        auto* out = reinterpret_cast<uint32_t*>(destination.scanLine(yB + y));
        for (int x = x0; x < x1; ++x) {
            const uint32_t pa = pixelOf(rowA, widthA, xA + x);
            const uint32_t pb = pixelOf(rowB, widthB, xB + x);
            out[xB + x] = kOpaque | mix(pa, pb, 16) | mix(pa, pb, 8) | mix(pa, pb, 0);
        }
    }
}

void QuickSortLongs(std::vector<int32_t>& values, int lo, int hi) {
    lo = std::max(lo, 0);
    hi = std::min<long long>(hi, static_cast<long long>(values.size()) - 1);
    // The smaller side recurses and the larger one loops, so the stack stays shallow even for
    // inputs that defeat the middle pivot.
    while (lo < hi) {
        const int middle = lo + (hi - lo) / 2;
        std::swap(values[lo], values[middle]);
        const int32_t pivot = values[lo];
        int last = lo;
        for (int i = lo + 1; i <= hi; ++i) {
            if (values[i] < pivot)
                std::swap(values[++last], values[i]);
        }
        std::swap(values[lo], values[last]);
        if (last - lo < hi - last) {
            QuickSortLongs(values, lo, last - 1);
            lo = last + 1;
        } else {
            QuickSortLongs(values, last + 1, hi);
            hi = last - 1;
        }
    }
}

QString StripExtension(const QString& name) {
    QString text = TrimAtNul(name);
    const qsizetype lastPartStart =
        std::max(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/'))) + 1;
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot >= lastPartStart)
        text.truncate(dot);
    return text;
}

QString ThemePictureFolder(const QString& themeFile) {
    const QString extension = QStringLiteral(".tme");
    if (themeFile.endsWith(extension, Qt::CaseInsensitive))
        return themeFile.chopped(extension.size());
    return themeFile;
}

} // namespace common
