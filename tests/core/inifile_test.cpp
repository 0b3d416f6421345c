// The INI engine on real files: what it reads, the bytes it writes, what it refuses, and two
// processes writing into one file at once.
#include "core/inifile.h"

#include "core/folders.h"

#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using platform::ini::getPrivateProfileString;
using platform::ini::writePrivateProfileString;
using testing_support::readBytes;
using testing_support::TempProgramFolder;
using testing_support::writeBytes;

namespace {

// Each test gets a fresh temporary program folder and the path of Typhoon.ini inside it. The tests
// then work on that real file.
class IniFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // size plays the role of the system function's buffer size. As the cutting test shows, at most
    // size - 1 bytes of the value come back.
    QByteArray read(const QByteArray& section, const QByteArray& key, int size = 256) {
        return getPrivateProfileString(section, key, size, ini);
    }

    // Gives 0 when stat fails, so a missing file compares as inode 0.
    static ino_t inode(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }

    // Hidden entries are included, so a dot-named temporary left by a write would show up in the
    // comparisons.
    QStringList folderEntries() const {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TempProgramFolder folder;
    // Members are initialised in declaration order, so folder must stay declared above ini, which
    // is built from it.
    QString ini = folder.file("\\Typhoon.ini");
};

TEST_F(IniFile, ReadsAsTheSystemFunctionsDo) {
    // Mixed line ends, blanks, quotes, comments, case, duplicates and an unterminated last line.
    ASSERT_TRUE(writeBytes(ini, "orphan=before any section\r\n"
                                "; comment\r\n"
                                "[Typhoon]\r\n"
                                "Number=16\r\n"
                                "  Spaced  =  padded value  \n"
                                "Quoted=\"  inside quotes  \"\r\n"
                                "Single='x'\r\n"
                                "Half=\"open\r\n"
                                "Empty=\r\n"
                                "URL=http://host/a?b=c\r\n"
                                "number=second copy\r\n"
                                "[ image ]\r\n"
                                "data=1\r\n"
                                "[TYPHOON]\r\n"
                                "Late=in a second section of the same name\r\n"
                                "[Location]\r\n"
                                "Left=1200"));
    // In each case a lookup by section and key must give the expected bytes. Names and unquoted
    // values are trimmed. A matched pair of double or single quotes is stripped while the spaces
    // inside are kept, and an unmatched quote stays. A key placed before any section cannot be
    // reached, not even with an empty section name.
    struct Case {
        QByteArray section, key, expected;
    } cases[] = {
        {"Typhoon", "Number", "16"},
        {"typhoon", "NUMBER", "16"}, // first match wins, names without regard to case
        {"Typhoon", "Spaced", "padded value"},
        {"Typhoon", "Quoted", "  inside quotes  "},
        {"Typhoon", "Single", "x"},
        {"Typhoon", "Half", "\"open"},
        {"Typhoon", "Empty", ""},
        {"Typhoon", "URL", "http://host/a?b=c"},
        {"image", "DATA", "1"},
        {" Typhoon ", " Number ", "16"},
        {"Location", "Left", "1200"},
        {"Typhoon", "Missing", ""},
        {"Picture", "Data", ""},
        {"Typhoon", "Late", ""}, // only the first section of a name counts
        {"", "orphan", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.section, c.key), c.expected) << c.section.constData() << "/" << c.key.constData();
}

TEST_F(IniFile, MissingFileReadsEmpty) {
    EXPECT_EQ(read("Typhoon", "Number"), "");
    EXPECT_FALSE(QFileInfo::exists(ini));
}

// Tracing size 6: room is left for five bytes, but the third character would need bytes five and
// six, so only four come back. For "mixed", size 3 leaves room for two bytes, and 'A' plus a lone
// lead byte would split "あ", so only "A" is returned.
TEST_F(IniFile, SizeCutsWithoutSplittingADoubleByteCharacter) {
    // "あいう" is six bytes in CP932; 'A' + "あ" puts a character across the cut.
    ASSERT_TRUE(writeBytes(ini, "[S]\r\nkana=\x82\xA0\x82\xA2\x82\xA4\r\nmixed=A\x82\xA0Z\r\n"));
    EXPECT_EQ(read("S", "kana", 7), "\x82\xA0\x82\xA2\x82\xA4");
    EXPECT_EQ(read("S", "kana", 6), "\x82\xA0\x82\xA2");
    EXPECT_EQ(read("S", "kana", 4), "\x82\xA0");
    EXPECT_EQ(read("S", "mixed", 3), "A");
    EXPECT_EQ(read("S", "mixed", 4), "A\x82\xA0");
    EXPECT_EQ(read("S", "kana", 1), "");
    EXPECT_EQ(read("S", "kana", 0), "");
}

TEST_F(IniFile, DoubleByteNamesMatchAsText) {
    // "ゾ" ends in 0x5D (']'); "ア" and "ヂ" differ only in a trail byte that looks like 'A'/'a'.
    // Full-width letters fold as ASCII ones do: "Ａ" (0x8260) matches "ａ" (0x8281).
    ASSERT_TRUE(writeBytes(ini, "[\x83\x5D]\r\n\x83\x41=a\r\n\x83\x61=di\r\n\x82\x60=wide\r\n"));
    // The section name's trail byte 0x5D must not be taken as the closing bracket, or the section
    // would read as the single lead byte.
    EXPECT_EQ(read("\x83\x5D", "\x83\x41"), "a");
    // Each lookup must land on its own line. Folding the trail bytes 0x41 and 0x61 as ASCII
    // letters would make this key find the line before it.
    EXPECT_EQ(read("\x83\x5D", "\x83\x61"), "di");
    EXPECT_EQ(read("\x83\x5D", "\x82\x81"), "wide");
}

TEST_F(IniFile, ALineEndsAtCrLfLfOrALoneCr) {
    // Read, and written into: the right line is replaced, new keys and sections read back,
    // the other lines keep their lone CRs and the written lines end CR LF.
    struct Case {
        QByteArray before, section, key, value, after;
    } cases[] = {
        {"[Typhoon]\rNumber=16\r[Setting]\rT=100\r", "Typhoon", "Number", "17",
         "[Typhoon]\rNumber=17\r\n[Setting]\rT=100\r"},
        {"[Typhoon]\rNumber=16\r[Setting]\rT=100\r", "Setting", "Effect", "1",
         "[Typhoon]\rNumber=16\r[Setting]\rT=100\rEffect=1\r\n"},
        {"[Typhoon]\rNumber=16\r", "Setting", "T", "100", "[Typhoon]\rNumber=16\r[Setting]\r\nT=100\r\n"},
        {"[Typhoon]\rNumber=16\r\r[Setting]\nT=1\r\nTr=0", "Setting", "Tr", "1",
         "[Typhoon]\rNumber=16\r\r[Setting]\nT=1\r\nTr=1\r\n"},
        {"[Typhoon]\n\rNumber=16\r", "Typhoon", "Extra", "x", "[Typhoon]\n\rNumber=16\rExtra=x\r\n"},
    };
    // Each case first reads Number=16 through those line ends, then writes, then compares the
    // whole file and reads the written value back. In the last case "\n\r" is two line ends, an LF
    // and then a lone CR, so Extra goes after Number's line.
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytes(ini, c.before));
        EXPECT_EQ(read("Typhoon", "Number"), "16") << c.before.toStdString();
        EXPECT_TRUE(writePrivateProfileString(c.section, c.key, c.value, ini));
        EXPECT_EQ(readBytes(ini), c.after) << c.before.toStdString();
        EXPECT_EQ(read(c.section, c.key), c.value) << c.before.toStdString();
    }
}

// The missing file is created, and each new section comes with its header line. CP932 bytes pass
// through unchanged, and the lowercase read finds them.
TEST_F(IniFile, WriteCreatesTheFileWithCrlfLines) {
    EXPECT_TRUE(writePrivateProfileString("Typhoon", "Number", "16", ini));
    EXPECT_TRUE(writePrivateProfileString("Setting", "Skin", "C:\\\x91\xE4\x95\x97.tme", ini));
    EXPECT_EQ(readBytes(ini), "[Typhoon]\r\nNumber=16\r\n[Setting]\r\nSkin=C:\\\x91\xE4\x95\x97.tme\r\n");
    EXPECT_EQ(read("setting", "skin"), "C:\\\x91\xE4\x95\x97.tme");
}

TEST_F(IniFile, ReplacingOneLineKeepsEveryOtherByte) {
    const QByteArray before = "; kept comment\n"
                              "[Typhoon]\n"
                              "  Number =  16   \n"
                              "odd   spacing=  x\t\n"
                              "\n"
                              "[Course]\r\n"
                              "Count=3";
    ASSERT_TRUE(writeBytes(ini, before));
    // The names are given in another case than the file uses. Only the matched line is rewritten,
    // as key=value with CR LF. The LF-only lines, the tab, the blank line and the unterminated
    // last line all stay as they were.
    EXPECT_TRUE(writePrivateProfileString("TYPHOON", "number", "17", ini));
    QByteArray expected = before;
    expected.replace("  Number =  16   \n", "Number=17\r\n"); // the file's spelling of the key
    EXPECT_EQ(readBytes(ini), expected);
}

// Extra goes after the section's last key but before the blank line. "Count=3" has no line end, so
// the write ends that line first with CR LF. An empty value is written as "Extra=".
TEST_F(IniFile, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd) {
    ASSERT_TRUE(writeBytes(ini, "[Typhoon]\r\nNumber=16\r\n\r\n[Course]\r\nCount=3"));
    EXPECT_TRUE(writePrivateProfileString("Typhoon", "Extra", "", ini));
    EXPECT_TRUE(writePrivateProfileString("Course", "Next", "4", ini));
    EXPECT_TRUE(writePrivateProfileString("BBS", "Show", "1", ini));
    EXPECT_EQ(readBytes(ini), "[Typhoon]\r\nNumber=16\r\nExtra=\r\n\r\n"
                              "[Course]\r\nCount=3\r\nNext=4\r\n"
                              "[BBS]\r\nShow=1\r\n");
    EXPECT_EQ(read("Typhoon", "Extra"), "");
}

// An equal value in other spelling or spacing is not a change. The inode and the bytes both stay
// as they were.
TEST_F(IniFile, WriteThatChangesNothingLeavesTheFileAlone) {
    ASSERT_TRUE(writeBytes(ini, "[Typhoon]\nNumber = 16\n"));
    const ino_t before = inode(ini);
    EXPECT_TRUE(writePrivateProfileString("typhoon", "NUMBER", "16", ini));
    EXPECT_EQ(inode(ini), before);
    EXPECT_EQ(readBytes(ini), "[Typhoon]\nNumber = 16\n");
    EXPECT_TRUE(writePrivateProfileString("Typhoon", "Number", "18", ini));
    EXPECT_NE(inode(ini), before); // a real change is a new file renamed into place
}

// The write under another case must land in the existing Typhoon.ini, with no second file created
// beside it.
TEST_F(IniFile, FileNameMatchesWithoutRegardToCase) {
    ASSERT_TRUE(writeBytes(ini, "[Typhoon]\r\nNumber=16\r\n"));
    const QString otherCase = folder.file("\\typhoon.INI");
    EXPECT_EQ(getPrivateProfileString("Typhoon", "Number", 256, otherCase), "16");
    EXPECT_TRUE(writePrivateProfileString("Typhoon", "Number", "2", otherCase));
    EXPECT_EQ(folderEntries(), QStringList{"Typhoon.ini"});
    EXPECT_EQ(read("Typhoon", "Number"), "2");
}

// Each case would break the file's line structure. Values hold line breaks or a NUL, a section
// holds ']', a key holds '=' or starts with '[', the section is empty, or the key is blank.
TEST_F(IniFile, RefusedWritesLeaveTheFileAsItWas) {
    const QByteArray before = "[Typhoon]\r\nNumber=16\r\n";
    ASSERT_TRUE(writeBytes(ini, before));
    struct Case {
        QByteArray section, key, value;
    } cases[] = {
        {"Typhoon", "Number", "1\r\n[Evil]"},
        {"Typhoon", "Number", "line\nbreak"},
        {"Typhoon", "Number", "a\rb"},
        {"Typhoon", "Number", QByteArray("nul\0x", 5)},
        {"Typ]hoon", "Number", "1"},
        {"Typhoon", "a=b", "1"},
        {"Typhoon", "[Key", "1"},
        {"", "Number", "1"},
        {"Typhoon", "  ", "1"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(writePrivateProfileString(c.section, c.key, c.value, ini)) << c.value.constData();
    EXPECT_EQ(readBytes(ini), before);
}

// Three failing targets: a missing parent folder, a plain file used as a folder, and a path that
// is itself a folder.
TEST_F(IniFile, UnwritableLocationsFailWithoutCreatingFolders) {
    const QString missingFolder = folder.file("\\NoSuchFolder\\Typhoon.ini");
    EXPECT_FALSE(writePrivateProfileString("Typhoon", "Number", "1", missingFolder));
    EXPECT_FALSE(QFileInfo::exists(folder.file("\\NoSuchFolder")));

    ASSERT_TRUE(writeBytes(folder.file("\\plainfile"), "x"));
    EXPECT_FALSE(writePrivateProfileString("Typhoon", "Number", "1", folder.file("\\plainfile\\Typhoon.ini")));

    ASSERT_TRUE(QDir().mkpath(folder.file("\\adir")));
    EXPECT_FALSE(writePrivateProfileString("Typhoon", "Number", "1", folder.file("\\adir")));
}

// Whether one write into `file` succeeds for an ordinary user: this process, or under root,
// whom no permission stops, the writer helper run as "nobody". nullopt when the helper could
// not run as that user at all.
std::optional<bool> ordinaryUserWrites(const QString& file, const QString& barrier) {
    if (::geteuid() != 0)
        return writePrivateProfileString("Typhoon", "Number", "1", file);
    // 65534 is the usual uid and gid of "nobody" on Linux.
    constexpr uid_t kNobody = 65534;
    QProcess writer;
    // This runs in the child before exec. Groups are dropped and the gid is set before the uid,
    // because once the uid is dropped the process can no longer change its groups. Exit 90 marks a
    // failed switch.
    writer.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(90);
    });
    // The prefix "Number" makes the helper write the key Number0. With parties 1 it waits only for
    // its own mark, which it must be able to create in the barrier folder.
    writer.start(OMBRIX_INI_WRITER, {file, "Typhoon", "Number", "1", barrier, "1"});
    if (!writer.waitForFinished(60000) || writer.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    // The helper exits 0 when every write succeeded and 1 when one failed. Any other status, the
    // modifier's 90 included, means the check itself could not run.
    if (writer.exitCode() == 0 || writer.exitCode() == 1)
        return writer.exitCode() == 0;
    return std::nullopt;
}

TEST_F(IniFile, ReadOnlyFolderOrFileRefusesTheWrite) {
    constexpr auto kAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    constexpr auto kReadAndEnter =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    constexpr auto kReadWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                QFile::ReadOther | QFile::WriteOther;
    constexpr auto kRead = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QByteArray content = "[Typhoon]\r\nNumber=16\r\n";
    // Everything but the locked parts is open to the other user, so only they can stop it.
    ASSERT_TRUE(QFile::setPermissions(folder.root(), kAll));
    ASSERT_TRUE(QFile::setPermissions(folder.path(), kAll));
    const QString barrier = folder.file("\\barrier");
    ASSERT_TRUE(QDir().mkpath(barrier));
    ASSERT_TRUE(QFile::setPermissions(barrier, kAll));
    const QString locked = folder.file("\\locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString inLocked = platform::appendName(locked, "\\Typhoon.ini");
    const QString newInLocked = platform::appendName(locked, "\\New.ini");
    const QString readOnlyFile = folder.file("\\ReadOnly.ini");
    for (const QString& file : {ini, inLocked, readOnlyFile}) {
        ASSERT_TRUE(writeBytes(file, content));
        ASSERT_TRUE(QFile::setPermissions(file, file == readOnlyFile ? kRead : kReadWrite));
    }
    // The folder loses write permission only after its file has been written and given its own
    // permissions.
    ASSERT_TRUE(QFile::setPermissions(locked, kReadAndEnter));

    const std::optional<bool> open = ordinaryUserWrites(ini, barrier);
    // Write permission is given back first, so that the folder can still be removed when the test
    // ends.
    if (!open.has_value() || !*open) {
        QFile::setPermissions(locked, kAll);
        FAIL() << "the unprivileged user cannot reach the temporary folder " << folder.root().toStdString();
    }
    // A writable file in a read-only folder too: the write replaces the file, so it cannot.
    EXPECT_EQ(ordinaryUserWrites(inLocked, barrier), std::optional<bool>(false));
    EXPECT_EQ(ordinaryUserWrites(newInLocked, barrier), std::optional<bool>(false));
    EXPECT_EQ(ordinaryUserWrites(readOnlyFile, barrier), std::optional<bool>(false));
    QFile::setPermissions(locked, kAll);

    // The refused writes must leave the contents exactly as they were, create no new file and
    // leave no temporary in the locked folder.
    EXPECT_EQ(readBytes(inLocked), content);
    EXPECT_EQ(readBytes(readOnlyFile), content);
    EXPECT_FALSE(QFileInfo::exists(newInLocked));
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Typhoon.ini"});
}

// The write replaces the file, so the new file must carry the old mode 0640 rather than a default
// one, and no temporary may be left beside it.
TEST_F(IniFile, WriteKeepsTheModeAndLeavesNoTemporaryFiles) {
    ASSERT_TRUE(writeBytes(ini, "[Typhoon]\r\nNumber=16\r\n"));
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    EXPECT_TRUE(writePrivateProfileString("Typhoon", "Number", "17", ini));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folderEntries(), QStringList{"Typhoon.ini"});
}

TEST_F(IniFile, TwoProcessesWritingDifferentKeysLoseNothing) {
    const QString barrier = folder.file("\\barrier");
    ASSERT_TRUE(QDir().mkpath(barrier));
    ASSERT_TRUE(writeBytes(ini, "[Typhoon]\r\nNumber=16\r\n"));
    constexpr int kCount = 120;
    // One writer adds keys to an existing section, the other to sections of its own.
    QProcess first, second;
    // Both helpers wait at the barrier until two marks, "a" and "b", are there, so their 120
    // writes each overlap. A write built on a stale copy of the file would drop the other writer's
    // keys.
    first.start(OMBRIX_INI_WRITER, {ini, "Typhoon", "a", QString::number(kCount), barrier, "2"});
    second.start(OMBRIX_INI_WRITER, {ini, "Location", "b", QString::number(kCount), barrier, "2"});
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();

    int missing = 0;
    for (int i = 0; i < kCount; ++i) {
        const QByteArray n = QByteArray::number(i);
        missing += read("Typhoon", "a" + n) != "value " + n;
        missing += read("Location", "b" + n) != "value " + n;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(read("Typhoon", "Number"), "16");
    // The Location section must be created once, not once by each writer.
    EXPECT_EQ(readBytes(ini).count("[Location]"), 1);
}

} // namespace
