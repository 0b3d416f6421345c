#pragma once

#include "platform/platform_export.h"
// The speech control: speak a Japanese text after the ones handed over before it, and one
// end-of-speech event once all of them are spoken. The real one is Qt TextToSpeech through the
// speech daemon, in a module of its own loaded on the first use, so that nothing else pays for
// it; it is made and driven on a thread of its own (SpeechOnThread). A speech daemon the module
// starts for it ends with the process (platform/qtspeech/speechdaemon.h). A text that cannot be
// spoken (no module, no engine, no daemon, no voice) is reported as a failure, and the texts
// queued behind it are dropped. Tests install a RecordingSpeech.

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace platform {

class OMBRIX_PLATFORM_EXPORT Speech : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Queues the text; speaking starts at once when nothing else is being spoken.
    virtual void speak(const QString& text) = 0;
    // Drops the queue and falls silent, without an event.
    virtual void stop() = 0;

Q_SIGNALS:
    // Every queued text has been spoken.
    void speechEnded();
    // A text could not be spoken; the queue is dropped and no speechEnded follows.
    void speechFailed();
};

// Makes an engine on the thread that is to drive it; nullptr when there is none.
using SpeechEngineMaker = std::function<Speech*()>;

// A speech control whose engine is made and driven on a thread of its own. Opening the speech
// daemon takes seconds, and where no audio output answers it never returns: the calling thread
// must not wait for that. Texts and stops reach the engine in their order; its events come back
// as this control's, except those about texts stopped or dropped meanwhile. Without an engine
// every text fails. An engine that never answers is for the caller's bound to judge, as with
// any speech that does not end. Destroyed, the control ends its thread when the engine lets it
// within a moment; a thread held inside the engine is left to end with the process.
class OMBRIX_PLATFORM_EXPORT SpeechOnThread : public Speech {
    Q_OBJECT
public:
    explicit SpeechOnThread(SpeechEngineMaker make, QObject* parent = nullptr);
    ~SpeechOnThread() override;
    void speak(const QString& text) override;
    void stop() override;

private:
    class Driver;
    QThread* thread_;
    Driver* driver_;
    // Stopping or a failure starts a new queue: the texts of an older one are not spoken and its
    // events are stale. Read by the thread too.
    std::shared_ptr<std::atomic<int>> queue_;
    // The number of the last text handed over: an end counts once the engine has had them all.
    quint64 sent_ = 0;
};

// The process's speech control (the installed double, else the real one, made on first use).
OMBRIX_PLATFORM_EXPORT Speech& speech();
// nullptr puts the real one back.
OMBRIX_PLATFORM_EXPORT void setSpeech(Speech* speech);

} // namespace platform
