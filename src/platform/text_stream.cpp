/*
 * Hands full buffers to the sink; a failed write still empties the buffer, so writing goes on
 * until flush() reports it.
 */
#include "platform/text_stream.h"

#include <cstring>

namespace platform {

void TextStream::drain()
{
    if (used_ > 0 && !sink_.writeAll(buffer_, used_))
        failed_ = true;
    handed_ += used_;
    used_ = 0;
}

void TextStream::fill(const char*& bytes, std::size_t& n)
{
    const std::size_t room = kBufferSize - used_;
    std::memcpy(buffer_ + used_, bytes, room);
    used_ = kBufferSize;
    drain();
    bytes += room;
    n -= room;
}

bool TextStream::flush()
{
    drain();
    return !failed_;
}

}  // namespace platform
