#include "bulletins/web_text.h"

#include "bulletins/cp437.h"
#include "bulletins/rows.h"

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
        out.write(utf8, utf8Of(unicodeOfCp437(c), utf8));
    }
    out.write(text.data() + plain, text.size() - plain);
}

}  // namespace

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
