/*
 * Gives each Setup test a sandbox. SetUp points the environment variables for Program Files, the
 * Programs menu, StartUp and the XDG homes at folders under one temporary program folder. It also
 * creates the system and drive C folders, links the build's installer files into an installer
 * folder and turns pacing off. TearDown puts back every variable it changed. Tests then call
 * install or makeSequence, which build an InstallSequence that reports to the shared RecordingView
 * and uses the shared Inet.
 */
#pragma once
// One sandbox for Setup: every root (program folder, "C:\", registry, Program Files, Programs,
// StartUp, XDG homes) under one temporary folder, an installer folder that links to the
// build's, and no pauses.
#include "setup/install.h"
#include "setup/system.h"
#include "setup/uninstall.h"

#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include "core/transfer.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/folders.h"
#include "platform/pluginhost.h"
#include "core/registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace setup_testing {

// What the copying page would have shown: the marks made visible.
struct RecordingView : Setup::InstallView {
    // Each list keeps its calls in the order the sequence made them, so a test can compare whole
    // runs.
    QList<int> marks;
    QStringList slogans;
    QStringList failures;
    void showMark(int index) override { marks << index; }
    void setSlogan(const QString& text) override { slogans << text; }
    void showFailure(const QString& message) override { failures << message; }
};

// Lists every file below the folder, hidden and system ones too, as sorted relative paths; folders
// themselves, empty ones included, never appear, so tests check those with QFileInfo.
inline QStringList filesUnder(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // A factor of zero takes out the pauses between steps; TearDown sets it back to one.
        platform::setPacingFactor(0);
        for (const char* name : {"OMBRIX_PROGRAM_FILES", "OMBRIX_PROGRAMS_MENU", "OMBRIX_STARTUP",
                                 "OMBRIX_SYSTEM_FOLDER", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            // Each variable's prior value, or its absence, is saved before any is overwritten, so
            // TearDown can restore the environment exactly.
            saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        }
        qputenv("OMBRIX_PROGRAM_FILES", QFile::encodeName(root("ProgramFiles")));
        qputenv("OMBRIX_PROGRAMS_MENU", QFile::encodeName(root("applications")));
        qputenv("OMBRIX_STARTUP", QFile::encodeName(root("autostart")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root("config")));
        // Unset rather than redirected, so system() below resolves without this override; the
        // folder it names is created next.
        qunsetenv("OMBRIX_SYSTEM_FOLDER");
        QDir().mkpath(system());
        QDir().mkpath(folder.driveC());
        linkInstaller();
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            value ? qputenv(name, *value) : qunsetenv(name);
        platform::setPacingFactor(1);
    }

    QString root(const QString& name) const { return folder.root() + "/" + name; }
    QString installer() const { return root("installer"); }
    QString system() const { return Setup::GetSpecialFolderPath(Setup::CSIDL_SYSTEM); }
    // The target sits two levels below the sandboxed Program Files, so its parent folders also lie
    // inside the sandbox.
    QString installFolder() const { return root("ProgramFiles/deep/Typhoon"); }
    QString installed(const QString& name) const { return installFolder() + "/" + name; }

    // Links every file of the build's installer folder, so a test may drop or replace any.
    void linkInstaller() {
        // Symbolic links rather than copies: a test can delete or replace an entry under
        // installer() without touching the build's own files.
        const QString from = QStringLiteral(SETUP_INSTALLER_DIR);
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString to = installer() + "/" + QDir(from).relativeFilePath(source);
            QDir().mkpath(QFileInfo(to).absolutePath());
            ASSERT_TRUE(QFile::link(source, to)) << to.toStdString();
        }
    }

    Setup::InstallSequence* makeSequence(int mode) {
        // The plan names the target folder, the source folder, the mode and the registration tool
        // inside the linked installer folder.
        Setup::InstallPlan plan{installFolder(), installer(), mode, installer() + "/ombrix-register"};
        // Kept in a member so the sequence lives until the test ends; a second call replaces and
        // destroys the previous one.
        sequence = std::make_unique<Setup::InstallSequence>(plan, view, inet);
        return sequence.get();
    }
    void install(int mode) { ASSERT_TRUE(makeSequence(mode)->run()); }

    testing_support::TempProgramFolder folder;
    QList<std::pair<const char*, std::optional<QByteArray>>> saved;
    RecordingView view;
    common::Inet inet;
    std::unique_ptr<Setup::InstallSequence> sequence;
};

// Builds one line of a record file: the text in code page 932 followed by CRLF.
inline QByteArray cp932Line(const QString& text) {
    return platform::codepage::toCp932(text).value() + "\r\n";
}

} // namespace setup_testing
