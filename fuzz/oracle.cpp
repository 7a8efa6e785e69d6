/*
 * Works out independently, from the raw input bytes, what a configuration text holds and what the
 * score rows must look like, so that a fuzz target can compare the program's output with it. Score
 * data goes from file bytes through entryAt into ScoreEntry values, which rowsOf puts in a fixed
 * order; rowOf lays each out as text, and plainRow and ripLabel build on that layout. For UTF-8
 * output the way is reversed: cp437Of turns it back into bytes, to be compared with storedAs of
 * the expected text. The character table itself comes from cp437ToUnicode and is not worked out
 * again here.
 */
#include "oracle.h"

#include "bulletins/utf8.h"

#include <cstdio>
#include <cstring>

namespace oracle {

namespace {

// Blanks and tabs around the header and the case of A to Z do not matter, so "  [PLORGRAF]" with a
// tab after it matches; anything else on the line makes it no header.
HARNESS_UNCOUNTED
bool isSectionHeader(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    constexpr std::string_view kHeader = "[plorgraf]";
    if (line.size() != kHeader.size())
        return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] + 32) : line[i];
        if (c != kHeader[i])
            return false;
    }
    return true;
}

}  // namespace

HARNESS_UNCOUNTED
void ConfigText::read(const std::uint8_t* data, std::size_t size, std::size_t most)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    // The text ends at the first 0x1A byte. The cut comes before the byte order mark and the
    // carriage returns are looked at, so nothing after it counts for either.
    const void* end = std::memchr(bytes, 0x1A, size);
    if (end != nullptr)
        size = static_cast<std::size_t>(static_cast<const char*>(end) - bytes);
    byteOrderMark_ = size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0;
    const std::size_t from = byteOrderMark_ ? 3 : 0;
    text_.clear();
    carriageReturns_ = false;
    for (std::size_t i = from; i < size; ++i) {
        if (bytes[i] == '\r')
            carriageReturns_ = true;
        else
            text_ += bytes[i];
    }
    lineFeeds_ = false;
    lineCount_ = 0;
    for (char c : text_)
        lineCount_ += c == '\n';
    lineFeeds_ = lineCount_ > 0;
    // A last line without its line feed counts too: "a\nb" has two lines, "a\n" has one, an empty
    // text none.
    lineCount_ += !text_.empty() && text_.back() != '\n';

    settings_.clear();
    hasComment_ = false;
    sectionHeaderLine_ = 0;
    int line = 1;
    int offset = 0;
    bool lineStart = true;
    // The text is taken in pieces of at most 256 bytes, each ending after its line feed if it has
    // one. Once most settings are held the loop stops, so a section header further on is not seen
    // and sectionHeaderLine_ stays 0. Comment pieces do not count towards most.
    for (std::size_t at = 0; at < text_.size() && settings_.size() < most;) {
        std::size_t take = text_.size() - at < 256 ? text_.size() - at : 256;
        const char* piece = text_.data() + at;
        const void* feed = std::memchr(piece, '\n', take);
        const bool ends = feed != nullptr;
        if (ends)
            take = static_cast<std::size_t>(static_cast<const char*>(feed) - piece) + 1;
        // The offset counts from the start of the line: a line of 300 bytes gives pieces at 0 and
        // 256. A line of exactly 256 bytes also gives a second piece, at 256 and of length 0,
        // because its line feed lies beyond the first.
        offset = lineStart ? 0 : offset + 256;
        std::size_t length = take - (ends ? 1 : 0);
        // A NUL shortens what the piece shows, but not take: reading goes on after the whole
        // piece, so the line count stays right.
        if (const void* nul = std::memchr(piece, '\0', length))
            length = static_cast<std::size_t>(static_cast<const char*>(nul) - piece);
        // Each piece is judged by its own first byte, so a continuation that begins with ";" is a
        // comment even when its line did not start as one.
        const Piece p{line, offset, at, length, text_[at] == ';'};
        if (!p.comment && offset == 0 && isSectionHeader(textOf(p))) {
            sectionHeaderLine_ = line;
            break;
        }
        if (!p.comment)
            settings_.push_back(p);
        else if (!hasComment_ && offset == 0) {
            comment_ = p;
            hasComment_ = true;
        }
        at += take;
        line += ends ? 1 : 0;
        lineStart = ends;
    }
}

// Leading white space, one sign, then digits up to the first other byte; no digits give 0. The
// value wraps at 32 bits and its low 16 bits are kept as a signed number, so "40000" gives -25536.
HARNESS_UNCOUNTED
std::int16_t numberOf(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || (line[i] >= 0x09 && line[i] <= 0x0D)))
        ++i;
    const bool negative = i < line.size() && line[i] == '-';
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        ++i;
    std::uint32_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        value = value * 10 + static_cast<std::uint32_t>(line[i] - '0');
    // Negated in unsigned arithmetic, where wrapping is defined: "-1" becomes 0xFFFFFFFF, whose
    // low 16 bits are -1.
    if (negative)
        value = ~value + 1;
    return static_cast<std::int16_t>(value & 0xFFFF);
}

HARNESS_UNCOUNTED
bool fromGameDirectory(std::string_view directory, std::string_view path, std::string& out)
{
    out.assign(path);
    if (directory.empty() || path.empty() || path == "NONE" || path.front() == '/')
        return true;
    out.assign(directory);
    if (out.back() != '/')
        out += '/';
    out.append(path);
    // Only a joined path is measured. When it is over 256 bytes the result is false, though out
    // already holds it; a path kept as given returns true at any length.
    return out.size() <= 256;
}

HARNESS_UNCOUNTED
BoardCodes boardCodes(std::string_view board)
{
    // L and P are not hexadecimal digits, so each \x01 escape ends before them; a letter from A to
    // F there would be taken into the escape.
    if (board == "synchronet")
        return {"", "\x01L", "\x01P"};      // Ctrl-A L, Ctrl-A P
    if (board == "mystic")
        return {"|PO", "|CL", "|PA"};
    if (board == "wwiv")
        return {"", "|[2J", "|@!", true};  // its PrintFile shows the record
    if (board == "renegade")
        return {"%PO", "%CL", "%PA"};
    harness::check(board == "none" || board == "enigma", "a board this target does not know", board);
    return {};  // ENiGMA's menus page and clear its art
}

namespace {

// The byte at offset, 0 past the file's end.
HARNESS_UNCOUNTED
unsigned char at(const std::string& file, std::size_t offset)
{
    // Since bytes past the end read as 0, a short or empty file yields an entry of empty texts and
    // zeros instead of a read out of bounds.
    return offset < file.size() ? static_cast<unsigned char>(file[offset]) : 0;
}

HARNESS_UNCOUNTED
std::string textAt(const std::string& file, std::size_t offset, std::size_t most)
{
    std::string s;
    for (std::size_t i = 0; i < most && at(file, offset + i) != 0; ++i)
        s += static_cast<char>(at(file, offset + i));
    return s;
}

// The format must suit word: with it the first conversion takes the word as a string, without it
// the first takes the games number.
HARNESS_UNCOUNTED
std::string printed(const char* format, const ScoreEntry& e, bool word)
{
    char columns[160];
    if (word)
        std::snprintf(columns, sizeof columns, format, e.word.c_str(), static_cast<unsigned>(e.gamesPlayed),
                      static_cast<unsigned>(e.totalPoints), e.datePart1, e.datePart2, e.year);
    else
        std::snprintf(columns, sizeof columns, format, static_cast<unsigned>(e.gamesPlayed),
                      static_cast<unsigned>(e.totalPoints), e.datePart1, e.datePart2, e.year);
    return cellOf(e.name) + columns;
}

}  // namespace

// Numbers are little-endian: year bytes EA 07 give 2026. The two date parts and the year are
// signed, so a date byte of FF is -1. The word lies directly after the record, which is why it is
// read only when word is set.
HARNESS_UNCOUNTED
ScoreEntry entryAt(const std::string& file, std::size_t offset, bool word)
{
    ScoreEntry e;
    e.name = textAt(file, offset, 35);
    e.datePart1 = static_cast<std::int8_t>(at(file, offset + 36));
    e.datePart2 = static_cast<std::int8_t>(at(file, offset + 37));
    e.year = static_cast<std::int16_t>(at(file, offset + 38) | at(file, offset + 39) << 8);
    auto u32 = [&](std::size_t o) {
        std::uint32_t v = 0;
        // Runs from the highest byte down, so that the byte at the lowest offset ends up least
        // significant.
        for (int i = 3; i >= 0; --i)
            v = v << 8 | at(file, offset + o + static_cast<std::size_t>(i));
        return v;
    };
    e.gamesPlayed = u32(102);
    e.totalPoints = u32(106);
    if (word)
        e.word = textAt(file, offset + kRecordSize, 16);
    return e;
}

HARNESS_UNCOUNTED
std::vector<std::size_t> screenLines(bool rip, bool header, bool footer, std::size_t topTen, std::size_t words)
{
    const std::size_t around = (header ? 1 : 0) + (footer ? 1 : 0);
    if (rip)
        return {around + 10, around + 5 + topTen, around + 5 + words};
    return {around + 5 + 1 + 5 + 1 + 3, around + 5 + topTen + 3, around + 5 + words + 3};
}

// Each start is found by counting CR LF pairs on from the previous one: with lines {2, 3, 4} the
// screens start at 0, after the second pair and after the fifth. The last count is not used. If
// the bulletin runs out of lines, the remaining starts are its size.
HARNESS_UNCOUNTED
std::vector<std::size_t> screenStarts(std::string_view bulletin, const std::vector<std::size_t>& lines)
{
    std::vector<std::size_t> starts = {0};
    std::size_t at = 0;
    for (std::size_t s = 0; s + 1 < lines.size(); ++s) {
        for (std::size_t n = 0; n < lines[s] && at != std::string_view::npos; ++n) {
            at = bulletin.find("\r\n", at);
            at = at == std::string_view::npos ? at : at + 2;
        }
        starts.push_back(at == std::string_view::npos ? bulletin.size() : at);
    }
    return starts;
}

// The first two rows are there even when their files are empty, so top ten entries start at index
// 2 and words right after them. The checks in fuzz_web.cpp index by this order, all time before
// last month.
HARNESS_UNCOUNTED
std::vector<ScoreEntry> rowsOf(const std::vector<std::string>& parts)
{
    // parts: the configuration, PLORIX.MB4 (last month), PALLTIME.DAT (all
    // time), PLORIX.SCR (top ten), WORDHIGH.DAT (words).
    std::vector<ScoreEntry> rows = {entryAt(parts[2], 0, false), entryAt(parts[1], 0, false)};
    for (std::size_t i = 0; i < entriesIn(parts[3].size(), kRecordSize); ++i)
        rows.push_back(entryAt(parts[3], i * kRecordSize, false));
    for (std::size_t i = 0; i < entriesIn(parts[4].size(), kWordEntrySize); ++i)
        rows.push_back(entryAt(parts[4], i * kWordEntrySize, true));
    return rows;
}

HARNESS_UNCOUNTED
std::string cellOf(std::string_view name)
{
    // An odd blank goes to the right: a name of 4 leaves 31, 15 before it and 16 after. A name of
    // 35 or more gets none.
    const std::size_t spare = name.size() < 35 ? 35 - name.size() : 0;
    return std::string(spare / 2, ' ') + std::string(name) + std::string(spare - spare / 2, ' ');
}

namespace {

constexpr std::size_t kRowWidth = 78;

// A row laid out again in kRowWidth characters (rowOf).
HARNESS_UNCOUNTED
RowText fitted(const ScoreEntry& e, bool word)
{
    // Each value, with where its field starts and how wide it is in a row
    // whose values fit their fields (the name has no field: its cell's
    // centring places it).
    struct Value {
        std::string text;
        std::size_t field;
        std::size_t width;
    };
    char games[16], points[16], date[32];
    std::snprintf(games, sizeof games, "%u", static_cast<unsigned>(e.gamesPlayed));
    std::snprintf(points, sizeof points, "%u", static_cast<unsigned>(e.totalPoints));
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", e.datePart1, e.datePart2, e.year);
    std::vector<Value> v = {{e.name, 0, 0}};
    // Fields and widths repeat the columns of rowOf's formats: after the cell of 35 and two blanks
    // the word starts at 37, and the date at 68 ends at 78. A change to either place must be made
    // in both.
    if (word)
        v.push_back({e.word, 37, 10});
    v.push_back({games, word ? 49u : 37u, word ? 5u : 10u});
    v.push_back({points, word ? 56u : 54u, 10});
    v.push_back({date, 68, 10});
    // The blanks before each value.
    std::vector<std::size_t> blanks(v.size());
    // The subtraction cannot wrap for names read by entryAt, which takes at most 35 bytes.
    blanks[0] = (35 - v[0].text.size()) / 2;
    std::size_t end = blanks[0] + v[0].text.size();
    for (std::size_t i = 1; i < v.size(); ++i) {
        const std::size_t length = v[i].text.size();
        // A value that fits is set flush right in its field; a wider one starts at the field's
        // left edge. The next line then moves it right if needed to leave one blank after the
        // value before it: a word of 16 from 37 ends at 53, so a one-digit games value goes to 54.
        const std::size_t grid = length < v[i].width ? v[i].field + v[i].width - length : v[i].field;
        const std::size_t at = grid > end + 1 ? grid : end + 1;
        blanks[i] = at - end;
        end = at + length;
    }
    std::size_t over = end > kRowWidth ? end - kRowWidth : 0;
    // Takes from the blanks before value i what is still over, but leaves keep of them; once over
    // is 0 further calls change nothing.
    const auto give = [&](std::size_t i, std::size_t keep) {
        const std::size_t spare = blanks[i] > keep ? blanks[i] - keep : 0;
        const std::size_t k = spare < over ? spare : over;
        blanks[i] -= k;
        over -= k;
    };
    // The order decides which blanks go first: those before the second value down to one, then the
    // left margin, then the gaps from the right, first to one blank and then to none.
    give(1, 1);
    give(0, 0);
    for (std::size_t keep : {1u, 0u})
        for (std::size_t i = v.size() - 1; i >= 1; --i)
            give(i, keep);
    RowText row;
    for (std::size_t i = 0; i < v.size(); ++i) {
        row.text.append(blanks[i], ' ').append(v[i].text);
        if (i == 0)
            row.nameEnd = row.text.size();
        if (i == 1 && word)
            row.wordStart = row.text.size() - v[i].text.size();
    }
    // Blanks alone may not suffice: a name of 35, a word of 16 and games, points and date of 10
    // each make 81 characters with no blanks left, so the last 3 are cut.
    if (row.text.size() > kRowWidth)
        row.text.resize(kRowWidth);
    row.nameEnd = row.nameEnd < kRowWidth ? row.nameEnd : kRowWidth;
    row.wordStart = row.wordStart < kRowWidth ? row.wordStart : kRowWidth;
    return row;
}

}  // namespace

HARNESS_UNCOUNTED
RowText rowOf(const ScoreEntry& e, bool word, bool fit)
{
    RowText row;
    row.text = word ? printed("  %10s  %5u  %10u  %02d-%02d-%04d", e, true)
                    : printed("  %10u       %10u    %02d-%02d-%04d", e, false);
    if (fit && row.text.size() > kRowWidth)
        return fitted(e, word);
    // Both positions follow from the format above: a name of 4 ends at 19, and a word of 4, padded
    // to 10, starts at 43. The name must not exceed 35 bytes, or spare wraps.
    const std::size_t spare = 35 - e.name.size();
    row.nameEnd = spare / 2 + e.name.size();
    row.wordStart = 35 + 2 + (e.word.size() < 10 ? 10 - e.word.size() : 0);
    return row;
}

// Only a row without a word gets a closing blank here; fuzz_web.cpp adds the one for word rows
// itself.
HARNESS_UNCOUNTED
std::string plainRow(const ScoreEntry& e, bool word, bool fit)
{
    return rowOf(e, word, fit).text + (word ? "" : " ");
}

HARNESS_UNCOUNTED
std::string ripLabel(const ScoreEntry& e, bool word, bool fit)
{
    const RowText row = rowOf(e, word, fit);
    if (!word)
        return row.text + "  ";
    // The gap between name and word loses one blank, unless it has only one or none, so the two
    // are never joined by this step.
    const std::size_t blanks = row.wordStart - row.nameEnd;
    return row.text.substr(0, row.nameEnd) + std::string(blanks > 1 ? blanks - 1 : blanks, ' ') +
           row.text.substr(row.wordStart);
}

// A replaceable byte may appear unchanged or as "?"; any other byte must appear as it is. The
// lengths must agree, so nothing may be dropped or added.
HARNESS_UNCOUNTED
bool shownAs(std::string_view shown, std::string_view text, std::string_view also)
{
    if (shown.size() != text.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (shown[i] == text[i])
            continue;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool mayGo = c < 0x20 || c == 0x7F || c == '|' || c == '@' || c == '%' ||
                           also.find(static_cast<char>(c)) != std::string_view::npos;
        if (shown[i] != '?' || !mayGo)
            return false;
    }
    return true;
}

HARNESS_UNCOUNTED
std::string storedAs(std::string_view text)
{
    std::string s(text);
    for (char& c : s) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative, fall below
        // 0x20 and be replaced, though they are characters of the code page.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return s;
}

// Up to three bytes a character, which covers values to 0xFFFF; U+00E9 becomes C3 A9.
HARNESS_UNCOUNTED
std::string utf8Of(std::string_view cp437)
{
    std::string out;
    for (char b : cp437) {
        const std::uint32_t u = bulletins::cp437ToUnicode(static_cast<unsigned char>(b));
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | u >> 6);
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | u >> 12);
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

namespace {

// The code page's table inverted: the byte of each character, -1 for a
// character of no byte; two bytes of one character fail the target.
const std::vector<int>& bytesOfCharacters()
{
    static const std::vector<int> back = [] {
        std::vector<int> b(0x10000, -1);
        int distinct = 0;
        for (int i = 0; i < 256; ++i) {
            int& slot = b[bulletins::cp437ToUnicode(static_cast<unsigned char>(i))];
            // Counted before the slot is filled: a second byte for the same character finds it
            // taken and leaves distinct below 256.
            distinct += slot < 0;
            slot = i;
        }
        harness::check(distinct == 256, "two bytes share a character");
        return b;
    }();
    return back;
}

}  // namespace

// On failure out holds the characters decoded so far, so it is of use only after true. It is
// cleared first, so text must not be a view into it.
HARNESS_UNCOUNTED
bool cp437Of(std::string_view text, std::string& out)
{
    const std::vector<int>& back = bytesOfCharacters();
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // A continuation byte or a four-byte lead in this place gives 0 and is refused.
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
        // Refuses characters written longer than needed, such as C0 BC for "<", and those the code
        // page lacks. The size test stands before back[u] to guard the index.
        if ((n == 2 && u < 0x80) || (n == 3 && u < 0x800) || u >= back.size() || back[u] < 0)
            return false;
        out += static_cast<char>(back[u]);
        i += n;
    }
    return true;
}

}  // namespace oracle
