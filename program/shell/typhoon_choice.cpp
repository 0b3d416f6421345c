#include "typhoon_choice.h"

#include "platform/codepage.h"
#include "platform/filenames.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace Ombrix {

std::optional<long long> TyphoonNumberValue(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<long long>(std::nearbyint(value));
}

std::optional<int> TyphoonNumberOfItem(const QString& item) {
    // Blanks inside an item are ASCII spaces or the ideographic space U+3000.
    static const QRegularExpression pattern(
        QStringLiteral(u"^台風[ \u3000]*(?:第[ \u3000]*)?([0-9]{1,9})[ \u3000]*号"));
    const QRegularExpressionMatch m = pattern.match(item);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

QString CleanTyphoonChoice(const QString& item) {
    if (const std::optional<int> number = TyphoonNumberOfItem(item))
        return QString::number(*number);
    QString cleaned = item;
    for (const char16_t* fragment : {u"台風 ", u" 号", u" 消滅", u" 発生"})
        cleaned.remove(QString::fromUtf16(fragment), Qt::CaseSensitive);
    return cleaned;
}

int IndexOfTyphoon(const QStringList& items, long long number) {
    int found = -1;
    for (int i = 0; i < items.size(); ++i) {
        const std::optional<int> n = TyphoonNumberOfItem(items[i]);
        if (n && *n == number)
            found = i;
    }
    return found;
}

std::optional<QStringList> ReadTyphoonListLines(const QString& path) {
    QFile file(platform::files::resolve(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QString text = platform::codepage::fromCp932(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return QStringList();
    return text.split(QLatin1Char('\n'));
}

} // namespace Ombrix
