#pragma once
// A PulseAudio server of the caller's own with a null sink, on a private runtime folder, for
// the life of the object: the short sounds' path measured and tested without a sound device.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class PulseServer {
public:
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // False when Debian's pulseaudio is not installed or did not come up.
    bool ready() const { return ready_; }
    // For PULSE_SERVER: "unix:<socket>".
    QByteArray address() const;

private:
    QTemporaryDir runtime_;
    QProcess server_;
    QString socket_;
    bool ready_ = false;
};

} // namespace testing_support
