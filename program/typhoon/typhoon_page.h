#pragma once
// The typhoon-information site's page for one typhoon, turned into plain text by a fixed chain
// of replacements: the window's full chain and the shorter chain the wallpaper updater puts on
// the clipboard.

#include <QDateTime>
#include <QString>
#include <span>

#include "common/replace_chain.h"
#include "core/sites.h"

namespace Ombrix {

// The two lists as tables for common::applyChain ("{n}": the typhoon number).
std::span<const common::ChainStep> typhoonPageSteps();
std::span<const common::ChainStep> typhoonPageClipboardSteps();

QString StripTyphoonPageText(const QString& page, const QString& n);
QString StripTyphoonPageTextClipboard(const QString& page, const QString& n);

// The typhoon number as the window reads it: "台風 12 号 発生" -> "12".
QString CleanTyphoonNumber(const QString& number);

// "typ/typ_<n>.htm" on the typhoon-information site; "" when n is not all digits.
using common::sites::typhoonPageUrl;

// "cww/image/typh_a.jpg" on the weather-image site.
QString typhoonCourseImageUrl();

// "Ombrix(yyyymmddhhmmss).txt" for the local time `when`.
QString savedTextName(const QDateTime& when);

// The saved text's bytes: CP932, line breaks as CR LF, followed by CR LF.
QByteArray savedTextBytes(const QString& text);

// Writes the text into "\Save" of the program folder; the file's path, or "" when it could
// not be written.
QString saveTyphoonText(const QString& text, const QDateTime& when);

} // namespace Ombrix
