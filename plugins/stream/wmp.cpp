/*
 * A black widget that, for each address it is given, reads the playlist text through an Inet
 * transfer object, takes its web entries and hands them to a platform video player. The player is
 * only made on the first address, and its view is resized with the control.
 */
#include "wmp.h"

#include <QResizeEvent>

#include "common/wait.h"
#include "core/transfer.h"
#include "forecast.h"
#include "platform/videoplayer.h"

namespace stream {

MediaPlayerControl::MediaPlayerControl(QWidget* parent) : QWidget(parent), inet_(new common::Inet(this)) {
    // The black fill shows until a player view exists, and for good when no player could be made.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

MediaPlayerControl::~MediaPlayerControl() = default;

void MediaPlayerControl::setURL(const QString& address) {
    // The address is stored before any check, so URL() reports it even when nothing can be played.
    url_ = address;
    // The media framework is loaded on the first address, not with the window.
    if (!player_) {
        player_ = platform::createVideoPlayer(this);
        if (player_) {
            player_->view()->setGeometry(rect());
            player_->view()->show();
        }
    }
    // Without a player the playlist is not fetched at all.
    if (!player_)
        return;
    const QString playlist = inet_->OpenURL(address);
    // When a cancel is pending on this control after the transfer, the playlist is dropped and the
    // player keeps what it had.
    if (common::cancelRequested(this))
        return;
    // Relative entries in the playlist resolve against this same address.
    player_->play(playableEntries(playlist, QUrl(address)));
}

void MediaPlayerControl::resizeEvent(QResizeEvent* event) {
    if (player_)
        player_->view()->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

} // namespace stream
