// Shared by the fuzz targets: a way to fail loudly when a property does not
// hold, and bytes in memory to read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "scores/memory_scores.h"

// Marks a function that only checks what the program made: the fuzzer
// leaves it out of the coverage it steers by. Its branches follow the
// program's output, which the program's own coverage already tells, and
// counting them cost more than the program itself did on every input.
#if defined(__clang__)
#define HARNESS_UNCOUNTED __attribute__((no_sanitize("coverage")))
#else
#define HARNESS_UNCOUNTED
#endif

namespace harness {

// Ends the run with a message; the fuzzer keeps the input as a crash. The
// detail is a view, so that a check that holds builds no string: checks
// run in the inner loops of every target.
[[noreturn]] inline void fail(const char* what, std::string_view detail = {})
{
    const char* shown = detail.empty() ? "" : detail.data();
    std::fprintf(stderr, "property violated: %s %.*s\n", what, static_cast<int>(detail.size()), shown);
    std::abort();
}

inline void check(bool holds, const char* what, std::string_view detail = {})
{
    if (!holds)
        fail(what, detail);
}

// No control byte (below 0x20) and no DEL in s.
HARNESS_UNCOUNTED
inline bool printable(std::string_view s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// The lines of a bulletin, split at CR LF; a last part without its CR LF
// is a line too. Views into bytes: no line is copied.
std::vector<std::string_view> linesOf(std::string_view bytes);

// The five parts of a whole pass's input: the configuration, then the
// files PLORIX.MB4, PALLTIME.DAT, PLORIX.SCR and WORDHIGH.DAT, separated
// by lines "##"; a part the input does not reach is empty.
std::vector<std::string> passParts(const std::string& input);
// The configuration in the first of those parts, as a run reads it.
config::ConfigResult configOf(const std::vector<std::string>& parts);
// The four score files of those parts, given to files without its log of
// reads.
void giveScoreFiles(scores::MemoryScoreFiles& files, const std::vector<std::string>& parts);

}  // namespace harness

#include "platform/files.h"

#include <cstring>

namespace harness {

// Bytes in memory as a source, handed out in pieces of varying size (1 to
// 97 bytes), or whole, as much as each read asks for, as a file gives them.
class MemorySource : public platform::ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size, bool whole = false)
        : data_(data), size_(size), whole_(whole) {}
    HARNESS_UNCOUNTED
    long read(char* buf, std::size_t n) override
    {
        std::size_t take = n < size_ - pos_ ? n : size_ - pos_;
        if (!whole_ && take > 1 + pos_ % 97)
            take = 1 + pos_ % 97;
        std::memcpy(buf, data_ + pos_, take);
        pos_ += take;
        return static_cast<long>(take);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    bool whole_;
    std::size_t pos_ = 0;
};

}  // namespace harness
