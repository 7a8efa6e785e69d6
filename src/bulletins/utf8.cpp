#include "bulletins/utf8.h"

#include <cstring>

namespace bulletins {

std::size_t toUtf8(std::string_view cp437, char* out)
{
    const char* in = cp437.data();
    const std::size_t n = cp437.size();
    char* o = out;
    std::size_t i = 0;
    while (i < n) {
        // Eight bytes of ASCII, most of a bulletin, go across as they are:
        // byte by byte the twins took a third of a run's instructions.
        if (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                std::memcpy(o, in + i, 8);
                o += 8;
                i += 8;
                continue;
            }
        }
        const Utf8Form& f = utf8Form(static_cast<unsigned char>(in[i++]));
        std::memcpy(o, f.bytes, sizeof f.bytes);
        o += f.size;
    }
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
