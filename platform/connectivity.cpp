#include "connectivity.h"

#include "core/folders.h"

#include <QLibrary>

namespace platform::connectivity {

namespace {

// Qt Network answers from a module beside this library, loaded on the first question and never
// unloaded. Without it the connection cannot be seen, and offline is the safe answer.
quint32 realFlags() {
    using Ask = quint32 (*)();
    static const Ask ask = [] {
        QLibrary module(folderOfModule(reinterpret_cast<const void*>(&InternetGetConnectedState)) +
                        QStringLiteral("/libombrix_netprobe.so"));
        return reinterpret_cast<Ask>(module.resolve("ombrixConnectionFlags"));
    }();
    return ask ? ask() : INTERNET_CONNECTION_OFFLINE;
}

ConnectivityProbe* installed = nullptr;

} // namespace

bool InternetGetConnectedState(quint32* flags, quint32 /*reserved*/) {
    const quint32 value = installed ? installed->flags() : realFlags();
    if (flags)
        *flags = value;
    const quint32 connected = INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY;
    return (value & connected) && !(value & INTERNET_CONNECTION_OFFLINE);
}

void setProbe(ConnectivityProbe* probe) {
    installed = probe;
}

} // namespace platform::connectivity
