#pragma once
// Picture routines shared by the deliverables.

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace common {

// A picture from an http/https address (through the transfer control) or a file path
// (found without regard to case). Any failure gives a null image; nothing is thrown.
QImage LoadPictureUrl(const QString& pathOrUrl);

// Rows 0..h and columns 0..w, each pixel a 32-bit value laid out as the 32-bit bitmap
// format holds it (blue in the low byte). Row 1 is the top line, row h the bottom line,
// column w the leftmost pixel and column 1 the rightmost; row 0 and column 0 are unused.
class PixelGrid {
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

// 0 on success, -1 when the picture cannot be read (null) or the grid is too small.
int GetPixels2D(const QImage& picture, PixelGrid& grid);
// 0 on success, -1 when the picture cannot be written; the picture keeps its size.
int SetPixels2D(QImage& picture, const PixelGrid& grid);

// Each channel (alpha * A + (255 - alpha) * B) / 255, remainder dropped, drawn into
// destination at (xB, yB). Pixels outside a source count as black.
void AlphaBlendPictures(QImage& destination, const QImage& a, int xA, int yA, int width, int height,
                        const QImage& b, int xB, int yB, int alpha);

// Ascending in-place sort of values[lo..hi]; nothing when lo >= hi.
void QuickSortLongs(std::vector<int32_t>& values, int lo, int hi);

// The name without its last extension ("a.b.jpg" -> "a.b"; "dir.x\\name" keeps its folder dot).
QString StripExtension(const QString& name);

} // namespace common
