// The registry store: one file that Setup, Update and Ombrix share.
#include "platform/registry.h"

#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace reg = platform::registry;

namespace {

// A key path spelled as in the Windows registry, hive first; the store takes these names even
// though it is a file.
const QString kUninstall = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Typhoon";

class Registry : public ::testing::Test {
protected:
    // Each test gets a fresh program folder, and the store's path follows that folder, so no test
    // sees another's values.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    testing_support::TempProgramFolder folder;
};

TEST_F(Registry, StoreFollowsTheEnvironment) {
    // The store is not created by asking for its path, reading a value or deleting a key that is
    // absent; only the first successful write creates the file.
    EXPECT_EQ(reg::storePath(), folder.registryPath());
    EXPECT_FALSE(QFileInfo::exists(folder.registryPath()));
    EXPECT_FALSE(reg::value(kUninstall, "DisplayName").has_value());
    // Deleting a key that does not exist reports false.
    EXPECT_FALSE(reg::deleteKey(kUninstall));
    EXPECT_FALSE(QFileInfo::exists(folder.registryPath())); // nothing to delete, nothing written
    EXPECT_TRUE(reg::setValue(kUninstall, "DisplayName", QString::fromUtf8("台風情報")));
    EXPECT_TRUE(QFileInfo::exists(folder.registryPath()));
}

TEST_F(Registry, ValuesAreTypedAndNamesIgnoreCase) {
    ASSERT_TRUE(reg::setValue(kUninstall, "DisplayName", QString::fromUtf8("台風情報")));
    // HKCU and HKEY_CURRENT_USER name the same hive; the reads below find values written under
    // either spelling.
    ASSERT_TRUE(reg::setValue("HKCU\\Control Panel\\Desktop", "WallpaperStyle", QString("0")));
    ASSERT_TRUE(reg::setValue("HKEY_CURRENT_USER\\Control Panel\\Desktop", "Flags", 7u));

    // Key and value names match without regard to case: the upper-cased key and "displayname" find
    // "DisplayName".
    const auto name = reg::value(kUninstall.toUpper(), "displayname");
    ASSERT_TRUE(name.has_value());
    // Each value keeps the type it was written with: a QString reads back as QString, 7u as UInt.
    EXPECT_EQ(name->typeId(), QMetaType::QString);
    EXPECT_EQ(name->toString(), QString::fromUtf8("台風情報"));

    const auto style = reg::value("hkey_current_user\\control panel\\DESKTOP", "wallpaperstyle");
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->typeId(), QMetaType::QString);
    EXPECT_EQ(style->toString(), "0");

    const auto flags = reg::value("HKCU\\Control Panel\\Desktop", "FLAGS");
    ASSERT_TRUE(flags.has_value());
    EXPECT_EQ(flags->typeId(), QMetaType::UInt);
    EXPECT_EQ(flags->toUInt(), 7u);

    // Rewriting under another spelling keeps one value with the first spelling.
    ASSERT_TRUE(reg::setValue("HKCU\\CONTROL PANEL\\desktop", "WALLPAPERSTYLE", QString("2")));
    EXPECT_EQ(reg::value("HKCU\\Control Panel\\Desktop", "WallpaperStyle")->toString(), "2");
    // The key keeps the spelling it was first written with, "Desktop", however later calls spell
    // it.
    EXPECT_EQ(reg::subKeys("HKCU\\control panel"), QStringList{"Desktop"});
}

TEST_F(Registry, RefusesWhatTheStoreCannotHold) {
    // Refused: a hive the store does not know, a double, and a 64-bit integer; 1 << 40 does not
    // fit in 32 bits.
    EXPECT_FALSE(reg::setValue("NotAHive\\X", "v", QString("1")));
    EXPECT_FALSE(reg::setValue("HKCU\\X", "v", QVariant(1.5)));
    EXPECT_FALSE(reg::setValue("HKCU\\X", "v", QVariant::fromValue<qint64>(1LL << 40)));
    // None of the refused writes leaves the key behind.
    EXPECT_FALSE(reg::keyExists("HKCU\\X"));
}

TEST_F(Registry, DeletesValuesAndWholeKeys) {
    // An empty value name is the key's default value.
    ASSERT_TRUE(reg::setValue("HKCR\\Project1.BBS\\InprocServer32", "", QString("/opt/x/Ticklume.dll")));
    ASSERT_TRUE(reg::setValue("HKCR\\Project1.BBS\\CLSID", "", QString("{1}")));
    ASSERT_TRUE(reg::setValue("HKCR\\Project1.flr\\InprocServer32", "", QString("/opt/x/filler.dll")));
    EXPECT_EQ(reg::subKeys("HKCR\\Project1.BBS"), (QStringList{"CLSID", "InprocServer32"}));

    EXPECT_TRUE(reg::deleteValue("HKCR\\Project1.BBS\\CLSID", ""));
    // A second delete of the same value finds nothing and reports false; the key stays even with
    // no values left.
    EXPECT_FALSE(reg::deleteValue("HKCR\\Project1.BBS\\CLSID", ""));
    EXPECT_TRUE(reg::keyExists("HKCR\\Project1.BBS\\CLSID"));

    // Deleting a key ignores case and takes its subkeys with it, but leaves the sibling
    // Project1.flr untouched.
    EXPECT_TRUE(reg::deleteKey("hkey_classes_root\\project1.bbs"));
    EXPECT_FALSE(reg::keyExists("HKCR\\Project1.BBS"));
    EXPECT_FALSE(reg::keyExists("HKCR\\Project1.BBS\\InprocServer32"));
    EXPECT_FALSE(reg::deleteKey("HKCR\\Project1.BBS"));
    // A hive itself cannot be deleted.
    EXPECT_FALSE(reg::deleteKey("HKEY_CLASSES_ROOT"));
    EXPECT_EQ(reg::value("HKCR\\Project1.flr\\InprocServer32", "")->toString(), "/opt/x/filler.dll");
}

// Another process changes the store behind our back; the next call sees it, however the
// file was rewritten.
TEST_F(Registry, EveryCallSeesTheFileAsItIsNow) {
    const QString path = reg::storePath();
    ASSERT_TRUE(reg::setValue(kUninstall, "UninstallString", QString("/opt/ombrix/Setup.exe")));
    ASSERT_EQ(reg::value(kUninstall, "UninstallString")->toString(), "/opt/ombrix/Setup.exe");
    // The store's bytes as written; rewritten swaps the folder prefix inside them to fake another
    // process's edit.
    const QByteArray original = testing_support::readBytes(path);
    const auto rewritten = [&](const char* folder) {
        QByteArray bytes = original;
        return bytes.replace("/opt/ombrix/", folder);
    };
    const auto runs = [](const QString& program, const QStringList& arguments) {
        return QProcess::execute(program, arguments) == 0;
    };

    // Replaced by a rename: another file in the same place.
    const QString spare = folder.root() + "/spare.json";
    ASSERT_TRUE(testing_support::writeBytes(spare, rewritten("/opt/renamed/")));
    // mv puts a different file in place, with a different inode and a different size
    // ("/opt/renamed/" is one byte longer than "/opt/ombrix/").
    ASSERT_TRUE(runs("mv", {spare, path}));
    EXPECT_EQ(reg::value(kUninstall, "UninstallString")->toString(), "/opt/renamed/Setup.exe");

    // Rewritten in place to the same size; the change shows only in the nanoseconds of the
    // modification time, as when both writes fall into the same second.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    ASSERT_TRUE(testing_support::writeBytes(spare, rewritten("/opt/inplace/")));
    // "/opt/inplace/" and "/opt/renamed/" are the same length, so the file's size does not reveal
    // the change.
    ASSERT_EQ(rewritten("/opt/inplace/").size(), QFileInfo(path).size());
    ASSERT_TRUE(runs("dd", {"if=" + spare, "of=" + path, "conv=notrunc", "status=none"}));
    timespec times[2] = {before.st_atim, before.st_mtim};
    // Only the nanoseconds of the modification time move, by one and wrapping at a second, while
    // the access time is set back to what it was.
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // Same inode: the file was rewritten in place, not replaced.
    ASSERT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(reg::value(kUninstall, "UninstallString")->toString(), "/opt/inplace/Setup.exe");

    // Our own writes are seen too.
    ASSERT_TRUE(reg::deleteValue(kUninstall, "UninstallString"));
    EXPECT_FALSE(reg::value(kUninstall, "UninstallString").has_value());
    // With the file gone, the key is gone too.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(reg::keyExists(kUninstall));
}

TEST_F(Registry, ACorruptStoreIsNeverOverwritten) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(reg::storePath()).absolutePath()));
    // Text that is not JSON: writes are refused, reads find nothing, and the bytes stay exactly as
    // they were.
    ASSERT_TRUE(testing_support::writeBytes(reg::storePath(), "{ not json"));
    EXPECT_FALSE(reg::setValue(kUninstall, "DisplayName", QString("x")));
    EXPECT_FALSE(reg::value(kUninstall, "DisplayName").has_value());
    EXPECT_EQ(testing_support::readBytes(reg::storePath()), "{ not json");
}

} // namespace
