#pragma once
// Versions of the maker's texts and of the components: dotted decimal numbers compared part by
// part as numbers, so that 5.1.0.1 is newer than 5.0.1000.102 and 5.0.0.99 newer than 5.0.0.4.

#include <QString>
#include <optional>

namespace Ombrix {

// True when `version` is one or more parts of ASCII digits separated by single dots. Blanks
// around the whole text are allowed.
bool IsDottedNumbers(const QString& version);

// -1, 0 or 1 as `a` is older than, equal to or newer than `b`; a missing part counts 0.
// nullopt when either is not dotted numbers.
std::optional<int> CompareVersions(const QString& a, const QString& b);

// The main program's own version: major, minor, revision and the comments of its version
// record ("5.0.1000.102"); "" when the file carries no record.
QString OwnVersionText(const QString& programFile);

// Every LF that has no CR before it becomes CR LF, as the text boxes show line breaks.
QString WithCrLf(const QString& text);

} // namespace Ombrix
