/*
 * Each call is recorded before the answer the test set is returned.
 */
#include "wallpaper.h"

#include <QFile>

namespace platform {

bool RecordingWallpaper::set(const QString& bitmap, std::optional<wallpaper::Style> style) {
    QFile file(bitmap);
    // Read at call time, so the test sees the file as it was handed over; an unreadable file
    // records empty bytes.
    calls.append({bitmap, style, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
    return result;
}

wallpaper::CommandResult RecordingCommandRunner::run(const QString& program, const QStringList& arguments) {
    const Command command{program, arguments};
    commands.append(command);
    if (answer)
        return answer(command);
    return {true, 0, {}};
}

} // namespace platform
