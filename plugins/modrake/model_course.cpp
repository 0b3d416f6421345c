/*
 * Parses model forecast lines into map positions and label text, and gives nullopt when a field
 * cannot be read.
 */
#include "model_course.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace Modrake {
namespace {

std::optional<double> number(const QString& text) {
    bool ok = false;
    // The C locale reads "21.3" with a point under any user locale; infinity and NaN are refused.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Drops the point with the one digit after it: "25.3" gives "25".
QString wholeDegrees(QString text) {
    // Each of ".0" to ".9" is removed wherever it occurs in the text.
    for (char d = '0'; d <= '9'; ++d)
        text.remove(QStringLiteral(".") + QLatin1Char(d));
    return text;
}

} // namespace

ModelLine splitModelLine(const QString& line) {
    const QStringList fields = line.split(u' ');
    ModelLine result;
    if (line.isEmpty())
        return result;
    result.T = fields.value(0);
    result.N = fields.value(1);
    result.E = fields.value(2);
    return result;
}

std::optional<QPointF> modelPosition(const ModelLine& line) {
    const QString latitude = wholeDegrees(QString(line.N).remove(u'N'));
    const QString longitude = wholeDegrees(QString(line.E).remove(u'E'));
    const std::optional<double> lastDigits = number(longitude.right(2));
    const std::optional<double> lat = number(latitude);
    if (!lastDigits || !lat)
        return std::nullopt;
    // For N21.3 E128.9 the latitude is 21 and the longitude digits are "28", giving x = 2.8 × 860
    // = 2408 and y = 6000 − 2100 = 3900.
    return QPointF(*lastDigits / 10 * 860, 6000 - 100 * *lat);
}

QString hoursLabel(const ModelLine& line) {
    return QString(line.T).remove(QStringLiteral("T=")) + QStringLiteral("時間後の予想位置");
}

QPointF labelPlace(int i, QPointF position) {
    const double x = position.x();
    return QPointF(i % 2 == 0 ? x + 300 : x - x / 2 - 350, position.y());
}

} // namespace Modrake
