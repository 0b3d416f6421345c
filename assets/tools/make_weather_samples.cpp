// Draws the sample weather pictures that the sample sites serve: one small picture per address,
// each with its own colours and caption so that no two are alike. JPEG through Qt's writer; GIF
// through the small encoder below (Qt reads GIF but does not write it).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>

namespace {

struct Sample {
    const char* path; // under tests/sites/www
    const char* caption;
    QRgb sky;
    QRgb cloud;
};

// A 6 x 6 x 6 colour cube, enough for sample charts.
int cubeIndex(QRgb c) {
    auto level = [](int v) { return (v * 5 + 127) / 255; };
    return level(qRed(c)) * 36 + level(qGreen(c)) * 6 + level(qBlue(c));
}

QByteArray gif(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    QByteArray out("GIF89a");
    auto u16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    u16(w);
    u16(h);
    out.append(char(0xF7)); // global table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const int r = i < 216 ? (i / 36) * 51 : 0, g = i < 216 ? (i / 6 % 6) * 51 : 0, b = i < 216 ? (i % 6) * 51 : 0;
        out.append(char(r));
        out.append(char(g));
        out.append(char(b));
    }
    out.append(',');
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    out.append(char(0));
    out.append(char(8)); // minimum code size
    // Nine-bit codes only: a clear code before the table could grow to ten bits.
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    int run = 0;
    put(256);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (run == 250) {
                put(256);
                run = 0;
            }
            put(cubeIndex(image.pixel(x, y)));
            ++run;
        }
    put(257);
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

QImage draw(const Sample& s, int index) {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(s.sky);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient swirl(QPointF(40 + index * 7, 30 + index * 5), 50);
    swirl.setColorAt(0, QColor(s.cloud));
    swirl.setColorAt(1, QColor(s.sky));
    p.setBrush(swirl);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(40 + index * 7, 30 + index * 5), 50, 40);
    p.setPen(QColor(20, 20, 20));
    p.drawRect(0, 0, 159, 119);
    p.drawText(QRect(4, 96, 152, 20), Qt::AlignLeft, QString::fromUtf8(s.caption));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_weather_samples <www folder>\n");
        return 2;
    }
    const QDir www(QString::fromLocal8Bit(argv[1]));
    const Sample samples[] = {
        {"weatherimage/cww/image/amedas-wind-zenkoku.jpg", "wind", qRgb(200, 225, 250), qRgb(30, 90, 200)},
        {"weatherimage/cww/image/amedas-rain-zenkoku.jpg", "rain", qRgb(230, 240, 200), qRgb(20, 160, 60)},
        {"weatherimage/cww/image/yoho_zen.gif", "today", qRgb(255, 255, 204), qRgb(255, 102, 0)},
        {"weatherservice/Public/cts0004/weather/gms/image/gmsl00.jpg", "gms", qRgb(10, 20, 40), qRgb(240, 240, 240)},
        {"university/QL/00Latest.jpg", "globe", qRgb(0, 0, 30), qRgb(200, 200, 210)},
        {"university/FE/00Latest.jpg", "japan", qRgb(20, 30, 10), qRgb(220, 220, 200)},
        {"tv/weather/jpg/pressure.jpg", "pressure", qRgb(250, 250, 250), qRgb(200, 40, 40)},
        {"tv/weather/jpg/week.jpg", "week", qRgb(240, 250, 255), qRgb(255, 170, 0)},
        {"tv/weather/jpg/typhoon.jpg", "typhoon", qRgb(225, 240, 255), qRgb(210, 20, 60)},
        {"tv/weather/jpg/himk2.jpg", "himk2", qRgb(15, 15, 35), qRgb(235, 235, 245)},
        {"analysis/tropic/real-time/westpac/winds/wgmsdlm1.GIF", "winds 1", qRgb(0, 51, 102), qRgb(255, 255, 0)},
        {"analysis/tropic/real-time/westpac/winds/wgmsdlm6.GIF", "winds 6", qRgb(0, 102, 51), qRgb(255, 204, 0)},
        {"analysis/tropic/real-time/westpac/images/xxirgms5.GIF", "ir", qRgb(0, 0, 0), qRgb(255, 255, 255)},
        {"analysis/tropic/real-time/westpac/storm/FCST-WP11.GIF", "storm", qRgb(51, 0, 51), qRgb(255, 0, 102)},
        {"typhoon/typ/typ_0.gif", "course", qRgb(204, 255, 255), qRgb(204, 0, 0)},
    };
    int index = 0;
    for (const Sample& s : samples) {
        const QString path = www.filePath(QString::fromUtf8(s.path));
        QDir().mkpath(QFileInfo(path).path());
        const QImage image = draw(s, index++);
        bool ok = false;
        if (path.endsWith(QLatin1String(".jpg"))) {
            ok = image.save(path, "JPG", 85);
        } else {
            QFile file(path);
            ok = file.open(QIODevice::WriteOnly) && file.write(gif(image)) > 0;
        }
        if (!ok) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
