// The picture writers the sample drawing tools share; header-only, as each tool is compiled
// alone by its script.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

namespace samples {

// GIF with a 216-colour palette (a 6 x 6 x 6 colour cube, enough for sample charts). LZW codes
// stay 9 bits wide, so the encoder needs no table: a clear code comes every `clearEvery` pixels,
// at most 254, before the decoder's table could grow to ten bits. Qt reads GIF but does not
// write it.
inline QByteArray gif(const QImage& picture, int clearEvery) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QByteArray out("GIF89a");
    auto word = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    word(image.width());
    word(image.height());
    out.append(char(0xf7)); // global table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const int c = i < 216 ? i : 0;
        out.append(char(c / 36 * 51));
        out.append(char(c / 6 % 6 * 51));
        out.append(char(c % 6 * 51));
    }
    out.append(',');
    word(0);
    word(0);
    word(image.width());
    word(image.height());
    out.append(char(0));
    out.append(char(8)); // minimum code size
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto code = [&](int c) {
        bits |= quint32(c) << count;
        count += 9;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    int run = 0;
    code(256);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (run == clearEvery) {
                code(256);
                run = 0;
            }
            const QRgb rgb = image.pixel(x, y);
            code((qRed(rgb) + 25) / 51 * 36 + (qGreen(rgb) + 25) / 51 * 6 + (qBlue(rgb) + 25) / 51);
            ++run;
        }
    code(257);
    if (count > 0)
        data.append(char(bits & 0xff));
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(';');
    return out;
}

// Writes `bytes` to `path`, making its folder first.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes `image` as JPEG to `path`, making its folder first.
inline bool writeJpeg(const QString& path, const QImage& image, int quality) {
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path, "JPEG", quality);
}

} // namespace samples
