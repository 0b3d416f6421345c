#pragma once
// The bug report's file and the maker's bug database, as plain functions: the report's id and
// bytes, the forbidden words, and the reading of the database's answers.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace Ombrix {

// The words a problem text may not hold, in the order they are looked for.
const QStringList& ForbiddenWords();

// Month, day, hour, minute and second as one decimal number, written in upper-case hex.
QString BugReportId(const QDateTime& time);

// Line 1 "name,title,", line 2 the text with its line breaks as "↓", then " 問題バージョン " and
// the version; CP932, each line ended by CR LF.
QByteArray BugReportBytes(const QString& name, const QString& title, const QString& text, const QString& version);

// The ids of "BugDB.php"'s answer (one per CR LF; what follows the last CR LF is none).
// nullopt when there is none or one is not upper-case hex, so no other text enters an address.
std::optional<QStringList> ParseBugIds(const QString& answer);

struct StoredReport {
    QString name;
    QString title;
    QString text; // everything after the second comma, "↓" and the file's line ends as line breaks
};
// nullopt when the report has no third field.
std::optional<StoredReport> ParseStoredReport(const QString& report);
// The title, the report's second field; nullopt when it has none.
std::optional<QString> StoredReportTitle(const QString& report);

} // namespace Ombrix
