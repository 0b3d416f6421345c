// Rewrites one file again and again until it is killed, so that a test can kill it in the
// middle of a write. Each generation g writes a value that tells whether it arrived whole
// (see generationValue); after each successful write it prints g on a line of its own.
//   crash_writer ini|ini-first|registry|text <file>
// ini: key [Typhoon] Data of an INI file; ini-first: the same, removing the file before each
// write, so that every write is a first one; registry: value Data of key
// HKEY_CURRENT_USER\Software\Ombrix in the store <file>; text: three lines of a text file.

#include "core/textfile.h"
#include "core/inifile.h"
#include "core/registry.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <unistd.h>

#include "crash_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: crash_writer ini|ini-first|registry|text file\n");
        return 2;
    }
    const QByteArray kind = argv[1];
    const QString file = QFile::decodeName(argv[2]);
    if (kind == "registry")
        qputenv("OMBRIX_REGISTRY", argv[2]);
    for (int g = 1;; ++g) {
        const QByteArray value = crash_writer::generationValue(g);
        bool ok = false;
        if (kind == "ini" || kind == "ini-first") {
            if (kind == "ini-first")
                ::unlink(argv[2]);
            ok = platform::ini::writePrivateProfileString("Typhoon", "Data", value, file);
        } else if (kind == "registry") {
            ok = platform::registry::setValue(crash_writer::kRegistryKey, "Data", QString::fromLatin1(value));
        } else if (kind == "text") {
            ok = common::textfile::writeLines(
                file, {"first " + QString::number(g), QString::fromLatin1(value), QStringLiteral("last")});
        } else {
            return 2;
        }
        if (!ok)
            return 1;
        std::printf("%d\n", g);
        std::fflush(stdout);
    }
}
