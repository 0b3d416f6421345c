#pragma once
// The tray window's collectors: one satellite frame an hour into "\GMS" while collection is
// on, and the current typhoon's course map every midnight into a folder named by its number.
// Each tick decides from the settings and the clock as they stand; nothing is remembered.

#include <QDateTime>
#include <QString>
#include <functional>

namespace common {
class Inet;
}

namespace Ombrix {

// The highest frame number ([Picture] Count is a 16-bit count).
inline constexpr int kLastFrameNumber = 32767;

// "cww/image/gms/gmsA.jpg" of the weather-image site.
QString SatelliteFrameUrl();

// One tick of the collector at `now`. The number of the frame stored, 0 when none was.
int CollectorTick(const QDateTime& now, common::Inet& inet);

struct ArchiveResult {
    QString newCount; // [Course] Count as written, "" when nothing was archived
    QString number;   // the typhoon number written back
};

// One tick of the archiver at `now`. `pageInet` gives the transfer control the typhoon's page
// is read through (the entrance's, which loads it when needed); it is asked only when a map is
// due.
ArchiveResult ArchiverTick(const QDateTime& now, const std::function<common::Inet*()>& pageInet, common::Inet& inet);

} // namespace Ombrix
