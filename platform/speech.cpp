#include "speech.h"

#include "folders.h"

#include <QLibrary>
#include <QPointer>
#include <utility>

namespace platform {
namespace {

// Where the speech module cannot be loaded, every text fails, after speak() has returned as
// a real failure would.
class SilentSpeech : public Speech {
public:
    void speak(const QString&) override {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (std::exchange(pending_, false))
                    Q_EMIT speechFailed();
            },
            Qt::QueuedConnection);
    }
    void stop() override { pending_ = false; }

private:
    bool pending_ = false;
};

Speech* installed = nullptr;

Speech& realSpeech() {
    static Speech* const real = []() -> Speech* {
        using Create = Speech* (*)();
        // Beside this library, in the build tree as in the program folder; never unloaded.
        QLibrary module(folderOfModule(reinterpret_cast<const void*>(&realSpeech)) +
                        QStringLiteral("/libombrix_qtspeech.so"));
        const auto create = reinterpret_cast<Create>(module.resolve("ombrixCreateQtSpeech"));
        Speech* made = create ? create() : nullptr;
        return made ? made : new SilentSpeech;
    }();
    return *real;
}

} // namespace

Speech& speech() {
    return installed ? *installed : realSpeech();
}

void setSpeech(Speech* speech) {
    installed = speech;
}

} // namespace platform
