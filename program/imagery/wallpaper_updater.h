#pragma once
// The wallpaper updater's logic: which renewal a tick of the scheduler finds due, the renewal
// itself and the bitmap it hands to the desktop. The tray window holds the timers and labels;
// the settings page's "壁紙を更新する" renews at once.

#include "platform/wallpaper.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

namespace common {
class Inet;
}

namespace Ombrix {

// The three-hour times, compared with the long time text ("H:mm:ss").
inline constexpr const char* kThreeHourTimes[] = {"1:00:00",  "4:00:00",  "7:00:00",  "10:00:00",
                                                  "13:00:00", "16:00:00", "19:00:00", "22:00:00"};

// The clock labels of the tray window: the time as "H:mm:ss", and "mm:ss".
QString LongTimeText(const QDateTime& now);
QString MinutesSecondsText(const QDateTime& now);

enum class WallpaperPicture { Course, Cloud };
enum class ClipboardStep { None, AfterBitmap, BeforeBitmap };

struct Renewal {
    WallpaperPicture picture;
    ClipboardStep clipboard;
    bool operator==(const Renewal&) const = default;
};

// The renewal due for the stored `data` and `Time` and the clock labels; none when nothing is.
std::optional<Renewal> DueRenewal(const QString& data, const QString& time, const QString& label1,
                                  const QString& label2);

// "cww/image/typh_a.jpg" of the weather-image site, "SE/00Latest.jpg" of the university
// satellite site, "typ/typ_0.gif" of the typhoon-information site.
QString CourseImageUrl();
QString DefaultCloudImageUrl();
QString TyphoonInfoCourseUrl();

// The style of the tray window's choice `Combo1`: 0 centre, 1 tile, 2 stretch; no selection
// leaves the desktop's.
std::optional<platform::wallpaper::Style> ComboStyle(int index);

// A folder of the program folder ("\temp", "\GMS"), the one that exists in any letter case or a
// new one of that name; "" when it cannot be made.
QString EnsureProgramSubfolder(const QString& backslashName);

// Saves the picture as "\temp\typhoon.bmp" (whole or not at all) and hands it to the desktop.
// False, and the old bitmap as it was, when the picture is null or cannot be saved.
bool SetDesktopWallpaper(const QImage& picture, std::optional<platform::wallpaper::Style> style);

// With [Data] Clip "1": the current typhoon's page, stripped for the clipboard, becomes the
// clipboard's text. A failed download, or a number that is not digits, leaves the clipboard.
void CopyTyphoonPageToClipboard(common::Inet& inet);

// One renewal: the picture is loaded into `picture` (the tray window's Picture1), saved and
// handed over; a picture that does not load ends it, but the clipboard step still runs.
void RunRenewal(const Renewal& renewal, common::Inet& inet, QImage& picture,
                std::optional<platform::wallpaper::Style> style);

// The settings page's immediate renewal: its address box when not empty, else the typhoon
// course map (進路情報) or the default cloud image (雲画像); "" when neither is chosen.
QString ImmediateRenewalSource(const QString& text9, bool option3, bool option4);

} // namespace Ombrix
