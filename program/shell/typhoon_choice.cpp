/*
 * Rules behind the typhoon choice. One regular expression finds the number an item names, and the
 * other functions build on it to clean a pick, find an item by its number and read the list file.
 */
#include "typhoon_choice.h"

#include "core/textfile.h"
#include "core/filenames.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace Ombrix {

std::optional<int> TyphoonNumberOfItem(const QString& item) {
    // Blanks inside an item are ASCII spaces or the ideographic space U+3000.
    static const QRegularExpression pattern(
        QStringLiteral(u"^台風[ \u3000]*(?:第[ \u3000]*)?([0-9]{1,9})[ \u3000]*号"));
    const QRegularExpressionMatch m = pattern.match(item);
    if (!m.hasMatch())
        return std::nullopt;
    // At most nine digits are accepted, so toInt cannot overflow an int.
    return m.captured(1).toInt();
}

QString CleanTyphoonChoice(const QString& item) {
    if (const std::optional<int> number = TyphoonNumberOfItem(item))
        return QString::number(*number);
    // A line without a number loses only these exact fragments, spaces included.
    QString cleaned = item;
    for (const char16_t* fragment : {u"台風 ", u" 号", u" 消滅", u" 発生"})
        cleaned.remove(QString::fromUtf16(fragment), Qt::CaseSensitive);
    return cleaned;
}

int IndexOfTyphoon(const QStringList& items, long long number) {
    int found = -1;
    for (int i = 0; i < items.size(); ++i) {
        const std::optional<int> n = TyphoonNumberOfItem(items[i]);
        // The loop does not stop at a match, so when two items share a number the last one is
        // chosen.
        if (n && *n == number)
            found = i;
    }
    return found;
}

std::optional<QStringList> ReadTyphoonListLines(const QString& path) {
    std::optional<QStringList> lines = common::textfile::readLines(platform::files::resolve(path));
    // A file of one line end holds no typhoon, not one empty name.
    if (lines && lines->size() == 1 && lines->front().isEmpty())
        lines->clear();
    return lines;
}

} // namespace Ombrix
