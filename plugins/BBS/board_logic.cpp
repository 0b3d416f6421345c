/*
 * Implements the boards' rules. Most functions take their inputs as arguments and touch nothing
 * else, so tests can drive them. The style, position and theme functions read and write the
 * settings store by key. fetchTickerLine checks the number, waits for the transfer, then decodes
 * and strips the page through runOffThread, and only then returns its outcome.
 */
#include "board_logic.h"

#include "common/pictures.h"
#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/sites.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/codepage.h"
#include "platform/connectivity.h"
#include "core/filenames.h"
#include "core/folders.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace BBS {

namespace {
// Uses the C locale with group separators rejected, so the decimal point is always '.' and "1,000"
// fails instead of reading as 1000.
QLocale numberLocale() {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
}
} // namespace

BoardStyle decideStyle(const QString& stored) {
    return settings::readsAsOne(stored) ? BoardStyle::Classic : BoardStyle::New;
}

QString readStoredStyle() {
    return settings::read(settings::keys::BBSStyle);
}

bool writeStoredStyle(const QString& value) {
    return settings::write(settings::keys::BBSStyle, value);
}

// With LAN and offline bits both set, the flag first becomes "1", then "0". With no bit set,
// `current` comes back as it was.
QString connectionFlagAfter(quint32 flags, const QString& current) {
    using namespace platform::connectivity;
    QString flag = current;
    if (flags & (INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY))
        flag = QStringLiteral("1");
    if (flags & INTERNET_CONNECTION_OFFLINE)
        flag = QStringLiteral("0");
    return flag;
}

QString checkConnection(const QString& current) {
    quint32 flags = 0;
    // `flags` starts at zero, so when the call sets no bit, the flag stays as passed in.
    platform::connectivity::InternetGetConnectedState(&flags, 0);
    return connectionFlagAfter(flags, current);
}

QString clockText(const QDateTime& now) {
    // "13:04:59" gives "04:59".
    return now.time().toString(QStringLiteral("hh:mm:ss")).right(5);
}

// With kClassicScroll and a 2000-twip label, the threshold is -30000. A left of -30000 still moves
// on to -30010. A left of -30010 restarts at windowWidth + 100. A 40000-twip label lowers the
// threshold to -40000.
int nextScrollLeft(int left, int labelWidth, int windowWidth, const ScrollRule& rule) {
    if (left >= -std::max(kScrollLimit, labelWidth))
        return left - rule.step;
    return windowWidth + rule.restartGap;
}

std::optional<float> parseSingle(const QString& text) {
    bool ok = false;
    // The text is trimmed first, so " 120 " reads as 120.
    const float value = numberLocale().toFloat(text.trimmed(), &ok);
    // Beyond any screen, as the original's conversion overflowed.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e8f)
        return std::nullopt;
    return value;
}

StoredPosition readStoredPosition() {
    return {parseSingle(settings::read(settings::keys::LocationLeft)),
            parseSingle(settings::read(settings::keys::LocationTop))};
}

// Stored {nullopt, 300} leaves `current` unchanged. Stored {1500, nullopt} moves only x.
QPoint placeFromStored(const StoredPosition& stored, QPoint current) {
    // As the original's error trap did: a bad Left ends the placing before Top is read.
    if (!stored.left)
        return current;
    current.setX(common::twipsToPixels(*stored.left));
    if (stored.top)
        current.setY(common::twipsToPixels(*stored.top));
    return current;
}

bool PositionMemory::store(QPoint twips) {
    // The first call always writes, since last_ starts empty. Storing the same point again touches
    // no setting.
    if (last_ == twips)
        return false;
    settings::write(settings::keys::LocationLeft, QString::number(twips.x()));
    settings::write(settings::keys::LocationTop, QString::number(twips.y()));
    last_ = twips;
    return true;
}

FetchOutcome fetchTickerLine(common::Inet& inet, const QString& n, TickerList list) {
    // Returns the default outcome (ok false, empty line) when the number fails the check. The
    // number is checked before it can reach the URL.
    if (!isTyphoonNumber(n))
        return {};
    const common::TransferResult page = inet.fetch(typhoonPageUrl(n));
    if (!page.ok)
        return {};
    // A page of a megabyte takes tens of milliseconds to decode and strip: the thread paints
    // and scrolls meanwhile.
    FetchOutcome outcome{true, {}};
    common::runOffThread(inet.parent(), [&](const std::atomic<bool>&) {
        // ok is set before the work runs, so a successful transfer yields ok even when the
        // stripped line is empty. The lambda fills outcome.line by reference.
        outcome.line = StripTyphoonPageTicker(platform::codepage::fromCp932(page.body), n, list);
    });
    return outcome;
}

std::optional<QString> readForecastLine(const QString& path) {
    // The line ends at the first LF only: a lone CR inside it is dropped, not a line end.
    const std::optional<QByteArray> read = common::textfile::readBytes(platform::files::resolve(path));
    if (!read || read->isEmpty())
        return std::nullopt;
    const QByteArray& bytes = *read;
    const qsizetype end = bytes.indexOf('\n');
    // "abc\r\ndef" ends at index 4, giving "abc\r", which becomes "abc". "a\rb\n" gives "ab". A
    // file holding only "\n" yields an empty string, not nullopt.
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    line.replace('\r', QByteArray());
    return platform::codepage::fromCp932(line);
}

QString themePicturePath(const QString& themeFile, const QString& pictureName) {
    // Joins the theme folder and picture name with a Windows backslash before mapping, so the
    // mapping sees one whole Windows path.
    return platform::mapWindowsPath(common::ThemePictureFolder(themeFile) + QStringLiteral("\\") + pictureName);
}

QString themeBackgroundPath() {
    // Returns empty when the theme is off, without reading Skin or BBSBG.
    if (!settings::isOn(settings::keys::UseSkin))
        return {};
    const QString theme = settings::read(settings::keys::Skin);
    const QString picture = settings::read(settings::keys::BBSBG, platform::mapWindowsPath(theme));
    return themePicturePath(theme, picture);
}

} // namespace BBS
