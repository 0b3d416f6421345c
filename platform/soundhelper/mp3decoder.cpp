#include "mp3decoder.h"

#include <mpg123.h>
#include <mutex>

namespace soundhelper {

Mp3Decoder::Mp3Decoder() {
    // Required once by libraries older than 1.27; harmless after.
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    handle_ = mpg123_new(nullptr, nullptr);
    if (handle_)
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
}

Mp3Decoder::~Mp3Decoder() {
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

bool Mp3Decoder::open(const char* path) {
    rate_ = channels_ = 0;
    if (!handle_)
        return false;
    mpg123_close(handle_);
    // Whatever the stream holds, the sound server gets 16-bit samples.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(handle_, path) != MPG123_OK)
        return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
        mpg123_close(handle_);
        return false;
    }
    rate_ = int(rate);
    channels_ = channels;
    return true;
}

std::size_t Mp3Decoder::read(char* buffer, std::size_t size) {
    if (!handle_ || rate_ == 0)
        return 0;
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(buffer), size, &done);
        if (done > 0)
            return done;
        // A format change inside the file is not followed: the samples keep the first one's.
        if (result != MPG123_NEW_FORMAT)
            return 0;
    }
}

} // namespace soundhelper
