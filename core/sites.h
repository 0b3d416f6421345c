#pragma once

#include "core/core_export.h"
// The outside sites and the maker's server, one table from role to base address. The
// defaults point at the bundled sample sites on loopback; an optional Sites.ini in the
// program folder (section [Sites], key = role name) replaces any of them. Every address of
// the system is built here.

#include <QString>

namespace common::sites {

enum class Role {
    TyphoonInfo,         // typhoon-information site
    WeatherImage,        // weather-image site
    WeatherService,      // weather-service site
    UniversitySatellite, // university satellite site
    TvWeather,           // TV station's weather site
    SatelliteAnalysis,   // satellite-analysis site
    MobileWeather,       // mobile weather portal
    MobileBroadcaster,   // broadcaster's mobile site
    MobileNews,          // mobile news site
    WeatherAgency,       // weather agency's site
    ForecastVideo,       // forecast-video site
    LiveCamera,          // live camera sites
    Jtwc,                // the US Navy's Joint Typhoon Warning Center (a link only)
    ResearchInstitute,   // the research institute's vorticity charts (a link only)
    MakerHttp,           // maker's server, HTTP
    MakerFtp,            // maker's FTP host
    MakerWebSpace,       // maker's web space
};

// The key of the role in Sites.ini, e.g. "typhoon".
OMBRIX_CORE_EXPORT QString roleName(Role role);

// Base address ending in '/'.
OMBRIX_CORE_EXPORT QString base(Role role);

// base(role) + path, where path is relative ("list.html", "typhoon/16.html").
OMBRIX_CORE_EXPORT QString url(Role role, const QString& path);

// The FTP account of the maker's FTP host: Sites.ini [FTP] User and Password, whose
// defaults are the maker's documented account. Never put into an address or a message.
OMBRIX_CORE_EXPORT QString ftpUser();
OMBRIX_CORE_EXPORT QString ftpPassword();

// The key that update packages are signed with: Sites.ini [Update] PublicKey (hex), "" when
// not set (the updater then uses its own).
OMBRIX_CORE_EXPORT QString updatePublicKey();

// A typhoon number is ASCII digits only; no other text becomes part of an address or a path.
OMBRIX_CORE_EXPORT bool isTyphoonNumber(const QString& n);
// "typ/typ_<n>.htm" on the typhoon-information site; "" when n is not a typhoon number.
OMBRIX_CORE_EXPORT QString typhoonPageUrl(const QString& n);
// "typ.htm", the list of the season's typhoons, on the typhoon-information site.
OMBRIX_CORE_EXPORT QString typhoonListUrl();

// Text put into an address: percent-encoded as CP932 bytes (unreserved characters stay).
OMBRIX_CORE_EXPORT QString percentEncodeCp932(const QString& text);

// Default port of the bundled sample sites (HTTP) and of the sample FTP host.
constexpr int kSampleHttpPort = 18931;
constexpr int kSampleFtpPort = 18921;

} // namespace common::sites
