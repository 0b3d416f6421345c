// A plug-in for the host's tests: one class that shows a window and counts its live objects,
// one whose main fails, and one the library names but cannot make.
#include "platform/pluginhost.h"

#include <QApplication>
#include <QWidget>
#include <stdexcept>

namespace {

void countObjects(int delta) {
    qApp->setProperty("probeObjectsAlive", qApp->property("probeObjectsAlive").toInt() + delta);
}

class ProbeWindow : public platform::plugins::PluginObject {
public:
    ProbeWindow() { countObjects(+1); }
    ~ProbeWindow() override { countObjects(-1); }
    void main() override {
        auto* window = new QWidget;
        window->setObjectName(QStringLiteral("ProbeWindow"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
};

class Failing : public platform::plugins::PluginObject {
public:
    void main() override { throw std::runtime_error("no window today"); }
};

} // namespace

OMBRIX_PLUGIN_CLASSES({"Project1.ProbeWindow", []() -> platform::plugins::PluginObject* { return new ProbeWindow; }},
                      {"Project1.Failing", []() -> platform::plugins::PluginObject* { return new Failing; }},
                      {"Project1.Absent", []() -> platform::plugins::PluginObject* { return nullptr; }})
