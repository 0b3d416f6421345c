#pragma once

#include "core/core_export.h"
// Every settings key the suite reads or writes, named once: its file, section, key, the buffer
// its readers use and how its flag readers read it. Callers name a key from here and go through
// settings::read / isOn / number / write, so a misspelt key cannot read "" in silence.
//
// A reader that reads a key differently from the table (a larger buffer, the other flag rule)
// says so at its call: settings::read(keys::FBGM, 1000), settings::isOn(keys::UpdateGet,
// Rule::ExactOne).

#include <QString>

namespace settings {

enum class IniFile {
    Typhoon,  // "\Typhoon.ini" of the program folder
    BBSStyle, // "\BBSStyle.ini" of the program folder, the ticker's style
    Theme,    // a theme file (.tme) the caller names
};

// How a flag reader takes the value: exactly the text "1", or any text that reads as the
// number 1 ("01", "+1", "1.0"). Text: the key is no flag.
enum class Rule { Text, ExactOne, AsNumber };

struct Key {
    IniFile file;
    const char* section;
    const char* name;
    int size = 256;
    Rule rule = Rule::Text;
};

namespace keys {

// Typhoon.ini
inline constexpr Key Number{IniFile::Typhoon, "Typhoon", "Number"};
inline constexpr Key CourseCount{IniFile::Typhoon, "Course", "Count"};
inline constexpr Key PictureData{IniFile::Typhoon, "Picture", "Data", 256, Rule::AsNumber};
inline constexpr Key PictureCount{IniFile::Typhoon, "Picture", "Count"};
inline constexpr Key UpdateGet{IniFile::Typhoon, "Update", "Get", 256, Rule::AsNumber};
inline constexpr Key UpdateTime{IniFile::Typhoon, "Update", "Time"};
inline constexpr Key UpdateExist{IniFile::Typhoon, "Update", "Exist"};
inline constexpr Key ImageData{IniFile::Typhoon, "image", "data"};
inline constexpr Key ImageURL{IniFile::Typhoon, "image", "URL"};
inline constexpr Key Clip{IniFile::Typhoon, "Data", "Clip", 256, Rule::AsNumber};
inline constexpr Key BBSShow{IniFile::Typhoon, "BBS", "Show", 256, Rule::ExactOne};
inline constexpr Key Memory{IniFile::Typhoon, "Setting", "Memory", 256, Rule::AsNumber};
inline constexpr Key Effect{IniFile::Typhoon, "Setting", "Effect"};
inline constexpr Key T{IniFile::Typhoon, "Setting", "T"};
inline constexpr Key Tr{IniFile::Typhoon, "Setting", "Tr", 256, Rule::ExactOne};
inline constexpr Key Filler{IniFile::Typhoon, "Setting", "Filler", 256, Rule::AsNumber};
inline constexpr Key FBGME{IniFile::Typhoon, "Setting", "FBGME", 256, Rule::AsNumber};
inline constexpr Key FBGM{IniFile::Typhoon, "Setting", "FBGM"};
inline constexpr Key Defrag{IniFile::Typhoon, "Setting", "Defrag", 256, Rule::AsNumber};
inline constexpr Key UseSkin{IniFile::Typhoon, "Setting", "UseSkin", 256, Rule::ExactOne};
inline constexpr Key Skin{IniFile::Typhoon, "Setting", "Skin"};
inline constexpr Key Script{IniFile::Typhoon, "Setting", "Script"};
inline constexpr Key Fade{IniFile::Typhoon, "Setting", "Fade"};
inline constexpr Key LocationLeft{IniFile::Typhoon, "Location", "Left"};
inline constexpr Key LocationTop{IniFile::Typhoon, "Location", "Top"};

// BBSStyle.ini
inline constexpr Key BBSStyle{IniFile::BBSStyle, "BBS", "Style"};

// A theme file's pictures (section Design); the caller names the theme file.
inline constexpr Key TitleB{IniFile::Theme, "Design", "TitleB"};
inline constexpr Key LeftBar{IniFile::Theme, "Design", "LeftBar"};
inline constexpr Key MenuB{IniFile::Theme, "Design", "MenuB"};
inline constexpr Key UnloadB{IniFile::Theme, "Design", "UnloadB"};
inline constexpr Key MinimizeB{IniFile::Theme, "Design", "MinimizeB"};
inline constexpr Key BBSBG{IniFile::Theme, "Design", "BBSBG"};

} // namespace keys

// The file a key lives in; "" for a theme key (its caller names the file).
OMBRIX_CORE_EXPORT QString fileOf(const Key& key);

// The stored value, read with the key's buffer (or `size` when given); "" when missing.
OMBRIX_CORE_EXPORT QString read(const Key& key, int size = 0);
// A theme key, or any key of a file the caller names.
OMBRIX_CORE_EXPORT QString read(const Key& key, const QString& file, int size = 0);

// The flag is on by the key's rule (or `rule` when given). A key of rule Text reads as
// exactly "1".
OMBRIX_CORE_EXPORT bool isOn(const Key& key, Rule rule = Rule::Text);
OMBRIX_CORE_EXPORT bool isOn(const QString& value, Rule rule);

// The value as a number, by the one number rule (asNumber).
OMBRIX_CORE_EXPORT long long number(const Key& key);

// True when stored; false when refused (a value with CR or LF, text CP932 cannot hold, a
// folder that cannot be written).
OMBRIX_CORE_EXPORT bool write(const Key& key, const QString& value);
OMBRIX_CORE_EXPORT bool write(const Key& key, const QString& file, const QString& value);

} // namespace settings
