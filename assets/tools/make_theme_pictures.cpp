// Draws the installed themes ("台風19号" and "Simple"), their theme files and the sample theme
// script with its four left-bar pictures. Run through make_theme_pictures.sh.
//
//   make_theme_pictures <assets folder>
//
// Sizes follow the entrance's controls at 15 twips per pixel: title strip 725 x 18, left bar
// 120 x 580, tab bar 725 x 22, close and minimise 16 x 16; the ticker background 505 x 90.

#include "plugins/BBS/menu_strip.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>

namespace {

const QSize kTitle(725, 18), kLeftBar(120, 580), kMenu(725, 22), kButton(16, 16), kBoard(505, 90);

QImage canvas(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

void fillVertical(QPainter& p, const QRect& r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void fillHorizontal(QPainter& p, const QRect& r, QColor left, QColor right) {
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, left);
    g.setColorAt(1, right);
    p.fillRect(r, g);
}

// A typhoon seen from above: a calm eye and a few logarithmic arms turning anticlockwise.
void drawTyphoon(QPainter& p, QPointF centre, double size, QColor cloud) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const int arms = 3;
    for (int arm = 0; arm < arms; ++arm) {
        QPainterPath path;
        const double start = arm * 2 * M_PI / arms;
        for (int step = 0; step <= 120; ++step) {
            const double t = step / 120.0;
            const double angle = start - t * 1.5 * M_PI;
            const double radius = size * (0.18 + 0.82 * qPow(t, 1.6));
            const QPointF point = centre + QPointF(radius * qCos(angle), radius * qSin(angle));
            step == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        for (int width = 4; width >= 1; --width) {
            QColor stroke = cloud;
            stroke.setAlphaF(cloud.alphaF() * 0.25 * (5 - width));
            p.setPen(QPen(stroke, size * 0.09 * width * (1.0 - 0.15 * (4 - width)), Qt::SolidLine, Qt::RoundCap));
            p.drawPath(path);
        }
    }
    QRadialGradient eyeWall(centre, size * 0.22);
    QColor wall = cloud;
    eyeWall.setColorAt(0.0, QColor(0, 0, 0, 0));
    eyeWall.setColorAt(0.45, QColor(0, 0, 0, 0));
    eyeWall.setColorAt(0.6, wall);
    wall.setAlpha(0);
    eyeWall.setColorAt(1.0, wall);
    p.setPen(Qt::NoPen);
    p.setBrush(eyeWall);
    p.drawEllipse(centre, size * 0.22, size * 0.22);
    p.restore();
}

void drawText(QPainter& p, const QRect& r, const QString& text, int pixelSize, QColor colour, int flags,
              bool bold = true) {
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

void drawButton(QImage& image, QColor face, bool close) {
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(6, 5), 10);
    g.setColorAt(0, face.lighter(150));
    g.setColorAt(1, face.darker(120));
    p.setPen(QPen(face.darker(160), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    } else {
        p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
    }
}

void drawSquareButton(QImage& image, QColor face, bool close) {
    image.fill(face);
    QPainter p(&image);
    p.setPen(face.darker(140));
    p.drawRect(0, 0, 15, 15);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    if (close) {
        p.drawLine(4, 4, 11, 11);
        p.drawLine(11, 4, 4, 11);
    } else {
        p.drawLine(4, 11, 11, 11);
    }
}

// The entrance's left-bar texts are dark (black and deep blue) and its arrow orange: the texts
// stand on pale frosted panels, the arrow runs down a dark rail beside the launchers. In the
// picture's pixels, which the entrance stretches by about one percent.
void drawLeftBarPanels(QPainter& p, QColor rail) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.fillRect(QRect(0, 156, 16, 214), rail);
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(QRectF(4, 2, 113, 154), 6, 6);    // date, caption, typhoon list
    p.drawRoundedRect(QRectF(17, 156, 100, 214), 6, 6); // launchers
    p.drawRoundedRect(QRectF(4, 464, 113, 60), 6, 6);   // script status and viewer box
    p.restore();
}

bool save(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray format = path.endsWith(QLatin1String(".bmp")) ? "BMP" : "JPG";
    if (!image.save(path, format.constData(), 88)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// ASCII text with CRLF line ends is the same in CP932, which the suite's text files use.
bool writeCrlf(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines)
        file.write(line.toLatin1() + "\r\n");
    return true;
}

const QStringList kThemeFile{
    "[Design]",        "TitleB=TitleB.jpg",   "LeftBar=LeftBar.jpg",
    "MenuB=MenuB.jpg", "UnloadB=UnloadB.bmp", "MinimizeB=MinimizeB.bmp",
    "BBSBG=BBSBG.jpg",
};

bool makeStormTheme(const QString& skin) {
    const QString folder = skin + QStringLiteral("/台風19号/");
    const QColor night(8, 20, 48), sea(18, 70, 120), cloud(235, 242, 255, 200);

    QImage title = canvas(kTitle);
    {
        QPainter p(&title);
        fillHorizontal(p, title.rect(), night, sea);
        p.fillRect(QRect(0, title.height() - 2, title.width(), 2), QColor(90, 170, 230));
    }
    QImage left = canvas(kLeftBar);
    {
        QPainter p(&left);
        fillVertical(p, left.rect(), sea, night);
        // The spiral turns in the gap between the launchers and the script status.
        drawTyphoon(p, QPointF(64, 417), 44, cloud);
        drawLeftBarPanels(p, night);
        drawText(p, QRect(0, 540, 120, 30), QStringLiteral("台風19号"), 16, QColor(200, 225, 255, 180),
                 Qt::AlignCenter);
    }
    QImage menu = canvas(kMenu);
    {
        QPainter p(&menu);
        fillVertical(p, menu.rect(), QColor(40, 110, 170), night);
        p.fillRect(QRect(0, 0, menu.width(), 1), QColor(120, 190, 240));
    }
    QImage unload(kButton, QImage::Format_RGB32), minimise(kButton, QImage::Format_RGB32);
    drawButton(unload, QColor(200, 40, 40), true);
    drawButton(minimise, QColor(40, 110, 190), false);
    QImage board = canvas(kBoard);
    {
        QPainter p(&board);
        fillHorizontal(p, board.rect(), QColor(4, 10, 24), QColor(10, 34, 64));
        // Left of the pale blue close mark, which reads on the dark end.
        drawTyphoon(p, QPointF(400, 55), 40, QColor(200, 220, 255, 110));
        p.setPen(QColor(30, 60, 40));
        for (int y = 3; y < board.height(); y += 6)
            for (int x = 3; x < board.width(); x += 6)
                p.drawPoint(x, y);
        BBS::drawMenuStrip(p);
    }
    return save(title, folder + "TitleB.jpg") && save(left, folder + "LeftBar.jpg") &&
           save(menu, folder + "MenuB.jpg") && save(unload, folder + "UnloadB.bmp") &&
           save(minimise, folder + "MinimizeB.bmp") && save(board, folder + "BBSBG.jpg") &&
           writeCrlf(skin + QStringLiteral("/台風19号.tme"), kThemeFile);
}

bool makeSimpleTheme(const QString& skin) {
    const QString folder = skin + QStringLiteral("/Simple/");
    const QColor slate(96, 110, 128), paper(236, 239, 243);

    QImage title = canvas(kTitle);
    title.fill(slate);
    QImage left = canvas(kLeftBar);
    {
        QPainter p(&left);
        p.fillRect(left.rect(), paper);
        p.fillRect(QRect(left.width() - 3, 0, 3, left.height()), slate);
        p.fillRect(QRect(0, 156, 16, 214), slate.darker(220)); // the arrow's rail
    }
    QImage menu = canvas(kMenu);
    {
        QPainter p(&menu);
        menu.fill(slate.darker(115));
        p.fillRect(QRect(0, menu.height() - 1, menu.width(), 1), slate.lighter(140));
    }
    QImage unload(kButton, QImage::Format_RGB32), minimise(kButton, QImage::Format_RGB32);
    drawSquareButton(unload, QColor(225, 228, 232), true);
    drawSquareButton(minimise, QColor(225, 228, 232), false);
    QImage board = canvas(kBoard);
    board.fill(QColor(20, 22, 26));
    {
        QPainter p(&board);
        BBS::drawMenuStrip(p);
    }
    return save(title, folder + "TitleB.jpg") && save(left, folder + "LeftBar.jpg") &&
           save(menu, folder + "MenuB.jpg") && save(unload, folder + "UnloadB.bmp") &&
           save(minimise, folder + "MinimizeB.bmp") && save(board, folder + "BBSBG.jpg") &&
           writeCrlf(skin + QStringLiteral("/Simple.tme"), kThemeFile);
}

// Left bars for four times of day: sky colours with the sun or the moon.
bool makeScriptPictures(const QString& script) {
    struct Sky {
        const char* name;
        QColor top, bottom, body;
        double bodyHeight;
        bool moon;
    };
    const Sky skies[] = {
        {"Morning", QColor(120, 170, 230), QColor(250, 205, 150), QColor(255, 236, 170), 0.70, false},
        {"Day", QColor(40, 120, 220), QColor(150, 200, 245), QColor(255, 250, 220), 0.68, false},
        {"Evening", QColor(70, 50, 120), QColor(240, 120, 60), QColor(255, 170, 90), 0.72, false},
        {"Night", QColor(4, 8, 28), QColor(20, 34, 72), QColor(240, 240, 210), 0.69, true},
    };
    for (const Sky& sky : skies) {
        QImage image = canvas(kLeftBar);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        fillVertical(p, image.rect(), sky.top, sky.bottom);
        const QPointF centre(60, kLeftBar.height() * sky.bodyHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(sky.body);
        p.drawEllipse(centre, 20, 20);
        if (sky.moon) {
            p.setBrush(sky.top);
            p.drawEllipse(centre + QPointF(8, -5), 17, 17);
            p.setPen(QColor(255, 255, 255, 160));
            for (int i = 0; i < 40; ++i)
                p.drawPoint((i * 53) % 118 + 1, (i * 97) % 560 + 10);
        }
        drawTyphoon(p, QPointF(60, 300), 50, QColor(255, 255, 255, 110));
        // Sun and moon sit in the gap below the launchers, the texts on their panels.
        drawLeftBarPanels(p, QColor(10, 20, 48));
        p.end();
        if (!save(image, script + QStringLiteral("/") + QLatin1String(sky.name) + QStringLiteral(".jpg")))
            return false;
    }
    // The installer replaces %ProgramFolder% with the program folder, so that every line holds
    // the full path the script format asks for. Later lines win, so the list runs through the day.
    return writeCrlf(script + QStringLiteral("/Sample.tsc"),
                     {"Time,<0400,%ProgramFolder%\\Script\\Night.jpg",
                      "Time,>0359,%ProgramFolder%\\Script\\Morning.jpg", "Time,>1159,%ProgramFolder%\\Script\\Day.jpg",
                      "Time,>1659,%ProgramFolder%\\Script\\Evening.jpg",
                      "Time,>2059,%ProgramFolder%\\Script\\Night.jpg"});
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_theme_pictures <assets folder>\n");
        return 2;
    }
    const QString assets = QString::fromLocal8Bit(argv[1]);
    const bool ok = makeStormTheme(assets + QStringLiteral("/Skin")) &&
                    makeSimpleTheme(assets + QStringLiteral("/Skin")) &&
                    makeScriptPictures(assets + QStringLiteral("/Script"));
    return ok ? 0 : 1;
}
