#pragma once
// Waiting for an FTP request of the transfer control while the window stays usable.

namespace common {
class Inet;
}

namespace Ombrix {

// Runs the message loop until `inet`'s request has ended (its own time-outs bound it). True
// when it succeeded; false when it failed, was cancelled, the control went meanwhile or the
// application is quitting.
bool WaitForExecute(common::Inet& inet);

} // namespace Ombrix
