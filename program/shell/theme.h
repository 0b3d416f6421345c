#pragma once
// Themes and theme scripts of the entrance.
//
// A theme (".tme") is an INI file whose [Design] section names the pictures of the entrance's
// frame and the ticker's background; the pictures lie in a folder named like the theme file
// without its ".tme". A theme script (".tsc") is a CP932 text of lines "kind,condition,picture"
// that picks the left-bar picture by date or time of day:
//   Time,>1800,/path/to/evening.jpg     after 18:00 (text comparison of hhmm)
//   Date,<0401,/path/to/spring.jpg      before April 1 (text comparison of mmdd)
// Everything here runs without a window; ApplyTheme takes the entrance's picture controls as
// setters.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace Ombrix {

// Texts of the script status label `Label21`.
extern const QString kScriptOff;     // the theme is off
extern const QString kScriptUnknown; // the theme is on and no script is registered
extern const QString kScriptInUse;   // the script ran and its last line was a statement
extern const QString kScriptError;   // the script could not be read or holds a line it cannot run

// Full paths of the theme's pictures; empty where [Design] has no value (or the file is missing).
struct ThemePictures {
    QString TitleB;    // title strip, entrance.L3
    QString LeftBar;   // left bar, entrance.Image22
    QString MenuB;     // tab bar, entrance.Image62
    QString UnloadB;   // close picture, entrance.Image60
    QString MinimizeB; // minimise picture, entrance.Image65
    QString BBSBG;     // the ticker's background
};
ThemePictures ReadTheme(const QString& themeFile);

enum class ScriptKind { Date, Time, Other, Malformed };
enum class ScriptProblem { None, EmptyLine, NoCondition, BadCondition, NoPicture };

struct ScriptStatement {
    int lineNumber = 0; // from 1
    ScriptKind kind = ScriptKind::Malformed;
    ScriptProblem problem = ScriptProblem::None; // why a Date or Time line (or an empty line) is malformed
    bool greaterThan = false;                    // '>' when true, '<' otherwise
    QString value;                               // four digits: mmdd or hhmm
    QString picture;                             // full path or URL
};

// The file's lines in CP932 (CRLF, LF or CR endings; the break after the last line makes no
// extra line). nullopt when the file cannot be read.
std::optional<QStringList> ReadThemeScriptLines(const QString& path);

// One statement per line. A line whose first field is neither "Date" nor "Time" is of kind
// Other; an empty line, or a Date or Time line without ">"/"<" and four digits or without a
// picture, is Malformed.
std::vector<ScriptStatement> ParseThemeScript(const QStringList& lines);

// What the chooser window registers: at least one line, and every line a Date or Time statement.
bool IsRegistrableScript(const std::vector<ScriptStatement>& statements);

struct ScriptResult {
    std::optional<QString> leftBar; // the last matching line's picture; none when nothing matched
    QString status;                 // for Label21
};
// Runs the lines in order at `now`. A Date or Time line sets kScriptInUse, a line of another
// kind kScriptError; a malformed line (or an empty script) sets kScriptError and ends the run.
ScriptResult RunThemeScript(const std::vector<ScriptStatement>& statements, const QDateTime& now);

// The entrance's picture controls. A null image leaves the control without a picture.
struct ThemeTargets {
    std::function<void(const QImage&)> titleStrip;      // L3
    std::function<void(const QImage&)> leftBar;         // Image22
    std::function<void(const QImage&)> tabBar;          // Image62
    std::function<void(const QImage&)> closePicture;    // Image60
    std::function<void(const QImage&)> minimisePicture; // Image65
    // Check8 "テーマを有効にする", set before the theme file is read: its handler may name the
    // default theme when none is set, and that theme is then the one applied.
    std::function<void(bool)> themeSwitch;
    // The theme file the switch named for this run when it could not store it.
    std::function<QString()> unstoredThemeFile;
    // The pause before a script runs; platform::pause when empty.
    std::function<void(int)> pause;
};

struct ThemeOutcome {
    QString scriptStatus; // the new text of Label21
    bool themeOn = false; // the new state of Check8 "テーマを有効にする"
};

// The theme step of the entrance start-up, from [Setting] UseSkin, Skin and Script of
// Typhoon.ini. Theme off: no picture changes. Theme on without a script: the theme's five
// pictures. With a script: `showStatus` gets "スクリプトを調整しています...", a 500 ms pause
// follows, and only the left bar may change. No theme or script fault stops the start-up.
ThemeOutcome ApplyTheme(const ThemeTargets& targets, const std::function<void(const QString&)>& showStatus);

} // namespace Ombrix
