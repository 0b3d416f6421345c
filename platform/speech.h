#pragma once

#include "platform/platform_export.h"
// The speech control: speak a Japanese text after the ones handed over before it, and one
// end-of-speech event once all of them are spoken. The real one is Qt TextToSpeech through the
// speech daemon, in a module of its own loaded on the first use, so that nothing else pays for
// it. A text that cannot be spoken (no module, no engine, no voice) is reported as a failure,
// and the texts queued behind it are dropped. Tests install a RecordingSpeech.

#include <QObject>
#include <QString>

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

// The process's speech control (the installed double, else the real one, made on first use).
OMBRIX_PLATFORM_EXPORT Speech& speech();
// nullptr puts the real one back.
OMBRIX_PLATFORM_EXPORT void setSpeech(Speech* speech);

} // namespace platform
