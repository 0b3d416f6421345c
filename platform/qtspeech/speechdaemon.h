#pragma once
// The speech daemon the bulletin speaks through (speech-dispatcher). Where none answers on the
// session's socket, Qt's engine has libspeechd start one ("--spawn") that is nobody's child: it
// outlived Ombrix, and one held closing an output module that speaks without audio takes no
// SIGTERM. So the module starts the daemon itself before the engine connects: as a child of
// the speech thread, which the system kills when that thread ends (with the control, or with
// the process however it ends), in a process group of its own that its output modules join,
// with a short idle time-out. A daemon that already answers (the desktop's own, a screen
// reader's) is used and left alone.

namespace platform::speechdaemon {

// On the speech thread, before the engine connects: true once a daemon answers on the
// session's socket, or where libspeechd is given a network address, which is not for the
// module to start. Waits while a daemon started here loads its output modules, which takes as
// long as an audio output keeps one waiting. False when none answers and none could be
// started: the engine must then not connect, or libspeechd would start one of its own. Once
// end() has come it does not return.
bool ensureAnswering();

// Once the control is gone, at the end of the process: what is left of the daemon started
// here goes, with every output module of its group (one held by an audio output is killed).
// Where the speech thread is still held on the daemon, the daemon is only frozen, so as not to
// wake the thread in an application being taken down; it dies with the thread at the
// process's end. Nothing when none was started here.
void end();

} // namespace platform::speechdaemon
