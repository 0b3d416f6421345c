/*
 * Treats version strings as dot-separated runs of digits. IsDottedNumbers accepts only those, and
 * CompareVersions compares them part by part as unbounded numbers, padding the shorter side with
 * zeros. OwnVersionText reads major.minor.build.comments from a program's version record, and
 * WithCrLf turns lone LFs into CR LF.
 */
#include "versions.h"

#include "platform/versioninfo.h"

#include <QStringList>

namespace Ombrix {

namespace {

// Empty parts fail, so "1..2", a trailing dot and an empty string are not dotted numbers.
bool allDigits(QStringView part) {
    if (part.isEmpty())
        return false;
    for (QChar c : part)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Digit strings compare without limit of size: no version part can overflow.
int compareNumbers(QStringView a, QStringView b) {
    // Leading zeros are dropped down to one digit, then the longer run is larger and runs of equal
    // length compare by character: "007" against "10" becomes "7" against "10", giving -1.
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

bool IsDottedNumbers(const QString& version) {
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    for (const QString& part : parts)
        if (!allDigits(part))
            return false;
    return true;
}

std::optional<int> CompareVersions(const QString& a, const QString& b) {
    if (!IsDottedNumbers(a) || !IsDottedNumbers(b))
        return std::nullopt;
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    // "1.2" against "1.2.0" pads the shorter side with "0" and gives 0.
    const qsizetype n = std::max(left.size(), right.size());
    static const QString zero = QStringLiteral("0");
    for (qsizetype i = 0; i < n; ++i) {
        const int c = compareNumbers(i < left.size() ? left[i] : zero, i < right.size() ? right[i] : zero);
        if (c != 0)
            return c;
    }
    return 0;
}

QString OwnVersionText(const QString& programFile) {
    const std::optional<platform::VersionRecord> record = platform::readVersionRecord(programFile);
    // A program without a record gives an empty string, which CompareVersions refuses.
    if (!record)
        return {};
    return QStringLiteral("%1.%2.%3.%4").arg(record->major).arg(record->minor).arg(record->build).arg(record->comments);
}

QString WithCrLf(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An LF that already follows a CR is left alone, so a second run changes nothing.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out += u'\r';
        out += text[i];
    }
    return out;
}

} // namespace Ombrix
