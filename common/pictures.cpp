#include "common/pictures.h"
#include "common/wait.h"

#include "core/settings.h"
#include "core/transfer.h"
#include "core/filenames.h"
#include "core/folders.h"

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

QImage LoadPictureUrl(const QString& pathOrUrl, QWidget* window) {
    const BusyScope busy(window);
    return LoadPictureUrl(pathOrUrl);
}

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

QImage OwnPngPicture(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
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

namespace {

inline uint8_t mixByte(unsigned alpha, unsigned beta, uint8_t a, uint8_t b) {
    // At most 255 * 255, so 16 bits hold it and the division by 255 becomes one high multiply.
    return uint8_t(uint16_t(alpha * a + beta * b) / 255);
}

inline uint32_t mixPixel(unsigned alpha, unsigned beta, uint32_t a, uint32_t b) {
    uint32_t mixed = kOpaque;
    for (int shift = 0; shift < 24; shift += 8)
        mixed |= uint32_t(mixByte(alpha, beta, uint8_t(a >> shift), uint8_t(b >> shift))) << shift;
    return mixed;
}

// Where both pictures cover the row. Fixed-size blocks let the compiler vectorise at -O2,
// whose cost model refuses loops that would need a scalar remainder; the AVX2 copy, chosen at
// load time where the processor has it, handles twice the bytes per step.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
void blendSpan(uint32_t* __restrict out, const uint32_t* __restrict a, const uint32_t* __restrict b, int count,
               unsigned alpha, unsigned beta) {
    constexpr int kBlock = 16;
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        auto* outBytes = reinterpret_cast<uint8_t*>(out + i);
        const auto* aBytes = reinterpret_cast<const uint8_t*>(a + i);
        const auto* bBytes = reinterpret_cast<const uint8_t*>(b + i);
        for (int k = 0; k < kBlock * 4; ++k)
            outBytes[k] = mixByte(alpha, beta, aBytes[k], bBytes[k]);
        for (int k = 0; k < kBlock; ++k)
            out[i + k] |= kOpaque;
    }
    for (; i < count; ++i)
        out[i] = mixPixel(alpha, beta, a[i], b[i]);
}

} // namespace

void AlphaBlendPictures(QImage& destination, const QImage& a, int xA, int yA, int width, int height, const QImage& b,
                        int xB, int yB, int alpha) {
    if (destination.isNull() || width <= 0 || height <= 0)
        return;
    alpha = std::clamp(alpha, 0, 255);
    const unsigned beta = 255 - alpha;
    if (!holdsWholePixels(destination.format()))
        destination = destination.convertToFormat(QImage::Format_RGB32);
    const QImage sourceA = a.isNull() ? QImage() : as32Bit(a);
    const QImage sourceB = b.isNull() ? QImage() : as32Bit(b);

    // Only the part that lands on the destination is computed.
    const int x0 = std::max(0, -xB), x1 = std::min(width, destination.width() - xB);
    const int y0 = std::max(0, -yB), y1 = std::min(height, destination.height() - yB);
    if (x0 >= x1 || y0 >= y1)
        return;

    // A source row outside its picture reads as null: black.
    auto rowOf = [](const QImage& source, int y) -> const uint32_t* {
        if (y < 0 || y >= source.height())
            return nullptr;
        return reinterpret_cast<const uint32_t*>(source.constScanLine(y));
    };
    auto pixelOf = [](const uint32_t* row, int width, int x) -> uint32_t {
        return row && x >= 0 && x < width ? row[x] : 0u;
    };

    const int widthA = sourceA.width(), widthB = sourceB.width();
    // Columns where both sources have pixels; the same on every row.
    const int both0 = std::max({x0, -xA, -xB}), both1 = std::min({x1, widthA - xA, widthB - xB});
    for (int y = y0; y < y1; ++y) {
        const uint32_t* rowA = rowOf(sourceA, yA + y);
        const uint32_t* rowB = rowOf(sourceB, yB + y);
        auto* out = reinterpret_cast<uint32_t*>(destination.scanLine(yB + y));
        int spanStart = x1, spanEnd = x1;
        if (rowA && rowB && both0 < both1) {
            spanStart = both0;
            spanEnd = both1;
            blendSpan(out + xB + spanStart, rowA + xA + spanStart, rowB + xB + spanStart, spanEnd - spanStart,
                      unsigned(alpha), beta);
        }
        // The margins where a source is missing are thin; they take the checked path.
        for (int x = x0; x < x1; ++x) {
            if (x == spanStart)
                x = spanEnd;
            if (x >= x1)
                break;
            const uint32_t pa = pixelOf(rowA, widthA, xA + x);
            const uint32_t pb = pixelOf(rowB, widthB, xB + x);
            out[xB + x] = mixPixel(unsigned(alpha), beta, pa, pb);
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
