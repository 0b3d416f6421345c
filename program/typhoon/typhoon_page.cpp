/*
 * Turns one typhoon's page into plain text by running a fixed list of replacement steps through
 * common::applyChain, with a longer list for the window and a shorter one for the clipboard. It
 * also reduces the typhoon number to its digits and builds the course image address. It saves the
 * window's text under the program folder's "\Save" as a timestamped CP932 file. The step tables
 * are fixed at compile time, and the functions share no state.
 */
#include "typhoon_page.h"

#include <QDir>

#include "core/sites.h"
#include "core/textfile.h"
#include "core/codepage.h"
#include "core/filenames.h"
#include "core/folders.h"

namespace Ombrix {
namespace {

// The window's list: every step of the page's strip, in order.
constexpr common::ChainStep kWindowSteps[] = {
    {u"<HEAD>", u""},
    {u"<TABLE BORDER=1>", u""},
    {u"<TR>", u""},
    {u"<TD>", u""},
    {u"</TD></TR></TABLE>", u""},
    {u"<A HREF=\"../index.htm\">", u""},
    {u"トップページへ", u""},
    {u"</A>", u""},
    {u"戻る", u""},
    {u"<A HREF=\"../typ.htm\">", u""},
    {u"提供", u""},
    {u"国際気象海洋（株）", u""},
    {u"台風予想進路図（気象庁発表）", u""},
    {u"<A HREF=\"../company/company.htm\">", u""},
    {u"<TITLE>", u""},
    {u"</HEAD>", u""},
    {u"</TITLE>", u""},
    {u"<BODY>", u""},
    {u"</BODY>", u""},
    {u"<H2>", u""},
    {u"</H2>", u""},
    {u"<A HREF=\"../typ.htm\">戻る</A><HR>", u""},
    {u"<H3>", u""},
    {u"</H3>", u""},
    {u"<BR>予報", u"\r\n予報"},
    {u"<BR>", u""},
    {u"<FONT COLOR=\"#DD0000\">", u""},
    {u"<FONT COLOR=\"#0000DD\">", u""},
    {u"</FONT>", u""},
    {u"<FONT COLOR=\"#DD0000\">  ", u""},
    {u"<HR>", u""},
    {u"<A HREF=\"../index.htm\">トップページへ戻る</A>", u""},
    {u"<IMG SRC=\"typ_{n}.gif\">", u""},
};

// The clipboard's list: the window's steps without the table, link, credit and red-text ones,
// so credits and table tags stay in what the wallpaper updater copies.
constexpr common::ChainStep kClipboardSteps[] = {
    {u"<HEAD>", u""},
    {u"<TITLE>", u""},
    {u"</HEAD>", u""},
    {u"</TITLE>", u""},
    {u"<BODY>", u""},
    {u"</BODY>", u""},
    {u"<H2>", u""},
    {u"</H2>", u""},
    {u"<A HREF=\"../typ.htm\">戻る</A><HR>", u""},
    {u"<H3>", u""},
    {u"</H3>", u""},
    {u"<BR>予報", u"\r\n予報"},
    {u"<BR>", u""},
    {u"<FONT COLOR=\"#0000DD\">", u""},
    {u"</FONT>", u""},
    {u"<FONT COLOR=\"#DD0000\">  ", u""},
    {u"<HR>", u""},
    {u"<A HREF=\"../index.htm\">トップページへ戻る</A>", u""},
    {u"<IMG SRC=\"typ_{n}.gif\">", u""},
};

} // namespace

std::span<const common::ChainStep> typhoonPageSteps() {
    return kWindowSteps;
}

std::span<const common::ChainStep> typhoonPageClipboardSteps() {
    return kClipboardSteps;
}

// In the window's list "<BR>予報" comes before the plain "<BR>" step, so each forecast keeps a line
// break ahead of it while every other "<BR>" is removed. n fills "{n}" in the image tag step.
QString StripTyphoonPageText(const QString& page, const QString& n) {
    return common::applyChain(page, kWindowSteps, n);
}

// Same chain mechanism with the shorter list, so table tags, credits and the red font tag survive
// into the clipboard text.
QString StripTyphoonPageTextClipboard(const QString& page, const QString& n) {
    return common::applyChain(page, kClipboardSteps, n);
}

QString CleanTyphoonNumber(const QString& number) {
    QString n = number;
    // The spaced pieces are removed before the bare ones, so both spellings reduce to the digits:
    // "台風12号" loses only "台風" and "号" in the last two passes, giving "12". The matching is
    // case-sensitive.
    for (const char16_t* piece : {u"台風 ", u" 号", u" 発生", u" 消滅", u"台風", u"号"})
        n.remove(QString::fromUtf16(piece), Qt::CaseSensitive);
    return n;
}

// The address comes from the WeatherImage role's site, so the host is whatever common::sites gives
// for that role.
QString typhoonCourseImageUrl() {
    return common::sites::url(common::sites::Role::WeatherImage, QStringLiteral("cww/image/typh_a.jpg"));
}

// The name has a resolution of one second, so two saves within the same second share one name.
QString savedTextName(const QDateTime& when) {
    return QStringLiteral("Ombrix(") + when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(").txt");
}

QByteArray savedTextBytes(const QString& text) {
    QString lines = text;
    // Folding CR LF to LF first keeps existing CR LF pairs from doubling: "a\r\nb\nc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc". A lone CR is left as it is.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    // Characters with no CP932 form are lost rather than failing the save.
    return platform::codepage::toCp932Lossy(lines) + "\r\n";
}

QString saveTyphoonText(const QString& text, const QDateTime& when) {
    // An existing folder is used whatever the case of its name.
    const QString folder = platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\Save")));
    // mkdir does nothing when the folder already exists, and its result is not checked; a folder
    // that could not be made shows up as a failed write below.
    QDir().mkdir(folder);
    const QString path = platform::files::resolve(platform::appendName(folder, savedTextName(when)));
    // An empty string tells the caller nothing was written.
    return common::textfile::writeBytes(path, savedTextBytes(text)) ? path : QString();
}

} // namespace Ombrix
