/*
 * RecordingSpeech keeps every text and a count of texts not yet ended. HeldSpeechEngine shares one
 * mutex-guarded State between the test's thread and the thread that runs its maker, which blocks
 * there until letGo(). The engines it makes write what they hear into that State, and heard()
 * reads it there.
 */
#include "speech.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

namespace platform {

void RecordingSpeech::speak(const QString& text) {
    spoken << text;
    ++queued;
    if (mode == Mode::Fails)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Several texts spoken before the posted calls run give one failure, because the
                // first call clears the count and the rest find it zero; a stop() in between
                // cancels it too.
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

struct HeldSpeechEngine::State {
    mutable QMutex mutex;
    QWaitCondition changed;
    bool held = false;
    bool letGo = false;
    QStringList heard;

    void hear(const QString& what) {
        QMutexLocker lock(&mutex);
        heard << what;
    }
};

namespace {

class InstantSpeech : public Speech {
public:
    explicit InstantSpeech(std::function<void(const QString&)> hear) : hear_(std::move(hear)) {}
    void speak(const QString& text) override {
        Q_EMIT speechEnded();
        // Recorded after the event, so a test that sees the text also has its event posted.
        hear_(text);
    }
    void stop() override { hear_(QStringLiteral("(stop)")); }

private:
    std::function<void(const QString&)> hear_;
};

} // namespace

HeldSpeechEngine::HeldSpeechEngine() : state_(std::make_shared<State>()) {}

HeldSpeechEngine::~HeldSpeechEngine() {
    letGo();
}

SpeechEngineMaker HeldSpeechEngine::maker() const {
    // The lambda holds the State by shared pointer, so a making that is still held keeps the State
    // alive after the HeldSpeechEngine is gone.
    return [state = state_]() -> Speech* {
        QMutexLocker lock(&state->mutex);
        state->held = true;
        state->changed.wakeAll();
        // Loops to ride out spurious wakeups; held is set first, so waitUntilHeld() can return.
        while (!state->letGo)
            state->changed.wait(&state->mutex);
        return new InstantSpeech([state](const QString& what) { state->hear(what); });
    };
}

bool HeldSpeechEngine::waitUntilHeld() const {
    QMutexLocker lock(&state_->mutex);
    const QDeadlineTimer bound(30000);
    while (!state_->held)
        if (!state_->changed.wait(&state_->mutex, bound))
            return state_->held;
    return true;
}

void HeldSpeechEngine::letGo() {
    QMutexLocker lock(&state_->mutex);
    state_->letGo = true;
    state_->changed.wakeAll();
}

QStringList HeldSpeechEngine::heard() const {
    QMutexLocker lock(&state_->mutex);
    return state_->heard;
}

} // namespace platform
