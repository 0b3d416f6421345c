#pragma once
// What crash_writer writes, shared with the tests that kill it.

#include <QByteArray>
#include <QString>

namespace crash_writer {

inline const QString kRegistryKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Ombrix");

// "<g>:" and 2 MB of the digit g % 10, then ":<g>": big enough that a kill usually lands
// inside a write, and any cut or mix of two generations shows.
inline QByteArray generationValue(int g) {
    const QByteArray n = QByteArray::number(g);
    return n + ':' + QByteArray(2 * 1024 * 1024, static_cast<char>('0' + g % 10)) + ':' + n;
}

// Whether `value` is one generation's value, whole.
inline bool isWholeGeneration(const QByteArray& value) {
    const qsizetype colon = value.indexOf(':');
    if (colon <= 0)
        return false;
    bool ok = false;
    const int g = value.left(colon).toInt(&ok);
    return ok && g > 0 && value == generationValue(g);
}

} // namespace crash_writer
