// The key table: each key reads and writes where the table puts it, and every flag reader
// follows the one rule its key names.
#include "core/settings_keys.h"

#include "core/settings.h"
#include "tests/support/temp_program_folder.h"

#include <QDir>

#include <gtest/gtest.h>

using testing_support::TempProgramFolder;

namespace {

class SettingsKeys : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    TempProgramFolder folder;
};

TEST_F(SettingsKeys, EachFileIsWhereItsReadersLook) {
    EXPECT_EQ(settings::fileOf(settings::keys::Number), folder.path() + "/Typhoon.ini");
    EXPECT_EQ(settings::fileOf(settings::keys::BBSStyle), folder.path() + "/BBSStyle.ini");
    EXPECT_EQ(settings::fileOf(settings::keys::BBSBG), QString());

    ASSERT_TRUE(settings::write(settings::keys::FBGM, QStringLiteral("C:\\音楽\\a.mp3")));
    EXPECT_EQ(ReadIniString("setting", "fbgm", 256, settings::typhoonIni()), QStringLiteral("C:\\音楽\\a.mp3"));
    ASSERT_TRUE(settings::write(settings::keys::BBSStyle, QStringLiteral("2")));
    EXPECT_EQ(ReadIniString("BBS", "Style", 256, folder.file("\\BBSStyle.ini")), "2");
    EXPECT_EQ(settings::read(settings::keys::BBSShow), QString()); // another file, another key

    ASSERT_TRUE(QDir().mkpath(folder.path() + "/Skin"));
    const QString theme = folder.file("\\Skin\\a.tme");
    ASSERT_TRUE(settings::write(settings::keys::BBSBG, theme, QStringLiteral("bbs.png")));
    EXPECT_EQ(settings::read(settings::keys::BBSBG, theme), "bbs.png");
}

TEST_F(SettingsKeys, ABufferOfTheCallersOwnCutsTheValue) {
    ASSERT_TRUE(settings::write(settings::keys::FBGM, QString(300, QLatin1Char('a'))));
    EXPECT_EQ(settings::read(settings::keys::FBGM).size(), 255);
    EXPECT_EQ(settings::read(settings::keys::FBGM, 1000).size(), 300);
}

TEST(SettingsRules, TheTwoFlagRules) {
    struct Case {
        const char* value;
        bool exactOne; // readers of the text "1"
        bool asNumber; // readers that take the value as a number
    };
    const Case cases[] = {
        {"1", true, true},   {"01", false, true},  {"+1", false, true},   {"1.0", false, true},
        {" 1", false, true}, {"1x", false, false}, {"1.5", false, false}, {"", false, false},
        {"0", false, false}, {"2", false, false},  {"x", false, false},   {"-1", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings::isOn(c.value, settings::Rule::ExactOne), c.exactOne) << '"' << c.value << '"';
        EXPECT_EQ(settings::isOn(c.value, settings::Rule::AsNumber), c.asNumber) << '"' << c.value << '"';
    }
}

TEST_F(SettingsKeys, EachFlagIsReadByItsKeysRule) {
    ASSERT_TRUE(settings::write(settings::keys::BBSShow, "01")); // read as the text "1"
    ASSERT_TRUE(settings::write(settings::keys::Memory, "01"));  // read as a number
    EXPECT_FALSE(settings::isOn(settings::keys::BBSShow));
    EXPECT_TRUE(settings::isOn(settings::keys::Memory));
    // A reader that reads the key the other way says so.
    EXPECT_FALSE(settings::isOn(settings::keys::Memory, settings::Rule::ExactOne));
}

TEST_F(SettingsKeys, ARefusedWriteSaysSo) {
    EXPECT_FALSE(settings::write(settings::keys::FBGM, QStringLiteral("a\r\nb")));
    EXPECT_FALSE(settings::write(settings::keys::FBGM, QStringLiteral("Café ☃"))); // no CP932 form
    EXPECT_EQ(settings::read(settings::keys::FBGM), QString());
}

} // namespace
