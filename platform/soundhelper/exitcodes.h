#pragma once
// How ombrix-sound ended, told by its exit code to the player that started it.

namespace soundhelper {

enum ExitCode : int {
    // Played to its end, or to where the file or the stream broke off.
    kPlayed = 0,
    // Not run as "ombrix-sound <file>".
    kUsage = 2,
    // Neither a sound server nor a playback device: nothing here could play it.
    kUnplayable = 10,
    // Not an MP3 the decoder opens, or no server but a device: the caller's other player takes it.
    kHandOver = 11,
    // Told to stop, or its input ended because the caller closed it or is gone.
    kStopped = 12,
};

} // namespace soundhelper
