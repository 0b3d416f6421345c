/*
 * Reads and writes INI values through the CP932 code page, and holds the flag and number rules
 * that the settings readers share. ReadIniString and WriteIniString first convert section, key and
 * value to CP932, and they give up before the file is touched when any of these cannot be
 * converted. Paths are mapped from Windows spelling before the INI layer sees them. Read results
 * are decoded back and cut at the first NUL. asNumber, readsAsOne and isExactlyOne only parse text
 * that has already been read; they never open a file.
 */
#include "settings.h"

#include "core/codepage.h"
#include "core/folders.h"
#include "core/inifile.h"

#include <limits>

namespace {

// Callers may still spell a file as the original did ("C:\..." or with backslashes).
QString localPath(const QString& fileName) {
    return platform::mapWindowsPath(fileName);
}

} // namespace

QString ReadIniString(const QString& section, const QString& key, int size, const QString& fileName) {
    const std::optional<QByteArray> sectionBytes = platform::codepage::toCp932(section);
    const std::optional<QByteArray> keyBytes = platform::codepage::toCp932(key);
    // A name the code page cannot hold cannot be in the file.
    if (!sectionBytes || !keyBytes)
        return {};
    const QByteArray value =
        platform::ini::getPrivateProfileString(*sectionBytes, *keyBytes, size, localPath(fileName));
    // The decoded text is cut at its first NUL, so a value that holds one ends there.
    return TrimAtNul(platform::codepage::fromCp932(value));
}

QString WriteIniString(const QString& section, const QString& key, const QString& value, const QString& fileName) {
    const std::optional<QByteArray> sectionBytes = platform::codepage::toCp932(section);
    const std::optional<QByteArray> keyBytes = platform::codepage::toCp932(key);
    const std::optional<QByteArray> valueBytes = platform::codepage::toCp932(value);
    // Any part that cannot be converted refuses the write without opening the file, and is
    // reported as "0" just like a failed write.
    if (!sectionBytes || !keyBytes || !valueBytes)
        return QStringLiteral("0");
    const bool written =
        platform::ini::writePrivateProfileString(*sectionBytes, *keyBytes, *valueBytes, localPath(fileName));
    // The result is the text "1" or "0", not a bool; settings::write compares it with "1".
    return written ? QStringLiteral("1") : QStringLiteral("0");
}

QString TrimAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

namespace settings {
namespace {

// Only space and tab count as blanks, so a CR, an LF or other whitespace stops the skipping: "\n1"
// is not read as 1.
bool isSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

bool isExactlyOne(const QString& value) {
    return value == QLatin1String("1");
}

long long asNumber(const QString& value) {
    // Trace of "  -12x": the two blanks are skipped, '-' sets negative, the digits 1 and 2 give
    // 12, and 'x' ends the loop, so the result is -12. Text after the digits is ignored.
    qsizetype i = 0;
    while (i < value.size() && isSpace(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == QLatin1Char('-') || value[i] == QLatin1Char('+'))) {
        negative = value[i] == QLatin1Char('-');
        ++i;
    }
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long n = 0;
    for (; i < value.size() && value[i] >= QLatin1Char('0') && value[i] <= QLatin1Char('9'); ++i) {
        const int digit = value[i].unicode() - '0';
        // n is compared with the largest value that can still take this digit. With digit 8, (kMax
        // - 8) / 10 is 922337203685477579, so any larger n is pinned to kMax and stays there for
        // every later digit.
        n = n > (kMax - digit) / 10 ? kMax : n * 10 + digit; // saturate rather than wrap
    }
    // A sign with no digits after it gives 0. A saturated negative gives -kMax, not the type's
    // minimum.
    return negative ? -n : n;
}

bool readsAsOne(const QString& value) {
    // Blanks around, an optional "+", zeros, the digit 1, then an optional point with only
    // zeros after it: "01", "+1", "1.0", " 1 ". Any other text ("1x", "1.5", "") is off.
    qsizetype i = 0, end = value.size();
    while (i < end && isSpace(value[i]))
        ++i;
    // Trailing blanks are trimmed as well, so the final i == end test only sees the number itself.
    while (end > i && isSpace(value[end - 1]))
        --end;
    if (i < end && value[i] == QLatin1Char('+'))
        ++i;
    // Leading zeros are skipped, so "001" reaches its 1. A "0" alone runs to the end and is
    // refused by the next test.
    while (i < end && value[i] == QLatin1Char('0'))
        ++i;
    if (i == end || value[i] != QLatin1Char('1'))
        return false;
    ++i;
    // After the 1, only a point followed by zeros may come. "1." and "1.00" pass; "1.5" stops at
    // the 5 and fails i == end; "10" fails because no point follows.
    if (i < end && value[i] == QLatin1Char('.'))
        for (++i; i < end && value[i] == QLatin1Char('0');)
            ++i;
    return i == end;
}

QString typhoonIni() {
    return platform::inProgramFolder(QStringLiteral("\\Typhoon.ini"));
}

QString typhoonNumber() {
    return ReadIniString(QStringLiteral("Typhoon"), QStringLiteral("Number"), 256, typhoonIni());
}

} // namespace settings
