// Qt Network behind the connection probe. It lives in a module of its own that platform loads
// on the first question, so a program that never asks never loads Qt Network.

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QThread>

namespace {

// The same values as platform/connectivity.h, which this module does not link against.
constexpr quint32 kLan = 0x02;
constexpr quint32 kOffline = 0x20;

quint32 flagsFromInterfaces() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto f = nic.flags();
        if (f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
            !f.testFlag(QNetworkInterface::IsLoopBack))
            return kLan;
    }
    return kOffline;
}

bool triedBackend = false;

} // namespace

extern "C" Q_DECL_EXPORT quint32 ombrixConnectionFlags() {
    // The backend lives on the application's thread; elsewhere the interfaces decide.
    const bool onAppThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (onAppThread) {
        if (!triedBackend) {
            triedBackend = true;
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        }
        if (QNetworkInformation* info = QNetworkInformation::instance()) {
            switch (info->reachability()) {
            case QNetworkInformation::Reachability::Online:
            case QNetworkInformation::Reachability::Site:
            case QNetworkInformation::Reachability::Local:
                return kLan;
            case QNetworkInformation::Reachability::Disconnected:
                return kOffline;
            case QNetworkInformation::Reachability::Unknown:
                break;
            }
        }
    }
    return flagsFromInterfaces();
}
