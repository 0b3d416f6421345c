// File names and folders: exact presence tests, opening without regard to case, and where
// the program folder and the Windows paths lead.
#include "core/filenames.h"
#include "core/folders.h"

#include "tests/support/temp_program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace files = platform::files;
using testing_support::TempProgramFolder;
using testing_support::writeBytes;

namespace {

// presentExact takes a folder and a bare name, and it matches only the exact spelling. A change of
// case, a missing extension, an empty name or a folder that does not exist each give false.
TEST(FileNames, PresenceComparesTheExactName) {
    TempProgramFolder folder;
    ASSERT_TRUE(writeBytes(folder.file("\\Ombrixup.exe"), "package"));
    EXPECT_TRUE(files::presentExact(folder.path(), "Ombrixup.exe"));
    EXPECT_FALSE(files::presentExact(folder.path(), "ombrixup.exe"));
    EXPECT_FALSE(files::presentExact(folder.path(), "Ombrixup"));
    EXPECT_FALSE(files::presentExact(folder.path(), ""));
    // The folder argument names nothing on disk, so there is nothing to find and the answer is
    // simply false.
    EXPECT_FALSE(files::presentExact(folder.file("\\NoFolder"), "Ombrixup.exe"));
}

// resolve goes through the path one part at a time and gives the spelling found on disk for each
// part, non-ASCII folder names included. Parts that match nothing keep their own spelling.
TEST(FileNames, OpeningAndDeletingIgnoreCase) {
    TempProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.file("\\Skin\\台風19号")));
    ASSERT_TRUE(writeBytes(folder.file("\\Skin\\台風19号\\Top.BMP"), "bmp"));
    ASSERT_TRUE(writeBytes(folder.file("\\Sound.mp3"), "mp3"));

    EXPECT_EQ(files::resolve(folder.file("\\sound.MP3")), folder.file("\\Sound.mp3"));
    EXPECT_EQ(files::resolve(folder.file("\\SKIN\\台風19号\\top.bmp")), folder.file("\\Skin\\台風19号\\Top.BMP"));
    // A new file keeps its own name but lands in the existing folder.
    EXPECT_EQ(files::resolve(folder.file("\\skin\\New.tme")), folder.file("\\Skin\\New.tme"));
    // Nothing under "none" exists, so every part of the path comes back as it was asked.
    EXPECT_EQ(files::resolve(folder.file("\\none\\x")), folder.file("\\none\\x"));
    EXPECT_TRUE(files::existsIgnoringCase(folder.file("\\SOUND.mp3")));
    EXPECT_FALSE(files::existsIgnoringCase(folder.file("\\Sound.wav")));

    // The folder "Skin" matches when case is ignored but is still refused. The last removal fails
    // because no spelling of the name is left.
    EXPECT_FALSE(files::removeIgnoringCase(folder.file("\\skin"))); // files only
    EXPECT_TRUE(files::removeIgnoringCase(folder.file("\\sound.mp3")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("\\Sound.mp3")));
    EXPECT_FALSE(files::removeIgnoringCase(folder.file("\\sound.mp3")));
}

// Folders that have not changed for a while are not listed again for every look; any change
// since, however quick, is seen.
TEST(FileNames, EntriesAddedOrRemovedAfterALookAreSeen) {
    // The folder's times are set far into the past so that it looks long unchanged. A listing
    // cached on modification time alone would then be reused for every later look.
    TempProgramFolder folder;
    const QString skin = folder.path() + "/Skin";
    ASSERT_TRUE(QDir().mkpath(skin));
    const QByteArray name = QFile::encodeName(skin);
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), old, 0), 0);

    // Before t19.jpg exists, the name comes back as asked. Once it is written, the same lookup
    // must find it, so the first look's listing cannot be served again.
    EXPECT_EQ(files::resolve(skin + "/T19.JPG"), skin + "/T19.JPG");
    ASSERT_TRUE(writeBytes(skin + "/t19.jpg", "picture"));
    EXPECT_EQ(files::resolve(skin + "/T19.JPG"), skin + "/t19.jpg");
    EXPECT_TRUE(files::removeIgnoringCase(skin + "/T19.JPG"));
    EXPECT_EQ(files::resolve(skin + "/T19.JPG"), skin + "/T19.JPG");

    // Renamed in place with the folder's time put back: its change time still moves.
    ASSERT_TRUE(writeBytes(skin + "/sea.jpg", "picture"));
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), old, 0), 0);
    EXPECT_EQ(files::resolve(skin + "/SEA.JPG"), skin + "/sea.jpg");
    // After the rename, with the folder's times put back once more, the new name must resolve and
    // the old one must no longer resolve.
    ASSERT_TRUE(QFile::rename(skin + "/sea.jpg", skin + "/rain.jpg"));
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), old, 0), 0);
    EXPECT_EQ(files::resolve(skin + "/RAIN.JPG"), skin + "/rain.jpg");
    EXPECT_EQ(files::resolve(skin + "/SEA.JPG"), skin + "/SEA.JPG");
}

// The two names differ only in case. An exact spelling returns itself, and a spelling that matches
// neither exactly gets the name that sorts first: 'T' (0x54) comes before 't' (0x74).
TEST(FileNames, ExactSpellingWinsWhenSeveralMatch) {
    TempProgramFolder folder;
    ASSERT_TRUE(writeBytes(folder.file("\\typhoon.ini"), "lower"));
    ASSERT_TRUE(writeBytes(folder.file("\\Typhoon.ini"), "upper"));
    EXPECT_EQ(files::resolve(folder.file("\\Typhoon.ini")), folder.file("\\Typhoon.ini"));
    EXPECT_EQ(files::resolve(folder.file("\\typhoon.ini")), folder.file("\\typhoon.ini"));
    EXPECT_EQ(files::resolve(folder.file("\\TYPHOON.INI")), folder.file("\\Typhoon.ini")); // first by name
}

// While the helper lives, the program folder is pinned to its path. Clearing the pin falls back to
// the environment variable. The checks after the block expect the helper's end to leave neither
// the variable nor a pin, so the folder returns to the executable's own folder.
TEST(Folders, ProgramFolderIsPinnedOrFromTheEnvironment) {
    {
        TempProgramFolder folder;
        EXPECT_EQ(platform::programFolder(), folder.path());
        platform::setProgramFolder(QString());
        EXPECT_EQ(platform::programFolder(), folder.path()); // OMBRIX_PROGRAM_FOLDER
        EXPECT_EQ(platform::inProgramFolder("\\Typhoon.ini"), folder.path() + "/Typhoon.ini");
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("OMBRIX_PROGRAM_FOLDER"));
    EXPECT_EQ(platform::programFolder(), QCoreApplication::applicationDirPath());
}

// appendName drops the name's leading backslash and avoids a doubled slash when the base already
// ends in '/'. It turns inner backslashes into '/', and an empty name leaves the base as it was.
TEST(Folders, AppendNameJoinsOneBackslashName) {
    EXPECT_EQ(platform::appendName("/opt/ombrix", "\\Typhoon.ini"), "/opt/ombrix/Typhoon.ini");
    EXPECT_EQ(platform::appendName("/opt/ombrix/", "\\Typhoon.ini"), "/opt/ombrix/Typhoon.ini");
    EXPECT_EQ(platform::appendName("/opt/ombrix", "Skin\\a.tme"), "/opt/ombrix/Skin/a.tme");
    EXPECT_EQ(platform::appendName("/opt/ombrix", ""), "/opt/ombrix");
}

// Either case of drive letter and either separator map under the helper's drive_c. Another drive
// letter maps to its own drive_d folder under root. Paths without a drive only have their
// separators turned.
TEST(Folders, WindowsPathsMapUnderTheDriveRoot) {
    TempProgramFolder folder;
    EXPECT_EQ(platform::mapWindowsPath("C:\\Location.txt"), folder.driveC() + "/Location.txt");
    EXPECT_EQ(platform::mapWindowsPath("c:/Program Files/Ombrix"), folder.driveC() + "/Program Files/Ombrix");
    EXPECT_EQ(platform::mapWindowsPath("C:\\"), folder.driveC());
    EXPECT_EQ(platform::mapWindowsPath("D:\\x.txt"), folder.root() + "/drive_d/x.txt");
    EXPECT_EQ(platform::mapWindowsPath("/already/local"), "/already/local");
    EXPECT_EQ(platform::mapWindowsPath("Skin\\a.tme"), "Skin/a.tme");

    // Desktop defaults to a folder under drive C, and OMBRIX_DESKTOP overrides it. The variable is
    // unset again so that later tests see the default.
    EXPECT_EQ(platform::specialFolder(platform::SpecialFolder::Desktop), folder.driveC() + "/Desktop");
    qputenv("OMBRIX_DESKTOP", (folder.root() + "/desk").toUtf8());
    EXPECT_EQ(platform::specialFolder(platform::SpecialFolder::Desktop), folder.root() + "/desk");
    qunsetenv("OMBRIX_DESKTOP");
    EXPECT_TRUE(platform::specialFolder(platform::SpecialFolder::System).startsWith(folder.driveC() + "/"));
}

TEST(Folders, FolderOfModuleIsTheLibrarysFolder) {
    // A function of the core lies in the core's file, in the folder that holds the suite's libraries.
    const QString folder = platform::folderOfModule(reinterpret_cast<const void*>(&platform::programFolder));
    // The expectation names the core library's file, so the lookup must give that module's own
    // folder, not the executable's folder.
    EXPECT_TRUE(QFileInfo::exists(folder + "/libombrix_platform.so")) << folder.toStdString();
}

} // namespace
