// Draws the sample pictures of the wallpaper updater and the collectors for the bundled sample
// sites: the hourly satellite frame, the default cloud image and the typhoon course maps. Run
// through make_wallpaper_samples.sh.
//
//   make_wallpaper_samples <tests/sites/www folder>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>

namespace {

// Clouds: a few soft white blobs over a dark sea, placed by `seed`.
QImage clouds(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 30, 60));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    unsigned state = unsigned(seed) * 2654435761u + 1;
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(range));
    };
    for (int i = 0; i < 14; ++i) {
        const QPointF centre(next(size.width()), next(size.height()));
        const qreal radius = 10 + next(size.width() / 4);
        QRadialGradient g(centre, radius);
        g.setColorAt(0, QColor(240, 240, 240, 220));
        g.setColorAt(1, QColor(240, 240, 240, 0));
        p.setBrush(g);
        p.drawEllipse(centre, radius, radius);
    }
    return image;
}

// A course map: sea, a coast line and a track of dots ending in a circle.
QImage courseMap(QSize size, int number) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(180, 210, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(120, 170, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(size.width() * 0.8, size.height() * 0.3), size.width() * 0.25, size.height() * 0.4);
    p.setPen(QPen(QColor(200, 0, 0), 2));
    QPointF at(size.width() * 0.2, size.height() * 0.9);
    for (int i = 0; i < 6; ++i) {
        const QPointF to = at + QPointF(8 + number % 5, -10);
        p.drawLine(at, to);
        at = to;
    }
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, 12, 12);
    return image;
}

// GIF with a 216-colour palette; LZW codes stay 9 bits wide (a clear code every 254 pixels), so
// the encoder needs no table.
QByteArray gif(const QImage& picture) {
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
            if (run == 254) {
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

bool write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool jpeg(const QString& path, const QImage& image) {
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path, "JPEG", 80);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_wallpaper_samples <www folder>\n");
        return 2;
    }
    const QString www = QString::fromLocal8Bit(argv[1]);
    bool ok = jpeg(www + "/weatherimage/cww/image/gms/gmsA.jpg", clouds(QSize(160, 120), 1));
    ok = jpeg(www + "/university/SE/00Latest.jpg", clouds(QSize(200, 150), 2)) && ok;
    for (int number : {9, 12, 17}) // typ_0.gif comes from the weather samples
        ok = write(www + QStringLiteral("/typhoon/typ/typ_%1.gif").arg(number),
                   gif(courseMap(QSize(120, 90), number))) &&
             ok;
    return ok ? 0 : 1;
}
