// A buffered text output stream, as bulletins are written: every '\n'
// becomes CR LF on the way out. This is the one place that translation is
// made; the writers above it speak plain '\n'.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace platform {

class TextStream {
public:
    static constexpr std::size_t kBufferSize = 512;

    // Writes into sink, which must outlive the stream. A line-buffered
    // stream empties its buffer after every line end (for a device).
    explicit TextStream(ByteSink& sink, bool lineBuffered = false)
        : sink_(sink), lineBuffered_(lineBuffered) {}
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    void write(const char* text, std::size_t n);
    void write(const std::string& text) { write(text.data(), text.size()); }
    void write(const char* text);

    // Hands the buffer to the sink. False when this or any earlier write
    // failed: the error stays with the stream.
    bool flush();

private:
    void putBytes(const char* bytes, std::size_t n)
    {
        if (n <= kBufferSize - used_) {
            std::memcpy(buffer_ + used_, bytes, n);
            used_ += n;
        } else {
            putBytesSlowly(bytes, n);
        }
    }
    void putBytesSlowly(const char* bytes, std::size_t n);
    void drain();

    ByteSink& sink_;
    bool lineBuffered_;
    bool failed_ = false;
    std::size_t used_ = 0;
    char buffer_[kBufferSize];
};

// A sink that keeps what it is given, for writing bulletins in memory.
class StringSink : public ByteSink {
public:
    bool writeAll(const char* data, std::size_t n) override
    {
        bytes.append(data, n);
        return true;
    }
    std::string bytes;
};

}  // namespace platform
