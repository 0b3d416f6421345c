#include "ticker_chain.h"

#include <QStringList>
#include <array>

namespace BBS {

namespace {

const QString Q = QStringLiteral("\"");
const QString WideBlank = QString(QChar(0x3000));

// Step numbers 1..59 are those of the canonical list; the others are the variants' own steps.
enum : int {
    T4Link = 100,    // "<AHREF="../typ.htm">" of the hourly refresh and the first fetch
    ClassicN = 143,  // step 43 as the classic board writes it, without the leading blank
    ClassicOwn = 200 // 201..209: the nine steps that open the classic board's first list
};

common::ReplaceStep step(int id, const QString& n) {
    auto remove = [](const QString& from) { return common::ReplaceStep{from, QString()}; };
    switch (id) {
    case 1:
        return remove(QStringLiteral("\r\n"));
    case 2:
        return remove(WideBlank);
    case 3:
    case 10:
        return remove(QStringLiteral("<AHREF="));
    case 4:
    case 11:
        return remove(Q);
    case 5:
    case 12:
        return remove(QStringLiteral("../typ.htm"));
    case 6:
    case 13:
        return remove(QStringLiteral("../company/company.htm"));
    case 7:
    case 14:
        return remove(QStringLiteral("<FONTCOLOR=#0000DD>"));
    case 8:
    case 15:
        return remove("<IMGSRC=typ_" + n + ".gif>");
    case 9:
    case 16:
        return remove(QStringLiteral("<AHREF=../index.htm>"));
    case 17:
        return remove(QStringLiteral("<AHREF=>"));
    case 18:
        return remove("<A HREF=" + Q + "../company/company.htm" + Q + ">");
    case 19:
        return remove(QStringLiteral("</A>"));
    case 20:
        return remove("<IMGSRC=" + Q + "typ_" + n + ".gif" + Q + "><HR><AHREF=" + Q + "../index.htm" + Q + ">");
    case 21:
        return remove(QStringLiteral("台風予想進路図（気象庁発表）"));
    case 22:
        return remove(QStringLiteral("国際気象海洋（株）提供"));
    case 23:
        return remove(WideBlank + QStringLiteral("第"));
    case 24:
        return remove(QStringLiteral("第"));
    case 25:
        return remove(QStringLiteral("<HEAD>"));
    case 26:
        return remove(QStringLiteral("<TITLE>"));
    case 27:
        return remove(QStringLiteral("</HEAD>"));
    case 28:
        return remove(QStringLiteral("</TITLE>"));
    case 29:
        return remove(QStringLiteral("<BODY>"));
    case 30:
        return remove(QStringLiteral("</BODY>"));
    case 31:
        return remove(QStringLiteral("<H2>"));
    case 32:
        return remove(QStringLiteral("</H2>"));
    case 33:
        return remove("<A HREF=" + Q + "../typ.htm" + Q + ">戻る</A><HR>");
    case 34:
        return remove(QStringLiteral("<H3>"));
    case 35:
        return remove(QStringLiteral("</H3>"));
    case 36:
        return remove(QStringLiteral("<BR>"));
    case 37:
        return remove("<FONT COLOR=" + Q + "#0000DD" + Q + ">");
    case 38:
        return remove(QStringLiteral("</FONT>"));
    case 39:
        return remove("<IMG SRC=" + Q + "typ_5.gif" + Q + ">"); // the same image whatever the number
    case 40:
        return remove("<FONT COLOR=" + Q + "#DD0000" + Q + ">");
    case 41:
        return remove("<A HREF=" + Q + "../index.htm" + Q + ">トップページへ戻る</A>");
    case 42:
        return remove(QStringLiteral(" "));
    case 43:
        return {QStringLiteral("北緯"), QStringLiteral(" N,")};
    case 44:
        return {QStringLiteral("東経"), QStringLiteral("E,")};
    case 45:
        return remove(QStringLiteral("  "));
    case 46:
        return remove(QStringLiteral("<HR>"));
    case 47:
        return remove(QStringLiteral(">"));
    case 48:
        return remove(QStringLiteral("<"));
    case 49:
        return remove(QStringLiteral("AHREF="));
    case 50:
        return remove(Q);
    case 51:
        return remove(QStringLiteral("../typ.htm"));
    case 52:
        return remove(QStringLiteral("../company/company.htm"));
    case 53:
        return remove(QStringLiteral("FONTCOLOR=#0000DD"));
    case 54:
        return remove("IMGSRC=typ_" + n + ".gif");
    case 55:
        return remove(QStringLiteral("AHREF=../index.htm"));
    case 56:
        return remove(QStringLiteral("../index.htm"));
    case 57:
        return remove(QStringLiteral("<AHREF=>"));
    case 58:
        return remove(QStringLiteral("戻る"));
    case 59:
        return remove(QStringLiteral("トップページへ"));
    case T4Link:
        return remove("<AHREF=" + Q + "../typ.htm" + Q + ">");
    case ClassicN:
        return {QStringLiteral("北緯"), QStringLiteral("N,")};
    case ClassicOwn + 1:
        return remove("<A HREF=" + Q + "../index.htm" + Q + ">");
    case ClassicOwn + 2:
        return remove(QStringLiteral("トップページへ"));
    case ClassicOwn + 3:
        return remove(QStringLiteral("</A>"));
    case ClassicOwn + 4:
        return remove(QStringLiteral("戻る"));
    case ClassicOwn + 5:
        return remove("<A HREF=" + Q + "../typ.htm" + Q + ">");
    case ClassicOwn + 6:
        return remove(QStringLiteral("提供"));
    case ClassicOwn + 7:
        return remove(QStringLiteral("国際気象海洋（株）"));
    case ClassicOwn + 8:
        return remove(QStringLiteral("台風予想進路図（気象庁発表）"));
    case ClassicOwn + 9:
        return remove("<A HREF=" + Q + "../company/company.htm" + Q + ">");
    }
    Q_UNREACHABLE();
}

void appendRange(std::vector<int>& ids, int first, int last) {
    for (int i = first; i <= last; ++i)
        ids.push_back(i);
}

std::vector<int> stepIds(TickerList list) {
    std::vector<int> ids;
    switch (list) {
    case TickerList::Canonical:
        appendRange(ids, 1, 59);
        break;
    case TickerList::T4:
        appendRange(ids, 1, 17);
        ids.push_back(T4Link);
        appendRange(ids, 18, 59);
        break;
    case TickerList::T5:
        appendRange(ids, 1, 9);
        ids.push_back(17);
        ids.push_back(T4Link);
        ids.insert(ids.end(), {18, 19, 20, 21, 23, 24, 22});
        appendRange(ids, 25, 59);
        break;
    case TickerList::C1:
        appendRange(ids, ClassicOwn + 1, ClassicOwn + 9);
        appendRange(ids, 10, 17);
        ids.insert(ids.end(), {1, 18, 19, 21, 22});
        appendRange(ids, 25, 42);
        ids.insert(ids.end(), {ClassicN, 44, 45});
        appendRange(ids, 47, 59);
        break;
    case TickerList::C2:
        ids.push_back(1);
        appendRange(ids, 10, 19);
        ids.insert(ids.end(), {21, 22});
        appendRange(ids, 25, 42);
        ids.insert(ids.end(), {ClassicN, 44, 45});
        appendRange(ids, 47, 59);
        break;
    }
    return ids;
}

} // namespace

common::ReplaceChain tickerChain(TickerList list, const QString& n) {
    common::ReplaceChain chain;
    for (int id : stepIds(list))
        chain.push_back(step(id, n));
    return chain;
}

QString StripTyphoonPageTicker(const QString& page, const QString& n, TickerList list) {
    const common::ReplaceChain chain = tickerChain(list, n);
    return common::applyChain(page, chain);
}

QString cleanClassicNumber(const QString& stored) {
    static const std::array<QString, 9> words = {
        QStringLiteral("台風 "), QStringLiteral("台風"), QStringLiteral("号"),
        QStringLiteral(" "),     QStringLiteral(" 号"),  QStringLiteral(" 発生"),
        QStringLiteral(" 消滅"), QStringLiteral("台風"), QStringLiteral("号")};
    QString n = stored;
    for (const QString& word : words)
        n.remove(word, Qt::CaseSensitive);
    return n;
}

} // namespace BBS
