#include "platform/text_stream.h"

#include <cstring>

namespace platform {

void TextStream::drain()
{
    if (used_ > 0 && !sink_.writeAll(buffer_, used_))
        failed_ = true;
    used_ = 0;
}

// Fills the buffer, handing it on each time it is full.
void TextStream::put(const char* bytes, std::size_t n)
{
    while (n > kBufferSize - used_) {
        const std::size_t room = kBufferSize - used_;
        std::memcpy(buffer_ + used_, bytes, room);
        used_ = kBufferSize;
        drain();
        bytes += room;
        n -= room;
    }
    std::memcpy(buffer_ + used_, bytes, n);
    used_ += n;
}

void TextStream::write(const char* text, std::size_t n)
{
    put(text, n);
}

void TextStream::endLine()
{
    put("\r\n", 2);
    if (lineBuffered_)
        drain();
}

bool TextStream::flush()
{
    drain();
    return !failed_;
}

}  // namespace platform
