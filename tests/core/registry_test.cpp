// The registry store: one file that Setup, Update and Ombrix share.
#include "core/registry.h"

#include "tests/support/temp_program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace reg = platform::registry;

namespace {

const QString kUninstall = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Typhoon";

class Registry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    testing_support::TempProgramFolder folder;
};

TEST_F(Registry, StoreFollowsTheEnvironment) {
    EXPECT_EQ(reg::storePath(), folder.registryPath());
    EXPECT_FALSE(QFileInfo::exists(folder.registryPath()));
    EXPECT_FALSE(reg::value(kUninstall, "DisplayName").has_value());
    EXPECT_FALSE(reg::deleteKey(kUninstall));
    EXPECT_FALSE(QFileInfo::exists(folder.registryPath())); // nothing to delete, nothing written
    EXPECT_TRUE(reg::setValue(kUninstall, "DisplayName", QString::fromUtf8("台風情報")));
    EXPECT_TRUE(QFileInfo::exists(folder.registryPath()));
}

TEST_F(Registry, ValuesAreTypedAndNamesIgnoreCase) {
    ASSERT_TRUE(reg::setValue(kUninstall, "DisplayName", QString::fromUtf8("台風情報")));
    ASSERT_TRUE(reg::setValue("HKCU\\Control Panel\\Desktop", "WallpaperStyle", QString("0")));
    ASSERT_TRUE(reg::setValue("HKEY_CURRENT_USER\\Control Panel\\Desktop", "Flags", 7u));

    const auto name = reg::value(kUninstall.toUpper(), "displayname");
    ASSERT_TRUE(name.has_value());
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
    EXPECT_EQ(reg::subKeys("HKCU\\control panel"), QStringList{"Desktop"});
}

TEST_F(Registry, RefusesWhatTheStoreCannotHold) {
    EXPECT_FALSE(reg::setValue("NotAHive\\X", "v", QString("1")));
    EXPECT_FALSE(reg::setValue("HKCU\\X", "v", QVariant(1.5)));
    EXPECT_FALSE(reg::setValue("HKCU\\X", "v", QVariant::fromValue<qint64>(1LL << 40)));
    EXPECT_FALSE(reg::keyExists("HKCU\\X"));
}

TEST_F(Registry, DeletesValuesAndWholeKeys) {
    ASSERT_TRUE(reg::setValue("HKCR\\Project1.BBS\\InprocServer32", "", QString("/opt/x/Ticklume.dll")));
    ASSERT_TRUE(reg::setValue("HKCR\\Project1.BBS\\CLSID", "", QString("{1}")));
    ASSERT_TRUE(reg::setValue("HKCR\\Project1.flr\\InprocServer32", "", QString("/opt/x/filler.dll")));
    EXPECT_EQ(reg::subKeys("HKCR\\Project1.BBS"), (QStringList{"CLSID", "InprocServer32"}));

    EXPECT_TRUE(reg::deleteValue("HKCR\\Project1.BBS\\CLSID", ""));
    EXPECT_FALSE(reg::deleteValue("HKCR\\Project1.BBS\\CLSID", ""));
    EXPECT_TRUE(reg::keyExists("HKCR\\Project1.BBS\\CLSID"));

    EXPECT_TRUE(reg::deleteKey("hkey_classes_root\\project1.bbs"));
    EXPECT_FALSE(reg::keyExists("HKCR\\Project1.BBS"));
    EXPECT_FALSE(reg::keyExists("HKCR\\Project1.BBS\\InprocServer32"));
    EXPECT_FALSE(reg::deleteKey("HKCR\\Project1.BBS"));
    EXPECT_FALSE(reg::deleteKey("HKEY_CLASSES_ROOT"));
    EXPECT_EQ(reg::value("HKCR\\Project1.flr\\InprocServer32", "")->toString(), "/opt/x/filler.dll");
}

// Another process changes the store behind our back; the next call sees it, however the
// file was rewritten.
TEST_F(Registry, EveryCallSeesTheFileAsItIsNow) {
    const QString path = reg::storePath();
    ASSERT_TRUE(reg::setValue(kUninstall, "UninstallString", QString("/opt/ombrix/Setup.exe")));
    ASSERT_EQ(reg::value(kUninstall, "UninstallString")->toString(), "/opt/ombrix/Setup.exe");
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
    ASSERT_TRUE(runs("mv", {spare, path}));
    EXPECT_EQ(reg::value(kUninstall, "UninstallString")->toString(), "/opt/renamed/Setup.exe");

    // Rewritten in place to the same size; the change shows only in the nanoseconds of the
    // modification time, as when both writes fall into the same second.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    ASSERT_TRUE(testing_support::writeBytes(spare, rewritten("/opt/inplace/")));
    ASSERT_EQ(rewritten("/opt/inplace/").size(), QFileInfo(path).size());
    ASSERT_TRUE(runs("dd", {"if=" + spare, "of=" + path, "conv=notrunc", "status=none"}));
    timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(reg::value(kUninstall, "UninstallString")->toString(), "/opt/inplace/Setup.exe");

    // Our own writes are seen too.
    ASSERT_TRUE(reg::deleteValue(kUninstall, "UninstallString"));
    EXPECT_FALSE(reg::value(kUninstall, "UninstallString").has_value());
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(reg::keyExists(kUninstall));
}

// Writers of the store's file in two steps, a read between them coming during the write; the
// finishing step is what the first returns (empty when the first failed). Each writes `bytes`
// whole, the size the file has already.
using Finish = std::function<bool()>;
struct Writer {
    const char* what;
    Finish (*begin)(const QString& path, const QByteArray& bytes);
    // A mapping moves the times at its first store only: a writer thread paused between its steps
    // longer than the settling time would look settled, which no rule of times can see.
    bool timesMoveWithEachStep;
};

int openStore(const QString& path, int flags) {
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
}

const Writer kWriters[] = {
    {"in place, in one write",
     [](const QString& path, const QByteArray& bytes) -> Finish {
         const int fd = openStore(path, O_WRONLY);
         if (fd < 0)
             return {};
         return [fd, bytes] {
             const bool written = ::pwrite(fd, bytes.constData(), bytes.size(), 0) == bytes.size();
             return ::close(fd) == 0 && written;
         };
     },
     true},
    {"in place, in two writes",
     [](const QString& path, const QByteArray& bytes) -> Finish {
         const int fd = openStore(path, O_WRONLY);
         const qsizetype half = bytes.size() / 2;
         if (fd < 0 || ::pwrite(fd, bytes.constData(), half, 0) != half)
             return {};
         return [fd, bytes, half] {
             const bool written =
                 ::pwrite(fd, bytes.constData() + half, bytes.size() - half, half) == bytes.size() - half;
             return ::close(fd) == 0 && written;
         };
     },
     true},
    {"in place, emptied and then written",
     [](const QString& path, const QByteArray& bytes) -> Finish {
         const int fd = openStore(path, O_WRONLY | O_TRUNC);
         if (fd < 0)
             return {};
         return [fd, bytes] {
             const bool written = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
             return ::close(fd) == 0 && written;
         };
     },
     true},
    {"in place, through a shared mapping",
     [](const QString& path, const QByteArray& bytes) -> Finish {
         const int fd = openStore(path, O_RDWR);
         void* mapped = fd < 0 ? MAP_FAILED : ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
         if (fd >= 0)
             ::close(fd);
         if (mapped == MAP_FAILED)
             return {};
         // The first store, of the byte already there, moves the times; the data follows later.
         auto* at = static_cast<volatile char*>(mapped);
         at[0] = at[0];
         return [mapped, bytes] {
             std::memcpy(mapped, bytes.constData(), bytes.size());
             return ::munmap(mapped, bytes.size()) == 0;
         };
     },
     false},
    {"renamed over",
     [](const QString& path, const QByteArray& bytes) -> Finish {
         const QString spare = path + ".new";
         if (!testing_support::writeBytes(spare, bytes))
             return {};
         return [spare, path] { return ::rename(QFile::encodeName(spare), QFile::encodeName(path)) == 0; };
     },
     true},
    {"renamed over, with the old file's times",
     [](const QString& path, const QByteArray& bytes) -> Finish {
         const QString spare = path + ".new";
         struct stat old {};
         if (::stat(QFile::encodeName(path).constData(), &old) != 0 || !testing_support::writeBytes(spare, bytes))
             return {};
         const timespec times[2] = {old.st_atim, old.st_mtim};
         if (::utimensat(AT_FDCWD, QFile::encodeName(spare).constData(), times, 0) != 0)
             return {};
         return [spare, path] { return ::rename(QFile::encodeName(spare), QFile::encodeName(path)) == 0; };
     },
     true},
};

// The store's reads measured against the store's own last change instead of the real time, so
// the test says when a read comes: at the change, or after the file settled.
class StoreTimesClock {
public:
    StoreTimesClock() {
        reg::detail::setSettleClock([this] {
            struct stat st {};
            timespec now{};
            if (::stat(QFile::encodeName(reg::storePath()).constData(), &st) == 0)
                now = std::max(st.st_mtim, st.st_ctim, [](const timespec& a, const timespec& b) {
                    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
                });
            now.tv_sec += secondsAfter_;
            return now;
        });
    }
    ~StoreTimesClock() { reg::detail::setSettleClock({}); }
    void readAtTheChange() { secondsAfter_ = 0; }
    void readLongAfter() { secondsAfter_ = 10; }

private:
    std::atomic<int> secondsAfter_{0};
};

// A store holding the value "UninstallString"; `content(n)` is the same store with "/opt/<n>/",
// the size the same for each n.
class StoreContents {
public:
    explicit StoreContents(const QString& path) {
        if (reg::setValue(kUninstall, "UninstallString", QString("/opt/000000/Setup.exe")))
            template_ = testing_support::readBytes(path);
    }
    bool isValid() const { return template_.contains("/opt/000000/"); }
    static QString value(int n) { return QString("/opt/%1/Setup.exe").arg(n, 6, 10, QLatin1Char('0')); }
    QByteArray content(int n) const { return QByteArray(template_).replace("/opt/000000/", folderOf(n)); }
    // "" while none can be read.
    static QString read() {
        const std::optional<QVariant> found = reg::value(kUninstall, "UninstallString");
        return found ? found->toString() : QString();
    }

private:
    static QByteArray folderOf(int n) { return "/opt/" + QByteArray::number(n).rightJustified(6, '0') + "/"; }
    QByteArray template_;
};

// Whatever a writer does and whenever the reads come, a read after a write's end sees it: a copy
// taken once the file settled serves until the next write begins, one taken while a write was
// going on is never trusted.
TEST_F(Registry, EveryReadAfterAWriteSeesIt) {
    const QString path = reg::storePath();
    const QByteArray name = QFile::encodeName(path);
    StoreTimesClock clock;
    StoreContents store(path);
    ASSERT_TRUE(store.isValid());
    int written = 0;
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.what);
        for (int round = 0; round < 3; ++round) {
            // Long unchanged: its modification time lies in the past, and the copy is kept.
            const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), past, 0), 0);
            clock.readLongAfter();
            EXPECT_EQ(store.read(), StoreContents::value(written));

            const Finish finish = writer.begin(path, store.content(++written));
            ASSERT_TRUE(finish);
            clock.readAtTheChange();
            store.read(); // old, new or torn: the write is going on
            ASSERT_TRUE(finish());
            EXPECT_EQ(store.read(), StoreContents::value(written));
            EXPECT_EQ(store.read(), StoreContents::value(written));
        }
    }
}

// Another thread writes the store while this one reads on, on the real time: a read that finds
// the value finds the write that had ended when it began, or a later one. The writer goes on
// once a read begun after its write has ended, so every write is looked for while it is the
// newest; the store is large, so that reads often fall into writes.
TEST_F(Registry, ReadsKeepUpWithAWriterInAnotherThread) {
    const QString path = reg::storePath();
    ASSERT_TRUE(reg::setValue(kUninstall, "Padding", QString(64 * 1024, QLatin1Char('x'))));
    StoreContents store(path);
    ASSERT_TRUE(store.isValid());
    constexpr int kWrites = 200;
    for (const Writer& writer : kWriters) {
        if (!writer.timesMoveWithEachStep)
            continue;
        SCOPED_TRACE(writer.what);
        ASSERT_TRUE(testing_support::writeBytes(path, store.content(0)));
        std::atomic<int> ended{0};
        std::atomic<int> checked{0};
        std::atomic<bool> failed{false};
        std::thread writing([&] {
            for (int n = 1; n <= kWrites && !failed; ++n) {
                const Finish finish = writer.begin(path, store.content(n));
                if (!finish || !finish())
                    failed = true;
                ended = n;
                while (checked < n && !failed)
                    std::this_thread::yield();
            }
        });
        int reads = 0;
        int behind = 0;
        std::string firstBehind;
        while (checked < kWrites && !failed) {
            const int last = ended;
            const QString found = store.read();
            ++reads;
            if (!found.isEmpty() && found < StoreContents::value(last) && behind++ == 0)
                firstBehind = (found + " after " + StoreContents::value(last)).toStdString();
            checked = last;
        }
        writing.join();
        ASSERT_FALSE(failed);
        EXPECT_EQ(behind, 0) << "of " << reads << " reads, first " << firstBehind;
    }
}

// A pipe where the store should be holds no key and takes none, and nothing waits on it.
TEST_F(Registry, APipeInTheStoresPlaceIsNoStore) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(reg::storePath()).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(reg::storePath()).constData(), 0600), 0);
    EXPECT_FALSE(reg::value(kUninstall, "DisplayName").has_value());
    EXPECT_FALSE(reg::keyExists(kUninstall));
    EXPECT_FALSE(reg::setValue(kUninstall, "DisplayName", QString("x")));
    EXPECT_FALSE(reg::apply({reg::Change::setValue(kUninstall, "DisplayName", QString("x"))}));
}

// A batch is one write: all of its changes or none; a key it deletes that is missing is passed
// over, and deletions alone leave no store where there was none.
TEST_F(Registry, ABatchMakesAllItsChangesOrNone) {
    const QString path = reg::storePath();
    EXPECT_TRUE(reg::apply({reg::Change::deleteKey("HKCR\\Project1.BBS")}));
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(reg::apply({reg::Change::setValue("HKCR\\Project1.BBS\\InprocServer32", "", QString("/opt/a.dll")),
                            reg::Change::setValue("HKCR\\Project1.flr\\InprocServer32", "", QString("/opt/b.dll")),
                            reg::Change::deleteKey("HKCR\\Project1.Missing"),
                            reg::Change::setValue("HKCR\\Project1.BBS\\InprocServer32", "", QString("/opt/c.dll"))}));
    EXPECT_EQ(reg::value("HKCR\\project1.bbs\\InprocServer32", "")->toString(), "/opt/c.dll");
    EXPECT_EQ(reg::value("HKCR\\Project1.flr\\InprocServer32", "")->toString(), "/opt/b.dll");

    const QByteArray before = testing_support::readBytes(path);
    for (const reg::Change& refused :
         {reg::Change::setValue("NotAHive\\X", "", QString("1")), reg::Change::setValue("HKCR\\X", "", QVariant(1.5)),
          reg::Change::deleteKey("HKEY_CLASSES_ROOT")}) {
        EXPECT_FALSE(reg::apply({reg::Change::deleteKey("HKCR\\Project1.flr"), refused}));
        EXPECT_EQ(testing_support::readBytes(path), before);
    }

    EXPECT_TRUE(
        reg::apply({reg::Change::deleteKey("HKCR\\Project1.BBS"), reg::Change::deleteKey("HKCR\\Project1.flr")}));
    EXPECT_EQ(reg::subKeys("HKEY_CLASSES_ROOT"), QStringList());
}

TEST_F(Registry, ACorruptStoreIsNeverOverwritten) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(reg::storePath()).absolutePath()));
    ASSERT_TRUE(testing_support::writeBytes(reg::storePath(), "{ not json"));
    EXPECT_FALSE(reg::setValue(kUninstall, "DisplayName", QString("x")));
    EXPECT_FALSE(reg::value(kUninstall, "DisplayName").has_value());
    EXPECT_EQ(testing_support::readBytes(reg::storePath()), "{ not json");
}

} // namespace
