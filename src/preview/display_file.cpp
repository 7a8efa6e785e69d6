/*
 * Recognises UTF-8 twins by their names and turns a file's bytes into the code page 437 bytes that
 * are drawn. The two parts share no state: a caller passes the answer of isUtf8TwinName() to
 * displayedBytes() as its utf8 argument.
 */
#include "preview/display_file.h"

#include "bulletins/utf8.h"

#include <map>

namespace preview {

namespace {

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A dot before the last slash belongs to a directory, so "a.b/NAME" has no extension.
std::string extensionOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return upper(name.substr(dot + 1));
}

}  // namespace

bool isUtf8TwinName(const std::string& name, std::string& base)
{
    const std::string extension = extensionOf(name);
    if (extension.size() > 4 && extension.compare(0, 4, "UTF8") == 0) {
        base = extension.substr(4);
        return true;
    }
    if (extension == "UTF8") {
        // Dropping the five characters of ".utf8" leaves "NAME.ans", which gives ANS; a plain
        // "NAME.utf8" gives an empty base.
        base = extensionOf(name.substr(0, name.size() - 5));
        return true;
    }
    return false;
}

bool displayedBytes(std::string& bytes, bool utf8, std::string& error)
{
    const std::size_t end = bytes.find('\x1A');
    if (end != std::string::npos)
        bytes.resize(end);
    if (!utf8)
        return true;
    // The 256 table entries turned round, from code point to byte.
    std::map<std::uint32_t, char> back;
    for (int i = 0; i < 256; ++i)
        back[bulletins::cp437ToUnicode(static_cast<unsigned char>(i))] = static_cast<char>(i);
    std::string cp437;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
        // The lead byte gives the top bits and each later byte six more: C3 A9 becomes 3 << 6 |
        // 0x29 = 0xE9.
        std::uint32_t u = n == 1 ? b : n == 2 ? (b & 0x1Fu) : (b & 0x0Fu);
        bool ok = n > 0 && i + n <= bytes.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            ok = (c & 0xC0) == 0x80;
            u = u << 6 | (c & 0x3Fu);
        }
        const auto found = ok ? back.find(u) : back.end();
        if (found == back.end()) {
            error = "byte " + std::to_string(i) + (ok ? " starts a character code page 437 does not have"
                                                      : " is not UTF-8");
            return false;
        }
        cp437 += found->second;
        i += n;
    }
    // Replaced only after the whole text has decoded; on failure bytes stays cut but still UTF-8.
    bytes = cp437;
    return true;
}

}  // namespace preview
