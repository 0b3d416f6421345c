#pragma once

#include "core/core_export.h"
// The settings routines every deliverable uses on Typhoon.ini and the other INI files.

#include <QString>

// Stored value, or "" when the file, section or key does not exist; cut to size - 1 bytes.
OMBRIX_CORE_EXPORT QString ReadIniString(const QString& section, const QString& key, int size, const QString& fileName);

// "1" when written, "0" when not (missing or read-only folder, CR or LF in the value, text
// that CP932 cannot hold).
OMBRIX_CORE_EXPORT QString WriteIniString(const QString& section, const QString& key, const QString& value,
                                          const QString& fileName);

// Text before the first NUL; the whole text when there is none.
OMBRIX_CORE_EXPORT QString TrimAtNul(const QString& text);

namespace settings {

// The two flag rules; every flag reader uses one of them. Readers that compare the text:
// on only when the value is exactly "1" (" 1" is off).
OMBRIX_CORE_EXPORT bool isExactlyOne(const QString& value);
// Readers that take a flag as a number: on only when the whole text is the number 1
// ("01", "+1", "1.0", " 1"); "1x", "1.5" and "" are off.
OMBRIX_CORE_EXPORT bool readsAsOne(const QString& value);
// Counts and numbers read "as number": leading blanks skipped, then the longest decimal
// prefix ("01" -> 1, "3x" -> 3, "" or "x" -> 0), never an error.
OMBRIX_CORE_EXPORT long long asNumber(const QString& value);

// The program folder followed by "\Typhoon.ini".
OMBRIX_CORE_EXPORT QString typhoonIni();
// The stored typhoon number in Typhoon.ini, read afresh; "" when there is none.
OMBRIX_CORE_EXPORT QString typhoonNumber();

} // namespace settings
