#include "bulletins/web_text.h"

#include "bulletins/board_codes.h"
#include "bulletins/utf8.h"
#include "platform/text.h"

#include <cstring>

namespace bulletins {

namespace {

// What one byte of text becomes: up to six bytes.
struct Escaped {
    char bytes[8];
    unsigned char size;
};
struct EscapeTable {
    Escaped of[256];
};

struct Special {
    char character;
    std::string_view instead;
};
// The characters of markup and their character references: the one table
// of what the page escapes.
constexpr Special kHtmlReferences[] = {
    {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'"', "&quot;"}, {'\'', "&#39;"},
};
constexpr Special kJsonEscapes[] = {{'"', "\\\""}, {'\\', "\\\\"}};

// Each byte as UTF-8, a control byte as the placeholder, the special
// characters as the table gives them; made when the program is built.
template <std::size_t N>
constexpr EscapeTable makeTable(const Special (&special)[N])
{
    EscapeTable t{};
    for (int b = 0; b < 256; ++b) {
        Escaped& e = t.of[b];
        const Utf8Form& f = utf8Form(static_cast<unsigned char>(b));
        e.size = f.size;
        for (int i = 0; i < 4; ++i)
            e.bytes[i] = f.bytes[i];
        if (platform::isControlByte(static_cast<unsigned char>(b))) {
            e.bytes[0] = kControlPlaceholder;
            e.size = 1;
        }
        for (const Special& s : special) {
            if (static_cast<unsigned char>(s.character) == b) {
                for (std::size_t i = 0; i < s.instead.size(); ++i)
                    e.bytes[i] = s.instead[i];
                e.size = static_cast<unsigned char>(s.instead.size());
            }
        }
    }
    return t;
}
constexpr EscapeTable kHtml = makeTable(kHtmlReferences);
constexpr EscapeTable kJson = makeTable(kJsonEscapes);

// Writes text as the table gives each byte, a piece at a time. One lookup
// and one copy a byte: the page's text went byte by byte through a search
// of the references before, a fifth of a run with every file.
void writeEscaped(platform::TextStream& out, std::string_view text, const EscapeTable& table)
{
    constexpr std::size_t kPiece = 256;
    char chunk[kPiece * sizeof(Escaped::bytes)];
    while (!text.empty()) {
        const std::size_t n = text.size() < kPiece ? text.size() : kPiece;
        char* o = chunk;
        for (std::size_t i = 0; i < n; ++i) {
            const Escaped& e = table.of[static_cast<unsigned char>(text[i])];
            std::memcpy(o, e.bytes, sizeof e.bytes);
            o += e.size;
        }
        out.write(chunk, static_cast<std::size_t>(o - chunk));
        text.remove_prefix(n);
    }
}

}  // namespace

void writeHtmlText(platform::TextStream& out, std::string_view cp437)
{
    writeEscaped(out, cp437, kHtml);
}

void writeJsonString(platform::TextStream& out, std::string_view cp437)
{
    out.write("\"", 1);
    writeEscaped(out, cp437, kJson);
    out.write("\"", 1);
}

}  // namespace bulletins
