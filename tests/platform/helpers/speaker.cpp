// A process that speaks a bulletin through the real speech control, as Ombrix's filler does,
// and ends as Ombrix ends after its farewell (main returns) on "end" on its standard input, or
// when that input closes.
#include "platform/speech.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::speech().speak(QStringLiteral("台風第５号は、沖縄の南にあります"));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0 || QByteArray(buffer, int(got)).contains("end"))
            app.quit();
    });
    return app.exec();
}
