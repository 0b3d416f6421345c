/*
 * Holds the five replacement lists the boards run over a fetched typhoon page and hands them out
 * by TickerList value. tickerChain maps each value to one constant table, and
 * StripTyphoonPageTicker passes that table with the number text to common::applyChain, so the list
 * and its order decide the ticker line. The new-style lists (Canonical, T4, T5) and the classic
 * ones (C1, C2) differ in which steps they carry and where they stand. For example, the new-style
 * lists turn "北緯" into " N," with a leading blank, while C1 and C2 write "N,". cleanClassicNumber
 * stands apart from the lists: it reduces the classic board's stored number text to the bare
 * number.
 */
#include "ticker_chain.h"

#include <array>

namespace BBS {

namespace {

// Each list is written out whole, top-down in the order it runs. The note after a step is its
// number in the canonical list, so a variant reads against the canonical one line by line;
// "added" and "own" mark steps the canonical list does not have. Steps that look dead (a find
// string with a double quote after the quotes are gone) stay: each list is defined by its order.

// clang-format off
// The "更新" label of the new-style window.
constexpr common::ChainStep kCanonical[] = {
    {u"\r\n", u""}, // 1
    {u"\u3000", u""}, // 2
    {u"<AHREF=", u""}, // 3
    {u"\"", u""}, // 4
    {u"../typ.htm", u""}, // 5
    {u"../company/company.htm", u""}, // 6
    {u"<FONTCOLOR=#0000DD>", u""}, // 7
    {u"<IMGSRC=typ_{n}.gif>", u""}, // 8
    {u"<AHREF=../index.htm>", u""}, // 9
    {u"<AHREF=", u""}, // 10
    {u"\"", u""}, // 11
    {u"../typ.htm", u""}, // 12
    {u"../company/company.htm", u""}, // 13
    {u"<FONTCOLOR=#0000DD>", u""}, // 14
    {u"<IMGSRC=typ_{n}.gif>", u""}, // 15
    {u"<AHREF=../index.htm>", u""}, // 16
    {u"<AHREF=>", u""}, // 17
    {u"<A HREF=\"../company/company.htm\">", u""}, // 18
    {u"</A>", u""}, // 19
    {u"<IMGSRC=\"typ_{n}.gif\"><HR><AHREF=\"../index.htm\">", u""}, // 20
    {u"台風予想進路図（気象庁発表）", u""}, // 21
    {u"国際気象海洋（株）提供", u""}, // 22
    {u"\u3000第", u""}, // 23
    {u"第", u""}, // 24
    {u"<HEAD>", u""}, // 25
    {u"<TITLE>", u""}, // 26
    {u"</HEAD>", u""}, // 27
    {u"</TITLE>", u""}, // 28
    {u"<BODY>", u""}, // 29
    {u"</BODY>", u""}, // 30
    {u"<H2>", u""}, // 31
    {u"</H2>", u""}, // 32
    {u"<A HREF=\"../typ.htm\">戻る</A><HR>", u""}, // 33
    {u"<H3>", u""}, // 34
    {u"</H3>", u""}, // 35
    {u"<BR>", u""}, // 36
    {u"<FONT COLOR=\"#0000DD\">", u""}, // 37
    {u"</FONT>", u""}, // 38
    {u"<IMG SRC=\"typ_5.gif\">", u""}, // 39
    {u"<FONT COLOR=\"#DD0000\">", u""}, // 40
    {u"<A HREF=\"../index.htm\">トップページへ戻る</A>", u""}, // 41
    {u" ", u""}, // 42
    {u"北緯", u" N,"}, // 43
    {u"東経", u"E,"}, // 44
    {u"  ", u""}, // 45
    {u"<HR>", u""}, // 46
    {u">", u""}, // 47
    {u"<", u""}, // 48
    {u"AHREF=", u""}, // 49
    {u"\"", u""}, // 50
    {u"../typ.htm", u""}, // 51
    {u"../company/company.htm", u""}, // 52
    {u"FONTCOLOR=#0000DD", u""}, // 53
    {u"IMGSRC=typ_{n}.gif", u""}, // 54
    {u"AHREF=../index.htm", u""}, // 55
    {u"../index.htm", u""}, // 56
    {u"<AHREF=>", u""}, // 57
    {u"戻る", u""}, // 58
    {u"トップページへ", u""}, // 59
};

// The hourly refresh: the canonical list with the quoted "../typ.htm" link added after 17.
constexpr common::ChainStep kT4[] = {
    {u"\r\n", u""}, // 1
    {u"\u3000", u""}, // 2
    {u"<AHREF=", u""}, // 3
    {u"\"", u""}, // 4
    {u"../typ.htm", u""}, // 5
    {u"../company/company.htm", u""}, // 6
    {u"<FONTCOLOR=#0000DD>", u""}, // 7
    {u"<IMGSRC=typ_{n}.gif>", u""}, // 8
    {u"<AHREF=../index.htm>", u""}, // 9
    {u"<AHREF=", u""}, // 10
    {u"\"", u""}, // 11
    {u"../typ.htm", u""}, // 12
    {u"../company/company.htm", u""}, // 13
    {u"<FONTCOLOR=#0000DD>", u""}, // 14
    {u"<IMGSRC=typ_{n}.gif>", u""}, // 15
    {u"<AHREF=../index.htm>", u""}, // 16
    {u"<AHREF=>", u""}, // 17
    {u"<AHREF=\"../typ.htm\">", u""}, // added
    {u"<A HREF=\"../company/company.htm\">", u""}, // 18
    {u"</A>", u""}, // 19
    {u"<IMGSRC=\"typ_{n}.gif\"><HR><AHREF=\"../index.htm\">", u""}, // 20
    {u"台風予想進路図（気象庁発表）", u""}, // 21
    {u"国際気象海洋（株）提供", u""}, // 22
    {u"\u3000第", u""}, // 23
    {u"第", u""}, // 24
    {u"<HEAD>", u""}, // 25
    {u"<TITLE>", u""}, // 26
    {u"</HEAD>", u""}, // 27
    {u"</TITLE>", u""}, // 28
    {u"<BODY>", u""}, // 29
    {u"</BODY>", u""}, // 30
    {u"<H2>", u""}, // 31
    {u"</H2>", u""}, // 32
    {u"<A HREF=\"../typ.htm\">戻る</A><HR>", u""}, // 33
    {u"<H3>", u""}, // 34
    {u"</H3>", u""}, // 35
    {u"<BR>", u""}, // 36
    {u"<FONT COLOR=\"#0000DD\">", u""}, // 37
    {u"</FONT>", u""}, // 38
    {u"<IMG SRC=\"typ_5.gif\">", u""}, // 39
    {u"<FONT COLOR=\"#DD0000\">", u""}, // 40
    {u"<A HREF=\"../index.htm\">トップページへ戻る</A>", u""}, // 41
    {u" ", u""}, // 42
    {u"北緯", u" N,"}, // 43
    {u"東経", u"E,"}, // 44
    {u"  ", u""}, // 45
    {u"<HR>", u""}, // 46
    {u">", u""}, // 47
    {u"<", u""}, // 48
    {u"AHREF=", u""}, // 49
    {u"\"", u""}, // 50
    {u"../typ.htm", u""}, // 51
    {u"../company/company.htm", u""}, // 52
    {u"FONTCOLOR=#0000DD", u""}, // 53
    {u"IMGSRC=typ_{n}.gif", u""}, // 54
    {u"AHREF=../index.htm", u""}, // 55
    {u"../index.htm", u""}, // 56
    {u"<AHREF=>", u""}, // 57
    {u"戻る", u""}, // 58
    {u"トップページへ", u""}, // 59
};

// The first fetch after opening: 10 to 16 left out, the T4 link added, 22 after 24.
constexpr common::ChainStep kT5[] = {
    {u"\r\n", u""}, // 1
    {u"\u3000", u""}, // 2
    {u"<AHREF=", u""}, // 3
    {u"\"", u""}, // 4
    {u"../typ.htm", u""}, // 5
    {u"../company/company.htm", u""}, // 6
    {u"<FONTCOLOR=#0000DD>", u""}, // 7
    {u"<IMGSRC=typ_{n}.gif>", u""}, // 8
    {u"<AHREF=../index.htm>", u""}, // 9
    {u"<AHREF=>", u""}, // 17
    {u"<AHREF=\"../typ.htm\">", u""}, // added
    {u"<A HREF=\"../company/company.htm\">", u""}, // 18
    {u"</A>", u""}, // 19
    {u"<IMGSRC=\"typ_{n}.gif\"><HR><AHREF=\"../index.htm\">", u""}, // 20
    {u"台風予想進路図（気象庁発表）", u""}, // 21
    {u"\u3000第", u""}, // 23
    {u"第", u""}, // 24
    {u"国際気象海洋（株）提供", u""}, // 22
    {u"<HEAD>", u""}, // 25
    {u"<TITLE>", u""}, // 26
    {u"</HEAD>", u""}, // 27
    {u"</TITLE>", u""}, // 28
    {u"<BODY>", u""}, // 29
    {u"</BODY>", u""}, // 30
    {u"<H2>", u""}, // 31
    {u"</H2>", u""}, // 32
    {u"<A HREF=\"../typ.htm\">戻る</A><HR>", u""}, // 33
    {u"<H3>", u""}, // 34
    {u"</H3>", u""}, // 35
    {u"<BR>", u""}, // 36
    {u"<FONT COLOR=\"#0000DD\">", u""}, // 37
    {u"</FONT>", u""}, // 38
    {u"<IMG SRC=\"typ_5.gif\">", u""}, // 39
    {u"<FONT COLOR=\"#DD0000\">", u""}, // 40
    {u"<A HREF=\"../index.htm\">トップページへ戻る</A>", u""}, // 41
    {u" ", u""}, // 42
    {u"北緯", u" N,"}, // 43
    {u"東経", u"E,"}, // 44
    {u"  ", u""}, // 45
    {u"<HR>", u""}, // 46
    {u">", u""}, // 47
    {u"<", u""}, // 48
    {u"AHREF=", u""}, // 49
    {u"\"", u""}, // 50
    {u"../typ.htm", u""}, // 51
    {u"../company/company.htm", u""}, // 52
    {u"FONTCOLOR=#0000DD", u""}, // 53
    {u"IMGSRC=typ_{n}.gif", u""}, // 54
    {u"AHREF=../index.htm", u""}, // 55
    {u"../index.htm", u""}, // 56
    {u"<AHREF=>", u""}, // 57
    {u"戻る", u""}, // 58
    {u"トップページへ", u""}, // 59
};

// The classic board at opening: nine steps of its own, then the classic run; the wide blank,
// the "第" and the "<HR>" residue stay, and the latitude mark has no leading blank.
constexpr common::ChainStep kC1[] = {
    {u"<A HREF=\"../index.htm\">", u""}, // own 1
    {u"トップページへ", u""}, // own 2
    {u"</A>", u""}, // own 3
    {u"戻る", u""}, // own 4
    {u"<A HREF=\"../typ.htm\">", u""}, // own 5
    {u"提供", u""}, // own 6
    {u"国際気象海洋（株）", u""}, // own 7
    {u"台風予想進路図（気象庁発表）", u""}, // own 8
    {u"<A HREF=\"../company/company.htm\">", u""}, // own 9
    {u"<AHREF=", u""}, // 10
    {u"\"", u""}, // 11
    {u"../typ.htm", u""}, // 12
    {u"../company/company.htm", u""}, // 13
    {u"<FONTCOLOR=#0000DD>", u""}, // 14
    {u"<IMGSRC=typ_{n}.gif>", u""}, // 15
    {u"<AHREF=../index.htm>", u""}, // 16
    {u"<AHREF=>", u""}, // 17
    {u"\r\n", u""}, // 1
    {u"<A HREF=\"../company/company.htm\">", u""}, // 18
    {u"</A>", u""}, // 19
    {u"台風予想進路図（気象庁発表）", u""}, // 21
    {u"国際気象海洋（株）提供", u""}, // 22
    {u"<HEAD>", u""}, // 25
    {u"<TITLE>", u""}, // 26
    {u"</HEAD>", u""}, // 27
    {u"</TITLE>", u""}, // 28
    {u"<BODY>", u""}, // 29
    {u"</BODY>", u""}, // 30
    {u"<H2>", u""}, // 31
    {u"</H2>", u""}, // 32
    {u"<A HREF=\"../typ.htm\">戻る</A><HR>", u""}, // 33
    {u"<H3>", u""}, // 34
    {u"</H3>", u""}, // 35
    {u"<BR>", u""}, // 36
    {u"<FONT COLOR=\"#0000DD\">", u""}, // 37
    {u"</FONT>", u""}, // 38
    {u"<IMG SRC=\"typ_5.gif\">", u""}, // 39
    {u"<FONT COLOR=\"#DD0000\">", u""}, // 40
    {u"<A HREF=\"../index.htm\">トップページへ戻る</A>", u""}, // 41
    {u" ", u""}, // 42
    {u"北緯", u"N,"}, // 43, "N,"
    {u"東経", u"E,"}, // 44
    {u"  ", u""}, // 45
    {u">", u""}, // 47
    {u"<", u""}, // 48
    {u"AHREF=", u""}, // 49
    {u"\"", u""}, // 50
    {u"../typ.htm", u""}, // 51
    {u"../company/company.htm", u""}, // 52
    {u"FONTCOLOR=#0000DD", u""}, // 53
    {u"IMGSRC=typ_{n}.gif", u""}, // 54
    {u"AHREF=../index.htm", u""}, // 55
    {u"../index.htm", u""}, // 56
    {u"<AHREF=>", u""}, // 57
    {u"戻る", u""}, // 58
    {u"トップページへ", u""}, // 59
};

// The classic board's "更新".
constexpr common::ChainStep kC2[] = {
    {u"\r\n", u""}, // 1
    {u"<AHREF=", u""}, // 10
    {u"\"", u""}, // 11
    {u"../typ.htm", u""}, // 12
    {u"../company/company.htm", u""}, // 13
    {u"<FONTCOLOR=#0000DD>", u""}, // 14
    {u"<IMGSRC=typ_{n}.gif>", u""}, // 15
    {u"<AHREF=../index.htm>", u""}, // 16
    {u"<AHREF=>", u""}, // 17
    {u"<A HREF=\"../company/company.htm\">", u""}, // 18
    {u"</A>", u""}, // 19
    {u"台風予想進路図（気象庁発表）", u""}, // 21
    {u"国際気象海洋（株）提供", u""}, // 22
    {u"<HEAD>", u""}, // 25
    {u"<TITLE>", u""}, // 26
    {u"</HEAD>", u""}, // 27
    {u"</TITLE>", u""}, // 28
    {u"<BODY>", u""}, // 29
    {u"</BODY>", u""}, // 30
    {u"<H2>", u""}, // 31
    {u"</H2>", u""}, // 32
    {u"<A HREF=\"../typ.htm\">戻る</A><HR>", u""}, // 33
    {u"<H3>", u""}, // 34
    {u"</H3>", u""}, // 35
    {u"<BR>", u""}, // 36
    {u"<FONT COLOR=\"#0000DD\">", u""}, // 37
    {u"</FONT>", u""}, // 38
    {u"<IMG SRC=\"typ_5.gif\">", u""}, // 39
    {u"<FONT COLOR=\"#DD0000\">", u""}, // 40
    {u"<A HREF=\"../index.htm\">トップページへ戻る</A>", u""}, // 41
    {u" ", u""}, // 42
    {u"北緯", u"N,"}, // 43, "N,"
    {u"東経", u"E,"}, // 44
    {u"  ", u""}, // 45
    {u">", u""}, // 47
    {u"<", u""}, // 48
    {u"AHREF=", u""}, // 49
    {u"\"", u""}, // 50
    {u"../typ.htm", u""}, // 51
    {u"../company/company.htm", u""}, // 52
    {u"FONTCOLOR=#0000DD", u""}, // 53
    {u"IMGSRC=typ_{n}.gif", u""}, // 54
    {u"AHREF=../index.htm", u""}, // 55
    {u"../index.htm", u""}, // 56
    {u"<AHREF=>", u""}, // 57
    {u"戻る", u""}, // 58
    {u"トップページへ", u""}, // 59
};

// clang-format on

} // namespace

// Each TickerList value has its own case returning a span over a namespace-scope constexpr array.
// The span stays valid for the whole run, so a caller may keep it. Its length comes from the array
// itself, so adding or removing a step in a table needs no count kept anywhere else.
std::span<const common::ChainStep> tickerChain(TickerList list) {
    // The switch has no default, so a compiler that checks enum switches can point out a new
    // enumerator that has no case here.
    switch (list) {
    case TickerList::Canonical:
        return kCanonical;
    case TickerList::T4:
        return kT4;
    case TickerList::T5:
        return kT5;
    case TickerList::C1:
        return kC1;
    case TickerList::C2:
        return kC2;
    }
    // Every enumerator returns above, so control reaches this point only with a value outside
    // TickerList, such as one made by a cast, or with a new enumerator that was given no case. No
    // list is returned for that value.
    Q_UNREACHABLE();
}

// The page is taken by const reference and left as it is; the cleaned line is returned. Worked
// example with TickerList::C2 and the fragment "<BR>北緯 20.5": step 36 removes "<BR>", step 42
// removes the blank to give "北緯20.5", and step 43 gives "N,20.5". The Canonical list gives "
// N,20.5" instead, because its step 43 writes a leading blank and none of its later steps removes
// a single blank.
QString StripTyphoonPageTicker(const QString& page, const QString& n, TickerList list) {
    return common::applyChain(page, tickerChain(list), n);
}

// Removes the nine words from a copy of the stored text in array order, each removal working on
// what the earlier ones left. Worked example with "台風 23 号": "台風 " goes first and leaves "23 号",
// the bare "台風" finds nothing, "号" leaves "23 ", the blank leaves "23", and the remaining words
// find nothing, so "23" is returned.
QString cleanClassicNumber(const QString& stored) {
    // Static, so the nine strings are built once on the first call and shared by every later call.
    // The position of an entry is the order of its removal, so reordering the array can change the
    // result for the same stored text.
    static const std::array<QString, 9> words = {
        QStringLiteral("台風 "), QStringLiteral("台風"), QStringLiteral("号"),
        QStringLiteral(" "),     QStringLiteral(" 号"),  QStringLiteral(" 発生"),
        QStringLiteral(" 消滅"), QStringLiteral("台風"), QStringLiteral("号")};
    // The work is done on a copy because `stored` is a const reference and QString::remove changes
    // the string it is called on.
    QString n = stored;
    // QString::remove drops every occurrence of the word, not only the first, so a word that
    // appears twice in the stored text is gone after its single pass.
    for (const QString& word : words)
        n.remove(word, Qt::CaseSensitive);
    // Empty stored text gives an empty result, and text that holds none of the words comes back
    // unchanged.
    return n;
}

} // namespace BBS
