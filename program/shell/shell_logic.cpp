#include "shell_logic.h"

#include "core/codepage.h"
#include "core/filenames.h"
#include "core/folders.h"

#include <QFile>

namespace Ombrix {

QString GreetingSound(int hour) {
    if (hour >= 4 && hour <= 11)
        return QStringLiteral("\\Morning.mp3");
    if (hour >= 12 && hour <= 16)
        return QStringLiteral("\\Afternoon.mp3");
    if (hour >= 17 && hour <= 20)
        return QStringLiteral("\\Evening.mp3");
    return QStringLiteral("\\Night.mp3");
}

QString GreetingSoundAt(const QDateTime& now) {
    const QString text = now.toString(QStringLiteral("hh:mm:ss"));
    return GreetingSound(text.section(QLatin1Char(':'), 0, 0).toInt());
}

QString TrayTip(const QString& typhoonNumber) {
    constexpr int kTipBytes = 63;
    const QString tip = QStringLiteral("Vortessa 2003 台風") + typhoonNumber + QStringLiteral("号");
    // No character takes more than two bytes in CP932: a short tip needs no measuring, and the
    // start, which builds the tip before its tray icon, need not load the converter.
    if (tip.size() * 2 <= kTipBytes)
        return tip;
    QString cut;
    int bytes = 0;
    for (QChar c : tip) {
        const int width = platform::codepage::toCp932Lossy(QString(c)).size();
        if (bytes + width > kTipBytes)
            break;
        bytes += width;
        cut += c;
    }
    return cut;
}

QStringList SplashProbeFiles() {
    return {QStringLiteral("Presaro.dll"), QStringLiteral("Ticklume.dll"), QStringLiteral("Annalor.dll"),
            QStringLiteral("stream.dll"),  QStringLiteral("setup.exe"),    QStringLiteral("update.exe"),
            QStringLiteral("typhoon.ini")};
}

bool RemoveUpdatePackage(const QString& folder) {
    if (!platform::files::presentExact(folder, kUpdatePackage))
        return false;
    // The exact name, not a case-blind match: a differently spelled file is not the package.
    return QFile::remove(platform::appendName(folder, kUpdatePackage));
}

} // namespace Ombrix
