#pragma once
// The web board's and the survey's texts and addresses, as plain functions.

#include <QString>

namespace Ombrix {

// The board file shown newest first: for each line of at least four fields, from the last to
// the first, "名前 : " name " 日付 : " date, a line break and the message ("<br>" as line
// breaks); posts separated by an empty line. Shorter lines are skipped.
QString FormatWebBoard(const QString& boardFile);

// "bbs/soft.php?name" + name + "&msg=" + message, each percent-encoded as CP932, the
// message's line breaks as "%0D".
QString WebBoardPostUrl(const QString& name, const QString& message);

// Answer 1, "\n", answer 2, "\n 名前:", the name ("名無しさん" when empty), and only with a
// comment "\n コメント:\n" and the comment; every "\n" here is backslash and n. Answer 1 is
// the caption, with "\n" and the free text when the caption is "その他" and the text is not empty.
QString SurveyText(const QString& caption1, const QString& otherText, const QString& caption2, const QString& name,
                   const QString& comment);

// "mail.php?Inv=" + the survey text percent-encoded as CP932 (the comment's line breaks as
// CR LF, as they were typed).
QString SurveyUrl(const QString& surveyText);

} // namespace Ombrix
