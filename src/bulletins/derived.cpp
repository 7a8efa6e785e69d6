#include "bulletins/derived.h"

#include "bulletins/utf8.h"

#include <cstring>

namespace bulletins {

namespace {

// Each board's paging codes, from its own documentation:
//   Synchronet  Ctrl-A Q resets the pause line counter, Ctrl-A P pauses
//               ("Hit a key") (wiki.synchro.net custom:ctrl-a_codes).
//   Mystic      |PO turns the screen pause off for this display file, |PA
//               pauses (wiki.mysticbbs.com displaycodes).
//   ENiGMA½     none: its art is paged by the menu's pause setting, and
//               pipe, @ and Ctrl-A codes in art are shown as they are; the
//               README tells the settings (enigma-bbs docs art/general.md).
//   WWIV        |{set lines=0} resets the count of lines the pause counts,
//               |{pause} pauses (WWIV docs cfg/displaying_text.md).
//   Renegade    %PO turns pausing off, %PA pauses (Renegade's MCI code
//               table).
// Where a board can turn its own pause off for the file, it does so, and
// the pauses between screens are the only ones; where it can reset the
// line counter instead, every screen starts with a reset, so that no
// count that began before the file runs out inside a screen.
constexpr BoardCodes kBoardCodes[] = {
    {"", "", ""},                               // none
    {"", "\x01Q", "\x01P"},                     // Synchronet
    {"|PO", "", "|PA"},                         // Mystic
    {"", "", ""},                               // ENiGMA½
    {"", "|{set lines=0}", "|{pause}"},         // WWIV
    {"%PO", "", "%PA"},                         // Renegade
};

constexpr std::string_view kTitles[1 + kScreenCount] = {
    "Plorix v1.10 Scores",
    "Plorix v1.10 High Scores",
    "Top Ten Scores for Plorix v1.10",
    "Plorix v1.10 Top Ten Single Words",
};

// Counts what it passes on, for the SAUCE record's size and lines.
class CountingSink : public platform::ByteSink {
public:
    explicit CountingSink(platform::ByteSink& out) : out_(out) {}
    bool writeAll(const char* data, std::size_t n) override
    {
        size += n;
        // memchr, not a loop over every byte: the pass's fuzz target makes
        // several of these files from every input.
        const char* end = data + n;
        for (const void* at = std::memchr(data, '\n', n); at != nullptr;) {
            ++lineEnds;
            const char* next = static_cast<const char*>(at) + 1;
            at = std::memchr(next, '\n', static_cast<std::size_t>(end - next));
        }
        if (n > 0)
            last = data[n - 1];
        return out_.writeAll(data, n);
    }
    std::size_t size = 0;
    std::size_t lineEnds = 0;
    char last = '\n';

private:
    platform::ByteSink& out_;
};

bool put(platform::ByteSink& out, std::string_view bytes, bool utf8)
{
    if (bytes.empty())
        return true;
    return utf8 ? writeUtf8(bytes, out) : out.writeAll(bytes.data(), bytes.size());
}

SauceType sauceType(Format format)
{
    switch (format) {
    case Format::Ansi:
        return SauceType::Ansi;
    case Format::Rip:
        return SauceType::RipScript;
    case Format::Plain:
        break;
    }
    return SauceType::Ascii;
}

// Where the file's name starts, after its directory.
std::size_t nameAt(std::string_view path)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
#ifdef _WIN32
        const bool separator = path[i] == '/' || path[i] == '\\' || path[i] == ':';
#else
        const bool separator = path[i] == '/';
#endif
        if (separator)
            at = i + 1;
    }
    return at;
}

// Where the name's extension starts (its dot), or the name's end.
std::size_t extensionAt(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    return dot != std::string_view::npos && dot > nameAt(path) ? dot : path.size();
}

// The bytes of s from at to end (string_view::substr would throw).
std::string_view part(std::string_view s, std::size_t at, std::size_t end)
{
    return {s.data() + at, end - at};
}

bool hasLowerCase(std::string_view s)
{
    for (char c : s)
        if (c >= 'a' && c <= 'z')
            return true;
    return false;
}

bool fits(const platform::Path& p, std::size_t wanted)
{
    return p.size() == wanted;
}

}  // namespace

std::string_view screenOf(const KeptBulletin& b, int screen)
{
    const std::size_t start = b.bounds.start[screen];
    const std::size_t end = screen + 1 < kScreenCount ? b.bounds.start[screen + 1] : b.bytes.size();
    return part(b.bytes, start, end);
}

const BoardCodes& boardCodes(config::Board board)
{
    return kBoardCodes[static_cast<int>(board)];
}

std::string_view sauceTitle(int screen)
{
    return kTitles[screen + 1];
}

bool writeFileForm(const KeptBulletin& b, Format format, const FileForm& form, platform::ByteSink& sink)
{
    CountingSink out(sink);
    bool ok = true;
    if (form.screen >= 0) {
        ok = put(out, screenOf(b, form.screen), form.utf8);
    } else {
        const BoardCodes& codes = boardCodes(format == Format::Rip ? config::Board::None : form.board);
        ok = put(out, codes.fileStart, false);
        for (int s = 0; s < kScreenCount && ok; ++s) {
            if (s > 0)
                ok = put(out, codes.between, false);
            ok = ok && put(out, codes.screenStart, false) && put(out, screenOf(b, s), form.utf8);
        }
    }
    if (!ok || form.sauce == nullptr || form.utf8)
        return ok;
    SauceFields fields = *form.sauce;
    fields.type = sauceType(format);
    fields.fileSize = static_cast<std::uint32_t>(out.size);
    const std::size_t lines = out.lineEnds + (out.size > 0 && out.last != '\n');
    fields.lines = static_cast<std::uint16_t>(lines < 0xFFFF ? lines : 0xFFFF);
    char record[kSauceSize];
    makeSauce(fields, record);
    return sink.writeAll(record, sizeof record);
}

bool screenFileName(std::string_view path, int screen, platform::Path& out)
{
    const std::size_t dot = extensionAt(path);
    out = part(path, 0, dot);
    out.append(static_cast<char>('1' + screen)).append(part(path, dot, path.size()));
    return fits(out, path.size() + 1);
}

bool utf8TwinName(std::string_view path, config::Board board, platform::Path& out)
{
    const std::size_t dot = extensionAt(path);
    const std::string_view extension = part(path, dot < path.size() ? dot + 1 : dot, path.size());
    const std::string_view name = part(path, nameAt(path), path.size());
    const bool lower = extension.empty() ? hasLowerCase(name) : hasLowerCase(extension);
    const std::string_view utf8 = lower ? "utf8" : "UTF8";
    if (board == config::Board::Synchronet || extension.empty()) {
        out = path;
        out.append('.').append(utf8);
        return fits(out, path.size() + 5);
    }
    out = part(path, 0, dot + 1);
    out.append(utf8).append(extension);
    return fits(out, path.size() + 4);
}

}  // namespace bulletins
