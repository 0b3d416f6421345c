#pragma once
// A video player for tests: records what it was asked to play.
#include "platform/videoplayer.h"

#include <QWidget>

namespace platform {

class RecordingVideoPlayer : public VideoPlayer {
    Q_OBJECT
public:
    explicit RecordingVideoPlayer(QWidget* owner);
    QWidget* view() const override { return view_; }
    void play(const QList<QUrl>& sources) override;
    void stop() override;

    // Every play(), oldest first.
    QList<QList<QUrl>> played;
    // What plays now (empty after stop() or an empty play()).
    QList<QUrl> playing;
    int stops = 0;

    // The player the last factory call made (null before any), for a test that installs the
    // factory below.
    static RecordingVideoPlayer* last();
    static VideoPlayerFactory factory();

private:
    QWidget* view_;
};

} // namespace platform
