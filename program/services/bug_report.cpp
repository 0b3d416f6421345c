/*
 * Pure helpers for bug reports: the sender's id and file bytes, the forbidden word list, and the
 * reading of the database's id list and stored reports. A stored report's fields are
 * comma-separated, and its text uses "↓" for line breaks.
 */
#include "bug_report.h"

#include "core/codepage.h"

#include <QRegularExpression>

namespace Ombrix {

const QStringList& ForbiddenWords() {
    static const QStringList words{QStringLiteral("死ね"),       QStringLiteral("氏ね"), QStringLiteral("厨房"),
                                   QStringLiteral("逝ってよし"), QStringLiteral("逝け"), QStringLiteral("殺す")};
    return words;
}

QString BugReportId(const QDateTime& time) {
    const QString digits = time.toString(QStringLiteral("MMddHHmmss"));
    // The ten digits are read as one decimal number and written in hex. 12/31 23:59:59 gives
    // 1231235959, which is "49632B77"; a month below 10 loses its leading zero.
    return QString::number(digits.toLongLong(), 16).toUpper();
}

QByteArray BugReportBytes(const QString& name, const QString& title, const QString& text, const QString& version) {
    QString body = text;
    // CR LF is replaced first so that one line break becomes one arrow, not two.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("↓"));
    body.replace(QLatin1Char('\n'), QStringLiteral("↓"));
    body.replace(QLatin1Char('\r'), QStringLiteral("↓"));
    const QString lines = name + u',' + title + QStringLiteral(",\r\n") + body + QStringLiteral(" 問題バージョン ") +
                          version + QStringLiteral("\r\n");
    return platform::codepage::toCp932Lossy(lines);
}

std::optional<QStringList> ParseBugIds(const QString& answer) {
    QStringList parts = answer.split(QStringLiteral("\r\n"));
    // Drops the piece after the last CR LF. An answer without any CR LF therefore leaves nothing
    // and gives nullopt.
    parts.removeLast();
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]+$"));
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString& id : std::as_const(parts))
        if (!hex.match(id).hasMatch())
            return std::nullopt;
    return parts;
}

std::optional<QString> StoredReportTitle(const QString& report) {
    const QStringList fields = report.split(QLatin1Char(','));
    if (fields.size() < 2)
        return std::nullopt;
    return fields[1];
}

std::optional<StoredReport> ParseStoredReport(const QString& report) {
    const QStringList fields = report.split(QLatin1Char(','));
    if (fields.size() < 3)
        return std::nullopt;
    // Taken from the second comma on, so commas inside the text stay: "a,b,c,d" gives the text
    // "c,d".
    QString text = report.section(QLatin1Char(','), 2);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QStringLiteral("↓"), QStringLiteral("\n"));
    return StoredReport{fields[0], fields[1], text};
}

} // namespace Ombrix
