/*
 * Starts a plug-in: the host creates its object by ProgID, `main` runs once, and a creation
 * failure or any exception out of `main` becomes a logged warning and false.
 */
#include "startplugin.h"

#include "platform/pluginhost.h"

#include <QDebug>
#include <exception>

namespace Ombrix {

bool StartPlugin(const QString& progId) {
    QString reason;
    std::unique_ptr<platform::plugins::PluginObject> object = platform::plugins::createObject(progId, &reason);
    if (!object) {
        qWarning().noquote() << "plug-in" << progId << "not started:" << reason;
        return false;
    }
    // Both handlers together catch every exception, so a failing plug-in's exception does not
    // reach the caller.
    try {
        object->main();
    } catch (const std::exception& e) {
        qWarning().noquote() << "plug-in" << progId << "failed in main:" << e.what();
        return false;
    } catch (...) {
        qWarning().noquote() << "plug-in" << progId << "failed in main";
        return false;
    }
    return true;
}

} // namespace Ombrix
