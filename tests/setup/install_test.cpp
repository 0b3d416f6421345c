// The install sequence end to end: layout, records, check log, registration, shortcut and the
// run-time downloads, in sandboxed roots against the loopback web space.
#include "setup_fixture.h"

#include <QImage>

#include "core/filenames.h"
#include "setup/shortcut.h"
#include "setup/tables.h"

#include <QProcess>

using namespace setup_testing;

namespace {

// The program folder as the build lays it out, plus what the install adds.
QStringList expectedLayout() {
    // Sorted so the list has a fixed order for the equality check against
    // filesUnder(installFolder()) in the fresh-install test, whatever order programFolderFiles()
    // gives.
    QStringList names;
    for (const Setup::ProgramFile& file : Setup::programFolderFiles())
        names << file.name;
    // The four names the install adds beside the shipped files; typhoon.ini is among them although
    // the check logs it as missing, because it is copied only after the check.
    names << "ombrix-register"
          << "Path.ini"
          << "Log.txt"
          << "typhoon.ini";
    names.sort();
    return names;
}

// The prog IDs of the fresh-install test, each of which must resolve to a library inside the
// install folder; the Presaro and Pronta entries also let the dropped-file test tell a skipped
// library from a registered one.
const QStringList kProgIds{"Project1.Presaro",  "Project1.Annalorcls", "Project1.Pronta", "Project1.Modrake",
                           "Project1.LedClass", "Project1.streamcls",  "Project1.BBS",    "Project1.flr"};

// Adds nothing to SetupTest: each test uses the shared sandbox roots, view, sequence and
// install(mode) from the fixture.
class InstallSequence : public SetupTest {};

TEST_F(InstallSequence, FreshInstallLaysOutRecordsRegistersAndLogsTheLastCheckMessage) {
    // Starts the loopback web space for this test; requests() later counts what the install
    // fetched from it.
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    // Mode 1 is a fresh install, which shows every mark from 0 to 8.
    install(1);

    // Exact equality: a stray or missing file in the program folder fails the test.
    EXPECT_EQ(filesUnder(installFolder()), expectedLayout());
    // These two folders hold no files, so they are checked here instead of through the layout
    // list.
    for (const char* empty : {"Temp", "GMS"})
        EXPECT_TRUE(QFileInfo(installed(empty)).isDir()) << empty;
    // view.marks records each mark the sequence shows, in order; a fresh install in mode 1 shows
    // all nine.
    EXPECT_EQ(view.marks, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // Path.ini holds the folder in CP932 with CRLF line ends; value() is taken because toCp932 may
    // give no result.
    EXPECT_EQ(testing_support::readBytes(installed("Path.ini")),
              "[Path]\r\nPath=" + platform::codepage::toCp932(installFolder()).value() + "\r\n");
    // The record for the later removal lies under the sandbox's drive C as one CP932 line.
    EXPECT_EQ(testing_support::readBytes(folder.driveC() + "/Location.txt"), cp932Line(installFolder()));
    // Every deliverable is there; the settings file comes only after the check.
    EXPECT_EQ(sequence->logged(), QStringList{Setup::missingMessage("typhoon.ini")});
    // The missing-file line alone does not count as a failure of the install.
    EXPECT_FALSE(sequence->failed());
    // The check log on disk repeats that one line, spelled out literally and encoded in CP932.
    EXPECT_EQ(testing_support::readBytes(installed("Log.txt")), cp932Line("typhoon.iniが見つかりません"));
    EXPECT_EQ(testing_support::readBytes(installed("typhoon.ini")),
              testing_support::readBytes(installer() + "/typhoon.ini"));

    // The script names its pictures in the install folder.
    const QByteArray script = testing_support::readBytes(installed("Script/Sample.tsc"));
    // The placeholder is replaced by the install folder written with backslashes, encoded in CP932
    // like the other records.
    EXPECT_FALSE(script.contains("%ProgramFolder%"));
    EXPECT_TRUE(script.contains(platform::codepage::toCp932(installFolder() + "\\Script\\Night.jpg").value()));

    // value_or(QVariant()) turns an absent value into an empty string, so a missing key fails the
    // comparison instead of throwing.
    const QString key = "HKEY_LOCAL_MACHINE\\" + Setup::kUninstallKey;
    EXPECT_EQ(platform::registry::value(key, "DisplayName").value_or(QVariant()).toString(), "Vortessa");
    EXPECT_EQ(platform::registry::value(key, "UninstallString").value_or(QVariant()).toString(),
              installed("setup.exe"));
    for (const QString& progId : kProgIds) {
        const QString library = platform::plugins::registeredLibrary(progId);
        // The trailing "/" keeps a sibling folder whose name only begins with the install folder's
        // name from passing.
        EXPECT_TRUE(library.startsWith(installFolder() + "/")) << progId.toStdString() << " " << library.toStdString();
    }

    // The menu entry is the same text desktopEntry builds for the installed program.
    EXPECT_EQ(testing_support::readBytes(root("applications/Vortessa/Vortessa.desktop")),
              Setup::desktopEntry("Vortessa", installed("Ombrix.exe")));
    // The menu entry shows the suite's icon, installed beside the program.
    EXPECT_TRUE(Setup::desktopEntry("Vortessa", installed("Ombrix.exe"))
                    .contains(("\nIcon=" + installed("Ombrix.png") + "\n").toUtf8()));
    // The icon must load as an image, not merely exist.
    EXPECT_FALSE(QImage(installed("Ombrix.png")).isNull());
    // Nothing the web space did not have reached a folder.
    for (const Setup::RuntimeComponent& component : Setup::runtimeComponents()) {
        // The default web space serves no components, so neither the installer folder nor the
        // System folder may gain one.
        EXPECT_FALSE(QFileInfo::exists(installer() + "/" + component.target)) << component.target.toStdString();
        EXPECT_FALSE(QFileInfo::exists(system() + "/" + component.target)) << component.target.toStdString();
    }
    // Four requests reach the install path even though none of them yields a file; the next test
    // drops the count to three by placing one component in the System folder.
    EXPECT_EQ(sites.requests().filter("/webspace/inst/").size(), 4);
}

// A custom web space serves one real component and one empty one, while a third component is
// already present in the System folder.
TEST_F(InstallSequence, RunTimeComponentsAreFetchedOnlyWhenMissingAndOnlyWhole) {
    QTemporaryDir www;
    QDir().mkpath(www.path() + "/webspace/inst");
    ASSERT_TRUE(testing_support::writeBytes(www.path() + "/webspace/inst/OMBRTJP.exe", "resource library"));
    // An empty download must not leave a component behind: wmp.ocx is expected nowhere.
    ASSERT_TRUE(testing_support::writeBytes(www.path() + "/webspace/inst/wmp.exe", ""));
    // Already present, so it is not fetched, which is why only three requests are expected.
    ASSERT_TRUE(testing_support::writeBytes(system() + "/msdxm.ocx", "present"));
    testing_support::SampleSitesOptions options;
    options.wwwFolder = www.path();
    testing_support::SampleSites sites(folder.path(), options);
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();

    install(1);
    EXPECT_EQ(sites.requests().filter("/webspace/inst/").size(), 3);
    EXPECT_EQ(testing_support::readBytes(installer() + "/OMBRTJP.DLL"), "resource library");
    EXPECT_EQ(testing_support::readBytes(system() + "/OMBRTJP.DLL"), "resource library");
    // wmp.ocx came down empty and Xvoice.dll was never served, so neither may appear in either
    // folder.
    for (const char* absent : {"wmp.ocx", "Xvoice.dll"}) {
        EXPECT_FALSE(QFileInfo::exists(installer() + "/" + absent)) << absent;
        EXPECT_FALSE(QFileInfo::exists(system() + "/" + absent)) << absent;
    }

    // With every component in place a second install asks for nothing.
    for (const char* name : {"wmp.ocx", "Xvoice.dll"})
        ASSERT_TRUE(testing_support::writeBytes(system() + "/" + name, "present"));
    // Cleared so the second install's requests are counted on their own.
    sites.clearRequests();
    install(1);
    // OMBRTJP.DLL is in the System folder from the first run and the other components were written
    // just above, so nothing is requested.
    EXPECT_TRUE(sites.requests().filter("/webspace/inst/").isEmpty());
}

// The settings file is written with a capital T before the install to prove that the name is
// matched without regard to case.
TEST_F(InstallSequence, ProgramFilesOnlyKeepsTheSettingsFileOfAnyCaseAndASecondRunGivesTheSameLayout) {
    QDir().mkpath(installFolder());
    ASSERT_TRUE(testing_support::writeBytes(installed("Typhoon.ini"), "[Typhoon]\r\nNumber=7\r\n"));
    // Mode 0 copies program files only, so marks 1 to 3 are not shown.
    install(0);
    EXPECT_EQ(view.marks, (QList<int>{0, 4, 5, 6, 7, 8}));
    EXPECT_EQ(testing_support::readBytes(installed("Typhoon.ini")), "[Typhoon]\r\nNumber=7\r\n");
    // presentExact matches case, so this proves no second, lower-case settings file was added
    // beside the kept one.
    EXPECT_FALSE(platform::files::presentExact(installFolder(), "typhoon.ini"));
    // A snapshot of the first run's layout; the second run must reproduce it exactly.
    const QStringList first = filesUnder(installFolder());

    view.marks.clear();
    install(0);
    EXPECT_EQ(filesUnder(installFolder()), first);
    EXPECT_EQ(testing_support::readBytes(installed("Typhoon.ini")), "[Typhoon]\r\nNumber=7\r\n");
}

TEST_F(InstallSequence, WhatWasNotCopiedIsNeitherRegisteredNorLinkedNorRecordedAsUninstaller) {
    // The packed files end in an underscore and install under the full extension, as Presaro.dl_
    // becomes Presaro.dll; setup.exe is the file the uninstall record would name.
    for (const char* dropped : {"Presaro.dl_", "Ombrix.ex_", "setup.exe"})
        ASSERT_TRUE(QFile::remove(installer() + "/" + dropped));
    install(0);
    EXPECT_FALSE(QFileInfo::exists(installed("Presaro.dll")));
    EXPECT_TRUE(platform::plugins::registeredLibrary("Project1.Presaro").isEmpty());
    // Other libraries are still registered, so only the dropped one is skipped.
    EXPECT_FALSE(platform::plugins::registeredLibrary("Project1.Pronta").isEmpty());
    // Without Ombrix.exe no menu entry is written.
    EXPECT_FALSE(QFileInfo::exists(root("applications/Vortessa/Vortessa.desktop")));
    // Without setup.exe no uninstall key is created.
    EXPECT_FALSE(platform::registry::keyExists("HKEY_LOCAL_MACHINE\\" + Setup::kUninstallKey));
    // Mark 7 still shows: skipping files that were never copied is not a registration failure,
    // unlike the next test.
    EXPECT_TRUE(view.marks.contains(7));
}

TEST_F(InstallSequence, AFailedRegistrationIsLoggedAndLeavesItsMarkHidden) {
    // Replaced by bytes that are no plug-in, so the copy succeeds but the registration fails.
    ASSERT_TRUE(QFile::remove(installer() + "/Previnta.dl_"));
    ASSERT_TRUE(testing_support::writeBytes(installer() + "/Previnta.dl_", "not a plug-in"));
    install(0);
    EXPECT_TRUE(sequence->registrationFailed());
    EXPECT_TRUE(sequence->failed());
    // A failed registration hides mark 7.
    EXPECT_FALSE(view.marks.contains(7));
    EXPECT_TRUE(sequence->logged().contains(Setup::registrationFailedMessage("Previnta.dll")));
    // One failed library does not stop the registration of the others.
    EXPECT_FALSE(platform::plugins::registeredLibrary("Project1.Presaro").isEmpty());
}

TEST_F(InstallSequence, ASettingsFileThatDiffersIsReportedBySizeThenByContent) {
    QDir().mkpath(installFolder());
    // The existing settings file differs in size and content from the installer's copy.
    ASSERT_TRUE(testing_support::writeBytes(installed("typhoon.ini"), "[Typhoon]\r\nNumber=12345\r\n"));
    install(0);
    const QStringList logged = sequence->logged();
    // indexOf gives -1 when the size line is absent, which the ASSERT catches before the index is
    // used.
    const qsizetype size = logged.indexOf(Setup::sizeMessage("typhoon.ini"));
    ASSERT_GE(size, 0);
    // value() returns an empty string past the end, so a size line logged last fails here instead
    // of reading out of range.
    EXPECT_EQ(logged.value(size + 1), Setup::contentMessage("typhoon.ini"));
    // The user's own settings file is no failure of the install.
    EXPECT_FALSE(sequence->failed());
}

// Sets an environment variable for one scope.
struct Environment {
    // Saves the previous value only when the variable was set, so the destructor can tell
    // "restore" from "unset"; a nullopt value unsets the variable for the scope.
    Environment(const char* name, const std::optional<QByteArray>& value)
        : name(name), saved(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    // Restores the saved value, or unsets the variable when it was not set before.
    ~Environment() { saved ? qputenv(name, *saved) : qunsetenv(name); }
    // Not copied: the caller must pass a string that outlives the object, as the literal in the
    // test below does.
    const char* name;
    std::optional<QByteArray> saved;
};

// With no root of its own set, "C:\" and the System folder lie under the data home and do
// not exist yet: the install makes them, so its record is there for the removal.
TEST_F(InstallSequence, ADefaultInstallMakesTheRootsItWritesUnderAndCanBeRemoved) {
    // Unsets the variable only until the end of this test, so the defaults under the data home are
    // used.
    Environment drive("OMBRIX_DRIVE_C", std::nullopt);
    const QString driveC = root("data") + "/ombrix/drive_c";
    // The drive root must be absent beforehand to prove the install creates it.
    ASSERT_FALSE(QFileInfo::exists(driveC));
    install(0);
    // The whole log is printed when the install fails, to show which step failed.
    EXPECT_FALSE(sequence->failed()) << sequence->logged().join(' ').toStdString();
    EXPECT_EQ(testing_support::readBytes(driveC + "/Location.txt"), cp932Line(installFolder()));
    EXPECT_TRUE(QFileInfo(system()).isDir());

    Setup::RemovalView quiet;
    // The removal reads the record the install wrote; Done together with the missing program shows
    // that the record pointed at the real folder.
    EXPECT_EQ(Setup::Removal(quiet, installer() + "/ombrix-register").run(), Setup::Removal::Outcome::Done);
    EXPECT_FALSE(QFileInfo::exists(installed("Ombrix.exe")));
}

TEST_F(InstallSequence, ARecordThatCannotBeWrittenIsAFailureInTheLogAndOnThePage) {
    // A folder in place of the record file makes its write fail.
    ASSERT_TRUE(QDir().mkpath(folder.driveC() + "/Location.txt"));
    install(0);
    const QString message = Setup::recordFailedMessage("C:\\Location.txt");
    // The message names the record in its Windows form with backslashes, not the sandbox path.
    EXPECT_EQ(message, "C:\\Location.txtの書き込みに失敗しました");
    EXPECT_TRUE(sequence->recordFailed());
    EXPECT_TRUE(sequence->failed());
    // view.failures holds exactly this one message for the page to show.
    EXPECT_EQ(view.failures, QStringList{message});
    EXPECT_FALSE(view.marks.contains(7));
    // The record failure is the last logged line, and the check log on disk holds it alone.
    EXPECT_EQ(sequence->logged().last(), message);
    EXPECT_EQ(testing_support::readBytes(installed("Log.txt")), cp932Line(message));
}

// The staging tool's exit status tells a broken staging from the settings file's usual line.
TEST_F(InstallSequence, TheStagingToolExitsOneWhenMoreThanTheSettingsFileWasLogged) {
    // A plain file named "blocked" makes every folder under it impossible to create, which gives
    // the failing case.
    ASSERT_TRUE(testing_support::writeBytes(root("blocked"), "a file, not a folder"));
    const struct {
        QString folder;
        int exit;
    } cases[] = {{installFolder(), 0}, {root("blocked/Typhoon"), 1}};
    for (const auto& c : cases) {
        QProcess tool;
        // Arguments: the installer folder, the target folder and the mode, "0" here.
        tool.start(QStringLiteral(STAGE_INSTALL_TOOL), {installer(), c.folder, "0"});
        ASSERT_TRUE(tool.waitForFinished(120000)) << c.folder.toStdString();
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        // Stderr is printed on a mismatch to show what the tool logged.
        EXPECT_EQ(tool.exitCode(), c.exit) << c.folder.toStdString() << tool.readAllStandardError().toStdString();
    }
}

// A staged folder keeps its settings file from start to start, and the check finds it as the
// installer's copy: a healthy staging prints nothing, a real fault still does.
TEST_F(InstallSequence, TheStagingToolKeepsTheSettingsFileAndPrintsOnlyRealFaults) {
    // Returns the exit code, or -1 when the tool crashed, so a crash never passes as exit 0 or 1;
    // stderr is stored in printed.
    const auto stage = [this](QByteArray* printed) {
        QProcess tool;
        tool.start(QStringLiteral(STAGE_INSTALL_TOOL), {installer(), installFolder(), "0"});
        EXPECT_TRUE(tool.waitForFinished(120000));
        *printed = tool.readAllStandardError();
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    };
    const QByteArray shipped = testing_support::readBytes(installer() + "/typhoon.ini");
    const QByteArray staged = "[Typhoon]\r\nNumber=12\r\n";
    const QByteArray changed = staged + "[Location]\r\nLeft=1200\r\nTop=300\r\n";
    // The staged content must differ from the shipped one, or the rename case could not tell a
    // kept file from a replaced one.
    ASSERT_NE(shipped, staged);
    const struct {
        const char* name;
        const char* writtenAs; // nullptr: the folder holds no settings file
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"a fresh folder gets the installer's", nullptr, {}, shipped},
        {"one an earlier run named otherwise gets the install's name", "Typhoon.ini", staged, staged},
        {"one the program changed since the last start stays", "typhoon.ini", changed, changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty or absent install folder.
        QDir(installFolder()).removeRecursively();
        if (c.writtenAs) {
            ASSERT_TRUE(QDir().mkpath(installFolder()));
            ASSERT_TRUE(testing_support::writeBytes(installed(c.writtenAs), c.before));
        }
        QByteArray printed;
        EXPECT_EQ(stage(&printed), 0);
        EXPECT_EQ(printed, QByteArray());
        // The settings file ends up with the lower-case name in every case; the exact-case checks
        // show the capitalised one is renamed, not copied.
        EXPECT_TRUE(platform::files::presentExact(installFolder(), "typhoon.ini"));
        EXPECT_FALSE(platform::files::presentExact(installFolder(), "Typhoon.ini"));
        EXPECT_EQ(testing_support::readBytes(installed("typhoon.ini")), c.after);
        // A healthy staging leaves no check log in the folder.
        EXPECT_FALSE(QFileInfo::exists(installed("Log.txt")));
        // The next start finds the same file and prints nothing either.
        EXPECT_EQ(stage(&printed), 0);
        EXPECT_EQ(printed, QByteArray());
    }

    // Junk in place of a plug-in makes the registration fail, a real fault.
    ASSERT_TRUE(QFile::remove(installer() + "/Previnta.dl_"));
    ASSERT_TRUE(testing_support::writeBytes(installer() + "/Previnta.dl_", "not a plug-in"));
    QByteArray printed;
    // A real fault exits 1 and prints one line prefixed with the tool's name.
    EXPECT_EQ(stage(&printed), 1);
    const QString fault = Setup::registrationFailedMessage("Previnta.dll");
    EXPECT_EQ(printed, "ombrix-stage-install: " + fault.toLocal8Bit() + "\n");
    // The last case left the changed settings file, and the failing staging does not replace it.
    EXPECT_EQ(testing_support::readBytes(installed("typhoon.ini")), changed);
}

} // namespace
