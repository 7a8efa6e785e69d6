// A buffered text output stream, as bulletins are written: lines that end
// with CR LF, handed to the sink 8 KB at a time (a bulletin of today in one
// write, mostly).
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <cstring>

namespace platform {

class TextStream {
public:
    static constexpr std::size_t kBufferSize = 8192;

    // Writes into sink, which must outlive the stream. A line-buffered
    // stream empties its buffer after every line end (for a device).
    explicit TextStream(ByteSink& sink, bool lineBuffered = false)
        : sink_(sink), lineBuffered_(lineBuffered) {}
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    // The n bytes of text, as they are.
    void write(const char* text, std::size_t n) { put(text, n); }
    // Ends the line: CR LF.
    void endLine()
    {
        put("\r\n", 2);
        if (lineBuffered_)
            drain();
    }

    // Hands the buffer to the sink. False when this or any earlier write
    // failed: the error stays with the stream.
    bool flush();
    // How many bytes were written so far, the buffered ones too.
    std::size_t position() const { return handed_ + used_; }

private:
    // Fills the buffer, handing it on each time it is full. Made where it
    // is called, so that a line end is two stores: 3,000 instructions a run.
    void put(const char* bytes, std::size_t n)
    {
        while (n > kBufferSize - used_)
            fill(bytes, n);
        std::memcpy(buffer_ + used_, bytes, n);
        used_ += n;
    }
    // Fills the buffer's room with the first bytes, hands it on, and moves
    // bytes and n past them.
    void fill(const char*& bytes, std::size_t& n);
    void drain();

    ByteSink& sink_;
    bool lineBuffered_;
    bool failed_ = false;
    std::size_t used_ = 0;
    std::size_t handed_ = 0;  // bytes handed to the sink
    char buffer_[kBufferSize];
};

}  // namespace platform
