// Qt TextToSpeech behind the speech control, in a module of its own that platform loads on the
// first bulletin. espeak-ng through the speech daemon reads kana but calls every kanji "Chinese
// letter", so a text is first turned into its katakana reading by MeCab ("-Oyomi") where MeCab
// is installed; it is loaded at run time, and without it the text is spoken as it stands.

#include "speechdaemon.h"

#include "platform/speech.h"

#include <QLibrary>
#include <QLocale>
#include <QStringList>
#include <QTextToSpeech>
#include <csignal>
#include <deque>
#include <pthread.h>

namespace platform {
namespace {

// The few calls of MeCab's C interface that give a reading.
class Reading {
public:
    Reading() {
        QLibrary library(QStringLiteral("mecab"), 2);
        newTagger_ = reinterpret_cast<NewFn>(library.resolve("mecab_new2"));
        parse_ = reinterpret_cast<ParseFn>(library.resolve("mecab_sparse_tostr"));
        if (newTagger_ && parse_)
            tagger_ = newTagger_("-Oyomi");
    }

    QString of(const QString& text) const {
        if (!tagger_)
            return text;
        // MeCab reads one line at a time; the line breaks stay where they were.
        QStringList lines = text.split(u'\n');
        for (QString& line : lines) {
            const QByteArray utf8 = line.toUtf8();
            if (const char* reading = parse_(tagger_, utf8.constData()))
                line = QString::fromUtf8(reading).trimmed();
        }
        return lines.join(u'\n');
    }

private:
    using NewFn = void* (*)(const char*);
    using ParseFn = const char* (*)(void*, const char*);
    NewFn newTagger_ = nullptr;
    ParseFn parse_ = nullptr;
    void* tagger_ = nullptr;
};

class QtSpeech : public Speech {
public:
    explicit QtSpeech(const QString& engine) {
        tts_ = new QTextToSpeech(engine, this);
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        for (const QLocale& locale : tts_->availableLocales())
            if (locale.language() == QLocale::Japanese) {
                tts_->setLocale(japanese);
                break;
            }
        connect(tts_, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Ready && speaking_) {
                speaking_ = false;
                next();
            } else if (state == QTextToSpeech::Error) {
                fail();
            }
        });
    }

    void speak(const QString& text) override {
        queue_.push_back(text);
        if (!speaking_)
            next();
    }

    void stop() override {
        queue_.clear();
        speaking_ = false;
        tts_->stop();
    }

private:
    void next() {
        if (queue_.empty()) {
            Q_EMIT speechEnded();
            return;
        }
        if (tts_->state() == QTextToSpeech::Error) {
            fail();
            return;
        }
        const QString text = reading_.of(queue_.front());
        queue_.pop_front();
        speaking_ = true;
        tts_->say(text);
    }

    void fail() {
        queue_.clear();
        speaking_ = false;
        Q_EMIT speechFailed();
    }

    QTextToSpeech* tts_ = nullptr;
    Reading reading_;
    std::deque<QString> queue_;
    bool speaking_ = false;
};

} // namespace
} // namespace platform

// The module's entries: the process's speech control, owned by platform, made on the thread
// that drives it; and the end of what the module started, once the control is gone.
extern "C" Q_DECL_EXPORT platform::Speech* ombrixCreateQtSpeech() {
    // The daemon may go while the engine writes to it (ended with the process, or killed):
    // libspeechd's write then fails on this thread, and on the event thread it starts, rather
    // than taking the whole process with SIGPIPE.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const bool speechd = QTextToSpeech::availableEngines().contains(QStringLiteral("speechd"));
    if (speechd && !platform::speechdaemon::ensureAnswering())
        return nullptr;
    return new platform::QtSpeech(speechd ? QStringLiteral("speechd") : QString());
}

extern "C" Q_DECL_EXPORT void ombrixEndQtSpeech() {
    platform::speechdaemon::end();
}
