#pragma once

#include "common/common_export.h"
// Picture routines shared by the deliverables.

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

class QWidget;

namespace common {

// A picture from an http/https address (through the transfer control), a file: URL or a file
// path (a Windows path is mapped; found without regard to case). Any format Qt reads, decided by
// the content rather than the name. Any failure, including a body that is no picture, gives a
// null image; nothing is thrown.
OMBRIX_COMMON_EXPORT QImage LoadPictureUrl(const QString& pathOrUrl);
// The same for a handler of `window`'s, which is kept busy while the picture loads.
OMBRIX_COMMON_EXPORT QImage LoadPictureUrl(const QString& pathOrUrl, QWidget* window);

// One of the suite's own PNG pictures (a resource or a file it ships), read as PNG: a picture of
// undeclared kind is put to every picture plug-in, which loads them all. Null when unreadable.
OMBRIX_COMMON_EXPORT QImage OwnPngPicture(const QString& path);

// Rows 0..h and columns 0..w, each pixel a 32-bit value laid out as the 32-bit bitmap
// format holds it: 0x00RRGGBB (blue in the low byte, reserved high byte 0). Row 1 is the top
// line, row h the bottom line, column w the leftmost pixel and column 1 the rightmost; row 0
// and column 0 are unused.
class OMBRIX_COMMON_EXPORT PixelGrid {
public:
    PixelGrid() = default;
    PixelGrid(int height, int width);
    void resize(int height, int width);
    int height() const { return h_; }
    int width() const { return w_; }
    uint32_t& at(int row, int column) { return data_[static_cast<size_t>(row) * (w_ + 1) + column]; }
    uint32_t at(int row, int column) const { return data_[static_cast<size_t>(row) * (w_ + 1) + column]; }

private:
    int h_ = 0, w_ = 0;
    std::vector<uint32_t> data_;
};

// 0 on success, -1 when the picture is null or the grid is smaller than the picture; on -1 the
// grid is left as it was. Only the colour channels are read, as stored; alpha is not.
OMBRIX_COMMON_EXPORT int GetPixels2D(const QImage& picture, PixelGrid& grid);
// 0 on success, -1 when the picture is null or the grid is smaller than the picture; on -1 the
// picture is left as it was. The written picture keeps its size and is opaque (a format
// without 32-bit pixels becomes Format_RGB32).
OMBRIX_COMMON_EXPORT int SetPixels2D(QImage& picture, const PixelGrid& grid);

// Each channel (alpha * A + (255 - alpha) * B) / 255, remainder dropped, drawn into
// destination at (xB, yB) and clipped to it; alpha is clamped to 0..255. Pixels outside a
// source count as black. A destination without 32-bit pixels becomes Format_RGB32.
OMBRIX_COMMON_EXPORT void AlphaBlendPictures(QImage& destination, const QImage& a, int xA, int yA, int width,
                                             int height, const QImage& b, int xB, int yB, int alpha);

// Ascending in-place sort of values[lo..hi]; nothing when lo >= hi. Indexes beyond the array
// are narrowed to it.
OMBRIX_COMMON_EXPORT void QuickSortLongs(std::vector<int32_t>& values, int lo, int hi);

// The name without its last extension: the last dot of the last path part ('\' or '/') and
// what follows it ("a.b.jpg" -> "a.b"; "dir.x\\name" keeps its folder dot). Text after a NUL
// character is dropped.
OMBRIX_COMMON_EXPORT QString StripExtension(const QString& name);

// A theme's picture folder: the theme file's path with a trailing ".tme" (any letter case) cut
// off; ".tme" elsewhere in the path stays. The entrance and the ticker both find theme pictures
// there.
OMBRIX_COMMON_EXPORT QString ThemePictureFolder(const QString& themeFile);

} // namespace common
