// Build tool: a picture as its width, height (32-bit little-endian) and its rows, so that the
// program copies it into place instead of decoding a PNG at start. Opaque pictures are stored as
// RGB32 rows; with --alpha, any picture as premultiplied ARGB32 rows.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <cstdio>

static bool isOpaque(const QImage& picture) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

int main(int argc, char** argv) {
    const bool alpha = argc == 4 && qstrcmp(argv[1], "--alpha") == 0;
    if (argc != 3 && !alpha) {
        std::fprintf(stderr, "usage: %s [--alpha] picture.png out.raw\n", argv[0]);
        return 2;
    }
    const char* in = argv[argc - 2];
    const char* to = argv[argc - 1];
    const QImage source(QString::fromLocal8Bit(in));
    // RGB32 rows are drawn as they are: a see-through pixel would show as black.
    if (source.isNull() || (!alpha && !isOpaque(source))) {
        std::fprintf(stderr, "%s: %s\n", in, source.isNull() ? "not a picture" : "not an opaque picture");
        return 1;
    }
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QFile out(QString::fromLocal8Bit(to));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    const quint32 size[2] = {qToLittleEndian(quint32(image.width())), qToLittleEndian(quint32(image.height()))};
    out.write(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < image.height(); ++y)
        out.write(reinterpret_cast<const char*>(image.constScanLine(y)), qint64(image.width()) * 4);
    return out.error() == QFileDevice::NoError ? 0 : 1;
}
