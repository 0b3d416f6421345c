#include "speech.h"

#include "core/folders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLibrary>
#include <QThread>
#include <utility>

namespace platform {

// Lives on the control's thread with the engine it makes, and hands it the texts.
class SpeechOnThread::Driver : public QObject {
    Q_OBJECT
public:
    Driver(SpeechEngineMaker make, std::shared_ptr<const std::atomic<int>> current)
        : make_(std::move(make)), current_(std::move(current)) {}
    ~Driver() override { delete engine_; }

    void makeEngine() {
        engine_ = make_ ? make_() : nullptr;
        make_ = nullptr;
        if (!engine_)
            return;
        connect(engine_, &Speech::speechEnded, this, [this] { Q_EMIT ended(queue_, handed_); });
        connect(engine_, &Speech::speechFailed, this, [this] { fail(); });
    }

    void speak(const QString& text, int queue, quint64 number) {
        // Stopped while it waited for the engine, or behind a text that failed.
        if (queue != *current_ || (failed_ && queue == queue_))
            return;
        queue_ = queue;
        handed_ = number;
        failed_ = false;
        if (engine_)
            engine_->speak(text);
        else
            fail();
    }

    void stop() {
        if (engine_)
            engine_->stop();
    }

Q_SIGNALS:
    // The engine has spoken everything up to the text `number` of the queue.
    void ended(int queue, quint64 number);
    void failed(int queue);

private:
    void fail() {
        failed_ = true;
        Q_EMIT failed(queue_);
    }

    SpeechEngineMaker make_;
    std::shared_ptr<const std::atomic<int>> current_;
    Speech* engine_ = nullptr;
    int queue_ = 0;
    quint64 handed_ = 0;
    bool failed_ = false;
};

SpeechOnThread::SpeechOnThread(SpeechEngineMaker make, QObject* parent)
    : Speech(parent), thread_(new QThread), queue_(std::make_shared<std::atomic<int>>(0)) {
    driver_ = new Driver(std::move(make), queue_);
    driver_->moveToThread(thread_);
    connect(thread_, &QThread::finished, driver_, &QObject::deleteLater);
    connect(driver_, &Driver::ended, this, [this](int queue, quint64 number) {
        if (queue == *queue_ && number == sent_)
            Q_EMIT speechEnded();
    });
    connect(driver_, &Driver::failed, this, [this](int queue) {
        if (queue != *queue_)
            return;
        ++*queue_;
        Q_EMIT speechFailed();
    });
    thread_->setObjectName(QStringLiteral("speech"));
    thread_->start();
    QMetaObject::invokeMethod(driver_, &Driver::makeEngine, Qt::QueuedConnection);
}

SpeechOnThread::~SpeechOnThread() {
    QMetaObject::invokeMethod(driver_, &Driver::stop, Qt::QueuedConnection);
    thread_->quit();
    // The engine's making, if it is still going on, and its ending (closing the daemon's
    // connection) get a moment: a thread left running into the application's end could crash
    // it. One held in the daemon for ever is left to end with the process.
    constexpr int kEndingMs = 2000;
    if (thread_->wait(QDeadlineTimer(kEndingMs))) {
        delete thread_;
        return;
    }
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
}

void SpeechOnThread::speak(const QString& text) {
    QMetaObject::invokeMethod(
        driver_,
        [driver = driver_, text, queue = int(*queue_), number = ++sent_] { driver->speak(text, queue, number); },
        Qt::QueuedConnection);
}

void SpeechOnThread::stop() {
    ++*queue_;
    QMetaObject::invokeMethod(driver_, &Driver::stop, Qt::QueuedConnection);
}

namespace {

Speech* installed = nullptr;
Speech* real = nullptr;
// The module's end of what it started (the speech daemon), once it is loaded.
std::atomic<void (*)()> endModule{nullptr};

Speech& realSpeech() {
    if (!real) {
        // Beside this library, in the build tree as in the program folder; never unloaded.
        const QString module =
            folderOfModule(reinterpret_cast<const void*>(&realSpeech)) + QStringLiteral("/libombrix_qtspeech.so");
        real = new SpeechOnThread([module]() -> Speech* {
            QLibrary library(module);
            const auto create = reinterpret_cast<Speech* (*)()>(library.resolve("ombrixCreateQtSpeech"));
            endModule = reinterpret_cast<void (*)()>(library.resolve("ombrixEndQtSpeech"));
            return create ? create() : nullptr;
        });
        // Ended with the application, while Qt's plug-ins that the engine runs are still loaded;
        // then the daemon the engine spoke through, if the module started it, ends too, even
        // where the engine is still held in its making.
        qAddPostRoutine([] {
            delete std::exchange(real, nullptr);
            if (const auto end = endModule.load())
                end();
        });
    }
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

#include "speech.moc"
