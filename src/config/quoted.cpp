#include "config/quoted.h"

#include <cstring>

namespace config {

platform::Message quoted(std::string_view text)
{
    constexpr std::size_t kShown = 80;
    // The bytes written as they are: printable ASCII but " and \.
    // Found by the C library in a copy that ends in a NUL.
    static const char* const kEscaped = [] {
        static char set[256];
        std::size_t n = 0;
        for (int c = 1; c < 256; ++c) {
            if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\')
                set[n++] = static_cast<char>(c);
        }
        return set;
    }();
    char shown[kShown + 1];
    const std::size_t length = text.size() < kShown ? text.size() : kShown;
    std::memcpy(shown, text.data(), length);
    shown[length] = '\0';
    platform::Message q("\"");
    for (std::size_t i = 0; i < length;) {
        const std::size_t span = std::strcspn(shown + i, kEscaped);
        q.append(std::string_view(shown + i, span < length - i ? span : length - i));
        i += span;
        if (i >= length)
            break;
        const unsigned char c = static_cast<unsigned char>(shown[i++]);
        if (c == '"' || c == '\\')
            q.append('\\').append(static_cast<char>(c));
        else
            q.append("\\x").append("0123456789ABCDEF"[c >> 4]).append("0123456789ABCDEF"[c & 0xF]);
    }
    return q.append(text.size() > kShown ? "\"..." : "\"");
}

}  // namespace config
