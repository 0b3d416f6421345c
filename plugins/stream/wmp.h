#pragma once
// The window's media player control: given a playlist's address it reads the playlist through
// the transfer control and plays its web entries in the picture.

#include <QWidget>
#include <memory>

namespace common {
class Inet;
}
namespace platform {
class VideoPlayer;
}

namespace stream {

class MediaPlayerControl : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayerControl(QWidget* parent = nullptr);
    ~MediaPlayerControl() override;

    // Setting the address opens the playlist and plays it, replacing whatever played. A
    // playlist that cannot be read or holds no web entry leaves the player empty.
    void setURL(const QString& address);
    QString URL() const { return url_; }

    // Null when the media module could not be loaded.
    platform::VideoPlayer* player() const { return player_.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString url_;
    common::Inet* inet_;
    std::unique_ptr<platform::VideoPlayer> player_;
};

} // namespace stream
