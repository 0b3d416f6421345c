#pragma once
// Qt Multimedia's player behind the media player control. It lives in a module of its own that
// platform loads on first use, so a program that never needs it never loads the media framework.

#include "platform/mediaplayer.h"

namespace platform {

class QtMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    explicit QtMediaPlayer(QObject* parent = nullptr);
    ~QtMediaPlayer() override;
    void open(const QString& path) override;
    void play() override;
    void pause() override;
    void stop() override;
    QString fileName() const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform

// The module's one entry: a new player owned by the caller.
extern "C" Q_DECL_EXPORT platform::MediaPlayer* ombrixCreateQtMediaPlayer(QObject* parent);
