#include "program_version.h"

#include "platform/versioninfo.h"

#include <QCoreApplication>

namespace Ombrix {

QString ProgramVersion() {
    // The record is made from the same project version that is compiled in here; the latter
    // only serves a program that carries no record.
    const std::optional<platform::VersionRecord> record =
        platform::readVersionRecord(QCoreApplication::applicationFilePath());
    if (!record)
        return QStringLiteral(OMBRIX_PROGRAM_VERSION);
    return QStringLiteral("%1.%2.%3").arg(record->major).arg(record->minor).arg(record->build);
}

} // namespace Ombrix
