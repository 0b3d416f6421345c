#include "typhoon_page.h"

#include <QDir>
#include <QSaveFile>

#include "common/sites.h"
#include "platform/codepage.h"
#include "platform/filenames.h"
#include "platform/folders.h"

namespace Ombrix {
namespace {

const QString kQuote = QStringLiteral("\"");

struct Step {
    QString from;
    QString to;
    bool clipboard;
};

std::vector<Step> steps(const QString& n) {
    const QString q = kQuote;
    return {
        {QStringLiteral("<HEAD>"), {}, true},
        {QStringLiteral("<TABLE BORDER=1>"), {}, false},
        {QStringLiteral("<TR>"), {}, false},
        {QStringLiteral("<TD>"), {}, false},
        {QStringLiteral("</TD></TR></TABLE>"), {}, false},
        {"<A HREF=" + q + "../index.htm" + q + ">", {}, false},
        {QStringLiteral("トップページへ"), {}, false},
        {QStringLiteral("</A>"), {}, false},
        {QStringLiteral("戻る"), {}, false},
        {"<A HREF=" + q + "../typ.htm" + q + ">", {}, false},
        {QStringLiteral("提供"), {}, false},
        {QStringLiteral("国際気象海洋（株）"), {}, false},
        {QStringLiteral("台風予想進路図（気象庁発表）"), {}, false},
        {"<A HREF=" + q + "../company/company.htm" + q + ">", {}, false},
        {QStringLiteral("<TITLE>"), {}, true},
        {QStringLiteral("</HEAD>"), {}, true},
        {QStringLiteral("</TITLE>"), {}, true},
        {QStringLiteral("<BODY>"), {}, true},
        {QStringLiteral("</BODY>"), {}, true},
        {QStringLiteral("<H2>"), {}, true},
        {QStringLiteral("</H2>"), {}, true},
        {"<A HREF=" + q + "../typ.htm" + q + QStringLiteral(">戻る</A><HR>"), {}, true},
        {QStringLiteral("<H3>"), {}, true},
        {QStringLiteral("</H3>"), {}, true},
        {QStringLiteral("<BR>予報"), QStringLiteral("\r\n予報"), true},
        {QStringLiteral("<BR>"), {}, true},
        {"<FONT COLOR=" + q + "#DD0000" + q + ">", {}, false},
        {"<FONT COLOR=" + q + "#0000DD" + q + ">", {}, true},
        {QStringLiteral("</FONT>"), {}, true},
        {"<FONT COLOR=" + q + "#DD0000" + q + ">  ", {}, true},
        {QStringLiteral("<HR>"), {}, true},
        {"<A HREF=" + q + "../index.htm" + q + QStringLiteral(">トップページへ戻る</A>"), {}, true},
        {"<IMG SRC=" + q + "typ_" + n + ".gif" + q + ">", {}, true},
    };
}

} // namespace

common::ReplaceChain typhoonPageChain(const QString& n, StripVariant variant) {
    common::ReplaceChain chain;
    for (Step& step : steps(n))
        if (variant == StripVariant::Window || step.clipboard)
            chain.push_back({std::move(step.from), std::move(step.to)});
    return chain;
}

QString StripTyphoonPageText(const QString& page, const QString& n) {
    return common::applyChain(page, typhoonPageChain(n, StripVariant::Window));
}

QString StripTyphoonPageTextClipboard(const QString& page, const QString& n) {
    return common::applyChain(page, typhoonPageChain(n, StripVariant::Clipboard));
}

QString CleanTyphoonNumber(const QString& number) {
    QString n = number;
    for (const char16_t* piece : {u"台風 ", u" 号", u" 発生", u" 消滅", u"台風", u"号"})
        n.remove(QString::fromUtf16(piece), Qt::CaseSensitive);
    return n;
}

QString typhoonCourseImageUrl() {
    return common::sites::url(common::sites::Role::WeatherImage, QStringLiteral("cww/image/typh_a.jpg"));
}

QString savedTextName(const QDateTime& when) {
    return QStringLiteral("Ombrix(") + when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(").txt");
}

QByteArray savedTextBytes(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return platform::codepage::toCp932Lossy(lines) + "\r\n";
}

QString saveTyphoonText(const QString& text, const QDateTime& when) {
    // An existing folder is used whatever the case of its name.
    const QString folder = platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\Save")));
    QDir().mkdir(folder);
    const QString path = platform::files::resolve(platform::appendName(folder, savedTextName(when)));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(savedTextBytes(text));
    return file.commit() ? path : QString();
}

} // namespace Ombrix
