/*
 * Decides which wallpaper renewal is due from the stored data and time settings and the tray clock
 * labels. A renewal loads the course or cloud picture, writes it as a bitmap in the program's temp
 * folder and hands it to the desktop. When the renewal asks for it, the typhoon page is copied to
 * the clipboard before or after the bitmap. DueRenewal only chooses. RunRenewal does the work and
 * fills the caller's picture. SetDesktopWallpaper installs its off-thread command wait on its
 * first call.
 */
#include "wallpaper_updater.h"

#include "common/pictures.h"
#include "common/wait.h"
#include "core/settings_keys.h"
#include "core/sites.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "program/typhoon/typhoon_page.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace Ombrix {

namespace keys = settings::keys;
using common::sites::Role;
using platform::wallpaper::Style;

QString LongTimeText(const QDateTime& now) {
    return now.toString(QStringLiteral("H:mm:ss"));
}

QString MinutesSecondsText(const QDateTime& now) {
    // Takes the last five characters of "hh:mm:ss", so 14:03:27 gives "03:27".
    return now.toString(QStringLiteral("hh:mm:ss")).right(5);
}

// Example: data "1", time "3" and label1 "4:00:00" give Course with the clipboard after the
// bitmap. Data "2", time "1" and label2 "10:00" give Cloud with the clipboard first. A time other
// than "1" or "3" never yields a renewal.
std::optional<Renewal> DueRenewal(const QString& data, const QString& time, const QString& label1,
                                  const QString& label2) {
    bool threeHourTime = false;
    // Matches against the unpadded "H:mm:ss" text, so "1:00:00" matches but "01:00:00" would not.
    for (const char* t : kThreeHourTimes)
        threeHourTime = threeHourTime || label1 == QLatin1String(t);
    const bool hourly = time == u"1";
    const bool threeHourly = time == u"3";
    if (data == u"1" && threeHourly && threeHourTime)
        return Renewal{WallpaperPicture::Course, ClipboardStep::AfterBitmap};
    if (data == u"1" && hourly && (label2 == u"00:00" || label2 == u"01:00" || label2 == u"02:00"))
        return Renewal{WallpaperPicture::Course, ClipboardStep::None};
    if (data == u"2" && threeHourly && threeHourTime)
        return Renewal{WallpaperPicture::Cloud, ClipboardStep::None};
    if (data == u"2" && hourly && label2 == u"10:00")
        return Renewal{WallpaperPicture::Cloud, ClipboardStep::BeforeBitmap};
    return std::nullopt;
}

QString CourseImageUrl() {
    return typhoonCourseImageUrl();
}

QString DefaultCloudImageUrl() {
    return common::sites::url(Role::UniversitySatellite, QStringLiteral("SE/00Latest.jpg"));
}

QString TyphoonInfoCourseUrl() {
    return common::sites::url(Role::TyphoonInfo, QStringLiteral("typ/typ_0.gif"));
}

std::optional<Style> ComboStyle(int index) {
    switch (index) {
    case 0:
        return Style::Center;
    case 1:
        return Style::Tile;
    case 2:
        return Style::Stretch;
    default:
        return std::nullopt;
    }
}

QString EnsureProgramSubfolder(const QString& backslashName) {
    // Setup makes "Temp": a folder of any letter case is the one, never a second beside it.
    const QString folder = platform::files::resolve(platform::inProgramFolder(backslashName));
    // mkpath also succeeds when the folder already exists. Only a failure to create it yields "",
    // which callers treat as the end.
    return QDir().mkpath(folder) ? folder : QString();
}

bool SetDesktopWallpaper(const QImage& picture, std::optional<Style> style) {
    if (picture.isNull())
        return false;
    const QString folder = EnsureProgramSubfolder(QStringLiteral("\\temp"));
    if (folder.isEmpty())
        return false;
    // The bitmap is encoded in memory first, so a failed encode returns before any file is
    // touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP"))
        return false;
    const QString bitmap = platform::files::resolve(folder + QStringLiteral("/typhoon.bmp"));
    if (!common::textfile::writeBytes(bitmap, bytes))
        return false;
    // A desktop tool may take its whole time-out (one that never exits): the thread goes on
    // meanwhile.
    static const bool waitInstalled = [] {
        platform::wallpaper::setCommandWait([](const std::function<void()>& work) {
            common::runOffThread(nullptr, [&](const std::atomic<bool>&) { work(); });
        });
        return true;
    }();
    Q_UNUSED(waitInstalled);
    return platform::wallpaper::set(bitmap, style);
}

void CopyTyphoonPageToClipboard(common::Inet& inet) {
    if (!settings::isOn(keys::Clip, settings::Rule::ExactOne))
        return;
    const QString number = settings::read(keys::Number);
    const QString url = typhoonPageUrl(number);
    // An empty address or an empty page returns without touching the clipboard.
    if (url.isEmpty())
        return;
    const QString page = inet.OpenURL(url);
    if (page.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(StripTyphoonPageTextClipboard(page, number));
}

void RunRenewal(const Renewal& renewal, common::Inet& inet, QImage& picture, std::optional<Style> style) {
    if (renewal.clipboard == ClipboardStep::BeforeBitmap)
        CopyTyphoonPageToClipboard(inet);
    // Course always uses the weather-image site's chart. Cloud uses the stored ImageURL and falls
    // back to the university satellite image when that setting is empty.
    QString source = CourseImageUrl();
    if (renewal.picture == WallpaperPicture::Cloud) {
        source = settings::read(keys::ImageURL, 1028);
        if (source.isEmpty())
            source = DefaultCloudImageUrl();
    }
    picture = common::LoadPictureUrl(source);
    // A null picture makes this return false at once, but the AfterBitmap clipboard step below
    // still runs.
    SetDesktopWallpaper(picture, style);
    if (renewal.clipboard == ClipboardStep::AfterBitmap)
        CopyTyphoonPageToClipboard(inet);
}

// Precedence is the address box, then option3, then option4. With an empty box and both options
// set, the typhoon-information site's course map wins.
QString ImmediateRenewalSource(const QString& text9, bool option3, bool option4) {
    if (!text9.isEmpty())
        return text9;
    if (option3)
        return TyphoonInfoCourseUrl();
    if (option4)
        return DefaultCloudImageUrl();
    return {};
}

} // namespace Ombrix
