/*
 * Builds every site address from a role. The base comes from Sites.ini, or, when the key is
 * missing or blank, from a loopback default made from the role's name. The base is then made to
 * end in a slash and joined to a relative path. readSetting is the only route into Sites.ini; it
 * reads the file again on every call with a 2048-unit buffer and trims the result. The FTP account
 * and the update key come from the same file by the same route.
 */
#include "sites.h"

#include "core/settings.h"
#include "core/codepage.h"
#include "core/folders.h"

#include <algorithm>

namespace common::sites {

namespace {

// Long enough for any address a user would put into Sites.ini.
constexpr int kIniValueSize = 2048;

QString sitesIni() {
    return platform::inProgramFolder(QStringLiteral("\\Sites.ini"));
}

QString defaultBase(Role role) {
    if (role == Role::MakerFtp)
        return QStringLiteral("ftp://127.0.0.1:%1/").arg(kSampleFtpPort);
    return QStringLiteral("http://127.0.0.1:%1/%2/").arg(kSampleHttpPort).arg(roleName(role));
}

// An empty value counts as absent: an empty base or account is never what a user meant.
QString readSetting(const QString& section, const QString& key, const QString& fallback) {
    // Trimming first means that a value made only of blanks also falls back.
    const QString value = ReadIniString(section, key, kIniValueSize, sitesIni()).trimmed();
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString roleName(Role role) {
    switch (role) {
    case Role::TyphoonInfo:
        return QStringLiteral("typhoon");
    case Role::WeatherImage:
        return QStringLiteral("weatherimage");
    case Role::WeatherService:
        return QStringLiteral("weatherservice");
    case Role::UniversitySatellite:
        return QStringLiteral("university");
    case Role::TvWeather:
        return QStringLiteral("tv");
    case Role::SatelliteAnalysis:
        return QStringLiteral("analysis");
    case Role::MobileWeather:
        return QStringLiteral("mobileweather");
    case Role::MobileBroadcaster:
        return QStringLiteral("mobilebroadcaster");
    case Role::MobileNews:
        return QStringLiteral("mobilenews");
    case Role::WeatherAgency:
        return QStringLiteral("agency");
    case Role::ForecastVideo:
        return QStringLiteral("video");
    case Role::LiveCamera:
        return QStringLiteral("camera");
    case Role::Jtwc:
        return QStringLiteral("jtwc");
    case Role::ResearchInstitute:
        return QStringLiteral("institute");
    case Role::MakerHttp:
        return QStringLiteral("maker");
    case Role::MakerFtp:
        return QStringLiteral("makerftp");
    case Role::MakerWebSpace:
        return QStringLiteral("webspace");
    }
    // Reached only for a value outside the enumerators; its default base would then end in "//".
    return {};
}

QString base(Role role) {
    QString value = readSetting(QStringLiteral("Sites"), roleName(role), defaultBase(role));
    if (!value.endsWith(QLatin1Char('/')))
        value += QLatin1Char('/');
    return value;
}

QString url(Role role, const QString& path) {
    QString relative = path;
    // Every leading slash is removed, so "/typ.htm" and "typ.htm" join the same way and no "//"
    // follows the base.
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return base(role) + relative;
}

QString ftpUser() {
    return readSetting(QStringLiteral("FTP"), QStringLiteral("User"), QStringLiteral("Quelmar"));
}

QString ftpPassword() {
    return readSetting(QStringLiteral("FTP"), QStringLiteral("Password"), QStringLiteral("6482"));
}

QString updatePublicKey() {
    // The fallback is empty, so a blank or missing key yields "".
    return readSetting(QStringLiteral("Update"), QStringLiteral("PublicKey"), QString());
}

bool isTyphoonNumber(const QString& n) {
    // Only ASCII digits pass, so full-width digits and signs fail. Empty text is refused before
    // all_of, which would return true for it.
    return !n.isEmpty() && std::all_of(n.begin(), n.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString typhoonPageUrl(const QString& n) {
    if (!isTyphoonNumber(n))
        return {};
    // Trace: n = "16" gives base(TyphoonInfo) + "typ/typ_16.htm".
    return url(Role::TyphoonInfo, QStringLiteral("typ/typ_") + n + QStringLiteral(".htm"));
}

QString typhoonListUrl() {
    return url(Role::TyphoonInfo, QStringLiteral("typ.htm"));
}

QString percentEncodeCp932(const QString& text) {
    // The lossy conversion never fails, so every text yields an address part. The percent-encoded
    // bytes are ASCII, so fromLatin1 maps them one to one.
    return QString::fromLatin1(platform::codepage::toCp932Lossy(text).toPercentEncoding());
}

} // namespace common::sites
