// The entrance's start-up with pacing 0, so that only its work is timed: building the window,
// then the eight stages and the final steps, in a program folder that holds every file the
// start-up reads (the eleven kept weather pictures, the typhoon list, 24 collected frames, the
// nine components with their version records, a theme with its five pictures, music files).
// The window alone is timed beside it. Run: build/bin/bench_entrance_bench
#include "program/shell/entrance.h"
#include "program/shell/entrance_logic.h"
#include "program/shell/epp.h"

#include "core/settings.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/folders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void writePicture(const QString& path, int width, int height) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    image.save(path, "BMP");
}

void setting(const char* section, const char* key, const QString& value) {
    WriteIniString(QString::fromLatin1(section), QString::fromLatin1(key), value, settings::typhoonIni());
}

// Every file the start-up reads, as an installation that has run for a while holds them.
void fillProgramFolder(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : Ombrix::WeatherFileNames())
        writeBytes(dir.filePath(QStringLiteral("weather/") + name), QByteArray(20000, 'w'));
    QByteArray list;
    for (int n = 1; n <= 40; ++n)
        list += platform::codepage::toCp932(n < 10 ? QStringLiteral("台風　第 %1号").arg(n)
                                                   : QStringLiteral("台風　第%1号").arg(n))
                    .value() +
                "\r\n";
    writeBytes(dir.filePath(QStringLiteral("Ombrixlist.lst")), list);
    for (int frame = 1; frame <= 24; ++frame)
        writeBytes(dir.filePath(QStringLiteral("GMS/%1.jpg").arg(frame)), QByteArray(1000, 'g'));
    for (const Ombrix::Component& component : Ombrix::Components())
        QFile::copy(QCoreApplication::applicationFilePath(), dir.filePath(component.file));
    for (const char* music : {"Sound.mp3", "Rain.wav", "Theme.mid"})
        writeBytes(dir.filePath(QString::fromLatin1(music)), QByteArray(100, 'm'));
    const QString theme = dir.filePath(QStringLiteral("Skin/Bench.tme"));
    writeBytes(theme, "[Design]\r\nTitleB=TitleB.bmp\r\nLeftBar=LeftBar.bmp\r\nMenuB=MenuB.bmp\r\n"
                      "UnloadB=UnloadB.bmp\r\nMinimizeB=MinimizeB.bmp\r\n");
    writePicture(dir.filePath(QStringLiteral("Skin/Bench/TitleB.bmp")), 725, 18);
    writePicture(dir.filePath(QStringLiteral("Skin/Bench/LeftBar.bmp")), 120, 580);
    writePicture(dir.filePath(QStringLiteral("Skin/Bench/MenuB.bmp")), 725, 22);
    writePicture(dir.filePath(QStringLiteral("Skin/Bench/UnloadB.bmp")), 16, 16);
    writePicture(dir.filePath(QStringLiteral("Skin/Bench/MinimizeB.bmp")), 16, 16);

    setting("Typhoon", "Number", QStringLiteral("16"));
    setting("Setting", "UseSkin", QStringLiteral("1"));
    setting("Setting", "Skin", theme);
    setting("Setting", "T", QStringLiteral("200"));
    setting("Setting", "Effect", QStringLiteral("0"));
    setting("Setting", "FBGME", QStringLiteral("1"));
    setting("Setting", "FBGM", dir.filePath(QStringLiteral("Rain.wav")));
    setting("Setting", "Tr", QStringLiteral("1"));
    setting("Update", "Time", QStringLiteral("1"));
    setting("image", "data", QStringLiteral("2"));
    setting("image", "URL", QStringLiteral("http://127.0.0.1/cloud.jpg"));
    setting("Picture", "Data", QStringLiteral("1"));
}

void dispose(Ombrix::entrance* window) {
    delete window;
    Ombrix::unloadEpp();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EntranceStartUp(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new Ombrix::entrance;
        window->Form_Load();
        benchmark::DoNotOptimize(window->List5.size());
        state.PauseTiming();
        dispose(window);
        state.ResumeTiming();
    }
}
BENCHMARK(EntranceStartUp)->Unit(benchmark::kMillisecond);

// The window without its start-up: what the stages add is the difference.
void EntranceWindowOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new Ombrix::entrance;
        benchmark::DoNotOptimize(window);
        state.PauseTiming();
        dispose(window);
        state.ResumeTiming();
    }
}
BENCHMARK(EntranceWindowOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setPacingFactor(0);
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    fillProgramFolder(folder.path());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::setProgramFolder(QString());
    return 0;
}
