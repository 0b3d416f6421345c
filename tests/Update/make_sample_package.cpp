// Makes the sample maker's update files from a built program: <www>/maker/Up/Ombrixup.exe, its
// signature "Ombrixup.exe.sig" by a key made now, "fsize.php" (the size in KB), and
// <www>/PublicKey.txt, the key's public half for Sites.ini [Update] PublicKey.
#include "test_signing.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <package> <www folder>\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray package = source.readAll();
    const QString www = QString::fromLocal8Bit(argv[2]);
    const QString up = www + QStringLiteral("/maker/Up");
    QDir().mkpath(up);
    update_testing::TestKey key;
    const QByteArray signature = key.sign(package);
    if (signature.isEmpty())
        return 1;
    const bool ok = write(up + QStringLiteral("/Ombrixup.exe"), package) &&
                    write(up + QStringLiteral("/Ombrixup.exe.sig"), signature) &&
                    write(up + QStringLiteral("/fsize.php"), QByteArray::number((package.size() + 1023) / 1024)) &&
                    write(www + QStringLiteral("/PublicKey.txt"), key.publicHex().toLatin1());
    QFile::setPermissions(up + QStringLiteral("/Ombrixup.exe"), source.permissions());
    return ok ? 0 : 1;
}
