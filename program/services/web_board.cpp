/*
 * Builds the maker's web board and survey texts and their request addresses. FormatWebBoard turns
 * the board file into display text. WebBoardPostUrl and SurveyUrl percent-encode text as CP932
 * after an address taken from the site list. SurveyText assembles the answer text that SurveyUrl
 * then carries.
 */
#include "web_board.h"

#include "core/sites.h"

#include <QStringList>

namespace Ombrix {

QString FormatWebBoard(const QString& boardFile) {
    // A file ending in CR LF leaves an empty last line; split on commas it gives one field and is
    // skipped by the four-field check.
    const QStringList lines = boardFile.split(QStringLiteral("\r\n"));
    QString out;
    // Walks from the last line to the first, so the file's last line becomes the first post shown.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QStringList fields = line->split(QLatin1Char(','));
        if (fields.size() < 4)
            continue;
        QString message = fields[2];
        message.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        // The blank line goes only between posts, so two posts A and B give "A\n\nB", with none
        // before or after.
        if (!out.isEmpty())
            out += QStringLiteral("\n\n");
        out += QStringLiteral("名前 : ") + fields[0] + QStringLiteral(" 日付 : ") + fields[3] + QLatin1Char('\n') +
               message;
    }
    return out;
}

QString WebBoardPostUrl(const QString& name, const QString& message) {
    QString text = message;
    // CR LF is first reduced to LF so each break splits once; each line is encoded alone and the
    // pieces joined with an encoded CR, so "a\r\nb" becomes enc(a) + "%0D" + enc(b).
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines << common::sites::percentEncodeCp932(line);
    return common::sites::url(common::sites::Role::MakerHttp, QStringLiteral("bbs/soft.php")) +
           QStringLiteral("?name") + common::sites::percentEncodeCp932(name) + QStringLiteral("&msg=") +
           lines.join(QStringLiteral("%0D"));
}

QString SurveyText(const QString& caption1, const QString& otherText, const QString& caption2, const QString& name,
                   const QString& comment) {
    // A backslash followed by n, two characters, not a line break.
    const QString backslashN = QStringLiteral("\\n");
    QString answer1 = caption1;
    if (caption1 == QStringLiteral("その他") && !otherText.isEmpty())
        answer1 += backslashN + otherText;
    QString text = answer1 + backslashN + caption2 + backslashN + QStringLiteral(" 名前:") +
                   (name.isEmpty() ? QStringLiteral("名無しさん") : name);
    if (!comment.isEmpty())
        text += backslashN + QStringLiteral(" コメント:") + backslashN + comment;
    return text;
}

QString SurveyUrl(const QString& surveyText) {
    QString text = surveyText;
    // Two steps so text already in CR LF does not become CR CR LF: "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return common::sites::url(common::sites::Role::MakerHttp, QStringLiteral("mail.php")) + QStringLiteral("?Inv=") +
           common::sites::percentEncodeCp932(text);
}

} // namespace Ombrix
