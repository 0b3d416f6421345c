#include "shortcut.h"

#include "core/textfile.h"
#include "core/filenames.h"

#include <QFileInfo>

namespace Setup {

QString shortcutFile(const QString& lnkPath) {
    if (lnkPath.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive))
        return lnkPath.chopped(4) + QStringLiteral(".desktop");
    return lnkPath + QStringLiteral(".desktop");
}

namespace {

// Text as a desktop entry's string value holds it: backslash and newline escaped.
QString stringValue(const QString& text) {
    QString value;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else
            value += c;
    }
    return value;
}

} // namespace

QString execArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The string value's escapes bring in no "%" of their own.
    return stringValue(quoted).replace(QLatin1Char('%'), QStringLiteral("%%"));
}

QByteArray desktopEntry(const QString& name, const QString& targetPath) {
    QString text =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(name, execArgument(targetPath));
    // A shortcut shows its program's icon: the suite's, installed beside the program. Icon=
    // takes no quoting, only the escapes of a string value.
    text += QStringLiteral("Icon=%1\n")
                .arg(stringValue(QFileInfo(targetPath).absolutePath() + QStringLiteral("/Ombrix.png")));
    return text.toUtf8();
}

bool saveShortcut(const QString& lnkPath, const QString& targetPath) {
    const QString file = platform::files::resolve(shortcutFile(lnkPath));
    return common::textfile::writeBytes(file,
                                        desktopEntry(QFileInfo(shortcutFile(lnkPath)).completeBaseName(), targetPath));
}

} // namespace Setup
