/*
 * Window-free helpers for the Annalor mirror: the signature test for downloaded maps, the remote
 * and local paths for map i, and the text of the index page that ties them together.
 */
#include "mirror.h"

#include "core/sites.h"
#include "core/folders.h"

namespace Annalor {

bool isCourseMap(const QByteArray& body) {
    return body.startsWith("GIF87a") || body.startsWith("GIF89a") || body.startsWith("\xFF\xD8\xFF") ||
           body.startsWith("\x89PNG\r\n\x1A\n");
}

QString courseMapUrl(int i) {
    return common::sites::url(common::sites::Role::TyphoonInfo, QStringLiteral("typ/typ_%1.gif").arg(i));
}

QString mirrorFolder() {
    return platform::inProgramFolder(QStringLiteral("\\typ"));
}

// The file name matches the typ_N.gif image source the index page uses.
QString mirrorMapPath(int i) {
    return platform::inProgramFolder(QStringLiteral("\\typ\\typ_%1.gif").arg(i));
}

QString indexPagePath() {
    return platform::inProgramFolder(QStringLiteral("\\typ\\typ.html"));
}

// For k = 2 the title counts 2, with two entries, each a link to typhoonPageUrl of its number
// above the image typ_N.gif. The relative source works because the index and maps share the typ
// folder. The first line is empty, and k = 0 leaves only the head and closing lines.
QStringList indexPageLines(int k) {
    const QString colour = QStringLiteral("Blue");
    const QChar quote = u'"';
    QStringList lines{QString(),
                      QStringLiteral("<HTML><HEAD><Title>総カウント台風%1個発生</Title></Head><BODY>").arg(k)};
    for (int j = 1; j <= k; ++j) {
        const QString number = QString::number(j);
        lines << QStringLiteral("<Font Color=") + colour + QStringLiteral(" Size=4><a href=") + quote +
                     common::sites::typhoonPageUrl(number) + quote + QStringLiteral(">台風") + number +
                     QStringLiteral("号の進路図</a></Font><br><img src=typ_") + number + QStringLiteral(".gif><br>");
    }
    lines << QStringLiteral("</body></html>");
    return lines;
}

} // namespace Annalor
