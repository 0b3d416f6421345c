#pragma once

#include "platform/platform_export.h"
// The connection state as InternetGetConnectedState reports it: a set of flags. The real
// probe asks QNetworkInformation when a backend loads, else looks for a non-loopback network
// interface that is up; tests install a probe with fixed flags.

#include <QtGlobal>

namespace platform::connectivity {

constexpr quint32 INTERNET_CONNECTION_MODEM = 0x01;
constexpr quint32 INTERNET_CONNECTION_LAN = 0x02;
constexpr quint32 INTERNET_CONNECTION_PROXY = 0x04;
constexpr quint32 INTERNET_CONNECTION_OFFLINE = 0x20;

class OMBRIX_PLATFORM_EXPORT ConnectivityProbe {
public:
    virtual ~ConnectivityProbe() = default;
    virtual quint32 flags() = 0;
};

// Writes the flags; true when they say a connection is there (modem, LAN or proxy, and not
// offline). `reserved` is ignored, as it must be 0.
OMBRIX_PLATFORM_EXPORT bool InternetGetConnectedState(quint32* flags, quint32 reserved = 0);

// nullptr restores the real probe.
OMBRIX_PLATFORM_EXPORT void setProbe(ConnectivityProbe* probe);

} // namespace platform::connectivity
