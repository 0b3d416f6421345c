// Stands in for every plug-in the entrance starts: each class shows an empty window named by
// its ProgID and notes the start, so that a test sees which plug-in a launcher asked for.
#include "platform/pluginhost.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

namespace {

template <const char* ProgId> class StandIn : public platform::plugins::PluginObject {
public:
    void main() override {
        const QString name = QString::fromLatin1(ProgId);
        qApp->setProperty("standInStarts", qApp->property("standInStarts").toStringList() << name);
        auto* window = new QWidget;
        window->setObjectName(name);
        window->setProperty("standIn", true);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
};

// Registered as the plug-ins register themselves; the callers' spellings may differ in case.
constexpr char kLed[] = "Project1.LedClass";
constexpr char kModrake[] = "Project1.Modrake";
constexpr char kPronta[] = "Project1.Pronta";
constexpr char kPresaro[] = "Project1.Presaro";
constexpr char kAnnalor[] = "Project1.Annalorcls";
constexpr char kFiller[] = "Project1.flr";
constexpr char kStream[] = "Project1.streamcls";
constexpr char kTicker[] = "Project1.BBS";

template <const char* ProgId> platform::plugins::PluginObject* make() {
    return new StandIn<ProgId>;
}

} // namespace

OMBRIX_PLUGIN_CLASSES({kLed, make<kLed>}, {kModrake, make<kModrake>}, {kPronta, make<kPronta>},
                      {kPresaro, make<kPresaro>}, {kAnnalor, make<kAnnalor>}, {kFiller, make<kFiller>},
                      {kStream, make<kStream>}, {kTicker, make<kTicker>})
