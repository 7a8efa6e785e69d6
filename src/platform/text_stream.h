// A buffered text output stream, as bulletins are written: every '\n'
// becomes CR LF on the way out. This is the one place that knows the line
// end: text written with write() is translated; a line built straight into
// the buffer (lineRoom(), endLine()) ends with kLineEnd.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <cstring>

namespace platform {

class TextStream {
public:
    static constexpr std::size_t kBufferSize = 512;
    // What a '\n' becomes.
    static constexpr char kLineEnd[] = "\r\n";
    static constexpr std::size_t kLineEndSize = 2;

    // Writes into sink, which must outlive the stream. A line-buffered
    // stream empties its buffer after every line end (for a device).
    explicit TextStream(ByteSink& sink, bool lineBuffered = false)
        : sink_(sink), lineBuffered_(lineBuffered) {}
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    void write(const char* text, std::size_t n);
    void write(const char* text) { write(text, std::strlen(text)); }

    // Room for one line of at most n bytes (n <= kBufferSize), built in
    // place and handed back with endLine(), up to and including its kLineEnd.
    // The buffer has a line's room past its 512 bytes, so that the file is
    // still written in pieces of 512.
    char* lineRoom(std::size_t n)
    {
        if (n > sizeof buffer_ - used_)
            drain();
        return buffer_ + used_;
    }
    void endLine(const char* end)
    {
        used_ = static_cast<std::size_t>(end - buffer_);
        if (lineBuffered_)
            drain();
        else if (used_ >= kBufferSize)
            drainFull();
    }

    // Whole lines already made, each ending with kLineEnd, at most
    // kBufferSize bytes in all: copied in one piece. A line-buffered
    // stream still hands each line on by itself.
    void writeLines(const char* lines, std::size_t n)
    {
        if (lineBuffered_) {
            writeLinesOneByOne(lines, n);
            return;
        }
        char* at = lineRoom(n);
        std::memcpy(at, lines, n);
        endLine(at + n);
    }

    // Hands the buffer to the sink. False when this or any earlier write
    // failed: the error stays with the stream.
    bool flush();

private:
    void put(const char* bytes, std::size_t n);
    void writeLinesOneByOne(const char* lines, std::size_t n);
    void drain();
    // Writes the first kBufferSize bytes and keeps the rest.
    void drainFull();

    ByteSink& sink_;
    bool lineBuffered_;
    bool failed_ = false;
    std::size_t used_ = 0;
    char buffer_[2 * kBufferSize];
};

}  // namespace platform
