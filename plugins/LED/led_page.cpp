/*
 * Turns the LED window's typed figures into its HTML page. radiusNumbers and toInteger16 read box
 * text, rounding ties to even. BuildLedPage writes the caption line and draws pressure and wind as
 * 12 rows of kDigits and kDash cells under a captioned rule. It then adds the radius lines, and
 * last swaps the placeholders 黒 and 白 for the lit and unlit cells that the wind speed picks.
 */
#include "led_page.h"

#include <QStringList>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Glimora {
namespace {

using Glyph = std::array<const char16_t*, 12>;

// The sign's font, rows top to bottom: "黒" lit, "白" unlit.
const Glyph kDigits[10] = {
    {u"白白白白白白白", u"白白黒黒黒黒白", u"白黒黒黒黒黒黒", u"白黒黒白白黒黒", u"白黒黒白白黒黒", u"白黒黒白白黒黒",
     u"白黒黒白白黒黒", u"白黒黒白白黒黒", u"白黒黒白白黒黒", u"白黒黒黒黒黒黒", u"白白黒黒黒黒白", u"白白白白白白白"},
    {u"白白白白白白白", u"白白白黒黒白白", u"白白黒黒黒白白", u"白黒黒黒黒白白", u"白白白黒黒白白", u"白白白黒黒白白",
     u"白白白黒黒白白", u"白白白黒黒白白", u"白白白黒黒白白", u"白黒黒黒黒黒黒", u"白黒黒黒黒黒黒", u"白白白白白白白"},
    {u"白白白白白白白", u"白白黒黒黒黒白", u"白黒黒黒黒黒黒", u"白黒黒白白黒黒", u"白白白白白黒黒", u"白白白白黒黒黒",
     u"白白白黒黒黒白", u"白白黒黒黒白白", u"白黒黒黒白白白", u"白黒黒黒黒黒黒", u"白黒黒黒黒黒黒", u"白白白白白白白"},
    {u"白白白白白白白", u"白白黒黒黒黒白", u"白黒黒黒黒黒黒", u"白黒黒白白黒黒", u"白白白白白黒黒", u"白白白黒黒黒白",
     u"白白白黒黒黒白", u"白白白白白黒黒", u"白黒黒白白黒黒", u"白黒黒黒黒黒黒", u"白白黒黒黒黒白", u"白白白白白白白"},
    {u"白白白白白白白", u"白黒黒白白黒黒", u"白黒黒白白黒黒", u"白黒黒白白黒黒", u"白黒黒白白黒黒", u"白黒黒黒黒黒黒",
     u"白黒黒黒黒黒黒", u"白白白白白黒黒", u"白白白白白黒黒", u"白白白白白黒黒", u"白白白白白黒黒", u"白白白白白白白"},
    {u"白白白白白白白", u"白黒黒黒黒黒黒", u"白黒黒黒黒黒黒", u"白黒黒白白白白", u"白黒黒白白白白", u"白黒黒黒黒黒白",
     u"白黒黒黒黒黒黒", u"白白白白白黒黒", u"白黒黒白白黒黒", u"白黒黒黒黒黒黒", u"白白黒黒黒黒白", u"白白白白白白白"},
    {u"白白白白白白白", u"白白黒黒黒黒白", u"白黒黒黒黒黒黒", u"白黒黒白白黒黒", u"白黒黒白白白白", u"白黒黒黒黒黒白",
     u"白黒黒黒黒黒黒", u"白黒黒白白黒黒", u"白黒黒白白黒黒", u"白黒黒黒黒黒黒", u"白白黒黒黒黒白", u"白白白白白白白"},
    {u"白白白白白白白", u"白黒黒黒黒黒黒", u"白黒黒黒黒黒黒", u"白黒黒白白黒黒", u"白白白白白黒黒", u"白白白白黒黒白",
     u"白白白白黒黒白", u"白白白黒黒白白", u"白白白黒黒白白", u"白白白黒黒白白", u"白白白黒黒白白", u"白白白白白白白"},
    {u"白白白白白白白", u"白白黒黒黒黒白", u"白黒黒黒黒黒黒", u"白黒黒白白黒黒", u"白黒黒白白黒黒", u"白黒黒黒黒黒黒",
     u"白黒黒黒黒黒黒", u"白黒黒白白黒黒", u"白黒黒白白黒黒", u"白黒黒黒黒黒黒", u"白白黒黒黒黒白", u"白白白白白白白"},
    {u"白白白白白白白", u"白白黒黒黒黒白", u"白黒黒黒黒黒黒", u"白黒黒白白黒黒", u"白黒黒白白黒黒", u"白黒黒黒黒黒黒",
     u"白白黒黒黒黒黒", u"白白白白白黒黒", u"白黒黒白白黒黒", u"白黒黒黒黒黒黒", u"白白黒黒黒黒白", u"白白白白白白白"},
};
const Glyph kDash = {u"白白白白白", u"白白白白白", u"白白白白白", u"白白白白白", u"白白白白白", u"白白黒黒白",
                     u"白白黒黒白", u"白白白白白", u"白白白白白", u"白白白白白", u"白白白白白", u"白白白白白"};

// Ties go to the even neighbour, as the original's conversions round.
double roundHalfEven(double value) {
    // For example 2.5 gives 2 and 3.5 gives 4; this holds only while the floating-point rounding
    // mode is left at its default.
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

// The value a number text reads as from its start: blanks skipped, digits and one decimal
// point, stopping at the first other character.
double leadingValue(const QString& text) {
    // Blanks are skipped anywhere, not only in front, so "1 5" reads as 15; a second point ends
    // the scan, so "1.2.3" reads as 1.2.
    QString digits;
    bool point = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c == u'.' && !point) {
            point = true;
            digits += c;
        } else
            break;
    }
    return digits.toDouble();
}

QString withSign(qint16 n) {
    // Non-negative numbers get a leading blank in place of a sign: 5 gives " 5", -3 gives "-3".
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

QString sizeClass(qint32 average) {
    // Bounds are inclusive and tried from the top: an average of 450 fails 800 and 500 and gives
    // "(中型)"; 0, as for an empty radius, falls to the last class.
    if (average >= 800)
        return QStringLiteral("超大型");
    if (average >= 500)
        return QStringLiteral("大型");
    if (average >= 300)
        return QStringLiteral("(中型)");
    if (average >= 200)
        return QStringLiteral("(小型)");
    return QStringLiteral("(ごく小さい)");
}

QString strengthClass(qint16 wind) {
    if (wind >= 54)
        return QStringLiteral("猛烈な<br>");
    if (wind >= 44)
        return QStringLiteral("非常に強い<br>");
    if (wind >= 33)
        return QStringLiteral("強い<br>");
    if (wind >= 25)
        return QStringLiteral("(並みの強さ)<br>");
    if (wind >= 17)
        return QStringLiteral("(弱い)<br>");
    return QStringLiteral("あぼーん<br>");
}

} // namespace

std::optional<RadiusNumbers> radiusNumbers(const QString& text) {
    QStringList numbers;
    // A digit starts a number running up to the first k at or after it; i then jumps to that k, so
    // the next search starts past it. For "東90km 西60km" this gives "90" and "60". The scan ends
    // when no k is left, after four numbers, or before the last character.
    for (qsizetype i = 0; i + 1 < text.size() && numbers.size() < 4; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            continue;
        const qsizetype k = text.indexOf(u'k', i, Qt::CaseInsensitive);
        if (k < 0)
            break;
        numbers << text.mid(i, k - i);
        i = k;
    }
    RadiusNumbers result;
    // count is set before the empty check, so text without numbers gives count 0 and average 0,
    // not nullopt.
    result.count = int(numbers.size());
    if (numbers.isEmpty())
        return result;
    double sum = 0;
    for (const QString& number : numbers) {
        // The running sum is rounded after each addition: "12.5k" and "13.5k" sum as round(12.5) =
        // 12, then round(25.5) = 26.
        sum = roundHalfEven(sum + leadingValue(number));
        if (sum > 2147483647.0)
            return std::nullopt;
    }
    // That sum gives 26 / 2 = 13; "90k" and "61k" give 151 / 2 = 75.5, which rounds to the even
    // 76.
    result.average = qint32(roundHalfEven(sum / result.count));
    return result;
}

std::optional<qint16> toInteger16(const QString& text) {
    const QString t = text.trimmed();
    static const QString allowed = QStringLiteral("0123456789");
    qsizetype at = 0;
    if (at < t.size() && (t[at] == u'-' || t[at] == u'+'))
        ++at;
    qsizetype digits = 0, points = 0;
    for (qsizetype i = at; i < t.size(); ++i) {
        if (t[i] == u'.')
            ++points;
        else if (allowed.contains(t[i]))
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    // Rounding comes before the range test: "32767.4" gives 32767, "32767.5" rounds to 32768 and
    // is rejected, and "+12.5" gives 12.
    const double value = roundHalfEven(t.toDouble(&ok));
    if (!ok || value < -32768 || value > 32767)
        return std::nullopt;
    return qint16(value);
}

std::optional<QString> BuildLedPage(qint16 number, qint16 day, qint16 hour, qint16 pressure, qint16 wind,
                                    const QString& stormRadiusText, const QString& galeRadiusText) {
    const std::optional<RadiusNumbers> storm = radiusNumbers(stormRadiusText);
    const std::optional<RadiusNumbers> gale = radiusNumbers(galeRadiusText);
    if (!storm || !gale)
        return std::nullopt;

    // Zero-pads the magnitude and puts any minus in front: 960 at width 4 gives "0960", -5 at
    // width 2 gives "-05".
    const auto format = [](qint16 n, int width) {
        return n < 0 ? u'-' + QString::number(-int(n)).rightJustified(width, u'0')
                     : QString::number(n).rightJustified(width, u'0');
    };
    const QString led = format(pressure, 4) + u'-' + format(wind, 2);

    QString page = QStringLiteral("<HTML><BODY bgcolor=#eeeeee>") + u"台風"_s + withSign(number) + u"号　"_s +
                   withSign(day) + u"日　"_s + withSign(hour) + u"時現在の勢力　大きさ："_s + sizeClass(gale->average) +
                   u"／勢力："_s + strengthClass(wind);

    std::array<QString, 12> rows;
    int pressureWidth = 0, windWidth = 0;
    for (qsizetype position = 1; position <= 7 && position <= led.size(); ++position) {
        const QChar c = led[position - 1];
        // A leading zero stays dark, so "0960-45" draws 9, 6, 0, the dash, 4 and 5; at most seven
        // characters are drawn.
        if (position == 1 && c == u'0')
            continue;
        const Glyph* glyph = nullptr;
        if (c >= u'0' && c <= u'9')
            glyph = &kDigits[c.unicode() - u'0'];
        else if (c == u'-')
            glyph = &kDash;
        if (!glyph)
            continue;
        for (int k = 0; k < 12; ++k)
            rows[k] += QString::fromUtf16((*glyph)[k]);
        // Only drawn characters count, 7 cells each: in that example pressure is 3 × 7 = 21 and
        // wind 14, while position 5 counts for neither.
        if (position <= 4)
            pressureWidth += 7;
        else if (position >= 6)
            windWidth += 7;
    }

    // Each rule scales with its part and truncates: 21 × 0.345 = 7.245 gives 7 bars, a four-digit
    // pressure (28) gives 9, and wind 14 × 0.275 = 3.85 gives 3.
    const QString lp = QString(u'━').repeated(int(pressureWidth * 0.345));
    const QString lw = QString(u'━').repeated(int(windWidth * 0.275));
    page +=
        lp + u"中心気圧（ｈＰａ）"_s + lp + u"　　　　　　　　　 "_s + lw + u"最大風速（ｍ／ｓ）"_s + lw + u"<BR>"_s;
    for (const QString& row : rows)
        page += row + u"白<BR>"_s;
    if (storm->count > 0)
        page += u"<BR>暴風半径(25m/s以上) "_s + stormRadiusText;
    if (gale->count > 0)
        page += u"<BR>強風半径(15m/s以上) "_s + galeRadiusText;
    page += u"</BODY></HTML>"_s;

    QString lit, unlit;
    // From 64 the lit cells are 神 on ■, from 54 the colours invert to □ on ■, and below that ■
    // lights on □.
    if (wind >= 64)
        lit = u"神"_s, unlit = u"■"_s;
    else if (wind >= 54)
        lit = u"□"_s, unlit = u"■"_s;
    else
        lit = u"■"_s, unlit = u"□"_s;
    // Runs only once the page is complete; every 黒 and 白 in it is replaced, including any typed in
    // a radius text.
    page.replace(u"黒"_s, lit);
    page.replace(u"白"_s, unlit);
    return page;
}

} // namespace Glimora
