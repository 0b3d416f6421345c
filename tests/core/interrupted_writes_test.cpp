// A writer killed in the middle of its writes: the INI engine and the registry store leave the
// file whole (the old content or the new), a first write leaves no file or the whole file, and
// the next write removes the temporaries the kills left, and nothing else.
#include "core/inifile.h"
#include "core/registry.h"

#include "tests/core/helpers/crash_writer.h"
#include "tests/core/helpers/kill_during_writes.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using crash_writer::generationValue;
using crash_writer::isWholeGeneration;
using kill_during_writes::ageByAnHour;
using kill_during_writes::entries;
using kill_during_writes::isTemporary;
using kill_during_writes::killDuringWrites;
using testing_support::readBytes;
using testing_support::TempProgramFolder;
using testing_support::writeBytes;

namespace {

constexpr int kKills = 12;
constexpr int kBigSize = 4 * 1024 * 1024;

class InterruptedWrites : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Ages the temporaries of `prefix` that the kills left, and puts beside them what the
    // next write must leave alone: a live writer's fresh temporary, and old files of other
    // names. Returns the entries that must remain after the next write.
    QStringList prepareFolder(const QString& dir, const QString& prefix, const QString& name) {
        int leftovers = 0;
        QStringList remain;
        for (const QString& entry : entries(dir)) {
            if (isTemporary(entry, prefix)) {
                EXPECT_TRUE(ageByAnHour(dir + '/' + entry));
                ++leftovers;
            } else {
                remain << entry;
            }
        }
        RecordProperty("temporaries_left_by_kills", leftovers);
        // One planted for sure, so that the removal is checked whatever the kills left.
        EXPECT_TRUE(writeBytes(dir + '/' + prefix + "Old123", "x"));
        EXPECT_TRUE(ageByAnHour(dir + '/' + prefix + "Old123"));

        const QStringList kept = {prefix + "Fresh1",           name + ".abc123",    prefix + "abc12",
                                  prefix + "abc1234",          ".Other.ini.abc123", name + ".bak",
                                  prefix.chopped(1) + "-abc12"};
        for (const QString& entry : kept) {
            EXPECT_TRUE(writeBytes(dir + '/' + entry, "other"));
            if (!entry.endsWith("Fresh1")) {
                EXPECT_TRUE(ageByAnHour(dir + '/' + entry));
            }
        }
        EXPECT_TRUE(QDir(dir).mkdir(prefix + "Dir123"));
        EXPECT_TRUE(ageByAnHour(dir + '/' + prefix + "Dir123"));
        remain << kept << prefix + "Dir123";
        if (!remain.contains(name))
            remain << name; // the next write makes it
        remain.sort();
        return remain;
    }

    QByteArray iniValue(const QByteArray& section, const QByteArray& key) {
        return platform::ini::getPrivateProfileString(section, key, kBigSize, ini);
    }

    TempProgramFolder folder;
    QString ini = folder.file("\\Typhoon.ini");
};

TEST_F(InterruptedWrites, IniFileStaysWholeAndTheNextWriteRemovesTheLeftovers) {
    ASSERT_TRUE(writeBytes(ini, "[Typhoon]\r\nNumber=16\r\n[Location]\r\nLeft=1200\r\n"));
    for (int i = 0; i < kKills; ++i) {
        killDuringWrites(OMBRIX_CRASH_WRITER, {"ini", ini}, 1 + i % 3, i % 4 * 3);
        EXPECT_TRUE(isWholeGeneration(iniValue("Typhoon", "Data"))) << "kill " << i;
        EXPECT_EQ(iniValue("Typhoon", "Number"), "16");
        EXPECT_EQ(iniValue("Location", "Left"), "1200");
    }
    const QStringList remain = prepareFolder(folder.path(), ".Typhoon.ini.", "Typhoon.ini");
    ASSERT_TRUE(platform::ini::writePrivateProfileString("Typhoon", "Data", generationValue(1000), ini));
    EXPECT_EQ(entries(folder.path()), remain);
    EXPECT_EQ(iniValue("Typhoon", "Data"), generationValue(1000));
    EXPECT_EQ(iniValue("Location", "Left"), "1200");
}

TEST_F(InterruptedWrites, AnInterruptedFirstWriteLeavesNoFileOrTheWholeFile) {
    for (int i = 0; i < kKills; ++i) {
        killDuringWrites(OMBRIX_CRASH_WRITER, {"ini-first", ini}, 1 + i % 2, i % 4 * 3);
        if (QFileInfo::exists(ini)) {
            const QByteArray bytes = readBytes(ini);
            EXPECT_TRUE(bytes.startsWith("[Typhoon]\r\nData=") && bytes.endsWith("\r\n") &&
                        isWholeGeneration(bytes.mid(16).chopped(2)))
                << "kill " << i << ": " << bytes.size() << " bytes";
        }
    }
    QFile::remove(ini);
    const QStringList remain = prepareFolder(folder.path(), ".Typhoon.ini.", "Typhoon.ini");
    ASSERT_TRUE(platform::ini::writePrivateProfileString("Typhoon", "Number", "16", ini));
    EXPECT_EQ(readBytes(ini), "[Typhoon]\r\nNumber=16\r\n");
    EXPECT_EQ(entries(folder.path()), remain);
}

TEST_F(InterruptedWrites, RegistryStoreStaysWholeAndTheNextWriteRemovesTheLeftovers) {
    namespace reg = platform::registry;
    const QString store = folder.registryPath();
    ASSERT_TRUE(reg::setValue(crash_writer::kRegistryKey, "Keep", QStringLiteral("kept")));
    for (int i = 0; i < kKills; ++i) {
        killDuringWrites(OMBRIX_CRASH_WRITER, {"registry", store}, 1 + i % 3, i % 4 * 3);
        const std::optional<QVariant> data = reg::value(crash_writer::kRegistryKey, "Data");
        ASSERT_TRUE(data.has_value()) << "kill " << i;
        EXPECT_TRUE(isWholeGeneration(data->toString().toLatin1())) << "kill " << i;
        EXPECT_EQ(reg::value(crash_writer::kRegistryKey, "Keep"), QVariant(QStringLiteral("kept")));
    }
    const QFileInfo info(store);
    const QStringList remain = prepareFolder(info.absolutePath(), '.' + info.fileName() + '.', info.fileName());
    ASSERT_TRUE(reg::setValue(crash_writer::kRegistryKey, "Data", QString::fromLatin1(generationValue(1000))));
    EXPECT_EQ(entries(info.absolutePath()), remain);
    EXPECT_EQ(reg::value(crash_writer::kRegistryKey, "Data"), QVariant(QString::fromLatin1(generationValue(1000))));
}

} // namespace
