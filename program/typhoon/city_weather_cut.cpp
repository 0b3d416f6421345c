/*
 * Cuts a city's two pages into panel values by fixed markers and fixed line positions, with no
 * markup parsing. cutToday resets the previous panel, takes 130 characters from the first ")<BR>",
 * splits them into lines and reads the pictograms, rain bands, laundry index and highest
 * temperature from set line numbers. cutWeek takes 450 characters from the first "発表" and fills
 * the five columns by counting the matching lines of each kind. A pictogram is read only from a
 * whole piece that equals one of three character references. Fields that no step reaches keep the
 * value passed in or the struct default.
 */
#include "city_weather_cut.h"

using namespace Qt::StringLiterals;

namespace Ombrix::city_weather {

namespace {

// Both lengths count from the start of the marker, so the marker is inside the part; mid() stops
// at the page end when fewer characters remain.
constexpr qsizetype kTodayPartLength = 130;
constexpr qsizetype kWeekPartLength = 450;

struct Code {
    QStringView text;
    Pictogram pictogram;
};
// pictogramOf compares with ==, so a piece matches only when it is exactly one reference with
// nothing around it.
constexpr Code kCodes[] = {
    {u"&#63647;", Pictogram::Sun},
    {u"&#63648;", Pictogram::Cloud},
    {u"&#63649;", Pictogram::Rain},
};

// Each piece is removed everywhere it occurs, in the listed order; a one-letter piece such as "B"
// goes from the whole line, not only from "<BR>".
QString removed(QString text, std::initializer_list<QStringView> pieces) {
    for (QStringView piece : pieces)
        text.remove(piece.toString());
    return text;
}

// The pictogram line split at the separator: the first piece sets the first picture, the
// second appends its name after the separator.
void readPictograms(const QString& line, QChar separator, TodayPanel& panel) {
    const QStringList pieces = line.split(separator);
    panel.Label8 = separator;
    // When the first piece is no known reference, Image3 and Label7 keep what they held, and a
    // known second piece is appended to that older text.
    if (const Pictogram first = pictogramOf(pieces.value(0)); first != Pictogram::None) {
        panel.Image3 = first;
        panel.Label7 = u"天気予報 : "_s + pictogramName(first);
    }
    if (const Pictogram second = pictogramOf(pieces.value(1)); second != Pictogram::None) {
        panel.Image9 = second;
        panel.Label7 += u' ' + separator + u' ' + pictogramName(second);
    }
}

// Label33 is appended to, starting from its reset "天気予報:", so two pictograms give "天気予報: 晴 | 曇".
void readWeekPictograms(QString line, int w, WeekPanel& week) {
    if (w >= kWeekColumns)
        return;
    WeekColumn& column = week[w];
    // The separators are looked for before "<BR>" goes; a bar wins over a slash when a line has
    // both.
    const bool bar = line.contains(u'|');
    const bool slash = line.contains(u'/');
    line.remove(u"<BR>"_s);
    if (bar || slash) {
        const QChar separator = bar ? u'|' : u'/';
        const QStringList pieces = line.split(separator);
        column.Label30 = separator;
        if (const Pictogram first = pictogramOf(pieces.value(0)); first != Pictogram::None) {
            column.Image14 = first;
            column.Label33 += u' ' + pictogramName(first);
        }
        if (const Pictogram second = pictogramOf(pieces.value(1)); second != Pictogram::None) {
            column.Image15 = second;
            column.Label33 += u' ' + separator + u' ' + pictogramName(second);
        }
    } else if (const Pictogram only = pictogramOf(line); only != Pictogram::None) {
        column.Image14 = only;
        column.Label33 += u' ' + pictogramName(only);
    }
}

} // namespace

Pictogram pictogramOf(const QString& code) {
    for (const Code& known : kCodes)
        if (code == known.text)
            return known.pictogram;
    return Pictogram::None;
}

QString pictogramName(Pictogram pictogram) {
    switch (pictogram) {
    case Pictogram::Sun:
        return u"晴"_s;
    case Pictogram::Cloud:
        return u"曇"_s;
    case Pictogram::Rain:
        return u"雨"_s;
    case Pictogram::None:
        break;
    }
    return {};
}

// Label6 gets "最高気温:" with a colon here, unlike the struct default, so a cut that reaches no
// temperature shows the colon form.
TodayPanel resetToday(TodayPanel panel) {
    const TodayPanel fresh;
    panel.Label9 = fresh.Label9;
    panel.Label10 = fresh.Label10;
    panel.Label11 = fresh.Label11;
    panel.Label12 = fresh.Label12;
    panel.Label6 = u"最高気温:"_s;
    panel.Label5 = fresh.Label5;
    return panel;
}

QString todayPart(const QString& page) {
    const qsizetype at = page.indexOf(u")<BR>"_s);
    if (at < 0)
        return {};
    QString part = page.mid(at, kTodayPartLength);
    // A page already written with CR LF gets CR CR LF here; partLines ends a line at the lone CR
    // and gives an empty line after it.
    part.replace(u"\n"_s, u"\r\n"_s);
    part = removed(part, {u")", u"<BR>", u"降水確率:"});
    if (const qsizetype first = part.indexOf(u"\r\n"_s); first >= 0)
        part.remove(first, 2);
    part.remove(u' ');
    return part;
}

QString weekPart(const QString& page) {
    const qsizetype at = page.indexOf(u"発表"_s);
    if (at < 0)
        return {};
    return page.mid(at, kWeekPartLength).replace(u"\n"_s, u"\r\n"_s);
}

QStringList partLines(const QString& part) {
    // The part is written with a line end after it; a line ends at CR LF, LF or a lone CR.
    const QString text = part + u"\r\n"_s;
    QStringList lines;
    qsizetype at = 0;
    // Example: "a\r\nb" is read as "a\r\nb\r\n" and gives "a", "b"; an empty part gives one empty
    // line, and a part ending in a line end gives a last empty line.
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines << text.mid(at, end - at);
        if (end < text.size())
            end += text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1;
        at = end;
    }
    return lines;
}

TodayCut readToday(QStringList lines, TodayPanel panel) {
    TodayCut cut{false, panel};
    TodayPanel& p = cut.panel;
    // A line with both separators is read twice, '/' last, so Label8 ends as "/" and the slash
    // reading overwrites what it finds.
    const QString first = lines.value(0);
    if (first.contains(u'|'))
        readPictograms(first, u'|', p);
    if (first.contains(u'/'))
        readPictograms(first, u'/', p);
    // Without a separator, the second picture and the separator caption are cleared; an unknown
    // code leaves Image3 and Label7 from the previous city.
    if (!first.contains(u'|') && !first.contains(u'/')) {
        p.Label8.clear();
        p.Image9 = Pictogram::None;
        if (const Pictogram only = pictogramOf(first); only != Pictogram::None) {
            p.Image3 = only;
            p.Label7 = u"天気予報 : "_s + pictogramName(only);
        }
    }

    // Each early return leaves ok false but keeps the fields set so far.
    if (lines.size() < 3)
        return cut;
    const int band = lines[2].contains(u"00-06"_s) ? 2 : 3;
    if (lines.size() <= band + 3)
        return cut;
    p.Label9 = u"00-06: "_s + removed(lines[band], {u"00-06時"});
    p.Label10 = u"06-12: "_s + removed(lines[band + 1], {u"06-12時"});
    p.Label11 = u"12-18: "_s + removed(lines[band + 2], {u"12-18時"});
    p.Label12 = u"18-24: "_s + removed(lines[band + 3], {u"18-24時"});

    if (lines.size() < 7)
        return cut;
    const bool laundryFirst = lines[6].contains(u':');
    const int laundry = laundryFirst ? 6 : 7;
    if (lines.size() <= laundry)
        return cut;
    // Only the text between the first and second ':' is shown.
    const QStringList pieces = removed(lines[laundry], {u"<", u"B", u"R"}).split(u':');
    if (pieces.size() < 2)
        return cut;
    p.Label5 = u"洗濯指数 "_s + pieces[1];
    if (!laundryFirst) {
        if (lines[1].contains(u"最高気温:"_s))
            p.Label6 = u"最高気温: "_s + removed(lines[1], {u"最高気温:"});
        else
            p.Label6 = u"最高気温: "_s + removed(lines[2], {u"最高気温:"});
    }
    cut.ok = true;
    return cut;
}

TodayCut cutToday(const QString& page, const TodayPanel& previous) {
    return readToday(partLines(todayPart(page)), resetToday(previous));
}

// Each kind keeps its own counter, so the n-th date, maximum, minimum, rain and pictogram line
// each go to column n whatever their order; one line can count for several kinds.
WeekPanel readWeek(QStringList lines) {
    WeekPanel week;
    int d = 0, x = 0, n = 0, r = 0, w = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Edited in place, so a date caption taken from lines[i - 1] is that line after its own
        // removals.
        QString& line = lines[i];
        if (line.contains(u'(')) {
            if (d < kWeekColumns && i > 0)
                week[d].Label28 = lines[i - 1];
            ++d;
        }
        if (line.contains(u"最高気温"_s)) {
            line = removed(line, {u"最高気温:", u"<BR>"});
            if (x < kWeekColumns)
                week[x].Label29 = u"最高気温: "_s + line;
            ++x;
        }
        if (line.contains(u"最低気温"_s)) {
            line = removed(line, {u"最低気温:", u"<BR>"});
            if (n < kWeekColumns)
                week[n].Label31 = u"最低気温: "_s + line;
            ++n;
        }
        if (line.contains(u"降水確率"_s)) {
            // Every '<', 'B', 'R' and '>' goes too, wherever it stands in the line.
            line = removed(line, {u"降水確率:", u"<BR>", u"<", u"B", u"R", u">"});
            if (r < kWeekColumns)
                week[r].Label32 = u"降水確率: "_s + line;
            ++r;
        }
        if (line.contains(u')')) {
            // A last line with ")" has no pictogram line after it: its column stays without one.
            if (i + 1 < lines.size())
                readWeekPictograms(lines[i + 1], w, week);
            ++w;
        }
    }
    return week;
}

// A page without "発表" gives one empty line and so the five reset columns.
WeekPanel cutWeek(const QString& page) {
    return readWeek(partLines(weekPart(page)));
}

} // namespace Ombrix::city_weather
