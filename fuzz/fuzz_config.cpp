// The configuration reader, from any bytes at all.
#include "config/config.h"
#include "harness.h"

namespace {

// A stored text is a line's text: no line feed, carriage return or NUL,
// at most 256 characters.
void checkText(std::string_view text, const char* field)
{
    harness::check(text.size() <= config::kMaxLineLength, "text longer than 256", field);
    harness::check(text.find_first_of(std::string("\n\r\0", 3)) == std::string::npos,
                   "line end or NUL kept in", field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    harness::MemorySource source(data, size);
    config::ConfigResult r = config::readBulletinConfig(source);
    harness::check(r.linesFound >= 0 && r.linesFound <= config::kSignificantLines, "line count");
    harness::check((r.status == config::ConfigStatus::Loaded) ==
                       (r.linesFound == config::kSignificantLines),
                   "loaded exactly with 22 lines");
    harness::check(r.status != config::ConfigStatus::CannotOpen, "a source always opens");
    const config::BulletinConfig& c = r.config;
    for (const config::Line* t : {&c.ansiPath, &c.plainPath, &c.ripPath, &c.headerLine, &c.footerLine})
        checkText(*t, "a text field");
    // Nothing after a 0x1A byte is read: the same bytes cut there give the
    // same configuration.
    const void* eof = std::memchr(data, 0x1A, size);
    if (eof != nullptr) {
        std::size_t cut = static_cast<std::size_t>(static_cast<const std::uint8_t*>(eof) - data);
        harness::MemorySource shorter(data, cut);
        config::ConfigResult again = config::readBulletinConfig(shorter);
        harness::check(again.linesFound == r.linesFound && again.config.footerLine == c.footerLine &&
                           again.config.colourNumbers() == c.colourNumbers(),
                       "bytes after 0x1A changed the result");
    }
    return 0;
}
