#pragma once
// A program folder, registry and clock of the test's own, recorded message boxes and file
// dialogs, a label standing for the tray window's copy of the typhoon number, and an entrance
// whose start-up the test watches.

#include "program/shell/entrance.h"
#include "program/pagebase/entrance_widgets.h"
#include "program/shell/epp.h"
#include "program/shell/settings_page.h"
#include "program/imagery/cloud_animation_page.h"
#include "program/imagery/weather_images_page.h"
#include "program/services/bug_report_page.h"
#include "program/services/update_page.h"

#include "core/settings.h"
#include "common/windows.h"
#include "core/codepage.h"
#include "platform/testing/filedialog.h"
#include "platform/testing/messagebox.h"
#include "platform/testing/clock.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace entrance_testing {

class EntranceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Every test sees the same moment, so anything the entrance derives from the clock is the
        // same in every run.
        clock.set(QDateTime(QDate(2003, 8, 1), QTime(12, 0, 0)));
        Ombrix::setTrayNumberLabel(&trayNumber);
    }

    void TearDown() override {
        // window is a QPointer, so if the entrance already deleted itself, data() is null and the
        // delete does nothing.
        delete window.data();
        Ombrix::unloadEntrance();
        Ombrix::unloadEpp();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->property("standIn").toBool())
                w->close();
        // Closing and unloading may only post deletions. Flushing them here destroys those widgets
        // before the next test scans the top-level widgets.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Ombrix::setTrayNumberLabel(nullptr);
    }

    // A new entrance after its start-up, the splash's settings recorded as "status|progress".
    Ombrix::entrance* load(const QString& systemVersion = QStringLiteral("6.1.0")) {
        // An entrance already held in window is not deleted here, so a test that loads twice must
        // delete the first one itself.
        window = new Ombrix::entrance;
        // The default "6.1.0" passes the translucency version gate checked in logic_test.
        window->systemVersion = [systemVersion] { return systemVersion; };
        // The connection is made before Form_Load so that splash changes during start-up are
        // recorded. It uses window as its context, so it dies with the entrance.
        QObject::connect(window, &Ombrix::entrance::splashChanged, window, [this](const QString& status, int progress) {
            splash.append(status + QLatin1Char('|') + QString::number(progress));
        });
        window->Form_Load();
        return window;
    }

    void set(const QString& section, const QString& key, const QString& value) {
        // WriteIniString answers "1" on success. Any other answer fails the test at once.
        ASSERT_EQ(WriteIniString(section, key, value, settings::typhoonIni()), QStringLiteral("1"));
    }
    QString get(const QString& section, const QString& key) const {
        // A key never written reads back empty, which several tests check with isEmpty().
        return ReadIniString(section, key, 1000, settings::typhoonIni());
    }

    QString path(const QString& relative) const { return QDir(folder.path()).filePath(relative); }

    void writeFile(const QString& relative, const QByteArray& bytes) {
        // Creates the parent folders first, so a path such as "a/b/c.lst" can be written into a
        // fresh folder.
        QDir().mkpath(QFileInfo(path(relative)).path());
        ASSERT_TRUE(testing_support::writeBytes(path(relative), bytes));
    }

    // Lines in CP932, each ended by CR LF.
    void writeLines(const QString& relative, const QStringList& lines) {
        writeFile(relative, testing_support::cp932Lines(lines));
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ManualClock> clock;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    testing_support::Installed<platform::ScriptedFileDialog> dialogs;
    QLabel trayNumber;
    QPointer<Ombrix::entrance> window;
    QStringList splash;
};

} // namespace entrance_testing
