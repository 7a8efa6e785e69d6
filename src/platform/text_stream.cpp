#include "platform/text_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform {

void TextStream::drain()
{
    if (used_ > 0 && !sink_.writeAll(buffer_, used_))
        failed_ = true;
    used_ = 0;
}

void TextStream::putByte(char c)
{
    if (used_ == kBufferSize)
        drain();
    buffer_[used_++] = c;
}

void TextStream::write(const char* text, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == '\n') {
            putByte('\r');
            putByte('\n');
            if (lineBuffered_)
                drain();
        } else {
            putByte(text[i]);
        }
    }
}

void TextStream::write(const char* text)
{
    write(text, std::strlen(text));
}

void TextStream::print(const char* format, ...)
{
    char piece[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (n < 0) {
        failed_ = true;
        return;
    }
    std::size_t len = static_cast<std::size_t>(n);
    write(piece, len < sizeof piece ? len : sizeof piece - 1);
}

bool TextStream::flush()
{
    drain();
    return !failed_;
}

}  // namespace platform
