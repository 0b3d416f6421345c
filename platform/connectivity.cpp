#include "connectivity.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QThread>

namespace platform::connectivity {

namespace {

quint32 flagsFromInterfaces() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto f = nic.flags();
        if (f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
            !f.testFlag(QNetworkInterface::IsLoopBack))
            return INTERNET_CONNECTION_LAN;
    }
    return INTERNET_CONNECTION_OFFLINE;
}

class RealProbe : public ConnectivityProbe {
public:
    quint32 flags() override {
        // The backend lives on the application's thread; elsewhere the interfaces decide.
        const bool onAppThread =
            QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
        if (onAppThread) {
            if (!triedBackend_) {
                triedBackend_ = true;
                QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
            }
            if (QNetworkInformation* info = QNetworkInformation::instance()) {
                switch (info->reachability()) {
                case QNetworkInformation::Reachability::Online:
                case QNetworkInformation::Reachability::Site:
                case QNetworkInformation::Reachability::Local:
                    return INTERNET_CONNECTION_LAN;
                case QNetworkInformation::Reachability::Disconnected:
                    return INTERNET_CONNECTION_OFFLINE;
                case QNetworkInformation::Reachability::Unknown:
                    break;
                }
            }
        }
        return flagsFromInterfaces();
    }

private:
    bool triedBackend_ = false;
};

RealProbe& realProbe() {
    static RealProbe probe;
    return probe;
}

ConnectivityProbe* installed = nullptr;

} // namespace

bool InternetGetConnectedState(quint32* flags, quint32 /*reserved*/) {
    const quint32 value = installed ? installed->flags() : realProbe().flags();
    if (flags)
        *flags = value;
    const quint32 connected = INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY;
    return (value & connected) && !(value & INTERNET_CONNECTION_OFFLINE);
}

void setProbe(ConnectivityProbe* probe) {
    installed = probe;
}

} // namespace platform::connectivity
