#pragma once
// The entrance's rules as plain functions, callable without a window: the start-up's tables,
// the version gate and labels, the slider and effect readings, the address check, the fades and
// the page tabs.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {
struct VersionRecord;
}

namespace Ombrix {

// One stage of the staged start-up as the splash shows it.
struct StartupStage {
    const char* status;
    int progress;
    const char* caption; // the stage's labelled picture on the splash
};
// The eight stages in order.
const QList<StartupStage>& StartupStages();

// The four time-of-day header pictures, in the order Image43 (4-11), Image31 (12-16),
// Image45 (17-20), Image46 (21-3): the index of the one in front at `hour`.
int HeaderPictureForHour(int hour);

// The leading number of each dot-separated part: "6.1.0-18-amd64" -> {6, 1, 0}; a part without
// one ends the list.
QList<int> VersionParts(const QString& version);
// Part by part as numbers, a missing part counting as 0: "10.0.19041" is not older than "5.0.2195".
bool VersionAtLeast(const QString& version, const QString& minimum);
// The oldest system on which translucency and the fade effect are offered.
inline const QString kTranslucencyMinimumVersion = QStringLiteral("5.0.2195");
// The running kernel's major.minor.build from uname ("6.1.0"); "" when it cannot be read.
QString RunningSystemVersion();

// "Version - 5.0.1000.102 Build 1000 ServiceBuild 102" from the main program's own record: its
// first, second and third numbers and its comments text.
QString MainVersionLabel(const platform::VersionRecord& record);

// The nine components of the version page.
struct Component {
    QString file;    // as it lies in the program folder, e.g. "Presaro.dll"
    QString caption; // e.g. "台風自動検出機能"
};
const QList<Component>& Components();
// "a.b.c.d" of a component file's version record; "" for a missing or version-less file.
QString ComponentVersion(const QString& file);
// caption + " Ver " + version; "Version" when there is no version.
QString ComponentLabel(const QString& caption, const QString& version);

// [Setting] T to the opacity slider: 1 to 255 as written; empty, "0", anything outside 0..255
// or not a whole number gives 255.
int SliderValueForSetting(const QString& t);
// A whole number written as text (blanks around allowed), else `fallback`.
int WholeNumberOr(const QString& text, int fallback);

// The eleven kept weather pictures in the folder "weather", in download order.
const QStringList& WeatherFileNames();
enum class SavedImages { Incomplete, EmptyFile, Complete };
// Missing file first (Incomplete), then an empty one (EmptyFile); `yield` runs before each file.
SavedImages CheckSavedWeatherImageFiles(const QString& weatherFolder, const std::function<void()>& yield = {});

// The settings page's "保存する" for the cloud image address.
enum class CloudAddressCheck { RefusedPng, Save, Invalid };
CloudAddressCheck CheckCloudAddress(const QString& address);

// Opacity settings of a fade from `from` to `to` in steps of 15: every step, then `to`
// ("0, 15, ... 255" for 0 to 255; "255, 240, ... 0" for the way down).
QList<int> FadeSteps(int from, int to);

// The page tabs `Label1` and what a click on each does.
enum class TabAction {
    None,           // a caption inside a page
    Page,           // show the page
    Settings,       // page 1, Timer9 again, the typhoon list again
    Ticker,         // start Ticklume, [BBS] Show = "1"
    WeatherImages,  // page 2, the kept pictures the first time
    UpdateCheck,    // page 5, the update check
    Close,          // unload
    Streaming,      // start the forecast video
    CloudAnimation, // page 7, prepare the animation
    BugReport,      // page 8, the questions and answers
};
struct TabInfo {
    int index = -1;
    QString caption;
    QString tooltip;
    QString title; // the new text of Label58; empty: unchanged
    QString hint;  // the status bar's text on mouse-over; empty: unchanged
    int page = -1; // -1: no page change
    bool visible = true;
    TabAction action = TabAction::None;
};
// Every element of the label array, the page captions among them.
const QList<TabInfo>& Tabs();
// The element of that index; a TabInfo with index -1 when there is none.
TabInfo FindTab(int index);

// The pages of `Frame1` (there is no page 6).
inline constexpr int kPages[] = {0, 1, 2, 3, 4, 5, 7, 8};

} // namespace Ombrix
