/*
 * Turns a Key from the table into an INI file path, then passes reads, flag tests, numbers and
 * writes on to the settings routines. It fills in the key's own buffer size and flag rule when the
 * caller gives none.
 */
#include "settings_keys.h"

#include "settings.h"

#include "core/folders.h"

namespace settings {

QString fileOf(const Key& key) {
    switch (key.file) {
    case IniFile::Typhoon:
        return typhoonIni();
    case IniFile::BBSStyle:
        return platform::inProgramFolder(QStringLiteral("\\BBSStyle.ini"));
    case IniFile::Theme:
        break;
    }
    return {};
}

QString read(const Key& key, const QString& file, int size) {
    return ReadIniString(QString::fromLatin1(key.section), QString::fromLatin1(key.name), size > 0 ? size : key.size,
                         file);
}

QString read(const Key& key, int size) {
    return read(key, fileOf(key), size);
}

bool isOn(const QString& value, Rule rule) {
    return rule == Rule::AsNumber ? readsAsOne(value) : isExactlyOne(value);
}

bool isOn(const Key& key, Rule rule) {
    // A Rule::Text argument means "use the key's rule". A key whose own rule is also Text then
    // reads as exactly "1", through the non-AsNumber branch.
    return isOn(read(key), rule == Rule::Text ? key.rule : rule);
}

long long number(const Key& key) {
    return asNumber(read(key));
}

bool write(const Key& key, const QString& file, const QString& value) {
    return WriteIniString(QString::fromLatin1(key.section), QString::fromLatin1(key.name), value, file) ==
           QLatin1String("1");
}

bool write(const Key& key, const QString& value) {
    return write(key, fileOf(key), value);
}

} // namespace settings
