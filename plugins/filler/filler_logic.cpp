/*
 * Holds the filler's rules as functions with no state of their own. They build page and picture
 * addresses from common::sites roles, cut a news page down to one line, and turn the bulletin page
 * into spoken and card text through ordered tables of common::ChainStep replacements. They also
 * work out the notices, the speech deadline and the music file from the settings. Only
 * spokenBulletin calls back out, through its `turn` function.
 */
#include "filler_logic.h"

#include "common/replace_chain.h"
#include "core/settings_keys.h"
#include "core/sites.h"
#include "common/typhoon_number.h"
#include "core/codepage.h"
#include "core/folders.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace filler {
namespace {

using common::sites::Role;

// "</table>" becomes the marker "改行", and only the last step of kSentences turns that marker into
// CR LF; kWords does not touch it in between.
constexpr common::ChainStep kTableEnds[] = {
    {u"</table>", u"改行"},
};

// "気象庁気象情報" is listed before "気象庁", whose removal would otherwise leave "気象情報" behind.
constexpr common::ChainStep kWords[] = {
    {u"全般", u""},
    {u"気象庁気象情報", u""},
    {u"気象庁", u""},
    {u"トップページ", u""},
    {u"気象警報・注意報", u""},
    {u"天気予報", u""},
    {u"週間天気予報", u""},
    {u"季節予報", u""},
    {u"分布予報", u""},
    {u"降水量実況・予想", u""},
    {u"洪水予報", u""},
    {u"海上警報", u""},
    {u"台風情報", u""},
    {u"天気図", u""},
    {u"レーダー", u""},
    {u"気象衛星", u""},
    {u"アメダス", u""},
    {u"津波警報・注意報", u""},
    {u"津波情報", u""},
    {u"地震情報", u""},
    {u"東海地震関連情報", u""},
    {u"火山情報", u""},
    {u"台風経路図", u""},
    {u"暴風域に入る確率", u""},
    {u"週間", u""},
    {u"このページのトップへ", u""},
    {u"天気予報", u""},
    {u"天気図", u""},
    {u"衛星", u""},
};

// The marker step comes after the "\n" step, so the CR LF it writes keeps its LF.
constexpr common::ChainStep kSentences[] = {
    {u"最近", u"、最近"},
    {u"\t", u"、"},
    {u"\n", u""},
    {u"改行", u"\r\n"},
};

constexpr common::ChainStep kCardMarks[] = {
    {u"、", u""},
    {u"。", u""},
};

// 30 to 133 inclusive are 104 single bytes, one removal and one `turn` call each.
constexpr int kFirstCode = 30;
constexpr int kLastCode = 133;

// The character a single byte gives in the system code page; none for 0x80 and for a lead byte
// standing alone.
std::optional<QChar> characterOfCode(int code) {
    const QString decoded = platform::codepage::fromCp932(QByteArray(1, char(code)));
    // A byte that decodes to more or fewer than one character, or to U+FFFD, gives no removal step
    // at all.
    if (decoded.size() != 1 || decoded[0] == QChar::ReplacementCharacter)
        return std::nullopt;
    return decoded[0];
}

} // namespace

std::optional<qint16> fillerTyphoonNumber(const QString& stored) {
    const std::optional<long long> value = common::TyphoonNumberValue(stored);
    // The range is checked before narrowing, so a stored 40000 gives none rather than a wrapped
    // value.
    if (!value || *value < std::numeric_limits<qint16>::min() || *value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(*value);
}

QString graphUrl(qint16 number, QChar kind) {
    // Worked: number 5 with kind 'a' gives ".../tyhn05a.gif", and 12 gives ".../tyhn12a.gif".
    const QString nn = (number <= 9 ? QStringLiteral("0") : QString()) + QString::number(number);
    return common::sites::url(Role::WeatherService, QStringLiteral("Public/cts0004/weather/tyhn/graph/tyhn") + nn +
                                                        kind + QStringLiteral(".gif"));
}

QString windMapUrl() {
    return common::sites::url(Role::WeatherImage, QStringLiteral("cww/image/amedas-wind-zenkoku.jpg"));
}

QString rainMapUrl() {
    return common::sites::url(Role::WeatherImage, QStringLiteral("cww/image/amedas-rain-zenkoku.jpg"));
}

QString newsPageUrl() {
    return common::sites::url(Role::MobileNews, QStringLiteral("i-mode/free/sougou.html"));
}

QString bulletinPageUrl() {
    return common::sites::url(Role::WeatherAgency, QStringLiteral("JMA_HP/jp/typh/typh_text.html"));
}

QString newsLine(const QString& page) {
    QString line = QStringLiteral("ニュース");
    const QStringList pieces = page.split(u'\n');
    int taken = 0;
    // `taken` is checked before the append, so the tenth "<br>" line and any later ones are
    // dropped.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (!pieces[i].contains(QStringLiteral("<br>")))
            continue;
        if (taken == 9)
            break;
        line += u' ' + pieces[i];
        ++taken;
    }
    return line.remove(QStringLiteral("<br>"));
}

std::optional<QString> spokenBulletin(const QString& page, const std::function<bool()>& turn) {
    // The steps run in this order: table ends, then each single-byte code, then kWords, then
    // kSentences.
    QString text = common::applyChain(page, kTableEnds);
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        // With an empty `turn` the bulletin is never given up.
        if (turn && !turn())
            return std::nullopt;
        if (const std::optional<QChar> c = characterOfCode(code)) {
            // A one-character string with its terminating 0, the form the `from` of a ChainStep
            // takes.
            const char16_t from[] = {c->unicode(), 0};
            const common::ChainStep removal[] = {{from, u""}};
            text = common::applyChain(text, removal);
        }
    }
    text = common::applyChain(text, kWords);
    return common::applyChain(text, kSentences);
}

QString cardText(const QString& spoken) {
    return common::applyChain(spoken, kCardMarks);
}

QString spokenNotice(int hour) {
    // Worked: hour 9 gives 10, and hour 23 gives 24.
    return QStringLiteral("次の台風情報は、") + QString::number(hour + 1) + QStringLiteral("時にお知らせします");
}

QDateTime speechDeadline(const QDateTime& start, const QStringList& said) {
    // Generous: a voice that spells out kanji is slow, and a cut bulletin is lost for the hour.
    constexpr qint64 kBaseMs = 20000;
    constexpr qint64 kPerCharacterMs = 400;
    qint64 characters = 0;
    for (const QString& text : said)
        characters += text.size();
    const QDateTime allowed = start.addMSecs(kBaseMs + kPerCharacterMs * characters);
    // Worked: start 10:00:05 with 100 and 20 characters allows 20000 + 400 × 120 = 68000 ms, up to
    // 10:01:13; hh:00:00 plus 60 s is 10:01:00, which is earlier and wins.
    const QDateTime minuteEnd = QDateTime(start.date(), QTime(start.time().hour(), 0)).addSecs(60);
    return std::min(allowed, minuteEnd);
}

QString captionNotice(int hour) {
    return QStringLiteral("次の台風情報は") + QString::number(hour + 1) + QStringLiteral("時にお伝えします");
}

QString musicFile() {
    const QString choice = settings::read(settings::keys::FBGME);
    // An unset or "0" FBGME selects the sound file in the program folder.
    if (choice.isEmpty() || choice == QStringLiteral("0"))
        return platform::inProgramFolder(QStringLiteral("\\sound.mp3"));
    return settings::read(settings::keys::FBGM);
}

} // namespace filler
