// The settings routines on a real Typhoon.ini: what every deliverable reads and writes.
#include "core/settings.h"

#include "core/codepage.h"
#include "core/folders.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unistd.h>

using testing_support::readBytes;
using testing_support::TempProgramFolder;
using testing_support::writeBytes;

namespace {

// Fixture for the settings routines. folder is declared before ini, so it is built first, and
// typhoonIni() is resolved while that temporary program folder is in place.
class Settings : public ::testing::Test {
protected:
    // Stops a test at once if the temporary folder could not be made, so nothing writes outside
    // it.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    TempProgramFolder folder;
    QString ini = settings::typhoonIni();
};

TEST_F(Settings, TyphoonIniIsInTheProgramFolder) {
    EXPECT_EQ(ini, folder.path() + "/Typhoon.ini");
}

TEST_F(Settings, MissingFileReadsEmptyForEveryKey) {
    const char* keys[][2] = {
        {"Typhoon", "Number"}, {"Course", "Count"},   {"Picture", "Data"},   {"Picture", "Count"},
        {"Update", "Get"},     {"Update", "Time"},    {"Update", "Exist"},   {"image", "data"},
        {"image", "URL"},      {"Data", "Clip"},      {"BBS", "Show"},       {"Setting", "Memory"},
        {"Setting", "Effect"}, {"Setting", "T"},      {"Setting", "Tr"},     {"Setting", "Filler"},
        {"Setting", "FBGME"},  {"Setting", "FBGM"},   {"Setting", "Defrag"}, {"Setting", "UseSkin"},
        {"Setting", "Skin"},   {"Setting", "Script"}, {"Setting", "Fade"},   {"Location", "Left"},
        {"Location", "Top"},
    };
    // Each failure names its section/key pair.
    for (const auto& k : keys)
        EXPECT_EQ(ReadIniString(k[0], k[1], 256, ini), "") << k[0] << "/" << k[1];
    EXPECT_FALSE(QFileInfo::exists(ini));
}

// A successful write returns the text "1". The file holds one CRLF-ended header line and one
// CRLF-ended key line in CP932, and the read must give back the same path.
TEST_F(Settings, JapaneseValuesRoundTripAsCp932OnDisk) {
    // "ソ" and "表" end in 0x5C, the byte of a backslash.
    const QString skin = QString::fromUtf8("C:\\Program Files\\Ombrix\\Skin\\台風19号ソ表.tme");
    EXPECT_EQ(WriteIniString("Setting", "Skin", skin, ini), "1");
    // Section and key lookups ignore case: written as Setting/Skin, read as setting/SKIN.
    EXPECT_EQ(ReadIniString("setting", "SKIN", 256, ini), skin);
    EXPECT_EQ(readBytes(ini), QByteArray("[Setting]\r\nSkin=C:\\Program Files\\Ombrix\\Skin\\"
                                         "\x91\xE4\x95\x97"
                                         "19\x8D\x86\x83\x5C\x95\x5C.tme\r\n"));
}

// "C:\Music\" (9 bytes) and 245 'a's make 254 bytes, so "音" takes bytes 255 and 256 and "楽" ends
// at 258. A 256 read stops before "音" instead of splitting it.
TEST_F(Settings, ShortBufferCutsALongPath) {
    // 300 bytes in CP932, with a double-byte character across byte 255.
    QString path = QStringLiteral("C:\\Music\\") + QString(245, QLatin1Char('a')) + QString::fromUtf8("音楽");
    // With 258 bytes so far, this pads with 300 - 258 - 4 = 38 'b's before the 4 bytes of ".mp3".
    path += QString(300 - platform::codepage::toCp932(path)->size() - 4, QLatin1Char('b')) + ".mp3";
    ASSERT_EQ(platform::codepage::toCp932(path)->size(), 300);
    ASSERT_EQ(WriteIniString("Setting", "FBGM", path, ini), "1");

    // A buffer larger than the value returns it whole.
    EXPECT_EQ(ReadIniString("Setting", "FBGM", 1000, ini), path); // the settings page
    const QString filler = ReadIniString("Setting", "FBGM", 256, ini);
    EXPECT_EQ(filler, path.left(254)); // 254 bytes: "音" would end at byte 256
    EXPECT_EQ(platform::codepage::toCp932(filler)->size(), 254);
}

// An empty value is written as "URL=" and the key stays in the file.
TEST_F(Settings, EmptyValueKeepsTheKey) {
    ASSERT_EQ(WriteIniString("image", "URL", "http://example/x.jpg", ini), "1");
    EXPECT_EQ(WriteIniString("image", "URL", "", ini), "1");
    EXPECT_EQ(ReadIniString("image", "URL", 1028, ini), "");
    EXPECT_EQ(readBytes(ini), "[image]\r\nURL=\r\n");
}

// Same-named keys in different sections stay apart, and both section and key match in any case.
TEST_F(Settings, SectionsKeepSameNamedKeysApart) {
    ASSERT_EQ(WriteIniString("image", "data", "2", ini), "1");
    ASSERT_EQ(WriteIniString("Picture", "Data", "1", ini), "1");
    EXPECT_EQ(ReadIniString("IMAGE", "DATA", 256, ini), "2");
    EXPECT_EQ(ReadIniString("picture", "data", 256, ini), "1");
}

// Two characters and two values holding CR or LF (one would start an [Update] line) are refused
// with "0". A refused section name also returns "0", the file keeps its exact bytes, and reading
// that section gives "".
TEST_F(Settings, RefusedValuesWriteNothing) {
    ASSERT_EQ(WriteIniString("Typhoon", "Number", "16", ini), "1");
    const QByteArray before = readBytes(ini);
    for (const QString& value :
         {QString::fromUtf8("😀"), QString::fromUtf8("ɐ"), QStringLiteral("1\r\n[Update]"), QStringLiteral("a\nb")})
        EXPECT_EQ(WriteIniString("Typhoon", "Number", value, ini), "0");
    EXPECT_EQ(WriteIniString(QString::fromUtf8("😀"), "Number", "1", ini), "0");
    EXPECT_EQ(readBytes(ini), before);
    EXPECT_EQ(ReadIniString(QString::fromUtf8("😀"), "Number", 256, ini), "");
}

// Each failure returns "0": a missing folder, which is not created; a path through a plain file;
// and a folder without write permission. Root ignores permission bits, so the last case runs only
// for other users, and write permission is put back afterwards so the folder can be emptied.
TEST_F(Settings, MissingOrUnusableFolderGivesZero) {
    EXPECT_EQ(WriteIniString("Typhoon", "Number", "1", folder.file("\\gone\\Typhoon.ini")), "0");
    EXPECT_FALSE(QFileInfo::exists(folder.file("\\gone")));
    ASSERT_TRUE(writeBytes(folder.file("\\file"), "x"));
    EXPECT_EQ(WriteIniString("Typhoon", "Number", "1", folder.file("\\file\\Typhoon.ini")), "0");
    if (::geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_EQ(WriteIniString("Typhoon", "Number", "1", ini), "0");
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// A lower-case name in a backslash path from inProgramFolder reaches the same Typhoon.ini, so the
// folder still holds one file and the second value replaces the first. "C:\" maps to the folder's
// driveC().
TEST_F(Settings, SetupsSpellingAndWindowsPathsReachTheSameFiles) {
    ASSERT_EQ(WriteIniString("Typhoon", "Number", "16", ini), "1");
    EXPECT_EQ(WriteIniString("Typhoon", "Number", "3", platform::inProgramFolder("\\typhoon.ini")), "1");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Typhoon.ini"});
    EXPECT_EQ(ReadIniString("Typhoon", "Number", 256, ini), "3");

    EXPECT_EQ(WriteIniString("Path", "Path", "x", "C:\\Path.ini"), "1");
    EXPECT_TRUE(QFileInfo::exists(folder.driveC() + "/Path.ini"));
}

// The explicit length 12 (6 bytes for "台風", 2 NULs, 4 for "rest") keeps the embedded NULs in the
// string, so TrimAtNul is the step that cuts at the first one.
TEST(TrimAtNul, CutsAtTheFirstNul) {
    EXPECT_EQ(TrimAtNul(QString::fromUtf8("台風\0\0rest", 12)), QString::fromUtf8("台風"));
    EXPECT_EQ(TrimAtNul(QString(1, QChar(u'\0'))), "");
    EXPECT_EQ(TrimAtNul("no nul"), "no nul");
    EXPECT_EQ(TrimAtNul(""), "");
}

// isExactlyOne accepts only the text "1". readsAsOne also allows blanks around the value, a "+",
// leading zeros and a trailing "." or zero fraction, but no trailing junk, nonzero fraction or
// exponent. asNumber takes the leading integer ("1x" and "1.5" give 1, ".1" gives 0) and an
// overflow such as twenty 9s gives the largest long long.
TEST(FlagRule, TextOneAndNumberOneAreTheOnlyTwoRules) {
    struct Case {
        const char* value;
        bool exactlyOne, readsAsOne;
        long long number;
    } cases[] = {
        {"1", true, true, 1},
        {"01", false, true, 1},
        {" 1", false, true, 1},
        {"1 ", false, true, 1},
        {"\t+001.000 ", false, true, 1},
        {"1.0", false, true, 1},
        {"1.", false, true, 1},
        {"+1", false, true, 1},
        {"1x", false, false, 1},
        {"1.5", false, false, 1},
        {"1.0x", false, false, 1},
        {"1 1", false, false, 1},
        {"1e0", false, false, 1},
        {"+-1", false, false, 0},
        {"+", false, false, 0},
        {".1", false, false, 0},
        {"0", false, false, 0},
        {"", false, false, 0},
        {" ", false, false, 0},
        {"x", false, false, 0},
        {"2", false, false, 2},
        {"10", false, false, 10},
        {"-1", false, false, -1},
        {"255", false, false, 255},
        {"99999999999999999999", false, false, 9223372036854775807LL},
    };
    // Each check prints the quoted value that failed.
    for (const Case& c : cases) {
        EXPECT_EQ(settings::isExactlyOne(c.value), c.exactlyOne) << '"' << c.value << '"';
        EXPECT_EQ(settings::readsAsOne(c.value), c.readsAsOne) << '"' << c.value << '"';
        EXPECT_EQ(settings::asNumber(c.value), c.number) << '"' << c.value << '"';
    }
}

} // namespace
