#pragma once
// MPEG audio to PCM through libmpg123: signed 16-bit, native byte order, channels interleaved.

#include <cstddef>

struct mpg123_handle_struct;

namespace soundhelper {

class Mp3Decoder {
public:
    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // False when the file cannot be read or holds no MPEG audio frame. The path is in the
    // file system's own bytes.
    bool open(const char* path);
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    // Up to size bytes of whole samples; 0 at the end of the stream or on a decoding error.
    std::size_t read(char* buffer, std::size_t size);

private:
    ::mpg123_handle_struct* handle_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
};

} // namespace soundhelper
