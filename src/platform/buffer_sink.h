// A sink that keeps what it is given in memory, for a bulletin that other
// files are made from (its screens, its UTF-8 twin) before any is written.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <string_view>

namespace platform {

class BufferSink : public ByteSink {
public:
    bool writeAll(const char* data, std::size_t n) override
    {
        if (!failed_ && !bytes_.append(data, n))
            failed_ = true;
        return !failed_;
    }
    // False when memory ran out: what was kept is not the whole.
    bool complete() const { return !failed_; }
    std::string_view bytes() const { return {bytes_.data(), bytes_.size()}; }

private:
    ByteBuffer bytes_;
    bool failed_ = false;
};

}  // namespace platform
