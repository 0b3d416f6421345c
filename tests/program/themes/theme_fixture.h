#pragma once
// A temporary program folder with a settings file, theme files, scripts and pictures, and a
// clock the test sets.

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/codepage.h"
#include "core/folders.h"
#include "platform/testing/clock.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

class ThemeFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString& relative) const { return QDir(folder.path()).filePath(relative); }

    // Writes the lines in CP932, each ended by CRLF (so a trailing "" makes an empty last line).
    QString writeText(const QString& relative, const QStringList& lines) {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(testing_support::cp932Lines(lines));
        return file;
    }

    // A picture whose width tells the test which file was loaded.
    QString writePicture(const QString& relative, int width) {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QImage image(width, 4, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        EXPECT_TRUE(image.save(file, "BMP"));
        return file;
    }

    void setSetting(const QString& key, const QString& value) {
        ASSERT_EQ(WriteIniString(QStringLiteral("Setting"), key, value, settings::typhoonIni()), QStringLiteral("1"));
    }
    QString setting(const QString& key) const {
        return ReadIniString(QStringLiteral("Setting"), key, 256, settings::typhoonIni());
    }

    void setNow(int month, int day, int hour, int minute) {
        clock.set(QDateTime(QDate(2003, month, day), QTime(hour, minute)));
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ManualClock> clock;
};
