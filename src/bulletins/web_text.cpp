#include "bulletins/web_text.h"

#include "bulletins/rows.h"
#include "bulletins/utf8.h"

namespace bulletins {

namespace {

// The characters of markup and their character references: the one table
// of what the page escapes.
struct Reference {
    char character;
    std::string_view reference;
};
constexpr Reference kHtmlReferences[] = {
    {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'"', "&quot;"}, {'\'', "&#39;"},
};

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Writes each byte of text as UTF-8, or as what special(byte) gives when
// that is not empty. Runs of plain ASCII go out whole.
template <class Special>
void writeUnicode(platform::TextStream& out, std::string_view text, Special special)
{
    std::size_t plain = 0;  // start of the run not yet written
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::string_view instead = isControl(c) ? std::string_view(&kControlPlaceholder, 1) : special(c);
        if (instead.empty() && c < 0x80)
            continue;
        out.write(text.data() + plain, i - plain);
        plain = i + 1;
        if (!instead.empty()) {
            out.write(instead.data(), instead.size());
            continue;
        }
        char utf8[4];
        out.write(utf8, utf8Of(cp437ToUnicode(c), utf8));
    }
    out.write(text.data() + plain, text.size() - plain);
}

}  // namespace

std::size_t utf8Of(std::uint32_t c, char (&out)[4])
{
    auto byte = [](std::uint32_t v) { return static_cast<char>(static_cast<unsigned char>(v)); };
    if (c < 0x80) {
        out[0] = byte(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = byte(0xC0 | (c >> 6));
        out[1] = byte(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = byte(0xE0 | (c >> 12));
        out[1] = byte(0x80 | ((c >> 6) & 0x3F));
        out[2] = byte(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = byte(0xF0 | (c >> 18));
    out[1] = byte(0x80 | ((c >> 12) & 0x3F));
    out[2] = byte(0x80 | ((c >> 6) & 0x3F));
    out[3] = byte(0x80 | (c & 0x3F));
    return 4;
}

void writeHtmlText(platform::TextStream& out, std::string_view cp437)
{
    writeUnicode(out, cp437, [](unsigned char c) {
        for (const Reference& r : kHtmlReferences)
            if (static_cast<unsigned char>(r.character) == c)
                return r.reference;
        return std::string_view();
    });
}

void writeJsonString(platform::TextStream& out, std::string_view cp437)
{
    out.write("\"", 1);
    writeUnicode(out, cp437, [](unsigned char c) {
        return c == '"' ? std::string_view("\\\"") : c == '\\' ? std::string_view("\\\\") : std::string_view();
    });
    out.write("\"", 1);
}

}  // namespace bulletins
