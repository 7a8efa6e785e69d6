// The configuration reader, from any bytes at all. What the check makes of
// the settings read is fuzz_config_check's: this target runs the reader
// alone, as fast as the reader goes.
#include "config/config.h"
#include "harness.h"

namespace {

// A stored text is a line's text: no line feed, carriage return or NUL,
// at most 256 characters.
HARNESS_UNCOUNTED
void checkText(std::string_view text, const char* field)
{
    harness::check(text.size() <= config::kMaxLineLength, "text longer than 256", field);
    // (memchr: a search of the text in the target's own code cost more
    // than the reading, under the fuzzer's instrumentation)
    for (char c : {'\n', '\r', '\0'})
        harness::check(std::memchr(text.data(), c, text.size()) == nullptr, "line end or NUL kept in", field);
}

// A number the configuration holds, by its significant line (from 1),
// found through the layout table here rather than by the code under test.
HARNESS_UNCOUNTED
std::int16_t numberOf(const config::BulletinConfig& c, int n)
{
    const config::LineSetting& setting = config::settingOf(n);
    if (setting.kind == config::SettingKind::Background)
        return c.backgroundColour;
    const config::ColourPair& pair = c.*config::kColourPairs[setting.index];
    return setting.kind == config::SettingKind::Attribute ? pair.attribute : pair.foreground;
}

// The reader says where each setting was found, in file order, with the
// text it stored.
HARNESS_UNCOUNTED
void checkSettingLines(const config::ConfigResult& counted)
{
    const config::BulletinConfig& c = counted.config;
    const config::Line* texts[] = {&c.ansiPath, &c.plainPath, &c.ripPath};
    for (int i = 0; i < counted.linesFound; ++i) {
        const config::SettingLine& s = counted.lines[i];
        harness::check(s.line >= 1 && s.offset >= 0 && s.offset % 256 == 0, "setting line or offset");
        if (i > 0)
            harness::check(s.line > counted.lines[i - 1].line ||
                               (s.line == counted.lines[i - 1].line && s.offset > counted.lines[i - 1].offset),
                           "settings out of file order");
        if (i < 3) {
            // With a game directory a relative path is taken from there.
            const std::string_view stored = texts[i]->view(), given = s.text.view();
            const std::string_view directory = counted.settings.gameDirectory.view();
            harness::check(stored == given || (!directory.empty() && stored.size() >= directory.size() + given.size() &&
                                               stored.substr(0, directory.size()) == directory &&
                                               stored.substr(stored.size() - given.size()) == given),
                           "a path's text");
        }
        else if (i < 20)
            harness::check(config::parseNumberLine(s.text) == numberOf(c, i + 1), "a number's text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    harness::MemorySource source(data, size);
    config::ConfigResult r = config::readBulletinConfig(source);
    harness::check(r.linesFound >= 0 && r.linesFound <= config::kSignificantLines, "line count");
    // All 22 lines were read exactly when the configuration loaded or only
    // its [plorgraf] section was refused, at a line after them.
    const bool refused = r.status == config::ConfigStatus::BadSection;
    harness::check((r.status == config::ConfigStatus::Loaded || refused) ==
                       (r.linesFound == config::kSignificantLines),
                   "all 22 lines read, but neither loaded nor the section refused");
    if (refused)
        harness::check(r.sectionLine > r.lines[config::kSignificantLines - 1].line && !r.sectionProblem.empty(),
                       "a refused section without a line after the 22 or a reason");
    harness::check(r.status != config::ConfigStatus::CannotOpen, "a source always opens");
    const config::BulletinConfig& c = r.config;
    for (const config::Line* t : {&c.ansiPath, &c.plainPath, &c.ripPath, &c.headerLine, &c.footerLine})
        checkText(*t, "a text field");
    checkSettingLines(r);
    // Nothing after a 0x1A byte is read: the same bytes cut there give the
    // same settings, read from the same lines.
    const void* eof = std::memchr(data, 0x1A, size);
    if (eof != nullptr) {
        std::size_t cut = static_cast<std::size_t>(static_cast<const std::uint8_t*>(eof) - data);
        harness::MemorySource shorter(data, cut);
        config::ConfigResult again = config::readBulletinConfig(shorter);
        harness::check(again.linesFound == r.linesFound && again.status == r.status, "bytes after 0x1A changed the result");
        for (int i = 0; i < r.linesFound; ++i)
            harness::check(again.lines[i].line == r.lines[i].line && again.lines[i].text == r.lines[i].text,
                           "bytes after 0x1A changed a setting");
    }
    return 0;
}
