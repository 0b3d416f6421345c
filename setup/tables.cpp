/*
 * Setup's fixed tables: the copy steps with their rows, the file check list, the registration and
 * unregistration orders, the first folders and the removal stages. copySteps and removalStages
 * also fold in programFolderFiles() entries that the written tables do not name. Shared libraries
 * and the sound helper join the program, theme pictures join the themes, and the rest join the
 * samples. Mode 1 is the fresh install; any other mode changes texts, spans and where MSINET.OCX
 * is copied. Added rows go to steps by index (1, 11, 13, 14), so reordering the list moves where
 * they land.
 */
#include "tables.h"

#include <QSet>

namespace Setup {
namespace {

// One theme name shared by the copy rows, the theme folder and the removal paths, so all of them
// name the same files.
const QString kTheme19 = QStringLiteral("台風19号");

CopyRow same(const QString& name) {
    return {name, name};
}

// Targets are lowered and given forward slashes so that they compare with programFolderFiles
// names; "Skin\Simple.tme" becomes "skin/simple.tme".
QStringList partTargets(const QList<CopyStep>& steps) {
    QStringList names;
    for (const CopyStep& step : steps)
        for (const CopyRow& row : step.rows)
            names << QString(row.target).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
    return names;
}

// The build's own binaries that no documented table names: the shared libraries and the sound
// helper that the media player starts beside them.
bool isSuiteBinary(const QString& name) {
    if (name == QLatin1String("ombrix-sound"))
        return true;
    return !name.contains(QLatin1Char('/')) && name.startsWith(QStringLiteral("lib")) &&
           name.contains(QStringLiteral(".so"));
}

} // namespace

const QList<RuntimeComponent>& runtimeComponents() {
    static const QList<RuntimeComponent> table{
        {QStringLiteral("OMBRTJP.exe"), QStringLiteral("OMBRTJP.DLL")},
        {QStringLiteral("wmp.exe"), QStringLiteral("wmp.ocx")},
        {QStringLiteral("Xvoice.exe"), QStringLiteral("Xvoice.dll")},
        {QStringLiteral("msdxm.ocx"), QStringLiteral("msdxm.ocx")},
    };
    return table;
}

QList<CopyStep> copySteps(int mode) {
    const bool fresh = mode == 1;
    // An empty text, given in place of a step's text in the mode that leaves it blank.
    const QString unchanged;
    QList<CopyStep> steps{
        {0,
         15,
         fresh ? QStringLiteral("各種効果ファイルのインストール") : QStringLiteral("*"),
         QStringLiteral("各種演出効果をインストール"),
         {},
         {},
         {same("Morning.mp3"), same("Afternoon.mp3"), same("Evening.mp3"), same("Night.mp3"), same("Bye.mp3"),
          same("Vortessa.swf"), same("Read.txt")}},
        {15,
         30,
         QStringLiteral("Ombrix.exe"),
         fresh ? QStringLiteral("アンインストーラーのインストール") : unchanged,
         {},
         {},
         {{"Ombrix.ex_", "Ombrix.exe"}, same(kRegisterTool)}},
        {30,
         60,
         QStringLiteral("setup.exe"),
         fresh ? unchanged : QStringLiteral("アンインストーラーをインストール"),
         {},
         {},
         {same("setup.exe")}},
        {60,
         90,
         QStringLiteral("update.exe"),
         fresh ? QStringLiteral("更新機能のインストール") : QStringLiteral("更新機能をインストール"),
         {},
         {},
         {{"update.ex_", "update.exe"}}},
        {90,
         105,
         QStringLiteral("stream.dll"),
         QStringLiteral("ストリーミングサポートのインストール"),
         {},
         {},
         {{"stream.dl_", "stream.dll"}}},
        {105,
         110,
         QStringLiteral("Presaro.dll"),
         QStringLiteral("台風自動検出機能のインストール"),
         fresh ? QStringLiteral("より、使い易く(なったかな？;)") : QString(),
         {},
         {{"Presaro.dl_", "Presaro.dll"}}},
        {fresh ? 105 : 110,
         fresh ? 110 : 120,
         QStringLiteral("filler.dll"),
         QStringLiteral("Galewickのインストール"),
         fresh ? QString() : QStringLiteral("より、使い易く(なったかな？;)"),
         {},
         {{"filler.dl_", "filler.dll"}}},
        {120,
         fresh ? 150 : 135,
         QStringLiteral("Annalor.dll"),
         QStringLiteral("過去台風情報収集機能のインストール"),
         {},
         {},
         {{"Annalor.dl_", "Annalor.dll"}}},
        {135,
         150,
         QStringLiteral("Modrake.dll"),
         QStringLiteral("Modrake アナライザのインストール"),
         {},
         {},
         {{"Modrake.dl_", "Modrake.dll"}}},
        {150,
         fresh ? 175 : 160,
         QStringLiteral("Ticklume.dll"),
         fresh ? QStringLiteral("台風電光掲示板のインストール") : QStringLiteral("電光掲示板のインストール"),
         {},
         {},
         {{"Ticklume.dl_", "Ticklume.dll"}}},
        {160,
         170,
         QStringLiteral("Previnta.dll"),
         QStringLiteral("予想支援機能のインストール"),
         {},
         {},
         {{"Previnta.dl_", "Previnta.dll"}}},
        {fresh ? 175 : 170,
         200,
         QStringLiteral("MSINET.OCX"),
         QStringLiteral("通信機能のインストール"),
         {},
         {},
         {{"MSINET.OCX", "MSINET.OCX", Place::System}}},
        {200,
         230,
         QStringLiteral("Glimora.dll"),
         fresh ? QStringLiteral("台風LED生成のインストール") : QStringLiteral("台風LED生成機能のインストール"),
         {},
         {},
         {{"Glimora.dl_", "Glimora.dll"}}},
        {230,
         300,
         fresh ? QStringLiteral("台風19号.tme T19.jpg Sea.jpg Rain.jpg Sakura.jpg...")
               : QStringLiteral("台風19号.tme T19.jpg Sea.jpg Rain.jpg Sakura.jpg"),
         fresh ? QStringLiteral("サンプルテーマのインストール")
               : QStringLiteral("サンプルテーマ(台風19号)のインストール"),
         {},
         {"Skin\\" + kTheme19, "Skin\\Simple"},
         {{kTheme19 + ".tm_", "Skin\\" + kTheme19 + ".tme"}, {"Simple.tm_", "Skin\\Simple.tme"}}},
        {300,
         400,
         QStringLiteral("Sample.tsc Liver.dat"),
         QStringLiteral("サンプルスクリプトと他のインストール"),
         {},
         {"Script"},
         {{"Sample.tsc", "Script\\Sample.tsc", Place::Install, true}, same("Liver.dat"), same("Modrake.txt")}},
    };
    // Outside mode 1, the MSINET step also copies MSINET.OCX with the row's default place, besides
    // the Place::System row it already has.
    if (!fresh)
        steps[11].rows << CopyRow{"MSINET.OCX", "MSINET.OCX"};

    // The build's own files go with the step of their kind: libraries beside the main
    // program, each theme's pictures after its theme file, the rest with the sample files.
    const QStringList known = partTargets(steps);
    // A file the tables already name, compared case-insensitively, is skipped, so it is never
    // copied twice. For example, "libfoo.so" joins step 1, "Skin/Simple/a.jpg" joins step 13, and
    // "Doc/x.txt" joins step 14.
    for (const ProgramFile& file : programFolderFiles()) {
        if (known.contains(file.name.toLower()))
            continue;
        QString target = file.name;
        target.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const CopyRow row{file.installerName, target};
        if (isSuiteBinary(file.name))
            steps[1].rows << row;
        else if (file.name.startsWith(QStringLiteral("Skin/")))
            steps[13].rows << row;
        else
            steps[14].rows << row;
    }
    return steps;
}

// Fourteen names; the settings file appears here in lower case, unlike the other names.
const QStringList& checkList() {
    static const QStringList names{"Presaro.dll",   "Ticklume.dll", "Annalor.dll", "stream.dll",   "setup.exe",
                                   "update.exe",    "typhoon.ini",  "Modrake.dll", "Previnta.dll", "Glimora.dll",
                                   "Afternoon.mp3", "Night.mp3",    "Evening.mp3", "Morning.mp3"};
    return names;
}

const QStringList& registrationOrder() {
    static const QStringList names{"stream.dll",  "Modrake.dll", "Annalor.dll",  "Ticklume.dll",
                                   "Presaro.dll", "Glimora.dll", "Previnta.dll", "filler.dll"};
    return names;
}

// The same eight libraries as registrationOrder, but Modrake.dll moves from second to last.
const QStringList& unregistrationOrder() {
    static const QStringList names{"stream.dll",  "Annalor.dll",  "Ticklume.dll", "Presaro.dll",
                                   "Glimora.dll", "Previnta.dll", "filler.dll",   "Modrake.dll"};
    return names;
}

const QStringList& initialFolders() {
    static const QStringList names{"Temp", "Skin", "GMS"};
    return names;
}

// Five stages; the helpers default to Place::Install, and the flag marks an entry as a folder.
QList<RemovalStage> removalStages() {
    auto file = [](const QString& path, Place place = Place::Install) { return RemovalEntry{place, path, false}; };
    auto folder = [](const QString& path, Place place = Place::Install) { return RemovalEntry{place, path, true}; };

    RemovalStage one{0, 20, {}, false};
    for (const char* name :
         {"Ombrix.exe", "setup.exe", "Annalor.dll", "Ticklume.dll", "stream.dll", "Presaro.dll", "Glimora.dll",
          "Modrake.dll", "Path.ini", "Typhoon.ini", "Liver.dat", "Guide.dat", "filler.dll", "Ombrixlist.lst",
          "Morning.mp3", "Evening.mp3", "Afternoon.mp3", "Night.mp3", "Bye.mp3"})
        one.entries << file(QString::fromUtf8(name));
    one.entries << file("Skin\\" + kTheme19 + ".tme");
    // The theme goes whole: the pictures the install laid down, then its folder.
    QSet<QString> seen;
    QList<RemovalEntry> linuxRows;
    // Only files under the 台風19号 theme folder and the suite binaries are gathered here; other
    // programFolderFiles entries, such as the Simple theme's, have no entry in the removal stages.
    for (const ProgramFile& f : programFolderFiles()) {
        QString path = f.name;
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
        if (path.startsWith("Skin\\" + kTheme19 + "\\"))
            one.entries << file(path);
        else if (isSuiteBinary(f.name))
            linuxRows << file(path);
    }
    // The folder entry follows its pictures, so the folder comes after the files it held.
    one.entries << folder("Skin\\" + kTheme19);
    // The shortcuts' icon goes with the program and its shortcuts.
    one.entries << linuxRows << file(kRegisterTool) << file(QStringLiteral("Ombrix.png"));

    const RemovalStage two{20, 40, {file("update.exe"), file("img\\img1.swf"), file("img\\img2.swf")}, false};
    const RemovalStage three{
        40,
        60,
        {file("TranG32.dll", Place::System), file("Trans32.ocx", Place::System), file("XVoice.dll", Place::System)},
        false};
    // The shortcuts are listed before the menu folders that hold them, in both the Programs and
    // StartUp places.
    const RemovalStage four{60,
                            5000,
                            {file("Sardelle2002\\Sardelle2002.lnk", Place::Programs),
                             file("Sardelle2002.lnk", Place::Startup), folder("Sardelle2002", Place::Programs),
                             file("Vortessa\\Vortessa.lnk", Place::Programs), file("Vortessa.lnk", Place::Startup),
                             folder("Vortessa", Place::Programs)},
                            false};
    // The last stage lists no entries and is the only one with the flag set.
    const RemovalStage five{5000, 20000, {}, true};
    return {one, two, three, four, five};
}

} // namespace Setup
