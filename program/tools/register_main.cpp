// ombrix-register [-u] LIBRARY...: registers (or with -u removes) the plug-in classes of each
// library in the registry store, as "regsvr32 -s" and "regsvr32 -u -s" do. Silent on success;
// the exit status is 1 when any library failed.
#include "core/registration.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QStringList libraries;
    for (int i = 1; i < argc; ++i)
        libraries << QFile::decodeName(argv[i]);
    const bool remove = !libraries.isEmpty() && libraries.first() == QLatin1String("-u");
    if (remove)
        libraries.removeFirst();
    if (libraries.isEmpty()) {
        std::fputs("usage: ombrix-register [-u] LIBRARY...\n", stderr);
        return 2;
    }
    int status = 0;
    for (const QString& library : libraries) {
        const QString path = QFileInfo(library).absoluteFilePath();
        const bool ok = remove ? platform::plugins::unregisterServer(path) : platform::plugins::registerServer(path);
        if (!ok) {
            std::fprintf(stderr, "ombrix-register: %s: not a plug-in library\n", qPrintable(library));
            status = 1;
        }
    }
    return status;
}
