// The whole pass: a configuration and the four score files, from one input,
// to the three bulletins written in memory. The input is the configuration,
// then the files PLORIX.MB4, PALLTIME.DAT, PLORIX.SCR and WORDHIGH.DAT,
// separated by lines "##". The pass runs twice: with buffered streams and
// whole reads, and with line-buffered streams (as for a device) and the
// score files handed over in short reads whose sizes the input's first
// bytes choose; both must write the same bytes.
#include "bulletins/derived.h"
#include "bulletins/pass.h"
#include "bulletins/utf8.h"
#include "scores/memory_scores.h"
#include "config/config.h"
#include "harness.h"
#include "platform/string_sink.h"
#include "platform/text_stream.h"

#include <cstring>

namespace {

using harness::check;

enum class Kind { Header, Footer, Border, BoxText, Row, Other };

std::size_t entriesIn(const std::string& file, std::size_t entry)
{
    std::size_t n = (file.size() + entry - 1) / entry;
    return n < 10 ? n : 10;
}

bool printable(const std::string& s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// The kinds of the lines of a text bulletin, in order: a title box of
// five lines, a credit box of three.
std::vector<Kind> textShape(bool header, bool footer, std::size_t topRows, std::size_t wordRows)
{
    std::vector<Kind> k;
    auto box = [&] {
        for (Kind x : {Kind::Border, Kind::BoxText, Kind::BoxText, Kind::BoxText, Kind::Border})
            k.push_back(x);
    };
    auto credit = [&] {
        for (Kind x : {Kind::Border, Kind::BoxText, Kind::Border})
            k.push_back(x);
    };
    auto rows = [&](std::size_t n) { k.insert(k.end(), n, Kind::Row); };
    auto h = [&] { if (header) k.push_back(Kind::Header); };
    auto f = [&] { if (footer) k.push_back(Kind::Footer); };
    h(); box(); rows(1); box(); rows(1); credit(); f();
    h(); box(); rows(topRows); credit(); f();
    h(); box(); rows(wordRows); credit(); f();
    return k;
}

std::vector<Kind> ripShape(bool header, bool footer, std::size_t topRows, std::size_t wordRows)
{
    std::vector<Kind> k;
    auto h = [&] { if (header) k.push_back(Kind::Header); };
    auto f = [&] { if (footer) k.push_back(Kind::Footer); };
    auto other = [&](int n) { k.insert(k.end(), n, Kind::Other); };
    h(); other(2); k.insert(k.end(), 2, Kind::Row); other(6); f();
    h(); other(4); k.insert(k.end(), topRows, Kind::Row); other(1); f();
    h(); other(4); k.insert(k.end(), wordRows, Kind::Row); other(1); f();
    return k;
}

void checkOperatorLine(Kind kind, const std::string& line, const config::BulletinConfig& c)
{
    if (kind == Kind::Header)
        check(line == c.headerLine, "header line");
    if (kind == Kind::Footer)
        check(line == c.footerLine, "footer line");
}

void checkPlain(const std::string& bytes, const std::vector<Kind>& shape,
                const config::BulletinConfig& c)
{
    std::vector<std::string> lines = harness::linesOf(bytes);
    // An empty last footer is an empty last line with no line end.
    if (!config::isNone(c.footerLine) && c.footerLine.empty())
        lines.push_back("");
    check(lines.size() == shape.size(), "plain line count");
    const std::string rule(75, '\xC4');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        checkOperatorLine(shape[i], l, c);
        if (shape[i] == Kind::Border)
            check(l == " \xDA" + rule + "\xBF" || l == " \xC0" + rule + "\xD9", "plain border", l);
        if (shape[i] == Kind::BoxText)
            check(l.size() == 78 && l.compare(0, 2, " \xB3") == 0 && l[77] == '\xB3', "plain box line", l);
        if (shape[i] == Kind::Row)
            check(printable(l) && l.size() >= 78, "plain row", l);
    }
    bool footerLast = !config::isNone(c.footerLine);
    check(footerLast ? bytes.size() >= c.footerLine.size() &&
                           bytes.compare(bytes.size() - c.footerLine.size(), std::string::npos, c.footerLine) == 0
                     : bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0,
          "plain bulletin's last bytes");
}

// The text of an ANSI line with its colour switches and reset removed.
std::string visible(const std::string& line)
{
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\x1b') {
            std::size_t m = line.find('m', i);
            check(m != std::string::npos, "unterminated escape sequence");
            i = m;
        } else {
            out += line[i];
        }
    }
    return out;
}

void checkAnsi(const std::string& bytes, const std::vector<Kind>& shape,
               const config::BulletinConfig& c)
{
    std::vector<std::string> lines = harness::linesOf(bytes);
    check(lines.size() == shape.size(), "ANSI line count");
    check(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0, "ANSI ends with CR LF");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        checkOperatorLine(shape[i], l, c);
        if (shape[i] == Kind::Border || shape[i] == Kind::BoxText) {
            std::string v = visible(l);
            check(v.size() == 79 && v[0] == ' ' && v[78] == ' ', "ANSI box line", v);
        }
        if (shape[i] == Kind::Row) {
            std::size_t start = l.find('m');
            check(start != std::string::npos && l.size() >= 4 &&
                      l.compare(l.size() - 4, 4, "\x1b[0m") == 0,
                  "ANSI row colours", l);
            std::string text = l.substr(start + 1, l.size() - 4 - start - 1);
            check(printable(text) && text.size() >= 79, "ANSI row", text);
        }
    }
}

// A row's label: after the first "<>", every backslash escapes the next
// character and no bare vertical bar or exclamation mark stands.
void checkRipLabel(const std::string& line)
{
    std::size_t start = line.find("<>");
    check(start != std::string::npos && line.size() >= start + 4 &&
              line.compare(line.size() - 2, 2, "<>") == 0,
          "RIPscrip row label", line);
    std::string label = line.substr(start + 2, line.size() - start - 4);
    check(printable(label), "control byte in a RIPscrip label", label);
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '\\') {
            check(i + 1 < label.size() && std::strchr("\\|!", label[i + 1]) != nullptr,
                  "stray backslash in a RIPscrip label", label);
            ++i;
        } else {
            check(label[i] != '|' && label[i] != '!', "unescaped command byte in a label", label);
        }
    }
}

// Every button's text is "<>", a label, "<>": the label holds no "<>" of
// its own, so no caller's byte can end it and start a host command. The
// commands of a line are split at the bars no backslash escapes.
void checkButtonTexts(const std::string& line)
{
    std::vector<std::string> commands(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '|') {
            commands.emplace_back();
            continue;
        }
        if (line[i] == '\\' && i + 1 < line.size())
            commands.back() += line[i++];
        commands.back() += line[i];
    }
    for (const std::string& c : commands) {
        if (c.compare(0, 2, "1U") != 0)
            continue;
        check(c.size() >= 18 && c.compare(14, 2, "<>") == 0 &&
                  c.compare(c.size() - 2, 2, "<>") == 0,
              "RIPscrip button text", c);
        check(c.substr(16, c.size() - 18).find("<>") == std::string::npos,
              "delimiter inside a RIPscrip label", c);
    }
}

void checkRip(const std::string& bytes, const std::vector<Kind>& shape,
              const config::BulletinConfig& c)
{
    std::vector<std::string> lines = harness::linesOf(bytes);
    check(lines.size() == shape.size(), "RIPscrip line count");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        checkOperatorLine(shape[i], lines[i], c);
        if (shape[i] == Kind::Other)
            check(lines[i].compare(0, 2, "!|") == 0, "RIPscrip command line", lines[i]);
        if (shape[i] == Kind::Row)
            checkRipLabel(lines[i]);
        if (shape[i] == Kind::Row || shape[i] == Kind::Other)
            checkButtonTexts(lines[i]);
    }
}

std::vector<std::string> split(const std::string& input)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t end; parts.size() < 4 && (end = input.find("\n##\n", at)) != std::string::npos; at = end + 4)
        parts.push_back(input.substr(at, end - at));
    parts.push_back(input.substr(at));
    parts.resize(5);
    return parts;
}

}  // namespace


// A UTF-8 decoder of its own: the characters of text, each mapped back
// through back (the code page's table inverted) into out; false when text
// is not well-formed UTF-8 of at most three bytes a character, or holds a
// character no byte stands for.
bool decodeUtf8(const std::string& text, const std::vector<int>& back, std::string& out)
{
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        std::uint32_t u = n == 1 ? b : n == 2 ? (b & 0x1F) : (b & 0x0F);
        for (int k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            u = u << 6 | (c & 0x3F);
        }
        if ((n == 2 && u < 0x80) || (n == 3 && u < 0x800) || u >= back.size() || back[u] < 0)
            return false;
        out += static_cast<char>(back[u]);
        i += n;
    }
    return true;
}

std::string made(const bulletins::KeptBulletin& b, bulletins::Format format, const bulletins::FileForm& form)
{
    platform::StringSink sink;
    check(bulletins::writeFileForm(b, format, form, sink), "a file made in memory failed");
    return sink.bytes;
}

// The code page's table inverted: the byte of each character, -1 for a
// character of no byte; two bytes of one character fail the target.
const std::vector<int>& bytesOfCharacters()
{
    static const std::vector<int> back = [] {
        std::vector<int> b(0x10000, -1);
        int distinct = 0;
        for (int i = 0; i < 256; ++i) {
            int& slot = b[bulletins::cp437ToUnicode(static_cast<unsigned char>(i))];
            distinct += slot < 0;
            slot = i;
        }
        check(distinct == 256, "two bytes share a character");
        return b;
    }();
    return back;
}

// The files made from one bulletin with a board setting: each screen file
// is a slice of the bulletin, starting after a line end (with the header
// line when there is one), and the slices make it up whole, in order; the
// whole bulletin with the board's codes is those codes and the same slices
// only (the RIPscrip one gets none); a SAUCE record follows the content and
// tells its size; a UTF-8 twin decodes to one character a byte and maps
// back to the bulletin, and the screens' twins make it up.
void checkMadeFiles(const std::string& bytes, const bulletins::ScreenBounds& bounds, bulletins::Format format,
                    const config::BulletinConfig& c, config::Board board)
{
    using namespace bulletins;
    const KeptBulletin kept{bytes, bounds};
    check(bounds.start[0] == 0 && bounds.start[0] <= bounds.start[1] && bounds.start[1] <= bounds.start[2] &&
              bounds.start[2] <= bytes.size(),
          "screens out of order");
    std::string screens[kScreenCount];
    std::string joined;
    for (int s = 0; s < kScreenCount; ++s) {
        FileForm form;
        form.screen = s;
        screens[s] = made(kept, format, form);
        check(screens[s] == bytes.substr(bounds.start[s], screens[s].size()), "a screen file is not its slice");
        if (s > 0)
            check(bytes.compare(bounds.start[s] - 2, 2, "\r\n") == 0, "a screen starts inside a line");
        if (!config::isNone(c.headerLine))
            check(screens[s].compare(0, c.headerLine.size() + 2, std::string(c.headerLine.view()) + "\r\n") == 0,
                  "a screen does not start with the header line");
        joined += screens[s];
    }
    check(joined == bytes, "the screens do not make up the bulletin");

    const BoardCodes& codes = boardCodes(format == Format::Rip ? config::Board::None : board);
    FileForm form;
    form.board = board;
    const std::string whole = made(kept, format, form);
    std::size_t at = 0;
    for (int s = 0; s < kScreenCount; ++s) {
        const std::string codesBefore =
            std::string(s == 0 ? codes.fileStart : codes.between) + std::string(codes.screenStart);
        check(whole.compare(at, codesBefore.size(), codesBefore) == 0, "a board's codes are not between screens");
        at += codesBefore.size();
        check(whole.compare(at, screens[s].size(), screens[s]) == 0, "a screen changed in the whole bulletin");
        at += screens[s].size();
    }
    check(at == whole.size(), "more after the last screen");

    SauceFields fields;
    fields.date = "20260101";
    form.sauce = &fields;
    const std::string sauced = made(kept, format, form);
    check(sauced.size() == whole.size() + kSauceSize && sauced.compare(0, whole.size(), whole) == 0 &&
              sauced[whole.size()] == '\x1A' && sauced.compare(whole.size() + 1, 7, "SAUCE00") == 0,
          "the SAUCE record is not after the content");
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = size << 8 | static_cast<unsigned char>(sauced[whole.size() + 1 + 90 + i]);
    check(size == whole.size(), "the SAUCE record's file size");

    if (format == Format::Rip)
        return;
    FileForm twinForm;
    twinForm.utf8 = true;
    const std::string twin = made(kept, format, twinForm);
    std::string mapped;
    check(decodeUtf8(twin, bytesOfCharacters(), mapped), "a UTF-8 twin is not UTF-8 of the code page's characters");
    check(mapped == bytes, "a UTF-8 twin does not map back to its bulletin");
    std::string screenTwins;
    for (int s = 0; s < kScreenCount; ++s) {
        twinForm.screen = s;
        screenTwins += made(kept, format, twinForm);
    }
    check(screenTwins == twin, "the screens' UTF-8 twins do not make up the bulletin's");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> parts = split(std::string(reinterpret_cast<const char*>(data), size));
    harness::MemorySource source(reinterpret_cast<const std::uint8_t*>(parts[0].data()), parts[0].size());
    config::ConfigResult loaded = config::readBulletinConfig(source);
    if (loaded.status != config::ConfigStatus::Loaded)
        return 0;
    const config::BulletinConfig& c = loaded.config;
    scores::MemoryScoreFiles files;
    for (int i = 0; i < scores::kScoreFileCount; ++i)
        files.give(static_cast<scores::ScoreFile>(i), parts[i + 1]);
    scores::MemoryMessages messages;
    platform::StringSink ansiSink, plainSink, ripSink;
    platform::TextStream ansi(ansiSink), plain(plainSink), rip(ripSink);
    bulletins::ScreenBounds ansiBounds, plainBounds, ripBounds;
    bulletins::BulletinOutput ansiOut{config::isNone(c.ansiPath) ? nullptr : &ansi, &ansiBounds};
    bulletins::BulletinOutput plainOut{config::isNone(c.plainPath) ? nullptr : &plain, &plainBounds};
    bulletins::BulletinOutput ripOut{config::isNone(c.ripPath) ? nullptr : &rip, &ripBounds};
    bulletins::runBulletinPass(c, ansiOut, plainOut, ripOut, files, messages);
    check(messages.text.empty(), "every score file is there");
    check(ansi.flush() && plain.flush() && rip.flush(), "memory streams never fail");

    scores::MemoryScoreFiles pieces;
    for (int i = 0; i < scores::kScoreFileCount; ++i)
        pieces.give(static_cast<scores::ScoreFile>(i), parts[i + 1]);
    for (std::size_t i = 0; i < 8 && i < size; ++i)
        pieces.readSizes.push_back(1u + data[i]);
    platform::StringSink ansiLines, plainLines, ripLines;
    platform::TextStream ansiByLine(ansiLines, true), plainByLine(plainLines, true), ripByLine(ripLines, true);
    bulletins::runBulletinPass(c, {ansiOut.enabled() ? &ansiByLine : nullptr},
                               {plainOut.enabled() ? &plainByLine : nullptr},
                               {ripOut.enabled() ? &ripByLine : nullptr}, pieces, messages);
    check(ansiByLine.flush() && plainByLine.flush() && ripByLine.flush(), "memory streams never fail");
    check(ansiLines.bytes == ansiSink.bytes && plainLines.bytes == plainSink.bytes &&
              ripLines.bytes == ripSink.bytes,
          "line-buffered streams or short reads changed a bulletin");

    const bool header = !config::isNone(c.headerLine);
    const bool footer = !config::isNone(c.footerLine);
    const std::size_t top = entriesIn(parts[3], 132);
    const std::size_t words = entriesIn(parts[4], 149);
    const std::vector<Kind> text = textShape(header, footer, top, words);
    // The files made with the board setting the input's last byte chooses:
    // over a run, every one.
    const auto board = static_cast<config::Board>(size > 0 ? data[size - 1] % 6 : 0);
    if (plainOut.enabled())
        checkMadeFiles(plainSink.bytes, plainBounds, bulletins::Format::Plain, c, board);
    if (ansiOut.enabled())
        checkMadeFiles(ansiSink.bytes, ansiBounds, bulletins::Format::Ansi, c, board);
    if (ripOut.enabled())
        checkMadeFiles(ripSink.bytes, ripBounds, bulletins::Format::Rip, c, board);
    if (plainOut.enabled())
        checkPlain(plainSink.bytes, text, c);
    else
        check(plainSink.bytes.empty(), "disabled plain bulletin written");
    if (ansiOut.enabled())
        checkAnsi(ansiSink.bytes, text, c);
    else
        check(ansiSink.bytes.empty(), "disabled ANSI bulletin written");
    if (ripOut.enabled())
        checkRip(ripSink.bytes, ripShape(header, footer, top, words), c);
    else
        check(ripSink.bytes.empty(), "disabled RIPscrip bulletin written");
    return 0;
}
