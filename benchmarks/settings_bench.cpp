// ReadIniString and WriteIniString on a Typhoon.ini that holds every key the suite uses.
//   cmake --build <build> --target benchmarks && <build>/bin/bench_settings_bench
#include "core/settings.h"

#include "core/codepage.h"
#include "core/folders.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

// One INI entry for the fixture's file, with its value as a UTF-8 literal.
struct Key {
    const char* section;
    const char* key;
    const char* value;
};

// ReadFirstKey reads the first entry listed here and ReadLastKey the last. FBGM and Skin hold
// non-ASCII paths, which the reads decode.
const Key kTyphoonIni[] = {
    {"Typhoon", "Number", "16"},
    {"Course", "Count", "3"},
    {"Picture", "Data", "1"},
    {"Picture", "Count", "42"},
    {"Update", "Get", "0"},
    {"Update", "Time", "3"},
    {"Update", "Exist", "2"},
    {"image", "data", "2"},
    {"image", "URL", "http://127.0.0.1:8000/satellite/latest.jpg"},
    {"Data", "Clip", "1"},
    {"BBS", "Show", "1"},
    {"Setting", "Memory", "1"},
    {"Setting", "Effect", "2"},
    {"Setting", "T", "200"},
    {"Setting", "Tr", "1"},
    {"Setting", "Filler", "0"},
    {"Setting", "FBGME", "1"},
    {"Setting", "FBGM", "/home/user/ミュージック/台風の夜.mp3"},
    {"Setting", "Defrag", "1"},
    {"Setting", "UseSkin", "1"},
    {"Setting", "Skin", "/opt/Ombrix/Skin/台風19号.tme"},
    {"Setting", "Script", "/opt/Ombrix/Script/季節.tsc"},
    {"Setting", "Fade", "0"},
    {"Location", "Left", "7200"},
    {"Location", "Top", "300"},
};

class TyphoonIni : public benchmark::Fixture {
public:
    // The program folder is pointed at the temporary folder before anything is written, so
    // settings::typhoonIni() names a file inside it. Each entry then goes through WriteIniString,
    // and the path is kept in ini for the benchmarks.
    void SetUp(const benchmark::State&) override {
        platform::setProgramFolder(dir.path());
        for (const Key& k : kTyphoonIni)
            WriteIniString(k.section, k.key, QString::fromUtf8(k.value), settings::typhoonIni());
        ini = settings::typhoonIni();
    }
    // Resets the program folder so nothing later keeps pointing into the temporary folder, which
    // QTemporaryDir removes together with the fixture.
    void TearDown(const benchmark::State&) override { platform::setProgramFolder(QString()); }

    QTemporaryDir dir;
    QString ini;
};

BENCHMARK_F(TyphoonIni, ReadFirstKey)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadIniString("Typhoon", "Number", 256, ini));
}

BENCHMARK_F(TyphoonIni, ReadLastKey)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadIniString("Location", "Top", 256, ini));
}

BENCHMARK_F(TyphoonIni, ReadJapanesePath)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadIniString("Setting", "FBGM", 1000, ini));
}

// Section Setting exists but has no key Nothing, so this times a lookup that misses inside a
// present section.
BENCHMARK_F(TyphoonIni, ReadMissingKey)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadIniString("Setting", "Nothing", 256, ini));
}

// The baseline: what a caller who knows the file would do by hand, with no INI rules (no
// case folding, no trimming, no quotes): open, read, find the section and the key, decode.
QString readByHand(const QString& file, const QByteArray& section, const QByteArray& key) {
    // One read of at most 8192 bytes, and fromRawData wraps the stack buffer without copying, so
    // content is valid only inside this function.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[8192];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0)
        return {};
    const QByteArray content = QByteArray::fromRawData(buffer, n);
    // For Location/Top: finds "[Location]", then "\nTop=" after it; the value runs to the next
    // '\r' or to the end of the data and is decoded from CP932.
    const qsizetype at = content.indexOf("[" + section + "]");
    if (at < 0)
        return {};
    // The leading newline keeps the key from matching the tail of a longer key.
    const QByteArray needle = "\n" + key + "=";
    const qsizetype k = content.indexOf(needle, at);
    if (k < 0)
        return {};
    const qsizetype start = k + needle.size();
    // With no '\r' after the value, length -1 makes mid take everything up to the end.
    const qsizetype end = content.indexOf('\r', start);
    return platform::codepage::fromCp932(content.mid(start, end < 0 ? -1 : end - start));
}

BENCHMARK_F(TyphoonIni, BaselineByHandLastKey)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(readByHand(ini, "Location", "Top"));
}

BENCHMARK_F(TyphoonIni, BaselineByHandJapanesePath)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(readByHand(ini, "Setting", "FBGM"));
}

// The ticker's position timer: the same value again leaves the file alone.
BENCHMARK_F(TyphoonIni, WriteUnchangedValue)(benchmark::State& state) {
    // SetUp wrote 7200 for Location/Left, so every iteration writes the value already there.
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteIniString("Location", "Left", "7200", ini));
}

// A real change: locked read, new file flushed to disk, rename.
BENCHMARK_F(TyphoonIni, WriteChangedValue)(benchmark::State& state) {
    // ++n % 2 gives 1, 0, 1, 0…, so the writes alternate between 7201 and 7200 and each differs
    // from the one before.
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteIniString("Location", "Left", QString::number(7200 + (++n % 2)), ini));
}

} // namespace

BENCHMARK_MAIN();
