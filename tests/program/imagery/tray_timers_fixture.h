#pragma once
// The tray window with its timers' work against the sample sites, a set clock and a recording
// wallpaper; the window is not loaded, the test calls its timer handlers.

#include "program/shell/entrancehooks.h"
#include "program/shell/frmmain.h"

#include "core/settings.h"
#include "core/transfer.h"
#include "platform/testing/clock.h"
#include "platform/testing/mediaplayer.h"
#include "platform/testing/tray.h"
#include "platform/testing/wallpaper.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace imagery_testing {

// Records what the desktop was handed and what the clipboard held at that moment.
class ClipboardAwareWallpaper : public platform::RecordingWallpaper {
public:
    // Takes the clipboard text before handing on to the recorder, so a test can tell whether the
    // clipboard changed before or after the desktop got its bitmap.
    bool set(const QString& bitmap, std::optional<platform::wallpaper::Style> style) override {
        clipboardAtSet << QGuiApplication::clipboard()->text();
        return RecordingWallpaper::set(bitmap, style);
    }
    // One entry per set call, in the same order as the recorder's calls.
    QStringList clipboardAtSet;
};

// Stands in for the entrance: counts the uses of its transfer control.
class EntranceInet : public Ombrix::EntranceHooks {
public:
    // Reports itself loaded only after Inet1 has been asked for at least once.
    bool isLoaded() const override { return loads > 0; }
    QWidget* window() const override { return nullptr; }
    QWidget* show() override {
        ++shows;
        return nullptr;
    }
    void showEpp() override {}
    void showOnlyPage(int) override {}
    void reloadTyphoonList() override {}
    // Each call counts as a load and returns the same member, so every caller shares one transfer
    // control.
    common::Inet* Inet1() override {
        ++loads;
        return &inet;
    }
    common::Inet inet;
    int loads = 0;
    int shows = 0;
};

class TrayTimers : public ::testing::Test {
protected:
    // If the server failed to start, the test stops here with the server's error text. The window
    // is created last because it is built from parts, which must already point at the fakes.
    void SetUp() override {
        ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
        parts.tray = &tray;
        parts.MediaPlayer1 = &greeting;
        parts.MediaPlayer2 = &farewell;
        parts.entrance = &entrance;
        parts.startPlugin = [](const QString&) { return true; };
        window = std::make_unique<Ombrix::frmMain>(parts);
    }

    // Fails the test unless the write returns the text "1".
    void set(const char* section, const char* key, const QString& value) {
        ASSERT_EQ(WriteIniString(QString::fromLatin1(section), QString::fromLatin1(key), value, settings::typhoonIni()),
                  QStringLiteral("1"));
    }
    // Passes 256 as the length argument to the read.
    QString get(const char* section, const char* key) {
        return ReadIniString(QString::fromLatin1(section), QString::fromLatin1(key), 256, settings::typhoonIni());
    }
    // A role of the sample sites answers 404 to everything.
    void breakRole(const char* role) {
        // Points the role at the server's __status/404/ path followed by the role name, so every
        // request for that role gets a 404 answer.
        WriteIniString(QStringLiteral("Sites"), QString::fromLatin1(role),
                       sites.httpAddress() + QStringLiteral("__status/404/") + QLatin1String(role) + QLatin1Char('/'),
                       folder.file(QStringLiteral("\\Sites.ini")));
    }
    QString inFolder(const QString& relative) const { return QDir(folder.path()).filePath(relative); }
    static QByteArray sample(const QString& relative) {
        return testing_support::readBytes(testing_support::SampleSites::sitesSourceFolder() + QStringLiteral("/www/") +
                                          relative);
    }
    // The date stays the same in every test; only the time of day changes.
    void at(QTime time) { clock.set(QDateTime(QDate(2003, 8, 1), time)); }

    testing_support::TempProgramFolder folder;
    // Declared after folder because members are built in declaration order, so the folder's path
    // exists before the server is given it.
    testing_support::SampleSites sites{folder.path()};
    testing_support::Installed<platform::ManualClock> clock;
    testing_support::Installed<ClipboardAwareWallpaper> wallpaper;
    platform::FakeTrayIcon tray;
    platform::FakeMediaPlayer greeting;
    platform::FakeMediaPlayer farewell;
    EntranceInet entrance;
    Ombrix::frmMainParts parts;
    // Declared last, so it is destroyed first, before the fakes that parts points it at.
    std::unique_ptr<Ombrix::frmMain> window;
};

} // namespace imagery_testing
