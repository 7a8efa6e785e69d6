#include "bulletins/utf8.h"

#include <cstring>

namespace bulletins {

std::size_t toUtf8(std::string_view cp437, char* out)
{
    const char* in = cp437.data();
    const char* const end = in + cp437.size();
    char* o = out;
    auto one = [&o](char c) {
        const Utf8Form& f = utf8Form(static_cast<unsigned char>(c));
        std::memcpy(o, f.bytes, sizeof f.bytes);
        o += f.size;
    };
    // Eight bytes at a time: ASCII, most of a bulletin, goes across as it
    // is, and eight that hold a box character go through the table. Byte
    // by byte the twins took a third of a run's instructions.
    for (; end - in >= 8; in += 8) {
        std::uint64_t word;
        std::memcpy(&word, in, 8);
        if ((word & 0x8080808080808080u) == 0) {
            std::memcpy(o, in, 8);
            o += 8;
            continue;
        }
        for (int i = 0; i < 8; ++i)
            one(in[i]);
    }
    for (; in < end; ++in)
        one(*in);
    return static_cast<std::size_t>(o - out);
}

bool writeUtf8(std::string_view cp437, platform::ByteSink& out)
{
    constexpr std::size_t kPiece = 1024;
    char chunk[utf8Room(kPiece)];
    while (!cp437.empty()) {
        const std::size_t n = cp437.size() < kPiece ? cp437.size() : kPiece;
        if (!out.writeAll(chunk, toUtf8(std::string_view(cp437.data(), n), chunk)))
            return false;
        cp437.remove_prefix(n);
    }
    return true;
}

}  // namespace bulletins
