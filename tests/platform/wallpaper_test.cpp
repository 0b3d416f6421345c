// The desktop wallpaper: which backend a session gets, the argument lists each backend runs,
// fresh names per renewal, and real round trips through gsettings (keyfile backend) and a
// private X server's root window.
#include "platform/testing/wallpaper.h"
#include "platform/wallpaper.h"
#include "tests/support/case_name.h"
#include "tests/support/installed.h"
#include "tests/support/x_server.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <gtest/gtest.h>

#ifdef OMBRIX_HAVE_XCB
#include <xcb/xcb.h>
#endif

using namespace platform::wallpaper;
using platform::RecordingCommandRunner;
using Style = platform::wallpaper::Style;

namespace {

// Sets environment variables for the test's life and puts the old values back.
class ScopedEnvironment {
public:
    // Records the variable's earlier state before changing it, so the destructor can put it back.
    // A null QByteArray unsets the variable instead of setting it to an empty value; that is how
    // WAYLAND_DISPLAY is cleared further down. Setting one name twice records two entries.
    void set(const char* name, const QByteArray& value) {
        saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment() {
        // Walks the saved entries newest first, so when a name was set twice its oldest record is
        // applied last and the value from before the test is the one left.
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    // One entry per set call. The name pointer is kept as given, so it must outlive this object;
    // the string literals used here do.
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> saved_;
};

// What a running LXQt desktop does with the picture pcmanfm-qt hands it: store it in its
// profile's settings.
void storeLxqtWallpaper(const QString& picture, const QString& profile = QStringLiteral("lxqt")) {
    // GenericConfigLocation follows XDG_CONFIG_HOME, so tests that point that variable at a
    // temporary folder keep this store out of the real profile.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/pcmanfm-qt/") + profile;
    // The folder must exist for QSettings to write settings.conf, which it does at the latest when
    // `settings` is destroyed at the end of this function.
    QDir().mkpath(folder);
    QSettings settings(folder + QStringLiteral("/settings.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Desktop/Wallpaper"), picture);
}

// Flattens each recorded command into one space-joined line with the program first, so a whole run
// compares against one list; program "feh" with arguments "--bg-center" and a path gives "feh
// --bg-center <path>".
QStringList lines(const RecordingCommandRunner& runner) {
    QStringList out;
    for (const auto& c : runner.commands)
        out << (QStringList{c.program} + c.arguments).join(QLatin1Char(' '));
    return out;
}

// One row of the backend choice. currentDesktop and session are the two strings handed to
// backendFor, x11 tells whether the session is X11, and name names the generated test through
// NameField.
struct BackendCase {
    const char* name;
    const char* currentDesktop;
    const char* session;
    bool x11;
    Backend expected;
};

class BackendChoice : public testing::TestWithParam<BackendCase> {};

TEST_P(BackendChoice, FollowsTheSessionsDesktop) {
    const BackendCase& c = GetParam();
    EXPECT_EQ(backendFor(QString::fromUtf8(c.currentDesktop), QString::fromUtf8(c.session), c.x11), c.expected);
}

// Colon-separated lists such as "ubuntu:GNOME" still give Gnome, and lower-case "mate" still gives
// Mate. The session string is used when the current desktop is empty. An unknown desktop falls
// back to X11 only when x11 is true, and otherwise gets None.
INSTANTIATE_TEST_SUITE_P(Desktops, BackendChoice,
                         testing::Values(BackendCase{"gnome", "GNOME", "", false, Backend::Gnome},
                                         BackendCase{"ubuntu_gnome", "ubuntu:GNOME", "", false, Backend::Gnome},
                                         BackendCase{"unity", "Unity", "", true, Backend::Gnome},
                                         BackendCase{"budgie", "Budgie:GNOME", "", true, Backend::Gnome},
                                         BackendCase{"cinnamon", "X-Cinnamon", "", true, Backend::Cinnamon},
                                         BackendCase{"mate_any_case", "mate", "", true, Backend::Mate},
                                         BackendCase{"xfce", "XFCE", "", true, Backend::Xfce},
                                         BackendCase{"plasma", "KDE", "", false, Backend::Plasma},
                                         BackendCase{"lxqt", "LXQt", "", true, Backend::LxQt},
                                         BackendCase{"lxde", "LXDE", "", true, Backend::Lxde},
                                         BackendCase{"session_when_no_current_desktop", "", "xfce", true,
                                                     Backend::Xfce},
                                         BackendCase{"unknown_x11", "i3", "i3", true, Backend::X11},
                                         BackendCase{"unknown_wayland", "sway", "sway", false, Backend::None},
                                         BackendCase{"nothing_at_all", "", "", false, Backend::None}),
                         testing_support::NameField());

struct ArgumentsCase {
    const char* name;
    Backend backend;
    std::optional<Style> style;
    QStringList expected; // "%P" the picture's path, "%U" its file address
};

class BackendArguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(BackendArguments, RunTheDesktopsToolWithTheStyle) {
    const ArgumentsCase& c = GetParam();
    QTemporaryDir config;
    ScopedEnvironment env;
    // A fresh config folder means the LxQt cases find only the store that the answer below writes.
    env.set("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    testing_support::Installed<RecordingCommandRunner> runner;
    // Only feh is listed as installed, so the X11 cases run feh. The Plasma tests show that this
    // list chooses between tools.
    runner.installed = {QStringLiteral("feh")};
    // Stands in for each desktop's tool. For pcmanfm-qt it writes the picture into the LxQt store,
    // since LxQt success rests on that store. For gsettings list-keys it reports picture-uri-dark.
    // For xfconf-query -l it lists two monitors.
    runner.answer = [](const RecordingCommandRunner::Command& command) {
        if (command.program == u"pcmanfm-qt")
            storeLxqtWallpaper(command.arguments.first().section(QLatin1Char('='), 1));
        if (command.arguments.contains(QStringLiteral("list-keys")))
            return CommandResult{true, 0, "picture-options\npicture-uri\npicture-uri-dark\n"};
        // Only DP-1 lists an image-style, yet xfce() expects image-style lines for both monitors,
        // created with -n. So each monitor found through its last-image gets the style.
        if (command.arguments.contains(QStringLiteral("-l")))
            return CommandResult{true, 0,
                                 "/backdrop/screen0/monitorDP-1/workspace0/last-image\n"
                                 "/backdrop/screen0/monitorDP-1/workspace0/image-style\n"
                                 "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"};
        return CommandResult{true, 0, {}};
    };
    // The folder name is non-ASCII; uri is the same file as an address with those UTF-8 bytes
    // percent-encoded. The cases then show which tools get a path and which get an address.
    const QString path = QStringLiteral("/home/台風/temp/typhoon-1.bmp");
    const QString uri = QStringLiteral("file:///home/%E5%8F%B0%E9%A2%A8/temp/typhoon-1.bmp");
    ASSERT_TRUE(setWith(c.backend, path, c.style));
    QStringList expected = c.expected;
    // Replaces in every line: "feh --bg-center %P" becomes "feh --bg-center
    // /home/台風/temp/typhoon-1.bmp".
    expected.replaceInStrings(QStringLiteral("%P"), path).replaceInStrings(QStringLiteral("%U"), uri);
    EXPECT_EQ(lines(runner), expected);
}

// Each prefix ends in a space, so the helpers below can append a key or option straight after it.
const QString kGnome = QStringLiteral("gsettings set org.gnome.desktop.background ");
const QString kGnomeDark = QStringLiteral("gsettings list-keys org.gnome.desktop.background");
const QString kXfce = QStringLiteral("xfconf-query -c xfce4-desktop ");
const QString kMonitor1 = QStringLiteral("/backdrop/screen0/monitorDP-1/workspace0/");
const QString kMonitor2 = QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/");

// The Gnome run: picture-options only when a style is given, then picture-uri, then list-keys,
// then picture-uri-dark. The dark key follows the listing that reports it, so gnome("centered")
// gives four lines and gnome(nullptr) three.
QStringList gnome(const char* option) {
    QStringList out;
    if (option)
        out << kGnome + QStringLiteral("picture-options ") + QLatin1String(option);
    return out << kGnome + QStringLiteral("picture-uri %U") << kGnomeDark
               << kGnome + QStringLiteral("picture-uri-dark %U");
}

// The Xfce run: the listing first, then for each monitor in listing order an optional integer
// image-style followed by last-image with the plain path. xfce("1") gives five lines and
// xfce(nullptr) three.
QStringList xfce(const char* style) {
    QStringList out{kXfce + QStringLiteral("-l")};
    for (const QString& monitor : {kMonitor1, kMonitor2}) {
        if (style)
            out << kXfce + QStringLiteral("-p ") + monitor + QStringLiteral("image-style -n -t int -s ") +
                       QLatin1String(style);
        out << kXfce + QStringLiteral("-p ") + monitor + QStringLiteral("last-image -s %P");
    }
    return out;
}

// Per the rows, the gsettings desktops map Center, Tile and Stretch to centered, wallpaper and
// stretched. Cinnamon takes an address and Mate a path. Xfce uses 1, 2 and 3. feh scales for
// Stretch and for no style. Elsewhere no style leaves out the option.
INSTANTIATE_TEST_SUITE_P(
    Styles, BackendArguments,
    testing::Values(
        ArgumentsCase{"gnome_centre", Backend::Gnome, Style::Center, gnome("centered")},
        ArgumentsCase{"gnome_tile", Backend::Gnome, Style::Tile, gnome("wallpaper")},
        ArgumentsCase{"gnome_stretch", Backend::Gnome, Style::Stretch, gnome("stretched")},
        ArgumentsCase{"gnome_none", Backend::Gnome, std::nullopt, gnome(nullptr)},
        ArgumentsCase{"cinnamon_tile",
                      Backend::Cinnamon,
                      Style::Tile,
                      {QStringLiteral("gsettings set org.cinnamon.desktop.background picture-options wallpaper"),
                       QStringLiteral("gsettings set org.cinnamon.desktop.background picture-uri %U")}},
        ArgumentsCase{"mate_centre",
                      Backend::Mate,
                      Style::Center,
                      {QStringLiteral("gsettings set org.mate.background picture-options centered"),
                       QStringLiteral("gsettings set org.mate.background picture-filename %P")}},
        ArgumentsCase{"mate_none",
                      Backend::Mate,
                      std::nullopt,
                      {QStringLiteral("gsettings set org.mate.background picture-filename %P")}},
        ArgumentsCase{"xfce_two_monitors_centre", Backend::Xfce, Style::Center, xfce("1")},
        ArgumentsCase{"xfce_tile", Backend::Xfce, Style::Tile, xfce("2")},
        ArgumentsCase{"xfce_stretch", Backend::Xfce, Style::Stretch, xfce("3")},
        ArgumentsCase{"xfce_none", Backend::Xfce, std::nullopt, xfce(nullptr)},
        ArgumentsCase{"lxqt_centre",
                      Backend::LxQt,
                      Style::Center,
                      {QStringLiteral("pcmanfm-qt --set-wallpaper=%P --wallpaper-mode=center")}},
        ArgumentsCase{"lxqt_tile",
                      Backend::LxQt,
                      Style::Tile,
                      {QStringLiteral("pcmanfm-qt --set-wallpaper=%P --wallpaper-mode=tile")}},
        ArgumentsCase{"lxde_stretch",
                      Backend::Lxde,
                      Style::Stretch,
                      {QStringLiteral("pcmanfm --set-wallpaper=%P --wallpaper-mode=stretch")}},
        ArgumentsCase{"lxqt_none", Backend::LxQt, std::nullopt, {QStringLiteral("pcmanfm-qt --set-wallpaper=%P")}},
        ArgumentsCase{"feh_centre", Backend::X11, Style::Center, {QStringLiteral("feh --bg-center %P")}},
        ArgumentsCase{"feh_tile", Backend::X11, Style::Tile, {QStringLiteral("feh --bg-tile %P")}},
        ArgumentsCase{"feh_stretch", Backend::X11, Style::Stretch, {QStringLiteral("feh --bg-scale %P")}},
        ArgumentsCase{"feh_none_stretches", Backend::X11, std::nullopt, {QStringLiteral("feh --bg-scale %P")}}),
    testing_support::NameField());

// Each pass installs a fresh runner, so its commands hold only that run. An empty fill string
// marks the case without a style.
TEST(WallpaperBackends, PlasmaWritesEveryDesktopWithTheFillModeAndAnEscapedAddress) {
    for (const auto& [style, fill] :
         {std::pair{std::optional(Style::Center), "6"}, std::pair{std::optional(Style::Tile), "3"},
          std::pair{std::optional(Style::Stretch), "0"}, std::pair{std::optional<Style>(), ""}}) {
        testing_support::Installed<RecordingCommandRunner> runner;
        runner.installed = {QStringLiteral("qdbus")};
        // The path holds a double quote, a single quote and a backslash, to see them escaped
        // inside the script's string literal.
        ASSERT_TRUE(setWith(Backend::Plasma, QStringLiteral("/tmp/a\"b'c\\d/typhoon-2.bmp"), style));
        ASSERT_EQ(runner.commands.size(), 1);
        const auto& command = runner.commands.first();
        EXPECT_EQ(command.program, QStringLiteral("qdbus"));
        ASSERT_EQ(command.arguments.size(), 4);
        EXPECT_EQ(command.arguments.mid(0, 3),
                  (QStringList{QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                               QStringLiteral("org.kde.PlasmaShell.evaluateScript")}));
        const QString script = command.arguments.at(3);
        EXPECT_TRUE(script.contains(QStringLiteral("desktops()")));
        // Quote and backslash are percent-encoded in the address; nothing ends the string early.
        EXPECT_TRUE(
            script.contains(QStringLiteral("writeConfig(\"Image\", \"file:///tmp/a%22b\\u0027c%5Cd/typhoon-2.bmp\")")))
            << script.toStdString();
        // FillMode appears exactly when a style is given: `*fill != '\0'` is false only for the
        // empty string of the no-style pass.
        EXPECT_EQ(script.contains(QStringLiteral("FillMode")), *fill != '\0');
        if (*fill) {
            // For Center this looks for writeConfig("FillMode", 6), an unquoted number.
            EXPECT_TRUE(script.contains(QStringLiteral("writeConfig(\"FillMode\", %1)").arg(QLatin1String(fill))));
        }
    }
}

// No tool is listed as installed, and the backend still calls gdbus. The ninth argument is the
// script wrapped in single quotes.
TEST(WallpaperBackends, PlasmaWithoutQdbusCallsThroughGdbusWithAQuotedScript) {
    testing_support::Installed<RecordingCommandRunner> runner;
    ASSERT_TRUE(setWith(Backend::Plasma, QStringLiteral("/tmp/x/typhoon-1.bmp"), Style::Stretch));
    ASSERT_EQ(runner.commands.size(), 1);
    const QStringList args = runner.commands.first().arguments;
    EXPECT_EQ(runner.commands.first().program, QStringLiteral("gdbus"));
    EXPECT_EQ(args.mid(0, 8), (QStringList{"call", "--session", "--dest", "org.kde.plasmashell", "--object-path",
                                           "/PlasmaShell", "--method", "org.kde.PlasmaShell.evaluateScript"}));
    EXPECT_TRUE(args.at(8).startsWith(QLatin1Char('\'')) && args.at(8).endsWith(QLatin1Char('\'')));
}

TEST(WallpaperBackends, PlasmaTriesGdbusWhenQdbusIsThereButFails) {
    testing_support::Installed<RecordingCommandRunner> runner;
    runner.installed = {QStringLiteral("qdbus"), QStringLiteral("gdbus")};
    bool gdbusWorks = true;
    runner.answer = [&](const RecordingCommandRunner::Command& command) {
        // qtchooser's qdbus without a Qt of its own: it runs and fails.
        if (command.program == u"qdbus")
            return CommandResult{true, 1, {}};
        // gdbus's exit code follows gdbusWorks, so the second renewal below sees both tools fail.
        return CommandResult{true, gdbusWorks ? 0 : 1, {}};
    };
    EXPECT_TRUE(setWith(Backend::Plasma, QStringLiteral("/tmp/x/typhoon-1.bmp"), Style::Stretch));
    // qdbus is tried first; its exit code 1 makes the backend go on to gdbus, so exactly two
    // commands are recorded.
    ASSERT_EQ(runner.commands.size(), 2);
    EXPECT_EQ(runner.commands[0].program, QStringLiteral("qdbus"));
    EXPECT_EQ(runner.commands[1].program, QStringLiteral("gdbus"));

    gdbusWorks = false;
    // With qdbus and gdbus both exiting 1, the renewal reports failure.
    EXPECT_FALSE(setWith(Backend::Plasma, QStringLiteral("/tmp/x/typhoon-2.bmp"), Style::Stretch));
}

// pcmanfm-qt without a running desktop stores nothing and still exits 0: only the desktop's
// store holding the new picture is success.
TEST(WallpaperBackends, LxqtSucceedsOnlyWhenTheDesktopStoredThePicture) {
    QTemporaryDir config;
    ScopedEnvironment env;
    env.set("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    testing_support::Installed<RecordingCommandRunner> runner;
    const QString picture = QStringLiteral("/tmp/x/typhoon-3.bmp");

    // No answer is set, so nothing writes the store and the renewal fails.
    EXPECT_FALSE(setWith(Backend::LxQt, picture, std::nullopt)) << "no store at all";
    // The store now holds a different picture, which does not count as the new one being taken.
    storeLxqtWallpaper(QStringLiteral("/tmp/x/typhoon-2.bmp"));
    EXPECT_FALSE(setWith(Backend::LxQt, picture, std::nullopt)) << "the store kept the picture before";

    runner.answer = [](const RecordingCommandRunner::Command& command) {
        // Writes to the "default" profile rather than "lxqt", showing that a store in another
        // profile folder also counts as success.
        storeLxqtWallpaper(command.arguments.first().section(QLatin1Char('='), 1), QStringLiteral("default"));
        return CommandResult{true, 0, {}};
    };
    EXPECT_TRUE(setWith(Backend::LxQt, picture, Style::Tile));
}

TEST(WallpaperBackends, AFailingStepOrAnEmptyListingFailsTheRenewal) {
    testing_support::Installed<RecordingCommandRunner> runner;
    runner.answer = [](const RecordingCommandRunner::Command&) { return CommandResult{true, 1, {}}; };
    EXPECT_FALSE(setWith(Backend::Gnome, QStringLiteral("/tmp/a.bmp"), Style::Center));
    // The Gnome run stops at the refused picture-options, so only that one command is recorded.
    EXPECT_EQ(runner.commands.size(), 1); // no picture after a refused style
    // Not finished, with exit code -1: the tool never completed, and LxQt fails without looking at
    // any store.
    runner.answer = [](const RecordingCommandRunner::Command&) { return CommandResult{false, -1, {}}; };
    EXPECT_FALSE(setWith(Backend::LxQt, QStringLiteral("/tmp/a.bmp"), std::nullopt)); // timed out
    // With no answer the listing names no monitor, so Xfce has nothing to write and fails.
    runner.answer = nullptr;
    EXPECT_FALSE(setWith(Backend::Xfce, QStringLiteral("/tmp/a.bmp"), std::nullopt)); // no monitor listed
    EXPECT_FALSE(setWith(Backend::None, QStringLiteral("/tmp/a.bmp"), std::nullopt));
}

TEST(DesktopWallpaper, EachRenewalHandsOverAFreshNameAndRemovesTheOneBefore) {
    QTemporaryDir dir;
    ScopedEnvironment env;
    // MATE on X11 makes set() pick Mate, which with no style runs one gsettings command whose last
    // argument is the picture handed over.
    env.set("XDG_CURRENT_DESKTOP", "MATE");
    env.set("XDG_SESSION_TYPE", "x11");
    // A null value unsets WAYLAND_DISPLAY, so the host session's Wayland display does not reach
    // set().
    env.set("WAYLAND_DISPLAY", QByteArray());
    testing_support::Installed<RecordingCommandRunner> runner;
    const QString bitmap = dir.filePath(QStringLiteral("typhoon.bmp"));
    QStringList handed;
    for (const QByteArray& content : {QByteArray("first"), QByteArray("second")}) {
        QFile file(bitmap);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Cleared each round, so the count below checks only this renewal.
        runner.commands.clear();
        ASSERT_TRUE(set(bitmap, std::nullopt));
        ASSERT_EQ(runner.commands.size(), 1);
        // The last argument is the copy set() made; reading it back shows it holds this round's
        // content.
        handed << runner.commands.first().arguments.last();
        QFile given(handed.last());
        ASSERT_TRUE(given.open(QIODevice::ReadOnly));
        EXPECT_EQ(given.readAll(), content);
    }
    // Copies take the stem plus a counter, typhoon-1 and then typhoon-2. The second renewal
    // removes typhoon-1, leaving only the source and the newest copy.
    EXPECT_EQ(handed, (QStringList{dir.filePath("typhoon-1.bmp"), dir.filePath("typhoon-2.bmp")}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"typhoon-2.bmp", "typhoon.bmp"}));

    // A desktop that refuses the new name keeps the one it shows.
    runner.answer = [](const RecordingCommandRunner::Command&) { return CommandResult{true, 1, {}}; };
    // The refused renewal fails, and the folder still holds typhoon-2: the refused copy is gone
    // and the shown one stays.
    EXPECT_FALSE(set(bitmap, std::nullopt));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"typhoon-2.bmp", "typhoon.bmp"}));
}

TEST(DesktopWallpaper, AnUnknownWaylandCompositorHasNoBackendAndRunsNothing) {
    QTemporaryDir dir;
    ScopedEnvironment env;
    env.set("XDG_CURRENT_DESKTOP", "sway");
    env.set("DESKTOP_SESSION", "sway");
    env.set("WAYLAND_DISPLAY", "wayland-1");
    testing_support::Installed<RecordingCommandRunner> runner;
    QFile file(dir.filePath(QStringLiteral("typhoon.bmp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // No backend: nothing runs, and no copy is left beside the source.
    EXPECT_FALSE(set(file.fileName(), Style::Stretch));
    EXPECT_TRUE(runner.commands.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"typhoon.bmp"});
}

// ---- real round trips ----

struct GsettingsCase {
    const char* name;
    Backend backend;
    const char* schema;
    // The key holding the picture; uri tells whether it stores a file address or a plain path.
    const char* pictureKey;
    bool uri;
};

class GsettingsRoundTrip : public testing::TestWithParam<GsettingsCase> {};

// Returns gsettings' printed value, with GVariant quotes, such as 'wallpaper'; the wait is capped
// at 10 s.
QString gsettingsGet(const QString& schema, const QString& key) {
    QProcess p;
    p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST_P(GsettingsRoundTrip, TheDesktopsSettingsHoldThePictureAndStyle) {
    const GsettingsCase& c = GetParam();
    // A missing tool fails the test rather than skipping it.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
        << "gsettings is not installed (scripts/install-deps.sh installs it)";
    QProcess schemas;
    schemas.start(QStringLiteral("gsettings"), {QStringLiteral("list-schemas")});
    schemas.waitForFinished(10000);
    ASSERT_TRUE(QString::fromUtf8(schemas.readAllStandardOutput()).split('\n').contains(QLatin1String(c.schema)))
        << c.schema << " is not installed (scripts/install-deps.sh installs it)";

    QTemporaryDir config;
    ScopedEnvironment env;
    // The keyfile backend under a temporary XDG_CONFIG_HOME keeps writes out of the user's real
    // settings. The gsettings children started later inherit this environment, so they read the
    // same file.
    env.set("GSETTINGS_BACKEND", "keyfile");
    env.set("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // A space and non-ASCII letters in the name test the quoting and encoding.
    const QString picture = config.filePath(QStringLiteral("台風 1.bmp"));
    ASSERT_TRUE(setWith(c.backend, picture, Style::Tile));
    const QString expected =
        c.uri ? QStringLiteral("'file://%1'")
                    .arg(QString::fromLatin1(QUrl::fromLocalFile(picture).toEncoded(QUrl::FullyEncoded).mid(7)))
              : QStringLiteral("'%1'").arg(picture);
    EXPECT_EQ(gsettingsGet(QLatin1String(c.schema), QLatin1String(c.pictureKey)), expected);
    EXPECT_EQ(gsettingsGet(QLatin1String(c.schema), QStringLiteral("picture-options")), QStringLiteral("'wallpaper'"));
    // No style leaves the desktop's option as it is.
    ASSERT_TRUE(setWith(c.backend, picture, std::nullopt));
    EXPECT_EQ(gsettingsGet(QLatin1String(c.schema), QStringLiteral("picture-options")), QStringLiteral("'wallpaper'"));
    ASSERT_TRUE(setWith(c.backend, picture, Style::Center));
    EXPECT_EQ(gsettingsGet(QLatin1String(c.schema), QStringLiteral("picture-options")), QStringLiteral("'centered'"));
    // Only Gnome writes the dark key, so only there must it match.
    if (c.backend == Backend::Gnome) {
        EXPECT_EQ(gsettingsGet(QLatin1String(c.schema), QStringLiteral("picture-uri-dark")), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, GsettingsRoundTrip,
    testing::Values(GsettingsCase{"gnome", Backend::Gnome, "org.gnome.desktop.background", "picture-uri", true},
                    GsettingsCase{"cinnamon", Backend::Cinnamon, "org.cinnamon.desktop.background", "picture-uri",
                                  true},
                    GsettingsCase{"mate", Backend::Mate, "org.mate.background", "picture-filename", false}),
    testing_support::NameField());

#ifdef OMBRIX_HAVE_XCB

TEST(RootWindowPixmap, TwoRenewalsOfOneNameLeaveTheSecondPictureAndOnePixmap) {
    testing_support::PrivateXServer server;
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("typhoon.bmp"));

    xcb_connection_t* c = xcb_connect(server.display().toLocal8Bit().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    // The root window of the server's first screen, where both pixmap properties live.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Interns an atom by name; only_if_exists is 0, so a missing atom is created instead of
    // returning none.
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        free(r);
        return a;
    };
    // Reads one PIXMAP value from a root property. It stays XCB_NONE when the property is missing
    // or its value is not 4 bytes long.
    auto pixmapOf = [&](const char* name) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom(name), XCB_ATOM_PIXMAP, 0, 1), nullptr);
        xcb_pixmap_t p = XCB_NONE;
        if (r && xcb_get_property_value_length(r) == 4)
            memcpy(&p, xcb_get_property_value(r), 4);
        free(r);
        return p;
    };
    // An error from GetGeometry means the id no longer names a drawable, meaning the pixmap was
    // freed.
    auto exists = [c](xcb_pixmap_t p) {
        xcb_generic_error_t* e = nullptr;
        free(xcb_get_geometry_reply(c, xcb_get_geometry(c, p), &e));
        const bool ok = e == nullptr;
        free(e);
        return ok;
    };
    // Reads one root pixel in Z format. The mask keeps the low 24 bits, so a red fill reads
    // 0xff0000.
    auto rootPixel = [&](int x, int y) {
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr);
        uint32_t v = 0;
        if (r)
            memcpy(&v, xcb_get_image_data(r), 4);
        free(r);
        return v & 0xffffff;
    };

    // The picture is 40 x 30, so red at (100, 100), outside that size, shows that the picture was
    // scaled up.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(picture, "BMP"));
    ASSERT_TRUE(setRootPixmap(picture, server.display()));
    const xcb_pixmap_t first = pixmapOf("_XROOTPMAP_ID");
    ASSERT_NE(first, xcb_pixmap_t(XCB_NONE));
    EXPECT_EQ(rootPixel(100, 100), 0xff0000u);

    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(picture, "BMP"));
    // The same file name with new content: the renewal must not reuse the first pixmap.
    ASSERT_TRUE(setRootPixmap(picture, server.display()));
    const xcb_pixmap_t second = pixmapOf("_XROOTPMAP_ID");
    EXPECT_NE(second, first);
    // Both root properties name the new pixmap.
    EXPECT_EQ(pixmapOf("ESETROOT_PMAP_ID"), second);
    EXPECT_TRUE(exists(second));
    // The first pixmap no longer exists, so repeated renewals free the old pixmap instead of
    // piling them up.
    EXPECT_FALSE(exists(first)) << "the pixmap of the renewal before is freed";
    // Stretched to the whole screen (320 x 240).
    EXPECT_EQ(rootPixel(0, 0), 0x0000ffu);
    // The far corner of the 320 x 240 screen is blue too, so the picture covers the whole screen.
    EXPECT_EQ(rootPixel(319, 239), 0x0000ffu);
    xcb_disconnect(c);
}

#endif

} // namespace
