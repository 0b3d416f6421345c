#pragma once
// A program folder and a sample maker that serves one package: the package, its signature by
// a key made for the test, fsize.php, and Sites.ini [Update] PublicKey naming that key.

#include "tests/Update/test_signing.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace update_testing {

class MakerWithPackage {
public:
    MakerWithPackage() {
        QDir(www.path()).mkpath(QStringLiteral("maker/Up"));
        testing_support::SampleSitesOptions options;
        options.wwwFolder = www.path();
        sites = std::make_unique<testing_support::SampleSites>(folder.path(), options);
        setPublicKey(key.publicHex());
    }

    // The package and its signature (`signature` empty: none is served); fsize.php answers
    // `sizeKB` (-1: the size of the package in KB, rounded up).
    void publish(const QByteArray& package, const QByteArray& signature, int sizeKB = -1) {
        testing_support::writeBytes(up(QStringLiteral("Ombrixup.exe")), package);
        QFile::remove(up(QStringLiteral("Ombrixup.exe.sig")));
        if (!signature.isEmpty())
            testing_support::writeBytes(up(QStringLiteral("Ombrixup.exe.sig")), signature);
        testing_support::writeBytes(up(QStringLiteral("fsize.php")),
                                    QByteArray::number(sizeKB >= 0 ? sizeKB : (package.size() + 1023) / 1024));
    }
    void publishSigned(const QByteArray& package) { publish(package, key.sign(package)); }

    // The maker's base address with a reserved prefix of the sample server before it.
    void prefixMaker(const QString& prefix) {
        WriteIniString(QStringLiteral("Sites"), QStringLiteral("maker"),
                       sites->httpAddress() + prefix + QStringLiteral("maker/"), sitesIni());
    }
    void setPublicKey(const QString& hex) {
        WriteIniString(QStringLiteral("Update"), QStringLiteral("PublicKey"), hex, sitesIni());
    }
    void setExist(const QString& value) {
        WriteIniString(QStringLiteral("Update"), QStringLiteral("Exist"), value,
                       folder.file(QStringLiteral("\\Typhoon.ini")));
    }
    QString exist() const {
        return ReadIniString(QStringLiteral("Update"), QStringLiteral("Exist"), 256,
                             folder.file(QStringLiteral("\\Typhoon.ini")));
    }
    QString package() const { return folder.file(QStringLiteral("\\Ombrixup.exe")); }
    QString up(const QString& name) const { return www.filePath(QStringLiteral("maker/Up/") + name); }
    QString sitesIni() const { return folder.file(QStringLiteral("\\Sites.ini")); }
    // Requests for the package itself.
    int packageRequests() const {
        int n = 0;
        for (const QString& line : sites->requests())
            n += line.contains(QStringLiteral("Ombrixup.exe ")) ? 1 : 0;
        return n;
    }

    testing_support::TempProgramFolder folder;
    QTemporaryDir www;
    TestKey key;
    std::unique_ptr<testing_support::SampleSites> sites;
};

// update.exe as a real process in a program folder, its errors on the test's; killed when it
// outlives the test.
class UpdateExe : public QProcess {
public:
    UpdateExe() { setProcessChannelMode(QProcess::ForwardedErrorChannel); }
    ~UpdateExe() override {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(10000);
        }
    }
    void setUp(const QString& programFolder, QProcessEnvironment env) {
        env.insert(QStringLiteral("OMBRIX_PROGRAM_FOLDER"), programFolder);
        setProcessEnvironment(env);
    }
    void launch() {
        start(QStringLiteral(UPDATE_EXE), {});
        ASSERT_TRUE(waitForStarted(10000));
    }
};

// Bytes that are not all alike, so a misplaced piece shows.
inline QByteArray PackageBytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 1024) & 0xFF);
    return bytes;
}

} // namespace update_testing
