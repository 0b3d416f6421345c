#pragma once
// A speech control for tests, and an engine for the speech control on its own thread.

#include "platform/speech.h"

#include <QStringList>
#include <memory>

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

// Engines for SpeechOnThread whose making is held, as opening the speech daemon is where no
// audio output answers, until the test lets go. The engine made then speaks each text in no
// time: it reports the end within speak(), before the next text reaches it.
class HeldSpeechEngine {
public:
    HeldSpeechEngine();
    // Lets go, so that a thread held here can end.
    ~HeldSpeechEngine();
    HeldSpeechEngine(const HeldSpeechEngine&) = delete;
    HeldSpeechEngine& operator=(const HeldSpeechEngine&) = delete;

    SpeechEngineMaker maker() const;
    // Waits until a making is held here; false after a generous bound that only guards a hang.
    bool waitUntilHeld() const;
    void letGo();
    // What reached the engines, in order: each text, and "(stop)" for a stop.
    QStringList heard() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace platform
