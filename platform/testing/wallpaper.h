#pragma once
// Stand-ins for the desktop's wallpaper: one that records what it was handed, and a command
// runner that records the desktop tools' argument lists and answers as told.

#include "platform/wallpaper.h"

#include <QList>
#include <QSet>
#include <functional>

namespace platform {

class RecordingWallpaper : public wallpaper::Wallpaper {
public:
    struct Call {
        QString bitmap;
        std::optional<wallpaper::Style> style;
        QByteArray bytes; // the file's bytes when it was handed over
    };
    bool set(const QString& bitmap, std::optional<wallpaper::Style> style) override;
    QList<Call> calls;
    bool result = true;
};

class RecordingCommandRunner : public wallpaper::CommandRunner {
public:
    struct Command {
        QString program;
        QStringList arguments;
    };
    bool available(const QString& program) override { return installed.contains(program); }
    wallpaper::CommandResult run(const QString& program, const QStringList& arguments) override;
    QList<Command> commands;
    QSet<QString> installed;
    // The answer to a command; by default it succeeds with no output.
    std::function<wallpaper::CommandResult(const Command&)> answer;
};

} // namespace platform
