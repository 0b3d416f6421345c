#pragma once

#include "core/core_export.h"
// The INI functions with the semantics of GetPrivateProfileStringA and
// WritePrivateProfileStringA, over bytes in the system code page.
// Sections and keys match without regard to case (first match wins); blanks around keys and
// values are trimmed; one pair of enclosing quotes is stripped on read; a line ends at CR LF,
// LF or a lone CR. A write replaces one line in place, appends a missing key at the end of its
// section or a missing section at the end of the file, and creates the file; the lines it
// writes end CR LF. Every write is atomic (temporary file + rename, under an advisory lock on
// the file's folder), so the file appears only whole; a write that would not change the file
// leaves it untouched.

#include <QByteArray>
#include <QString>

namespace platform::ini {

// The stored value, or the empty string when the file, section or key is missing (the
// default every caller gives), cut to at most size - 1 bytes without splitting a double-byte
// character. size <= 0 gives an empty result.
OMBRIX_CORE_EXPORT QByteArray getPrivateProfileString(const QByteArray& section, const QByteArray& key, int size,
                                                      const QString& fileName);

// False when the file could not be written (its folder is missing or read-only), the value
// holds CR, LF or NUL, or a name would not read back (empty, "]" in a section, "=" in a key).
OMBRIX_CORE_EXPORT bool writePrivateProfileString(const QByteArray& section, const QByteArray& key,
                                                  const QByteArray& value, const QString& fileName);

} // namespace platform::ini
