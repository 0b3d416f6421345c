#pragma once
// The boards' rules as plain functions and small classes, callable without a window.

#include "core/sites.h"
#include "ticker_chain.h"

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <optional>

namespace common {
class Inet;
}

namespace BBS {

// ---- Board style ("\BBSStyle.ini" [BBS] Style) ----

enum class BoardStyle { New, Classic };

// A text that reads as the number 1 ("1", "01", "1.0") means the classic board; every other
// text, a missing one and one that is no number, the new-style ticker.
BoardStyle decideStyle(const QString& stored);
QString readStoredStyle();
// False when the settings store refused the write.
bool writeStoredStyle(const QString& value);

// "設定を保存できませんでした": a user's choice could not be stored.
inline constexpr char16_t kNotSavedMessage[] = u"設定を保存できませんでした";

// ---- Connection flag (Label5) ----

// The flag after a connection check: "1" for a modem, LAN or proxy connection, "0" when the
// offline bit is set (it wins), else unchanged.
QString connectionFlagAfter(quint32 flags, const QString& current);
// Asks the platform and applies the flags to `current`.
QString checkConnection(const QString& current);

// ---- Clock text (Label6) ----

// The last five characters of "hh:mm:ss": "mm:ss".
QString clockText(const QDateTime& now);
constexpr auto kHourlyRefreshClock = "10:00";

// ---- Scrolling (twips) ----

struct ScrollRule {
    int step;       // twips moved per tick
    int restartGap; // twips right of the window's width where the line starts again
};
constexpr ScrollRule kTicklumeScroll{25, 10};
constexpr ScrollRule kClassicScroll{10, 100};
constexpr int kScrollLimit = 30000;

// The label's next left edge. It restarts only when it has left the window entirely (below
// -max(30000, label width)), so a long bulletin scrolls to its end.
int nextScrollLeft(int left, int labelWidth, int windowWidth, const ScrollRule& rule);

// ---- Position ([Location] Left and Top of Typhoon.ini, twips) ----

// The text read as a single-precision number; nullopt when it is none.
std::optional<float> parseSingle(const QString& text);

struct StoredPosition {
    std::optional<float> left, top;
};
StoredPosition readStoredPosition();
// Where a window at `current` (pixels) goes: a good Left moves it; a good Top moves it only
// after a good Left.
QPoint placeFromStored(const StoredPosition& stored, QPoint current);

// Writes [Location] Left and Top, but only when the place differs from the one last written.
class PositionMemory {
public:
    // True when it wrote.
    bool store(QPoint twips);

private:
    std::optional<QPoint> last_;
};

// ---- The typhoon page ----

// A typhoon number is digits only; nothing else goes into the page's address.
using common::sites::isTyphoonNumber;
using common::sites::typhoonPageUrl;

struct FetchOutcome {
    bool ok = false;
    QString line;
};
// Downloads the page of typhoon `n` and strips it with `list`. A failed transfer (a non-2xx
// answer included) or a number that is not one fails without a line.
FetchOutcome fetchTickerLine(common::Inet& inet, const QString& n, TickerList list);

// ---- Regional forecast line ("\weather.txt") ----

// The first line of the file: it ends at CR LF or LF; stray CRs inside are dropped so the
// whole line shows. nullopt when the file cannot be read or holds no byte.
std::optional<QString> readForecastLine(const QString& path);

// ---- Theme background ----

// The picture file named by BBSBG: the theme file's path without its trailing ".tme" (any
// letter case), "\" and the name, mapped to a local path.
QString themePicturePath(const QString& themeFile, const QString& pictureName);
// The background picture's path when the theme is on, else empty.
QString themeBackgroundPath();

} // namespace BBS
