#pragma once
// What the tests of the windows drawing on the East Asia map share: the window loaded and shown
// in a program folder of its own, recorded message boxes, scripted file dialogs, and the bare
// map to compare its picture with.

#include "platform/testing/filedialog.h"
#include "platform/testing/messagebox.h"
#include "plugins/eastasia_map/eastasia_map.h"
#include "plugins/eastasia_map/map_picture.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

template <class Window> class MapWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        window = Window::load();
        window->show();
        map = eastasia::mapImage().convertToFormat(QImage::Format_RGB32);
    }
    void TearDown() override {
        if (Window* w = Window::loaded())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void click(const char* name) {
        auto* label = window->template findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_TRUE(label) << name;
        QTest::mouseClick(label, Qt::LeftButton);
    }
    QListWidget* list() const { return window->template findChild<QListWidget*>(QStringLiteral("List1")); }
    QStringList entries() const {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    QImage picture() const {
        return window->template findChild<eastasia::MapPicture*>(QStringLiteral("Picture1"))->image();
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    testing_support::Installed<platform::ScriptedFileDialog> dialogs;
    Window* window = nullptr;
    QImage map;
};
