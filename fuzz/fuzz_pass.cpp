// The whole pass: a configuration and the four score files, from one input,
// to the three bulletins written in memory. The input is the configuration,
// then the files PLORIX.MB4, PALLTIME.DAT, PLORIX.SCR and WORDHIGH.DAT,
// separated by lines "##". The pass runs twice: with buffered streams and
// whole reads, and with line-buffered streams (as for a device) and the
// score files handed over in short reads whose sizes the input's first
// bytes choose; both must write the same bytes. Every row of every
// bulletin is the one its entry's bytes give, decoded and formatted here
// (oracle.h): name, word, games, points and date, as every bulletin lays
// them out, or, for half the inputs, fitted to a board's screen of 79
// columns, as a run lays them out where it names a board or makes screen
// files. The files made from the
// bulletins (screens, board codes, SAUCE, UTF-8 twins) have a target of
// their own, fuzz_made_files.
#include "bulletins/pass.h"
#include "scores/memory_scores.h"
#include "config/config.h"
#include "harness.h"
#include "oracle.h"
#include "platform/string_sink.h"
#include "platform/text_stream.h"

#include <cstring>

namespace {

using harness::check;
using harness::printable;

enum class Kind { Header, Footer, Border, BoxText, Row, Other };

// The kinds of the lines of a text bulletin, in order: a title box of
// five lines, a credit box of three.
HARNESS_UNCOUNTED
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

HARNESS_UNCOUNTED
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

HARNESS_UNCOUNTED
void checkOperatorLine(Kind kind, std::string_view line, const config::BulletinConfig& c)
{
    if (kind == Kind::Header)
        check(line == c.headerLine, "header line");
    if (kind == Kind::Footer)
        check(line == c.footerLine, "footer line");
}

// The rows of a bulletin in order, each as its entry's bytes give it
// (oracle.h), the top ten's before the words'.
struct Rows {
    std::vector<oracle::ScoreEntry> entries;
    std::size_t firstWord;
    bool fitted;  // to a board's screen
    bool word(std::size_t i) const { return i >= firstWord; }
};

HARNESS_UNCOUNTED
void checkPlain(const std::string& bytes, const std::vector<Kind>& shape, const Rows& rows,
                const config::BulletinConfig& c)
{
    std::vector<std::string_view> lines = harness::linesOf(bytes);
    // An empty last footer is an empty last line with no line end.
    if (!config::isNone(c.footerLine) && c.footerLine.empty())
        lines.push_back("");
    check(lines.size() == shape.size(), "plain line count");
    const std::string rule(75, '\xC4');
    std::size_t row = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        checkOperatorLine(shape[i], l, c);
        if (shape[i] == Kind::Border)
            check(l == " \xDA" + rule + "\xBF" || l == " \xC0" + rule + "\xD9", "plain border", l);
        if (shape[i] == Kind::BoxText)
            check(l.size() == 78 && l.compare(0, 2, " \xB3") == 0 && l[77] == '\xB3', "plain box line", l);
        if (shape[i] == Kind::Row) {
            check(printable(l) && oracle::shownAs(l, oracle::plainRow(rows.entries[row], rows.word(row), rows.fitted)),
                  "a plain row is not its entry's", l);
            check(!rows.fitted || l.size() <= 79, "a fitted row wider than the screen", l);
            ++row;
        }
    }
    bool footerLast = !config::isNone(c.footerLine);
    check(footerLast ? bytes.size() >= c.footerLine.size() &&
                           bytes.compare(bytes.size() - c.footerLine.size(), std::string::npos, c.footerLine) == 0
                     : bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0,
          "plain bulletin's last bytes");
}

// The text of an ANSI line with its colour switches and reset removed.
HARNESS_UNCOUNTED
std::string visible(std::string_view line)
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

HARNESS_UNCOUNTED
void checkAnsi(const std::string& bytes, const std::vector<Kind>& shape, const Rows& rows,
               const config::BulletinConfig& c)
{
    // Every row in the row colour, whole, on the background.
    const std::string colour = "\x1b[0;" + std::to_string(c.rowColour.attribute) + ";" +
                               std::to_string(c.rowColour.foreground) + ";" + std::to_string(c.backgroundColour) +
                               "m";
    std::size_t row = 0;
    std::vector<std::string_view> lines = harness::linesOf(bytes);
    check(lines.size() == shape.size(), "ANSI line count");
    check(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0, "ANSI ends with CR LF");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        checkOperatorLine(shape[i], l, c);
        if (shape[i] == Kind::Border || shape[i] == Kind::BoxText) {
            std::string v = visible(l);
            check(v.size() == 79 && v[0] == ' ' && v[78] == ' ', "ANSI box line", v);
        }
        if (shape[i] == Kind::Row) {
            check(l.size() >= colour.size() + 4 && l.compare(0, colour.size(), colour) == 0 &&
                      l.compare(l.size() - 4, 4, "\x1b[0m") == 0,
                  "ANSI row colours", l);
            const std::string_view text = l.substr(colour.size(), l.size() - 4 - colour.size());
            const bool word = rows.word(row);
            check(printable(text) && oracle::shownAs(text, oracle::plainRow(rows.entries[row], word, rows.fitted) + (word ? " " : "")),
                  "an ANSI row is not its entry's", text);
            ++row;
        }
    }
}

// A row's label: after the first "<>", every backslash escapes the next
// character and no bare vertical bar or exclamation mark stands.
HARNESS_UNCOUNTED
void checkRipLabel(std::string_view line, const oracle::ScoreEntry& entry, bool word, bool fitted)
{
    std::size_t start = line.find("<>");
    check(start != std::string::npos && line.size() >= start + 4 &&
              line.compare(line.size() - 2, 2, "<>") == 0,
          "RIPscrip row label", line);
    const std::string_view label = line.substr(start + 2, line.size() - start - 4);
    check(printable(label), "control byte in a RIPscrip label", label);
    std::string text;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '\\') {
            check(i + 1 < label.size() && std::strchr("\\|!", label[i + 1]) != nullptr,
                  "stray backslash in a RIPscrip label", label);
            ++i;
        } else {
            check(label[i] != '|' && label[i] != '!', "unescaped command byte in a label", label);
        }
        text += label[i];
    }
    // With its escapes undone, the row its entry's bytes give; a '>' after
    // a '<' may be the placeholder too, so that no "<>" ends the label.
    check(oracle::shownAs(text, oracle::ripLabel(entry, word, fitted), ">"), "a RIPscrip row is not its entry's", text);
}

// Every button's text is "<>", a label, "<>": the label holds no "<>" of
// its own, so no caller's byte can end it and start a host command. The
// commands of a line are split at the bars no backslash escapes.
HARNESS_UNCOUNTED
void checkButtonTexts(std::string_view line)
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

HARNESS_UNCOUNTED
void checkRip(const std::string& bytes, const std::vector<Kind>& shape, const Rows& rows,
              const config::BulletinConfig& c)
{
    std::vector<std::string_view> lines = harness::linesOf(bytes);
    check(lines.size() == shape.size(), "RIPscrip line count");
    std::size_t row = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        checkOperatorLine(shape[i], lines[i], c);
        if (shape[i] == Kind::Other)
            check(lines[i].compare(0, 2, "!|") == 0, "RIPscrip command line", lines[i]);
        if (shape[i] == Kind::Row) {
            checkRipLabel(lines[i], rows.entries[row], rows.word(row), rows.fitted);
            ++row;
        }
        if (shape[i] == Kind::Row || shape[i] == Kind::Other)
            checkButtonTexts(lines[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> parts = harness::passParts(std::string(reinterpret_cast<const char*>(data), size));
    const config::ConfigResult loaded = harness::configOf(parts);
    if (loaded.status != config::ConfigStatus::Loaded)
        return 0;
    const config::BulletinConfig& c = loaded.config;
    scores::MemoryScoreFiles files;
    harness::giveScoreFiles(files, parts);
    scores::MemoryMessages messages;
    // The bulletins' sinks keep their room from one input to the next.
    static platform::StringSink ansiSink, plainSink, ripSink, ansiLines, plainLines, ripLines;
    for (platform::StringSink* sink : {&ansiSink, &plainSink, &ripSink, &ansiLines, &plainLines, &ripLines})
        sink->bytes.clear();
    platform::TextStream ansi(ansiSink), plain(plainSink), rip(ripSink);
    bulletins::ScreenBounds ansiBounds, plainBounds, ripBounds;
    bulletins::BulletinOutput ansiOut{config::isNone(c.ansiPath) ? nullptr : &ansi, &ansiBounds};
    bulletins::BulletinOutput plainOut{config::isNone(c.plainPath) ? nullptr : &plain, &plainBounds};
    bulletins::BulletinOutput ripOut{config::isNone(c.ripPath) ? nullptr : &rip, &ripBounds};
    // Rows as a run writes them for a board or with screen files, fitted to
    // the screen, for half the inputs (the last byte odd); as ever for the
    // others.
    const bulletins::PassOptions options{size > 0 && (data[size - 1] & 1) != 0};
    bulletins::runBulletinPass(c, ansiOut, plainOut, ripOut, files, messages, bulletins::WebOutputs(), options);
    check(messages.text.empty(), "every score file is there");
    check(ansi.flush() && plain.flush() && rip.flush(), "memory streams never fail");

    scores::MemoryScoreFiles pieces;
    pieces.keepLog = false;
    for (int i = 0; i < scores::kScoreFileCount; ++i)
        pieces.give(static_cast<scores::ScoreFile>(i), parts[i + 1]);
    for (std::size_t i = 0; i < 8 && i < size; ++i)
        pieces.readSizes.push_back(1u + data[i]);
    platform::TextStream ansiByLine(ansiLines, true), plainByLine(plainLines, true), ripByLine(ripLines, true);
    bulletins::runBulletinPass(c, {ansiOut.enabled() ? &ansiByLine : nullptr},
                               {plainOut.enabled() ? &plainByLine : nullptr},
                               {ripOut.enabled() ? &ripByLine : nullptr}, pieces, messages, bulletins::WebOutputs(),
                               options);
    check(ansiByLine.flush() && plainByLine.flush() && ripByLine.flush(), "memory streams never fail");
    check(ansiLines.bytes == ansiSink.bytes && plainLines.bytes == plainSink.bytes &&
              ripLines.bytes == ripSink.bytes,
          "line-buffered streams or short reads changed a bulletin");

    const bool header = !config::isNone(c.headerLine);
    const bool footer = !config::isNone(c.footerLine);
    const std::size_t top = oracle::entriesIn(parts[3].size(), oracle::kRecordSize);
    const std::size_t words = oracle::entriesIn(parts[4].size(), oracle::kWordEntrySize);
    const Rows rows{oracle::rowsOf(parts), 2 + top, options.fitRows};
    const std::vector<Kind> text = textShape(header, footer, top, words);
    if (plainOut.enabled())
        checkPlain(plainSink.bytes, text, rows, c);
    else
        check(plainSink.bytes.empty(), "disabled plain bulletin written");
    if (ansiOut.enabled())
        checkAnsi(ansiSink.bytes, text, rows, c);
    else
        check(ansiSink.bytes.empty(), "disabled ANSI bulletin written");
    if (ripOut.enabled())
        checkRip(ripSink.bytes, ripShape(header, footer, top, words), rows, c);
    else
        check(ripSink.bytes.empty(), "disabled RIPscrip bulletin written");
    return 0;
}
