#pragma once
// The filler's preparation dialog: fetches the default music "Sound.mp3" from the maker's web
// space once a second until a download succeeds, then closes and starts the filler.

#include <QDialog>
#include <QPointer>
#include <QTimer>

class QLabel;

namespace common {
class Inet;
template <class Window> class LoadOnce;
} // namespace common

namespace Ombrix {

class fillpr : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 5895;
    static constexpr int kHeightTwips = 1440;
    static constexpr int kRetryMs = 1000;

    // Like a form, the dialog exists once: shows it, or brings the open one forward. `inet` is
    // the transfer control it borrows (the entrance's Inet1); `parent` takes the dialog with it.
    static fillpr* open(common::Inet& inet, QWidget* parent = nullptr);
    // The open dialog, nullptr when there is none.
    static fillpr* instance();

    // One download attempt; on success the dialog closes and the filler starts.
    void Timer1_Timer();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer Timer1;

private:
    fillpr(common::Inet& inet, QWidget* parent);
    // The one dialog.
    static common::LoadOnce<fillpr>& dialog();
    // A failure before the dialog closes: the timer waits while the message is open, so that
    // messages never pile up, and tries again a second after it is answered.
    void reportFailure();
    void unload();

    QPointer<common::Inet> inet_;
};

// The music as fetched: only a whole, successful download with content counts.
// Written atomically into the program folder's "\Sound.mp3" (opened without regard to case,
// so a "SOUND.MP3" is replaced in place). False when nothing was written.
bool SaveFillerMusic(const QByteArray& bytes);

} // namespace Ombrix
