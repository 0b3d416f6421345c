#pragma once
// A PulseAudio server of the caller's own with a null sink, on a private runtime folder, for
// the life of the object: the short sounds' path measured and tested without a sound device.
// It runs in an environment of its own: no session bus, display or sound server of the
// caller's, which a server beside it (another test's) would contend for.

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

    // False when Debian's pulseaudio is not installed or did not come up; error() says why.
    bool ready() const { return ready_; }
    QString error() const { return error_; }
    // For PULSE_SERVER: "unix:<socket>".
    QByteArray address() const;

private:
    QTemporaryDir runtime_;
    QProcess server_;
    QString socket_;
    QString error_;
    bool ready_ = false;
};

} // namespace testing_support
