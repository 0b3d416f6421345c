#pragma once
// A program folder and registry of the test's own, recorded message boxes, and the stand-in
// plug-ins (registered only when a test asks).

#include "program/shell/fillpr.h"

#include "platform/testing/messagebox.h"
#include "platform/pluginhost.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace launchers_testing {

// Records each message, and whether fillpr's retry timer was running while it was open.
class MessageWatcher : public platform::RecordingMessageBox {
public:
    platform::MsgResult show(const platform::MessageRecord& message) override {
        const Ombrix::fillpr* dialog = Ombrix::fillpr::instance();
        retryTimerRunning.append(dialog && dialog->Timer1.isActive());
        return RecordingMessageBox::show(message);
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& r : records)
            out << r.text;
        return out;
    }
    QList<bool> retryTimerRunning;
};

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qApp->setProperty("standInStarts", QStringList());
    }
    void TearDown() override {
        if (Ombrix::fillpr* dialog = Ombrix::fillpr::instance())
            dialog->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->property("standIn").toBool())
                w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void registerStandIns() { ASSERT_TRUE(platform::plugins::registerServer(QStringLiteral(STAND_IN_PLUGINS))); }
    // ProgIDs of the plug-ins started so far, as they are registered.
    static QStringList starts() { return qApp->property("standInStarts").toStringList(); }
    // Files of the program folder, Sites.ini aside.
    QStringList programFiles() const {
        QStringList names = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
        names.removeAll(QStringLiteral("Sites.ini"));
        return names;
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<MessageWatcher> messages;
};

} // namespace launchers_testing
