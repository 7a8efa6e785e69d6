// The configuration reader, from any bytes at all, held against the file's
// lines as this target reads them itself (oracle::ConfigText): the same
// settings, from the same file lines and places in them, with the same
// texts and numbers, the bulletins' paths taken from the game directory,
// and a line [plorgraf] where a setting belongs told. What the check
// makes of the settings read is fuzz_config_check's: this target runs the
// reader alone, as fast as the reader goes.
#include "config/config.h"
#include "harness.h"
#include "oracle.h"

namespace {

using harness::check;

// The numbers of lines 4 to 20, in line order, named here rather than
// through the program's layout table.
HARNESS_UNCOUNTED
std::int16_t numberField(const config::BulletinConfig& c, int n)
{
    const std::int16_t* const numbers[] = {
        &c.backgroundColour,
        &c.frameTopLeft.attribute,           &c.frameTopLeft.foreground,
        &c.frameBottomRight.attribute,       &c.frameBottomRight.foreground,
        &c.creditFrameTopLeft.attribute,     &c.creditFrameTopLeft.foreground,
        &c.creditFrameBottomRight.attribute, &c.creditFrameBottomRight.foreground,
        &c.titleColour.attribute,            &c.titleColour.foreground,
        &c.headingColour.attribute,          &c.headingColour.foreground,
        &c.rowColour.attribute,              &c.rowColour.foreground,
        &c.creditColour.attribute,           &c.creditColour.foreground,
    };
    return *numbers[n - 4];
}

// Every setting read is the piece the file gives for it: its file line,
// its place in the line, its text (no line end, nothing from a NUL on),
// and in its field that text or the number it reads as; a bulletin's path
// taken from the game directory as a run takes it.
//
// The directory is the section's (fuzz_section holds it against the
// section's lines). The paths are taken from it once the whole file is
// read and loaded; a path too long from there refuses the section at the
// game-directory line, and that path and those after it stay as given.
HARNESS_UNCOUNTED
void checkSettings(const config::ConfigResult& r, const oracle::ConfigText& file)
{
    const std::vector<oracle::ConfigText::Piece>& pieces = file.settings();
    check(r.linesFound == static_cast<int>(pieces.size()), "settings read: not as many as the file's lines give");
    const config::BulletinConfig& c = r.config;
    const config::Line* const texts[] = {&c.ansiPath, &c.plainPath, &c.ripPath, &c.headerLine, &c.footerLine};
    const std::string_view directory = r.settings.gameDirectory.view();
    const int directoryLine = r.given[static_cast<int>(config::SectionSetting::GameDirectory)].line;
    const bool tooLong = r.status == config::ConfigStatus::BadSection && r.sectionLine == directoryLine;
    bool taken = !directory.empty() && (r.status == config::ConfigStatus::Loaded || tooLong);
    std::string path;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const config::SettingLine& got = r.lines[i];
        const std::string_view text = file.textOf(pieces[i]);
        check(got.line == pieces[i].line && got.offset == pieces[i].offset, "a setting's file line or place");
        check(got.text == text, "a setting's text as read", got.text.view());
        const int n = static_cast<int>(i) + 1;
        if (n <= 3) {
            path.assign(text);
            if (taken && !oracle::fromGameDirectory(directory, text, path)) {
                check(tooLong, "a path too long taken from the game directory, not refused", text);
                taken = false;
                path.assign(text);
            }
            check(*texts[n - 1] == path, "a bulletin's path", texts[n - 1]->view());
        } else if (n >= 21) {
            check(*texts[n - 18] == text, "a text field", text);
        } else {
            check(numberField(c, n) == oracle::numberOf(text), "a number field", text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Read as a file gives the bytes, in reads as large as the reader asks
    // for, or in short pieces: the input's length chooses, so that the
    // fuzzer takes both ways.
    harness::MemorySource source(data, size, size % 2 == 0);
    const config::ConfigResult r = config::readBulletinConfig(source);
    static oracle::ConfigText file;
    file.read(data, size);
    checkSettings(r, file);

    // All 22 lines read: loaded, or only the [plorgraf] section refused, at
    // a line after them and for a reason; fewer: too short.
    const bool all = r.linesFound == config::kSignificantLines;
    const bool refused = r.status == config::ConfigStatus::BadSection;
    check(all ? r.status == config::ConfigStatus::Loaded || refused : r.status == config::ConfigStatus::TooShort,
          "the status for the lines read");
    if (refused)
        check(r.sectionLine > r.lines[config::kSignificantLines - 1].line && !r.sectionProblem.empty(),
              "a refused section without a line after the 22 or a reason");
    // A line [plorgraf] where a setting belongs: the file is too short, and
    // the section after it is read all the same, for the check; a line of
    // it the section refuses comes after it and says why.
    if (!all) {
        check(r.sectionHeaderLine == file.sectionHeaderLine(), "a [plorgraf] line among the 22");
        if (r.sectionLine > 0)
            check(r.sectionHeaderLine > 0 && r.sectionLine > r.sectionHeaderLine && !r.sectionProblem.empty(),
                  "a refused section without its line after the [plorgraf] line or a reason");
    }
    // What the file's bytes held; a refused section ends the reading, so
    // the line ends are told only for a file read whole.
    check(r.byteOrderMark == file.byteOrderMark(), "the byte order mark");
    if (r.sectionLine == 0)
        check(r.carriageReturns == file.carriageReturns() && r.lineFeeds == file.lineFeeds(),
              "the line ends the file used");

    // Nothing after a 0x1A byte is read, the section's lines neither: the
    // same bytes cut there give the same result.
    const void* eof = std::memchr(data, 0x1A, size);
    if (eof != nullptr) {
        std::size_t cut = static_cast<std::size_t>(static_cast<const std::uint8_t*>(eof) - data);
        harness::MemorySource shorter(data, cut);
        const config::ConfigResult again = config::readBulletinConfig(shorter);
        check(again.linesFound == r.linesFound && again.status == r.status && again.sectionLine == r.sectionLine,
              "bytes after 0x1A changed the result");
    }
    return 0;
}
