/*
 * Turns a typed address into the form curl is given: non-ASCII characters and spaces become
 * percent-encoded CP932 bytes, control characters are refused, curl's URL parser checks the result
 * and its scheme, credentials and login options are stripped, and for FTP the remote path replaces
 * the address's path. Every failure yields an empty url with a short reason.
 */
#include "core/transfer_address.h"

#include "core/codepage.h"
#include "core/transfer_curl.h"

#include <optional>

namespace common::detail {

namespace {

// Copies a string that curl allocated, then frees it with curl's own free, so the caller never
// holds curl memory.
QString takeCurlString(char* text) {
    const QString result = QString::fromUtf8(text);
    lib().free(text);
    return result;
}

// Spaces and characters outside ASCII become %XX of their CP932 bytes, as every address of
// the system is built; control characters could split the request and are refused.
std::optional<QByteArray> asciiAddress(const QString& address) {
    QByteArray out;
    QString pending;
    // A run of non-ASCII characters is converted as one piece, so a character made of two UTF-16
    // units reaches the CP932 conversion whole; a single space, for example, becomes "%20".
    auto flushPending = [&] {
        for (const char c : platform::codepage::toCp932Lossy(pending))
            out += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
        pending.clear();
    };
    for (const QChar ch : address) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || u == 0x7F)
            return std::nullopt;
        if (u > 0x20 && u < 0x7F) {
            flushPending();
            out += static_cast<char>(u);
        } else {
            pending += ch;
        }
    }
    flushPending();
    return out;
}

} // namespace

Address cleanAddress(const QString& address, const QStringList& schemes, const QString* ftpRemote) {
    const std::optional<QByteArray> ascii = asciiAddress(address.trimmed());
    if (!ascii)
        return {{}, QStringLiteral("address holds control characters")};
    UrlHandle url(lib().url());
    if (!url || lib().url_set(url.get(), CURLUPART_URL, ascii->constData(), 0) != CURLUE_OK)
        return {{}, QStringLiteral("malformed address")};

    char* rawScheme = nullptr;
    if (lib().url_get(url.get(), CURLUPART_SCHEME, &rawScheme, 0) != CURLUE_OK)
        return {{}, QStringLiteral("address without scheme")};
    const QString scheme = takeCurlString(rawScheme).toLower();
    if (!schemes.contains(scheme))
        return {{}, QStringLiteral("scheme \"%1\" not allowed here").arg(scheme)};

    // Clearing these three parts drops any user:password@ and ;options from the address, whatever
    // the input held.
    lib().url_set(url.get(), CURLUPART_USER, nullptr, 0);
    lib().url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);
    lib().url_set(url.get(), CURLUPART_OPTIONS, nullptr, 0);

    if (ftpRemote) {
        if (ftpRemote->isEmpty() || ftpRemote->endsWith(QLatin1Char('/')))
            return {{}, QStringLiteral("remote path names no file")};
        QByteArray path;
        if (ftpRemote->startsWith(QLatin1Char('/'))) {
            path = platform::codepage::toCp932Lossy(*ftpRemote);
        } else {
            char* rawPath = nullptr;
            if (lib().url_get(url.get(), CURLUPART_PATH, &rawPath, CURLU_URLDECODE) == CURLUE_OK) {
                path = QByteArray(rawPath);
                lib().free(rawPath);
            }
            path.truncate(path.lastIndexOf('/') + 1);
            if (path.isEmpty())
                path = "/";
            path += platform::codepage::toCp932Lossy(*ftpRemote);
        }
        if (lib().url_set(url.get(), CURLUPART_PATH, path.constData(), CURLU_URLENCODE) != CURLUE_OK)
            return {{}, QStringLiteral("malformed remote path")};
        // Otherwise a query or fragment of the typed address would stay on the FTP address.
        lib().url_set(url.get(), CURLUPART_QUERY, nullptr, 0);
        lib().url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);
    }

    char* rawUrl = nullptr;
    if (lib().url_get(url.get(), CURLUPART_URL, &rawUrl, 0) != CURLUE_OK)
        return {{}, QStringLiteral("malformed address")};
    QByteArray result(rawUrl);
    lib().free(rawUrl);
    return {result, {}};
}

} // namespace common::detail
