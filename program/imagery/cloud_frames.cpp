/*
 * Turns frame file names into frame numbers and a numerically sorted list, reads the player's
 * speed text as a millisecond interval, and formats a file's modification time; each function
 * stands alone, and sortedCloudFrames relies on cloudFrameNumber to drop every name that is not a
 * frame.
 */
#include "cloud_frames.h"

#include "common/pictures.h"

#include <QFileInfo>
#include <cmath>
#include <vector>

namespace Ombrix {

std::optional<int32_t> cloudFrameNumber(const QString& fileName) {
    if (!fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = QStringView(fileName).chopped(4);
    // Ten digits at most keeps the value within int64 for the range check; "0.jpg" is frame 0,
    // while "007.jpg" is no frame.
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == u'0'))
        return std::nullopt;
    int64_t value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    // Ten digits can still pass 32 bits, so "2147483648.jpg" is rejected here.
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

QStringList sortedCloudFrames(const QStringList& names) {
    std::vector<int32_t> values;
    values.reserve(names.size());
    for (QString name : names) {
        // Every later visit of the tab finds the names it sorted before, with their ".jpg".
        name.remove(QLatin1String(".jpg"), Qt::CaseInsensitive);
        // Stripping and re-adding ".jpg" makes "5" and "5.jpg" both frame 5, so duplicates stay in
        // the result.
        if (const auto number = cloudFrameNumber(name + QLatin1String(".jpg")))
            values.push_back(*number);
    }
    common::QuickSortLongs(values, 0, static_cast<int>(values.size()) - 1);
    QStringList sorted;
    sorted.reserve(static_cast<qsizetype>(values.size()));
    for (int32_t value : values)
        sorted.append(QString::number(value) + QLatin1String(".jpg"));
    return sorted;
}

std::optional<int> playerInterval(const QString& speed) {
    // The leading number: blanks, a sign, digits and one decimal point.
    qsizetype i = 0;
    while (i < speed.size() && (speed[i] == u' ' || speed[i] == u'\t'))
        ++i;
    QString number;
    if (i < speed.size() && (speed[i] == u'-' || speed[i] == u'+'))
        number += speed[i++];
    bool point = false;
    // Only ASCII digits count, and a second point ends the number: " 1.2.3" reads as 1.2.
    while (i < speed.size() && ((speed[i].isDigit() && speed[i].unicode() < 128) || (speed[i] == u'.' && !point))) {
        point = point || speed[i] == u'.';
        number += speed[i++];
    }
    bool ok = false;
    const double seconds = number.toDouble(&ok);
    // Text with no number gives 0 ms; "1.5s" gives 1500, while "-0.2" (-200) and "70" (70000) fall
    // outside the range.
    const double ms = std::round(1000.0 * (ok ? seconds : 0.0));
    if (ms < 0 || ms > 65535)
        return std::nullopt;
    return static_cast<int>(ms);
}

QString fileDateText(const QString& path) {
    return QFileInfo(path).lastModified().toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}

} // namespace Ombrix
