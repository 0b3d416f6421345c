#pragma once
// The forecast video's address and the window's clock titles, without a window.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace stream {

// The day whose video is out: up to 12:59 the day before, from 13:00 today.
QDate streamDate(const QDateTime& now);

// The forecast-video site's "syoh/" + yyyymmdd + "_300k.asx" (broadband) or "_56k.asx".
QString streamAddress(const QDateTime& now, bool broadband);

// The title a Saturday or Sunday sets; nullopt on the other days, which keep the last one.
std::optional<QString> weekendTitle(const QDate& today);

// The entries of an .asx playlist that may be played, in order: its "ref" addresses, tags and
// attributes named without regard to case, resolved against the playlist's own address and
// kept only when they are http or https.
QList<QUrl> playableEntries(const QString& playlist, const QUrl& playlistAddress);

} // namespace stream
