// ombrix-sound <file>: plays one MP3 through the PulseAudio server, so that the programs asking
// for a short sound map neither the decoder nor the sound server's client. Standard input takes
// "pause", "play" and "stop", one a line; its end counts as "stop", so the sound never outlives
// the program that asked for it. The exit code says how it ended (exitcodes.h).
#include "exitcodes.h"
#include "mp3decoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <glob.h>
#include <poll.h>
#include <pulse/simple.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace soundhelper;

// A short target buffer keeps stop and pause prompt; the sounds are too short to need more.
constexpr pa_usec_t kBufferUsec = 50'000;

// Playback devices that a player without the sound server could open directly.
bool hasAlsaPlaybackDevice() {
    glob_t found{};
    const bool any = ::glob("/dev/snd/pcmC*D*p", GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return any;
}

// The caller's words on standard input.
class Commands {
public:
    // Takes what has arrived; while paused, waits for the next word. False once told to stop
    // or once the input has ended.
    bool follow(bool& paused) {
        for (;;) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            const int ready = ::poll(&input, 1, paused ? -1 : 0);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                return true;
            if (ready < 0)
                return false;
            char chunk[256];
            const ssize_t size = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (size < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (size <= 0)
                return false;
            pending_.append(chunk, size_t(size));
            for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                std::string word = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                while (!word.empty() && (word.back() == '\r' || word.back() == ' '))
                    word.pop_back();
                if (word == "stop")
                    return false;
                if (word == "pause")
                    paused = true;
                else if (word == "play")
                    paused = false;
            }
        }
    }

private:
    std::string pending_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: ombrix-sound <file>\n", stderr);
        return kUsage;
    }
    const char* file = argv[1];
    Mp3Decoder decoder;
    if (!decoder.open(file))
        return kHandOver;
    const pa_sample_spec spec{PA_SAMPLE_S16NE, uint32_t(decoder.rate()), uint8_t(decoder.channels())};
    const auto target = uint32_t(pa_usec_to_bytes(kBufferUsec, &spec));
    const pa_buffer_attr attr{uint32_t(-1), target, uint32_t(-1), uint32_t(-1), uint32_t(-1)};
    const char* slash = std::strrchr(file, '/');
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Ombrix", PA_STREAM_PLAYBACK, nullptr, slash ? slash + 1 : file, &spec,
                                      nullptr, &attr, &error);
    // Without a server and without a device nothing could play it; with a device the caller's
    // own player may still reach it.
    if (!stream)
        return hasAlsaPlaybackDevice() ? kHandOver : kUnplayable;

    std::vector<char> buffer(target);
    Commands commands;
    bool paused = false;
    ExitCode outcome = kPlayed;
    for (;;) {
        if (!commands.follow(paused)) {
            outcome = kStopped;
            break;
        }
        const size_t size = decoder.read(buffer.data(), buffer.size());
        // A broken frame ends the sound where it breaks, as a lost server does.
        if (size == 0 || pa_simple_write(stream, buffer.data(), size, &error) < 0)
            break;
    }
    if (outcome == kStopped)
        pa_simple_flush(stream, &error);
    else
        pa_simple_drain(stream, &error);
    pa_simple_free(stream);
    return outcome;
}
