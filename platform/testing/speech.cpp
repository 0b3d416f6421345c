#include "speech.h"

namespace platform {

void RecordingSpeech::speak(const QString& text) {
    spoken << text;
    ++queued;
    if (mode == Mode::Fails)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (queued == 0)
                    return;
                queued = 0;
                Q_EMIT speechFailed();
            },
            Qt::QueuedConnection);
}

void RecordingSpeech::finish() {
    if (queued == 0 || mode == Mode::NeverEnds)
        return;
    queued = 0;
    Q_EMIT speechEnded();
}

} // namespace platform
