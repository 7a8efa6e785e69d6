// Shared by the fuzz targets: a way to fail loudly when a property does not
// hold, and bytes in memory to read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace harness {

// Ends the run with a message; the fuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char* what, const char* detail = "")
{
    std::fprintf(stderr, "property violated: %s %s\n", what, detail);
    std::abort();
}
[[noreturn]] inline void fail(const char* what, const std::string& detail) { fail(what, detail.c_str()); }

// Called for every property of every input: a detail given as a C string
// costs nothing until the property fails.
inline void check(bool holds, const char* what, const char* detail = "")
{
    if (!holds)
        fail(what, detail);
}
inline void check(bool holds, const char* what, const std::string& detail)
{
    if (!holds)
        fail(what, detail);
}

// The lines of a bulletin, split at CR LF; a last part without its CR LF
// is a line too.
std::vector<std::string> linesOf(const std::string& bytes);

}  // namespace harness

#include "platform/files.h"

#include <cstring>

namespace harness {

// Bytes in memory as a source, handed out in pieces of varying size.
class MemorySource : public platform::ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    long read(char* buf, std::size_t n) override
    {
        std::size_t take = n < size_ - pos_ ? n : size_ - pos_;
        if (take > 1 + pos_ % 97)
            take = 1 + pos_ % 97;
        std::memcpy(buf, data_ + pos_, take);
        pos_ += take;
        return static_cast<long>(take);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace harness
