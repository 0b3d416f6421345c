#pragma once
// A speech control for tests.

#include "platform/speech.h"

#include <QStringList>

namespace platform {

// Records every text; a test ends the speech when it wants, lets every text fail, or models a
// speech that never ends (neither an end nor an error, as a service without audio).
class RecordingSpeech : public Speech {
    Q_OBJECT
public:
    using Speech::Speech;
    enum class Mode { Speaks, Fails, NeverEnds };
    void speak(const QString& text) override;
    void stop() override { queued = 0; }

    // Everything queued has been spoken: the end-of-speech event (nothing when nothing is
    // queued, or in NeverEnds).
    void finish();

    Mode mode = Mode::Speaks;
    QStringList spoken;
    int queued = 0;
};

} // namespace platform
