// The removal after a real install: what goes, what stays, the registrations and the record.
#include "setup_fixture.h"

using namespace setup_testing;

namespace {

// Overrides nothing, so every call the removal makes to its view takes the base behaviour.
struct QuietRemoval : Setup::RemovalView {};

class Removal : public SetupTest {
protected:
    // A fresh Removal on each call, pointed at the registration tool in the linked installer
    // folder, so a test can run removal more than once.
    Setup::Removal::Outcome removeAll() {
        Setup::Removal removal(removalView, installer() + "/ombrix-register");
        return removal.run();
    }
    QuietRemoval removalView;
};

TEST_F(Removal, RemovesWhatTheTableNamesUnregistersEveryPlugInAndKeepsTheRest) {
    install(0);
    // Files added after the install: a StartUp shortcut and Guide.dat, both expected to go, and
    // GMS/1.jpg, expected to stay.
    QDir().mkpath(root("autostart"));
    ASSERT_TRUE(testing_support::writeBytes(root("autostart/Vortessa.desktop"), "x"));
    ASSERT_TRUE(testing_support::writeBytes(installed("Guide.dat"), "1,2"));
    ASSERT_TRUE(testing_support::writeBytes(installed("GMS/1.jpg"), "kept"));
    // Confirms the install registered a plug-in, so the later empty checks prove unregistration
    // rather than a registration that never happened.
    const QString previnta = platform::plugins::registeredLibrary("Project1.Pronta");
    ASSERT_FALSE(previnta.isEmpty());

    EXPECT_EQ(removeAll(), Setup::Removal::Outcome::Done);

    const QStringList stays{"GMS/1.jpg",
                            "Liver.dat",
                            "Log.txt",
                            "MSINET.OCX",
                            "Modrake.txt",
                            "Previnta.dll",
                            "Read.txt",
                            "Script/Day.jpg",
                            "Script/Evening.jpg",
                            "Script/Morning.jpg",
                            "Script/Night.jpg",
                            "Script/Sample.tsc",
                            "Skin/Simple.tme",
                            "Skin/Simple/BBSBG.jpg",
                            "Skin/Simple/LeftBar.jpg",
                            "Skin/Simple/MenuB.jpg",
                            "Skin/Simple/MinimizeB.bmp",
                            "Skin/Simple/TitleB.jpg",
                            "Skin/Simple/UnloadB.bmp"};
    QStringList expected = stays;
    expected.removeAll("MSINET.OCX"); // cannot exist here
    expected.removeAll("Liver.dat");  // listed for removal
    expected.sort();
    EXPECT_EQ(filesUnder(installFolder()), expected);
    // filesUnder lists files only, so the removed theme folder and the kept Temp folder are
    // checked as folders here.
    EXPECT_FALSE(QFileInfo::exists(installed("Skin/台風19号")));
    EXPECT_TRUE(QFileInfo(installed("Temp")).isDir());
    EXPECT_FALSE(QFileInfo::exists(root("applications/Vortessa")));
    EXPECT_FALSE(QFileInfo::exists(root("autostart/Vortessa.desktop")));
    // The record on drive C survives the removal.
    EXPECT_TRUE(QFileInfo::exists(folder.driveC() + "/Location.txt"));
    EXPECT_FALSE(platform::registry::keyExists("HKEY_LOCAL_MACHINE\\" + Setup::kUninstallKey));
    // Each of the four plug-in names must have no registered library left.
    for (const char* progId : {"Project1.Presaro", "Project1.Pronta", "Project1.Modrake", "Project1.BBS"})
        EXPECT_TRUE(platform::plugins::registeredLibrary(progId).isEmpty()) << progId;

    // A second run finds nothing and still ends.
    EXPECT_EQ(removeAll(), Setup::Removal::Outcome::Done);
}

TEST_F(Removal, ARecordThatNamesNoRemovableFolderRemovesNothing) {
    install(0);
    // Snapshot taken after the install, to show at the end that none of the seven records removed
    // a file.
    const QStringList before = filesUnder(installFolder());
    const QString location = folder.driveC() + "/Location.txt";
    const struct {
        const char* name;
        std::optional<QString> record;
    } cases[] = {{"missing", std::nullopt},
                 {"empty", QString()},
                 {"root", QString("/")},
                 {"relative", QString("Typhoon")},
                 {"home", QDir::homePath()},
                 {"drive C", folder.driveC()},
                 {"program files", root("ProgramFiles")}};
    for (const auto& c : cases) {
        // The record is deleted before each case, so the missing case really has none.
        QFile::remove(location);
        if (c.record) {
            ASSERT_TRUE(testing_support::writeBytes(location, cp932Line(*c.record)));
        }
        // Missing, empty, root, relative, home, drive C and Program Files records each end as
        // NoRecord, never Done.
        EXPECT_EQ(removeAll(), Setup::Removal::Outcome::NoRecord) << c.name;
    }
    EXPECT_EQ(filesUnder(installFolder()), before);
    // With no usable record the uninstall entry in the registry stays too.
    EXPECT_TRUE(platform::registry::keyExists("HKEY_LOCAL_MACHINE\\" + Setup::kUninstallKey));
}

TEST_F(Removal, ACommaCutRecordFindsNoFilesButStillRemovesTheEntry) {
    const QString cut = root("ProgramFiles/deep");
    install(0);
    // The record holds the path with a comma inside it; cut at the comma it names
    // ProgramFiles/deep, the folder above the install, where the table's files are not found.
    ASSERT_TRUE(testing_support::writeBytes(folder.driveC() + "/Location.txt", cp932Line(cut + ",x/Typhoon")));
    const QStringList before = filesUnder(installFolder());
    // The run still ends as Done: the files stay, while the uninstall entry is removed.
    EXPECT_EQ(removeAll(), Setup::Removal::Outcome::Done);
    EXPECT_EQ(filesUnder(installFolder()), before);
    EXPECT_FALSE(platform::registry::keyExists("HKEY_LOCAL_MACHINE\\" + Setup::kUninstallKey));
}

TEST_F(Removal, NothingIsRemovedThroughALinkLeadingOutOfTheInstallFolder) {
    install(0);
    QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(outside.path() + "/Skin/台風19号"));
    ASSERT_TRUE(testing_support::writeBytes(outside.path() + "/Skin/台風19号/TitleB.jpg", "theirs"));
    ASSERT_TRUE(testing_support::writeBytes(outside.path() + "/Skin/台風19号.tme", "theirs"));
    // The installed Skin folder is swapped for a link to a folder outside the install that holds a
    // theme of the same name.
    QDir(installed("Skin")).removeRecursively();
    ASSERT_TRUE(QFile::link(outside.path() + "/Skin", installed("Skin")));
    EXPECT_EQ(removeAll(), Setup::Removal::Outcome::Done);
    EXPECT_TRUE(QFileInfo::exists(outside.path() + "/Skin/台風19号/TitleB.jpg"));
    EXPECT_TRUE(QFileInfo::exists(outside.path() + "/Skin/台風19号.tme"));
    // Ombrix.exe being gone shows the removal did run, while the theme files behind the link
    // stayed.
    EXPECT_FALSE(QFileInfo::exists(installed("Ombrix.exe")));
}

} // namespace
