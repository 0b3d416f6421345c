// Writes `count` keys "<prefix><i>" into one section of an INI file, after waiting until
// `parties` writers have checked in at the barrier folder, so that the writers really run
// at the same moment. Exit status 0 when every write succeeded.
//   ini_writer <file> <section> <prefix> <count> <barrier folder> <parties>

#include "core/inifile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: ini_writer file section prefix count barrier parties\n");
        return 2;
    }
    const QString file = QFile::decodeName(argv[1]);
    const QByteArray section = argv[2];
    const QByteArray prefix = argv[3];
    const int count = QByteArray(argv[4]).toInt();
    const QDir barrier(QFile::decodeName(argv[5]));
    const int parties = QByteArray(argv[6]).toInt();

    QFile mark(barrier.filePath(QString::fromLatin1(prefix)));
    if (!mark.open(QIODevice::WriteOnly))
        return 3;
    mark.close();
    // Bounded, so that a missing partner ends the test instead of hanging it.
    for (int i = 0; i < 20000 && static_cast<int>(barrier.entryList(QDir::Files).size()) < parties; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (!platform::ini::writePrivateProfileString(section, prefix + n, "value " + n, file))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
