// A sink that keeps what it is given, for writing bulletins in memory (the
// tests and the fuzz targets). Kept apart from the stream, so that the
// program itself never sees a heap-grown string.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <string>

namespace platform {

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
