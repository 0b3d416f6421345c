/*
 * Tests common::sites, which gives each site role a default base address on the local sample
 * server, lets Sites.ini in the program folder override those bases and the FTP account, joins
 * paths onto a base, and percent-encodes text as CP932 bytes. Each fixture test owns a
 * TempProgramFolder, and writeSites puts values into that folder's Sites.ini through
 * WriteIniString. The lookups that follow the writes show the overrides, so these tests need the
 * write before the call. An empty value in Sites.ini counts as absent and keeps the default.
 */
#include "core/sites.h"

#include "core/settings.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

using common::sites::Role;
namespace sites = common::sites;

// The default test loops over these roles and compares their count with the number of distinct
// names, so a role whose name repeats another's fails there.
constexpr Role kAllRoles[] = {
    Role::TyphoonInfo, Role::WeatherImage,      Role::WeatherService, Role::UniversitySatellite,
    Role::TvWeather,   Role::SatelliteAnalysis, Role::MobileWeather,  Role::MobileBroadcaster,
    Role::MobileNews,  Role::WeatherAgency,     Role::ForecastVideo,  Role::LiveCamera,
    Role::MakerHttp,   Role::MakerFtp,          Role::MakerWebSpace,
};

class SitesTest : public ::testing::Test {
protected:
    // Writes through the same settings routine the application uses; the ASSERT ends only this
    // helper on failure, not the calling test.
    void writeSites(const QString& section, const QString& key, const QString& value) {
        ASSERT_EQ(WriteIniString(section, key, value, folder.file("\\Sites.ini")), "1");
    }
    testing_support::TempProgramFolder folder;
};

// Names must be lowercase letters only because they become folder names and keys. The FTP role's
// default is the FTP port's root, and every other role's default is the HTTP port plus its name
// and a slash.
TEST_F(SitesTest, DefaultsPointAtTheBundledSampleSites) {
    std::set<QString> names;
    for (const Role role : kAllRoles) {
        const QString name = sites::roleName(role);
        EXPECT_FALSE(name.isEmpty());
        // Role names become folder names and Sites.ini keys.
        EXPECT_TRUE(QRegularExpression("^[a-z]+$").match(name).hasMatch()) << name.toStdString();
        names.insert(name);
        if (role == Role::MakerFtp)
            EXPECT_EQ(sites::base(role), "ftp://127.0.0.1:18921/");
        else
            EXPECT_EQ(sites::base(role), "http://127.0.0.1:18931/" + name + "/");
    }
    EXPECT_EQ(names.size(), std::size(kAllRoles));
    EXPECT_EQ(sites::roleName(Role::TyphoonInfo), "typhoon");
    EXPECT_EQ(sites::ftpUser(), "Quelmar");
    EXPECT_EQ(sites::ftpPassword(), "6482");
}

// Only the two roles named in [Sites] change; a base written without a trailing slash, such as
// ".../info", comes back as ".../info/".
TEST_F(SitesTest, SitesIniOverridesOnlyTheRolesItNames) {
    writeSites("Sites", "typhoon", "https://typhoon.example.jp/info");
    writeSites("Sites", "makerftp", "ftp://ftp.example.jp/");
    writeSites("FTP", "User", "someone");
    writeSites("FTP", "Password", "else");

    EXPECT_EQ(sites::base(Role::TyphoonInfo), "https://typhoon.example.jp/info/");
    EXPECT_EQ(sites::base(Role::MakerFtp), "ftp://ftp.example.jp/");
    EXPECT_EQ(sites::base(Role::WeatherImage), "http://127.0.0.1:18931/weatherimage/");
    EXPECT_EQ(sites::ftpUser(), "someone");
    EXPECT_EQ(sites::ftpPassword(), "else");
}

// Writing an empty value leaves a "key=" line in the file, yet the lookup still gives the built-in
// default.
TEST_F(SitesTest, EmptyValuesInSitesIniKeepTheDefaults) {
    writeSites("Sites", "typhoon", "");
    writeSites("FTP", "Password", "");
    EXPECT_EQ(sites::base(Role::TyphoonInfo), "http://127.0.0.1:18931/typhoon/");
    EXPECT_EQ(sites::ftpPassword(), "6482");
}

// A leading slash on the path is dropped so the join never doubles it, and an empty path gives the
// base itself.
TEST_F(SitesTest, UrlJoinsThePathToTheBase) {
    EXPECT_EQ(sites::url(Role::TyphoonInfo, "typ/typ_16.htm"), "http://127.0.0.1:18931/typhoon/typ/typ_16.htm");
    EXPECT_EQ(sites::url(Role::TyphoonInfo, "/typ.htm"), "http://127.0.0.1:18931/typhoon/typ.htm");
    EXPECT_EQ(sites::url(Role::MakerHttp, ""), "http://127.0.0.1:18931/maker/");
}

// The test support's sites: an account Sites.ini cannot hold must not leave the tests talking
// to the built-in one.
TEST(SampleSitesSupport, AnAccountSitesIniCannotHoldIsAFailureToStart) {
    testing_support::TempProgramFolder folder;
    testing_support::SampleSitesOptions options;
    options.ftp = true;
    // WriteIniString refuses values holding line breaks, so this password cannot be written to
    // Sites.ini. The sample sites must then report that they are not running, and the built-in
    // account stays in place.
    options.ftpPassword = "two\r\nlines";
    const testing_support::SampleSites sampleSites(folder.path(), options);
    EXPECT_FALSE(sampleSites.isRunning());
    EXPECT_EQ(sites::ftpPassword(), "6482");
}

// Only ASCII letters, digits and "-._~" pass through; every other byte, space and "/" included,
// becomes % plus two uppercase hex digits, with non-ASCII text encoded in CP932 first.
TEST(PercentEncodeCp932, EncodesEveryByteButTheUnreservedOnes) {
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"台風", "%91%E4%95%97"},
        {"～", "%81%60"}, // CP932's wave dash, not Shift_JIS's
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b/c?d=e&f", "a%20b%2Fc%3Fd%3De%26f"},
        {"東京 晴れ", "%93%8C%8B%9E%20%90%B0%82%EA"},
        {"", ""},
    };
    // Prints the failing input, since the expected strings alone do not show which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(sites::percentEncodeCp932(c.text), c.expected) << c.text.toStdString();
}

} // namespace
