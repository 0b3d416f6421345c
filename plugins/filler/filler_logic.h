#pragma once
// The filler's rules as plain functions: the picture addresses, the news line, the bulletin's
// text and notices, and the music choice.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace filler {

// The typhoon number as the screen keeps it: a whole number of the 16-bit range, else none
// (empty, not a number, out of range), and then no graph is asked for.
std::optional<qint16> fillerTyphoonNumber(const QString& stored);

// "tyhn" + NN + kind + ".gif" on the weather-service site; NN has a "0" in front up to 9.
QString graphUrl(qint16 number, QChar kind);
QString windMapUrl();
QString rainMapUrl();
QString newsPageUrl();
QString bulletinPageUrl();

// "ニュース" and up to nine of the page's lines holding "<br>", each after a blank, without
// the "<br>". The piece after the last LF is never looked at; a CR before an LF stays.
QString newsLine(const QString& page);

// The page made into the spoken text. `turn` runs before each of the 104 single-byte code
// removals (the window lets its message loop run there); it returns false to give up.
std::optional<QString> spokenBulletin(const QString& page, const std::function<bool()>& turn);
// The card's text: the spoken text without "、" and "。".
QString cardText(const QString& spoken);
// What is said and what the caption says after a bulletin of hour `hour` (0 to 23).
QString spokenNotice(int hour);
QString captionNotice(int hour);

// How long a bulletin begun at `start` may take to be spoken before it counts as failed: an
// allowance from the length of what is said, and never past the end of that hour's minute 00.
QDateTime speechDeadline(const QDateTime& start, const QStringList& said);

// The music file: the program folder's "\sound.mp3" when FBGME is "" or "0", else FBGM as read
// (cut to 255 bytes by its buffer).
QString musicFile();

} // namespace filler
