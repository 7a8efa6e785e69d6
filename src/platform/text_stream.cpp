#include "platform/text_stream.h"

#include <cstring>

namespace platform {

void TextStream::drain()
{
    if (used_ > 0 && !sink_.writeAll(buffer_, used_))
        failed_ = true;
    used_ = 0;
}

void TextStream::putBytesSlowly(const char* bytes, std::size_t n)
{
    while (n > 0) {
        if (used_ == kBufferSize)
            drain();
        std::size_t room = kBufferSize - used_;
        std::size_t take = n < room ? n : room;
        std::memcpy(buffer_ + used_, bytes, take);
        used_ += take;
        bytes += take;
        n -= take;
    }
}

void TextStream::write(const char* text, std::size_t n)
{
    for (;;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(text, '\n', n));
        if (lineEnd == nullptr) {
            putBytes(text, n);
            return;
        }
        std::size_t before = static_cast<std::size_t>(lineEnd - text);
        putBytes(text, before);
        putBytes("\r\n", 2);
        if (lineBuffered_)
            drain();
        text += before + 1;
        n -= before + 1;
    }
}

void TextStream::write(const char* text)
{
    write(text, std::strlen(text));
}

bool TextStream::flush()
{
    drain();
    return !failed_;
}

}  // namespace platform
