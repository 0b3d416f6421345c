// Version records read from the files themselves, as the version page and Setup read them.
#include "platform/versioninfo.h"

#include "tests/support/temp_program_folder.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using platform::readVersionRecord;

namespace {

TEST(VersionRecord, ReadsTheRecordOfALibrary) {
    const std::optional<platform::VersionRecord> record = readVersionRecord(OMBRIX_VERSION_FIXTURE);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->version, "5.0.1000.102");
    EXPECT_EQ(record->comments, QString::fromUtf8("台風情報 テスト用"));
    EXPECT_EQ(record->major, 5);
    EXPECT_EQ(record->minor, 0);
    EXPECT_EQ(record->build, 1000);
    EXPECT_EQ(record->revision, 102);
}

TEST(VersionRecord, ReadsTheRecordOfAnExecutableUnderAnotherName) {
    testing_support::TempProgramFolder folder;
    // Deliverables keep their documented names whatever the build called them.
    ASSERT_TRUE(QFile::copy(OMBRIX_INI_WRITER, folder.file("\\update.exe")));
    const std::optional<platform::VersionRecord> record = readVersionRecord(folder.file("\\Update.EXE"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->version, "0.9.8.7");
    EXPECT_EQ(record->comments, QString::fromUtf8("書き込み試験"));
}

TEST(VersionRecord, FilesWithoutARecordGiveNone) {
    testing_support::TempProgramFolder folder;
    EXPECT_FALSE(readVersionRecord(QCoreApplication::applicationFilePath()).has_value()); // ELF, no record
    EXPECT_FALSE(readVersionRecord(folder.file("\\missing.dll")).has_value());

    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\text.dll"), "OMBRIXVR1\n1.2.3.4\nnot an ELF file\n"));
    EXPECT_FALSE(readVersionRecord(folder.file("\\text.dll")).has_value());

    // A library cut short keeps its header but loses the section table.
    const QByteArray whole = testing_support::readBytes(OMBRIX_VERSION_FIXTURE);
    ASSERT_GT(whole.size(), 4096);
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\cut.dll"), whole.left(whole.size() / 2)));
    EXPECT_FALSE(readVersionRecord(folder.file("\\cut.dll")).has_value());
}

} // namespace
