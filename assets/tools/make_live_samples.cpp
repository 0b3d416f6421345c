// Draws the sample pictures of the live windows that the sample sites serve: three radar
// pictures and four camera pictures, each in a colour of its own so a test can tell them apart.
#include "sample_writers.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

struct Sample {
    const char* path; // under tests/sites/www
    QRgb ground;
    bool radar;
};

const Sample kSamples[] = {
    {"weatherimage/radar/kanto.jpg", qRgb(24, 60, 140), true},
    {"weatherimage/radar/kinki.jpg", qRgb(20, 120, 60), true},
    {"tv/radar/kyushu.jpg", qRgb(130, 40, 120), true},
    {"camera/jpeg/xxx.jpeg", qRgb(200, 40, 40), false},
    {"camera/seaside/licam1.jpg", qRgb(40, 170, 210), false},
    {"camera/weather/images/mbs_tower.jpg", qRgb(230, 200, 30), false},
    {"camera/webcam/cam1half.jpg", qRgb(60, 200, 60), false},
};

QImage draw(const Sample& sample) {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(sample.ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (sample.radar) {
        // Rain echoes as rings of rising strength.
        const QColor echoes[] = {QColor(90, 160, 255), QColor(250, 240, 60), QColor(240, 60, 40)};
        for (int i = 0; i < 3; ++i) {
            painter.setBrush(echoes[i]);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(90, 60), 40 - i * 12, 30 - i * 9);
        }
    } else {
        // A horizon with a tower.
        painter.fillRect(0, 80, 160, 40, QColor(sample.ground).darker(160));
        painter.fillRect(74, 30, 12, 50, QColor(240, 240, 240));
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    for (const Sample& sample : kSamples) {
        const QString path = out + QLatin1Char('/') + QString::fromLatin1(sample.path);
        if (!samples::writeJpeg(path, draw(sample), 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
