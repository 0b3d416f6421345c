/*
 * Reads themes and theme scripts and applies them to the entrance's picture controls. ReadTheme
 * turns a theme file's [Design] values into full picture paths. A script takes this path:
 * ReadThemeScriptLines reads it, ParseThemeScript sorts each line into a statement, and
 * RunThemeScript checks the statements against the clock to pick a left-bar picture. ApplyTheme
 * joins these steps: from the UseSkin, Skin and Script settings it either loads the theme's
 * pictures or runs the script, and it returns the text for the script label.
 */
#include "program/shell/theme.h"

#include <QRegularExpression>

#include "common/pictures.h"
#include "core/settings_keys.h"
#include "core/textfile.h"
#include "core/clock.h"
#include "core/filenames.h"
#include "core/folders.h"

namespace Ombrix {

const QString kScriptOff = QStringLiteral("スクリプト無効");
const QString kScriptUnknown = QStringLiteral("スクリプト不明");
const QString kScriptInUse = QStringLiteral("スクリプト使用");
const QString kScriptError = QStringLiteral("スクリプトエラー");

namespace {

// Settings may hold Windows-style paths; locate them here.
QString localPath(const QString& storedPath) {
    // An empty setting is handed back untouched, so callers still see it as not set.
    if (storedPath.isEmpty())
        return storedPath;
    return platform::files::resolve(platform::mapWindowsPath(storedPath));
}

QImage loadPicture(const QString& path) {
    // No path means a null image, which clears the target control.
    if (path.isEmpty())
        return QImage();
    return common::LoadPictureUrl(path);
}

bool isUrl(const QString& text) {
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Splits a line at its first two commas into kind, condition and picture. For example,
// "Time,>1800,a,b.jpg" gives kind Time, greaterThan true, value "1800" and picture "a,b.jpg". A
// line of another kind returns at once with no problem set, so apart from the empty line only Date
// and Time lines can be Malformed.
ScriptStatement parseLine(const QString& line, int lineNumber) {
    ScriptStatement statement;
    statement.lineNumber = lineNumber;
    if (line.isEmpty()) {
        statement.problem = ScriptProblem::EmptyLine;
        return statement;
    }
    // The picture is everything after the second comma, so a path may hold commas itself.
    const int firstComma = line.indexOf(QLatin1Char(','));
    const QString kind = firstComma < 0 ? line : line.left(firstComma);
    if (kind == QLatin1String("Date"))
        statement.kind = ScriptKind::Date;
    else if (kind == QLatin1String("Time"))
        statement.kind = ScriptKind::Time;
    else {
        statement.kind = ScriptKind::Other;
        return statement;
    }
    // Each failure marks the statement Malformed with its reason and returns a copy of what has
    // been filled in so far.
    auto malformed = [&](ScriptProblem problem) {
        statement.kind = ScriptKind::Malformed;
        statement.problem = problem;
        return statement;
    };
    // A bare "Date" or "Time" with no comma has no condition.
    if (firstComma < 0)
        return malformed(ScriptProblem::NoCondition);
    const int secondComma = line.indexOf(QLatin1Char(','), firstComma + 1);
    // Without a second comma the whole rest of the line is the condition, and the picture then
    // stays empty, which gives NoPicture below.
    const QString condition =
        secondComma < 0 ? line.mid(firstComma + 1) : line.mid(firstComma + 1, secondComma - firstComma - 1);
    if (condition.isEmpty())
        return malformed(ScriptProblem::NoCondition);
    // One '<' or '>' and then exactly four digits. Both ">930" and ">=1800" are BadCondition.
    static const QRegularExpression conditionPattern(QStringLiteral("^([<>])([0-9]{4})$"));
    const QRegularExpressionMatch match = conditionPattern.match(condition);
    if (!match.hasMatch())
        return malformed(ScriptProblem::BadCondition);
    statement.greaterThan = match.captured(1) == QLatin1String(">");
    statement.value = match.captured(2);
    statement.picture = secondComma < 0 ? QString() : line.mid(secondComma + 1);
    if (statement.picture.isEmpty())
        return malformed(ScriptProblem::NoPicture);
    return statement;
}

} // namespace

ThemePictures ReadTheme(const QString& themeFile) {
    const QString file = localPath(themeFile);
    const QString folder = common::ThemePictureFolder(file);
    auto picture = [&](const settings::Key& key) {
        const QString value = settings::read(key, file);
        // An empty value stays empty, so it does not become the folder path itself.
        return value.isEmpty() ? QString() : platform::appendName(folder, value);
    };
    namespace keys = settings::keys;
    ThemePictures pictures;
    pictures.TitleB = picture(keys::TitleB);
    pictures.LeftBar = picture(keys::LeftBar);
    pictures.MenuB = picture(keys::MenuB);
    pictures.UnloadB = picture(keys::UnloadB);
    pictures.MinimizeB = picture(keys::MinimizeB);
    pictures.BBSBG = picture(keys::BBSBG);
    return pictures;
}

std::optional<QStringList> ReadThemeScriptLines(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return common::textfile::readLines(localPath(path));
}

std::vector<ScriptStatement> ParseThemeScript(const QStringList& lines) {
    std::vector<ScriptStatement> statements;
    statements.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i)
        statements.push_back(parseLine(lines[i], i + 1));
    return statements;
}

bool IsRegistrableScript(const std::vector<ScriptStatement>& statements) {
    if (statements.empty())
        return false;
    for (const ScriptStatement& statement : statements) {
        // Lines of kind Other and Malformed lines, empty lines among them, both block
        // registration.
        if (statement.kind != ScriptKind::Date && statement.kind != ScriptKind::Time)
            return false;
    }
    return true;
}

ScriptResult RunThemeScript(const std::vector<ScriptStatement>& statements, const QDateTime& now) {
    ScriptResult result;
    // The status starts as an error, so an empty statement list reports kScriptError.
    result.status = kScriptError;
    // Both strings are zero-padded to four digits. At 9:05 on March 7, today is "0307" and clock
    // is "0905".
    const QString today = now.toString(QStringLiteral("MMdd"));
    const QString clock = now.toString(QStringLiteral("HHmm"));
    for (const ScriptStatement& statement : statements) {
        switch (statement.kind) {
        case ScriptKind::Malformed:
            // A malformed line ends the run, but a leftBar chosen by earlier lines is still
            // returned.
            result.status = kScriptError;
            return result;
        case ScriptKind::Other:
            // An Other line only sets the status. A later Date or Time line sets it back to
            // kScriptInUse, so the last statement decides the status.
            result.status = kScriptError;
            break;
        case ScriptKind::Date:
        case ScriptKind::Time: {
            // Both sides have four digits, so text order is calendar and clock order.
            const QString& current = statement.kind == ScriptKind::Date ? today : clock;
            // The comparison is strict: at exactly 18:00, ">1800" does not match, because "1800" >
            // "1800" is false.
            const bool matches = statement.greaterThan ? current > statement.value : current < statement.value;
            if (matches)
                result.leftBar = statement.picture;
            result.status = kScriptInUse;
            break;
        }
        }
    }
    return result;
}

ThemeOutcome ApplyTheme(const ThemeTargets& targets, const std::function<void(const QString&)>& showStatus) {
    ThemeOutcome outcome;
    // With the theme off, no picture setter is called, so the controls keep what they show.
    if (!settings::isOn(settings::keys::UseSkin)) {
        outcome.scriptStatus = kScriptOff;
        if (targets.themeSwitch)
            targets.themeSwitch(false);
        return outcome;
    }
    outcome.themeOn = true;
    if (targets.themeSwitch)
        targets.themeSwitch(true);
    QString themeFile = settings::read(settings::keys::Skin);
    if (themeFile.isEmpty() && targets.unstoredThemeFile)
        themeFile = targets.unstoredThemeFile();
    const QString script = settings::read(settings::keys::Script);

    if (script.isEmpty()) {
        outcome.scriptStatus = kScriptUnknown;
        const ThemePictures pictures = ReadTheme(themeFile);
        // Every setter is called, even for an empty path, so a picture the theme lacks clears its
        // control.
        auto put = [](const std::function<void(const QImage&)>& target, const QString& path) {
            if (target)
                target(loadPicture(path));
        };
        put(targets.titleStrip, pictures.TitleB);
        put(targets.leftBar, pictures.LeftBar);
        put(targets.tabBar, pictures.MenuB);
        put(targets.closePicture, pictures.UnloadB);
        put(targets.minimisePicture, pictures.MinimizeB);
        return outcome;
    }

    if (showStatus)
        showStatus(QStringLiteral("スクリプトを調整しています..."));
    if (targets.pause)
        targets.pause(500);
    else
        platform::pause(500);

    const std::optional<QStringList> lines = ReadThemeScriptLines(script);
    // A script that cannot be read leaves every picture as it was and reports kScriptError.
    if (!lines) {
        outcome.scriptStatus = kScriptError;
        return outcome;
    }
    const ScriptResult result = RunThemeScript(ParseThemeScript(*lines), platform::clock().now());
    outcome.scriptStatus = result.status;
    if (result.leftBar && targets.leftBar) {
        const QString& picture = *result.leftBar;
        // A URL is loaded as it is; any other picture path is mapped from Windows form and located
        // first.
        targets.leftBar(loadPicture(isUrl(picture) ? picture : localPath(picture)));
    }
    return outcome;
}

} // namespace Ombrix
