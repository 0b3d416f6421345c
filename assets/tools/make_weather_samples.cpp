// Draws the sample weather pictures that the sample sites serve: one small picture per address,
// each with its own colours and caption so that no two are alike.
#include "sample_writers.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>

namespace {

// The path is relative to the www folder given on the command line. The caption is printed along
// the bottom. The sky fills the background, and the cloud colour is the centre of the swirl.
struct Sample {
    const char* path; // under tests/sites/www
    const char* caption;
    QRgb sky;
    QRgb cloud;
};

// The index shifts the swirl 7 px right and 5 px down per sample, so the 15th sample (index 14)
// centres at (138, 100) and is mostly clipped. The gradient fades to the sky at radius 50, but the
// ellipse is only 40 high, so its top and bottom edges cut off before the fade ends.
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
    // The rectangle's outline covers pixels 0..159 by 0..119, the picture's outermost row and
    // column.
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
    // `filePath` joins each relative path onto this folder.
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
        const QImage image = draw(s, index++);
        // The suffix test is case-sensitive. Only lowercase ".jpg" goes to JPEG; ".gif" and ".GIF"
        // both go through the GIF encoder. Its clear code every 250 pixels stays under that
        // encoder's limit of 254.
        const bool ok = path.endsWith(QLatin1String(".jpg")) ? samples::writeJpeg(path, image, 85)
                                                             : samples::writeFile(path, samples::gif(image, 250));
        // The first failed write ends the run. Pictures written before it stay on disk.
        if (!ok) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
