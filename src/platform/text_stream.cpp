#include "platform/text_stream.h"

namespace platform {

void TextStream::drain()
{
    if (used_ > 0 && !sink_.writeAll(buffer_, used_))
        failed_ = true;
    used_ = 0;
}

void TextStream::drainFull()
{
    if (!sink_.writeAll(buffer_, kBufferSize))
        failed_ = true;
    used_ -= kBufferSize;
    std::memmove(buffer_, buffer_ + kBufferSize, used_);
}

void TextStream::put(const char* bytes, std::size_t n)
{
    while (n > kBufferSize - used_) {
        std::size_t room = kBufferSize - used_;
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
    const char* end = text + n;
    while (text != end) {
        const char* lineEnd =
            static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
        if (lineEnd == nullptr) {
            put(text, static_cast<std::size_t>(end - text));
            return;
        }
        put(text, static_cast<std::size_t>(lineEnd - text));
        put(kLineEnd, kLineEndSize);
        if (lineBuffered_)
            drain();
        text = lineEnd + 1;
    }
}

void TextStream::writeLinesOneByOne(const char* lines, std::size_t n)
{
    const char* end = lines + n;
    while (lines != end) {
        const char* last = static_cast<const char*>(std::memchr(lines, '\n', static_cast<std::size_t>(end - lines)));
        const std::size_t size = static_cast<std::size_t>((last != nullptr ? last + 1 : end) - lines);
        char* at = lineRoom(size);
        std::memcpy(at, lines, size);
        endLine(at + size);
        lines += size;
    }
}

bool TextStream::flush()
{
    drain();
    return !failed_;
}

}  // namespace platform
