// Stands in for the ticker and the forecast video: each shows an empty window named by its
// ProgID, so that a test sees which plug-in a tab started.
#include "platform/pluginhost.h"

#include <QWidget>

namespace {

class StandIn : public platform::plugins::PluginObject {
public:
    explicit StandIn(const char* name) : name_(name) {}
    void main() override {
        auto* window = new QWidget;
        window->setObjectName(QString::fromLatin1(name_));
        window->setProperty("standIn", true);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }

private:
    const char* name_;
};

} // namespace

OMBRIX_PLUGIN_CLASSES({"Project1.BBS",
                       []() -> platform::plugins::PluginObject* { return new StandIn("Project1.BBS"); }},
                      {"Project1.streamcls",
                       []() -> platform::plugins::PluginObject* { return new StandIn("Project1.streamcls"); }})
