// Setup's small routines: the folder page's texts, the folder dialog's flags, the registry
// routines, the shortcut's Exec quoting and the copy steps' ranges.
#include "setup_fixture.h"

#include "setup/shortcut.h"
#include "setup/tables.h"

namespace {

TEST(SetupRoutines, TrimAtNulStrictNeedsANul) {
    // The text before the first NUL is kept and the rest dropped; a string with no NUL at all
    // yields an empty result, not the whole string.
    EXPECT_EQ(Setup::TrimAtNulStrict(QString("abc") + QChar(0) + "x"), "abc");
    EXPECT_EQ(Setup::TrimAtNulStrict("abc"), "");
}

TEST(SetupRoutines, SizeTextsTakeTheLastUnitThatHolds) {
    const struct {
        qint64 bytes;
        const char* expected;
    } cases[] = {{40000000000, "総容量 ドライブ C:\\ 39 GB"},
                 {1500000, "総容量 ドライブ C:\\ 1 MB"},
                 {1024, "総容量 ドライブ C:\\ 1 KB"},
                 {900, "総容量"},
                 {0, "総容量"}};
    // Each size takes the largest unit that still gives one whole unit, rounded down: 1,500,000
    // bytes gives 1 MB, 1024 gives exactly 1 KB, and below 1024 bytes, zero included, only the
    // fallback text comes back.
    for (const auto& c : cases)
        EXPECT_EQ(Setup::sizeText("総容量 ドライブ ", "C:\\", c.bytes, "総容量"), QString::fromUtf8(c.expected))
            << c.bytes;
    // Forty billion bytes exceeds the int range of a bar, so both figures are scaled down
    // together; a quarter of the total must still show as a quarter.
    const Setup::BarRange bar = Setup::scaledBar(40000000000, 10000000000);
    EXPECT_LE(bar.maximum, std::numeric_limits<int>::max());
    EXPECT_NEAR(double(bar.value) / bar.maximum, 0.25, 0.001);
}

TEST(SetupRoutines, TheStatusLineAddsItsFlagAndTheChoiceComesBack) {
    Setup::MSHBF::Request seen;
    // The runner takes the folder dialog's place; capturing the request shows what it was asked
    // for.
    Setup::MSHBF::setRunner([&seen](const Setup::MSHBF::Request& request) {
        seen = request;
        return QString("/media/d");
    });
    // The settings are shared state, reset before the test and again at its end so no other test
    // sees them.
    Setup::MSHBF::settings() = {};
    Setup::MSHBF::settings().StatusText = true;
    EXPECT_EQ(Setup::MSHBF::BrowseForFolder(), "/media/d");
    // Setting StatusText makes BrowseForFolder fold its flag into Flags, which the test expects to
    // end at 5.
    EXPECT_EQ(Setup::MSHBF::settings().Flags, 5u);
    EXPECT_TRUE(seen.statusLine);
    // A runner returning an empty string makes BrowseForFolder return an empty string too.
    Setup::MSHBF::setRunner([](const Setup::MSHBF::Request&) { return QString(); });
    EXPECT_EQ(Setup::MSHBF::BrowseForFolder(), "");
    // Passing nullptr removes the test's runner.
    Setup::MSHBF::setRunner(nullptr);
    Setup::MSHBF::settings() = {};
}

TEST(SetupRoutines, ExecArgumentsAreQuotedThenEscapedAsAStringValue) {
    const struct {
        const char* argument;
        const char* exec;
    } cases[] = {{"/a b/Ombrix.exe", R"("/a b/Ombrix.exe")"},
                 {R"(/a"b)", R"("/a\\"b")"},
                 {"/a$b", R"("/a\\$b")"},
                 {"/a`b", R"("/a\\`b")"},
                 {R"(/a\b)", R"("/a\\\\b")"},
                 {"/a%b", R"("/a%%b")"},
                 {"/台風/Ombrix.exe", R"("/台風/Ombrix.exe")"}};
    // The argument is wrapped in double quotes; a backslash goes before each double quote, dollar,
    // backquote and backslash and is itself doubled for the string value, while percent signs are
    // doubled instead. For example /a"b becomes "/a\\"b". Non-ASCII characters pass through
    // unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(Setup::execArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.exec)) << c.argument;
    // Only the extension changes: .lnk becomes .desktop in the same folder.
    EXPECT_EQ(Setup::shortcutFile("/p/Vortessa.lnk"), "/p/Vortessa.desktop");
}

TEST(SetupRoutines, CopyStepsFollowEachModesRanges) {
    auto ranges = [](int mode) {
        QList<std::pair<int, int>> list;
        // Each step reduced to its from and to marks, in order.
        for (const Setup::CopyStep& step : Setup::copySteps(mode))
            list << std::pair(step.from, step.to);
        return list;
    };
    const QList<std::pair<int, int>> zero{{0, 15},    {15, 30},   {30, 60},   {60, 90},   {90, 105},
                                          {105, 110}, {110, 120}, {120, 135}, {135, 150}, {150, 160},
                                          {160, 170}, {170, 200}, {200, 230}, {230, 300}, {300, 400}};
    const QList<std::pair<int, int>> one{{0, 15},    {15, 30},   {30, 60},   {60, 90},   {90, 105},
                                         {105, 110}, {105, 110}, {120, 150}, {135, 150}, {150, 175},
                                         {160, 170}, {175, 200}, {200, 230}, {230, 300}, {300, 400}};
    // The two modes' lists differ only at indices 6, 7, 9 and 11.
    EXPECT_EQ(ranges(0), zero);
    EXPECT_EQ(ranges(1), one);
    EXPECT_EQ(Setup::copySteps(0)[11].rows.size(), 2); // MSINET.OCX also beside the program
    EXPECT_EQ(Setup::copySteps(1)[11].rows.size(), 1);
}

class RegistryRoutines : public setup_testing::SetupTest {};

TEST_F(RegistryRoutines, TrueIsAllBitsAndAMissingKeyIsNotCreatedByADeletion) {
    const QString key = "HKEY_LOCAL_MACHINE\\Software\\Test";
    // A true bool is stored as a 32-bit value with every bit set, not as 1.
    EXPECT_TRUE(Setup::WriteRegValue(Setup::HKEY_LOCAL_MACHINE, "Software\\Test", "On", true));
    EXPECT_EQ(platform::registry::value(key, "On").value_or(QVariant()).toUInt(), 0xFFFFFFFFu);
    EXPECT_TRUE(Setup::WriteRegValue(Setup::HKEY_LOCAL_MACHINE, "Software\\Test", "Name", QString("Vortessa")));
    EXPECT_EQ(platform::registry::value(key, "Name").value_or(QVariant()).toString(), "Vortessa");
    // A byte-array value is refused and the write reports false.
    EXPECT_FALSE(Setup::WriteRegValue(Setup::HKEY_LOCAL_MACHINE, "Software\\Test", "Bytes", QByteArray("ab")));

    // Deleting a value under a key that does not exist fails, and the next check shows the attempt
    // did not create the key.
    EXPECT_FALSE(Setup::DeleteRegValue(Setup::HKEY_LOCAL_MACHINE, "Software\\Missing", "Name"));
    EXPECT_FALSE(platform::registry::keyExists("HKEY_LOCAL_MACHINE\\Software\\Missing"));
    EXPECT_TRUE(Setup::DeleteRegValue(Setup::HKEY_LOCAL_MACHINE, "Software\\Test", "Name"));
    // The parent path goes in with its trailing backslash and the key name separately; afterwards
    // the whole key is gone.
    EXPECT_TRUE(Setup::DeleteRegKey(Setup::HKEY_LOCAL_MACHINE, "Software\\", "Test"));
    EXPECT_FALSE(platform::registry::keyExists(key));
}

} // namespace
