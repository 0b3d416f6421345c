// The text-file writer and reader on real files: the bytes written, the three line ends read,
// and a writer killed in the middle of its writes.
#include "core/textfile.h"

#include "tests/core/helpers/crash_writer.h"
#include "tests/core/helpers/kill_during_writes.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using kill_during_writes::ageByAnHour;
using kill_during_writes::entries;
using kill_during_writes::isTemporary;
using testing_support::readBytes;
using testing_support::TempProgramFolder;
using testing_support::writeBytes;

namespace {

// Fixture: list is a file in a fresh temporary program folder, given as a backslash path.
class TextFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    TempProgramFolder folder;
    QString list = folder.file("\\Ombrixlist.lst");
};

// writeLines encodes in CP932 and ends every line with CRLF, the empty one and the last included;
// "é" comes out as "?". A write into a missing folder returns false, and the entry check shows no
// temporary was left behind.
TEST_F(TextFile, WritesCp932LinesEndedByCrLf) {
    ASSERT_TRUE(
        common::textfile::writeLines(list, {QStringLiteral("台風 3 号 発生"), QString(), QStringLiteral("Café")}));
    EXPECT_EQ(readBytes(list), "\x91\xE4\x95\x97 3 \x8D\x86 \x94\xAD\x90\xB6\r\n\r\nCaf?\r\n");
    ASSERT_TRUE(common::textfile::writeBytes(list, "x"));
    EXPECT_EQ(readBytes(list), "x");
    EXPECT_FALSE(common::textfile::writeLines(folder.file("\\missing\\Ombrixlist.lst"), {"1"}));
    EXPECT_EQ(entries(folder.path()), QStringList{"Ombrixlist.lst"});
}

// A final line end adds no empty line, "\r\r" yields an empty line between the two, and "\r\n"
// counts as one end. An empty file gives an empty list, and a missing file gives nullopt.
TEST_F(TextFile, ALineEndsAtCrLfLfOrALoneCr) {
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb\n\r\nc", {"a", "", "b", "", "c"}},
        {"\x91\xE4\x95\x97\r\x83\x5C", {QStringLiteral("台風"), QStringLiteral("ソ")}}, // "ソ" ends in 0x5C
        {"\r\n", {""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytes(list, c.bytes));
        EXPECT_EQ(common::textfile::readLines(list), std::optional<QStringList>(c.lines)) << c.bytes.toStdString();
    }
    EXPECT_EQ(common::textfile::readLines(folder.file("\\none.lst")), std::nullopt);
}

// Writing through a symbolic link keeps the link and puts the new content in the file it points
// to.
TEST_F(TextFile, ALinkedFileIsReplacedThroughTheLink) {
    const QString real = folder.file("\\real.lst");
    ASSERT_TRUE(writeBytes(real, "old\r\n"));
    ASSERT_TRUE(QFile::link(real, list));
    ASSERT_TRUE(common::textfile::writeLines(list, {"new"}));
    EXPECT_TRUE(QFileInfo(list).isSymLink());
    EXPECT_EQ(readBytes(real), "new\r\n");
}

// Twelve runs kill the helper writer with varying arguments (1 + i % 3 gives 1 to 3, i % 4 * 3
// gives 0, 3, 6 or 9). After each kill the file must still read as three lines from one whole
// generation, whose first line carries the part of the middle value before ':'.
TEST_F(TextFile, KilledWriterLeavesTheFileWholeAndTheNextWriteRemovesItsLeftovers) {
    for (int i = 0; i < 12; ++i) {
        kill_during_writes::killDuringWrites(OMBRIX_CRASH_WRITER, {"text", list}, 1 + i % 3, i % 4 * 3);
        const std::optional<QStringList> lines = common::textfile::readLines(list);
        ASSERT_TRUE(lines.has_value());
        ASSERT_EQ(lines->size(), 3) << "kill " << i;
        const QByteArray value = lines->at(1).toLatin1();
        EXPECT_TRUE(crash_writer::isWholeGeneration(value)) << "kill " << i;
        EXPECT_EQ(lines->at(0), "first " + QString::fromLatin1(value.left(value.indexOf(':'))));
        EXPECT_EQ(lines->at(2), "last");
    }
    int leftovers = 0;
    QStringList remain;
    for (const QString& entry : entries(folder.path())) {
        // Temporaries start with a dot, the file name and a dot. Each one a kill left is aged by
        // an hour so the next write treats it as old, and its count goes into the test report.
        if (isTemporary(entry, ".Ombrixlist.lst.")) {
            EXPECT_TRUE(ageByAnHour(folder.path() + '/' + entry));
            ++leftovers;
        } else {
            remain << entry;
        }
    }
    RecordProperty("temporaries_left_by_kills", leftovers);
    // An old temporary planted here must also be gone after the next write.
    ASSERT_TRUE(writeBytes(folder.path() + "/.Ombrixlist.lst.Old123", "x"));
    ASSERT_TRUE(ageByAnHour(folder.path() + "/.Ombrixlist.lst.Old123"));
    // What the write leaves alone: a live writer's temporary, old files of other names.
    // A user's "Ombrixlist.lst.backup" has the shape of a temporary without the leading dot.
    const QStringList others = {".Ombrixlist.lst.Fresh1", "Ombrixlist.lst.backup", "Ombrixlist.lst.bak",
                                ".Ombrixlist.lst.abc1234", ".weather.txt.abc123"};
    for (const QString& other : others) {
        ASSERT_TRUE(writeBytes(folder.path() + '/' + other, "other"));
        // "Fresh1" is not aged, so it stands for a live writer's temporary. The others are aged,
        // yet their names do not have the shape the write removes, so all of them must survive.
        if (!other.endsWith("Fresh1")) {
            ASSERT_TRUE(ageByAnHour(folder.path() + '/' + other));
        }
        remain << other;
    }
    remain.sort();
    // After this write only the list and the untouched names stay, and every temporary left by a
    // kill, along with Old123, is gone.
    ASSERT_TRUE(common::textfile::writeLines(list, {"1"}));
    EXPECT_EQ(entries(folder.path()), remain);
    EXPECT_EQ(readBytes(list), "1\r\n");
}

} // namespace
