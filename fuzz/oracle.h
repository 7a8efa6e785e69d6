// What the program must make of its inputs, worked out here apart from the
// program's own code, for the targets to hold its results against: the
// configuration file's lines, a number line's value, a path taken from
// the game directory, a board's codes, a score entry's fields, a bulletin
// row's text (as ever, and fitted to a board's screen), and code page 437
// text as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"

namespace oracle {

// The configuration file as a DOS text stream gives it: a UTF-8 byte order
// mark at the very start skipped, nothing from a byte 0x1A on, every
// carriage return dropped; then lines, each in pieces of at most 256
// characters, the line feed counted. A line [plorgraf] (blanks and tabs
// around it, its letters in any case) where a setting belongs ends the
// settings.
class ConfigText {
public:
    struct Piece {
        int line;            // the file line, from 1
        int offset;          // characters of that line before the piece
        std::size_t start;   // where its text starts in text()
        std::size_t length;  // its text: no line feed, up to a NUL
        bool comment;        // it starts with ';'
    };

    // Reads the bytes, as far as the first `most` significant pieces.
    HARNESS_UNCOUNTED void read(const std::uint8_t* data, std::size_t size, std::size_t most = 22);

    std::string_view textOf(const Piece& p) const { return std::string_view(text_).substr(p.start, p.length); }
    // The significant pieces (no comment), at most `most` of them.
    const std::vector<Piece>& settings() const { return settings_; }
    // The first comment that is the whole of its line's first piece;
    // null when there is none before the last setting read.
    const Piece* firstComment() const { return hasComment_ ? &comment_ : nullptr; }
    // The file line of a line [plorgraf] that came where a setting belongs;
    // 0 when none did.
    int sectionHeaderLine() const { return sectionHeaderLine_; }
    bool byteOrderMark() const { return byteOrderMark_; }
    // Over the whole file (to the byte 0x1A), not only the pieces read.
    bool carriageReturns() const { return carriageReturns_; }
    bool lineFeeds() const { return lineFeeds_; }
    // The file's lines: line feeds, and one more for a last line without.
    int lineCount() const { return lineCount_; }

private:
    std::string text_;
    std::vector<Piece> settings_;
    Piece comment_{};
    bool hasComment_ = false;
    int sectionHeaderLine_ = 0;
    bool byteOrderMark_ = false;
    bool carriageReturns_ = false;
    bool lineFeeds_ = false;
    int lineCount_ = 0;
};

// A number line's value: blanks (space, 0x09 to 0x0D) skipped, one sign,
// the digits in 32-bit arithmetic that wraps, the low 16 bits kept.
HARNESS_UNCOUNTED std::int16_t numberOf(std::string_view line);

// A bulletin's path as a run takes it with a game directory: a relative
// one (not empty, not NONE, not starting with '/') after the directory
// and a '/', unless the directory ends in one; any other as it is. False
// when the path taken from there would be longer than 256 characters.
HARNESS_UNCOUNTED bool fromGameDirectory(std::string_view directory, std::string_view path, std::string& out);

// A board's codes in the plain-text and ANSI files made for it, as each
// board's documentation gives them: before the whole file (its pause
// turned off), at the start of every screen, in the whole file and in a
// screen file (its clear screen), and between two screens (its pause);
// and whether it shows what follows a file's 0x1A (a SAUCE record) as
// text. By the name the [plorgraf] section gives the board; "none" has
// none.
struct BoardCodes {
    std::string_view fileStart;
    std::string_view clear;
    std::string_view pause;
    bool showsSauce = false;
};
HARNESS_UNCOUNTED BoardCodes boardCodes(std::string_view board);

// One entry of a score file, decoded from the bytes at its offset, zeros
// where the file ends: the name to its NUL (at most 35 characters), the
// word to its NUL (at most 16) for a word entry.
struct ScoreEntry {
    std::string name;
    std::string word;
    std::int8_t datePart1 = 0;
    std::int8_t datePart2 = 0;
    std::int16_t year = 0;
    std::uint32_t gamesPlayed = 0;
    std::uint32_t totalPoints = 0;
};
constexpr std::size_t kRecordSize = 132;
constexpr std::size_t kWordEntrySize = 149;
HARNESS_UNCOUNTED ScoreEntry entryAt(const std::string& file, std::size_t offset, bool word);
// How many entries a list file gives: one for each started entry, at most
// ten.
inline std::size_t entriesIn(std::size_t fileSize, std::size_t entrySize)
{
    const std::size_t n = (fileSize + entrySize - 1) / entrySize;
    return n < 10 ? n : 10;
}

// How many lines each of the three screens of a bulletin has: the
// plain-text and ANSI ones (a title box of five lines above each list, a
// credit box of three), or the RIPscrip one; with the header and footer
// lines, and the rows of the two lists.
HARNESS_UNCOUNTED std::vector<std::size_t> screenLines(bool rip, bool header, bool footer, std::size_t topTen,
                                                       std::size_t words);
// Where each of the three screens of a bulletin starts: after as many
// lines (CR LF) as the screens before it have.
HARNESS_UNCOUNTED std::vector<std::size_t> screenStarts(std::string_view bulletin,
                                                        const std::vector<std::size_t>& lines);

// The rows of the bulletins in the order each shows them: the all-time
// and last month's records, the top ten, the words. An entry's word is
// empty but for the word list.
HARNESS_UNCOUNTED std::vector<ScoreEntry> rowsOf(const std::vector<std::string>& parts);

// The name centred in its 35-character cell, the extra space of an odd
// split on the right.
HARNESS_UNCOUNTED std::string cellOf(std::string_view name);
// A row's text, from the name cell to the date:
//   score  cell "  %10u       %10u    %02d-%02d-%04d"
//   word   cell "  %10s  %5u  %10u  %02d-%02d-%04d"
// A value wider than its field pushes the rest right, so a row whose
// values all fit their fields is 78 characters and a wider one is longer.
// Fitted to a board's screen, a longer one is laid out again in 78: each
// value where a row of values that fit has its field (right-aligned, a
// wider one from the field's start), or a blank after the value before
// it; then, for as many characters as it is still too long, the blanks
// after the name give up all but one, the blanks before the name all,
// the other blanks from the right all but one each, and then, from the
// right again, every blank; what is still too long is cut at the end.
struct RowText {
    std::string text;
    std::size_t nameEnd = 0;    // where the name ends in text
    std::size_t wordStart = 0;  // where the word starts, in a word row
};
HARNESS_UNCOUNTED RowText rowOf(const ScoreEntry& e, bool word, bool fitted);
// The row as the plain-text bulletin shows it, without its line end: a
// score row with a space after it. (The ANSI row has one after either.)
HARNESS_UNCOUNTED std::string plainRow(const ScoreEntry& e, bool word, bool fitted = false);
// A RIPscrip row's label, its escapes undone: a score row with two
// spaces after it; a word row with one blank fewer between the name and
// the word, where there are two or more.
HARNESS_UNCOUNTED std::string ripLabel(const ScoreEntry& e, bool word, bool fitted = false);

// Whether shown is text as a bulletin may show it: byte for byte the same,
// but that a byte of a caller's text that could steer a terminal or open
// a board's code (a control byte, '|', '@', '%', and the bytes in also)
// may be the placeholder '?'. Layout bytes (pads, numbers) never are.
HARNESS_UNCOUNTED bool shownAs(std::string_view shown, std::string_view text, std::string_view also = {});

// Text as the web page and the JSON document show a caller's: as stored,
// but that each control byte is the placeholder '?' (their readers read
// no board's codes).
HARNESS_UNCOUNTED std::string storedAs(std::string_view text);

// Code page 437 text as UTF-8, each byte the character the program's
// table gives it, encoded here.
HARNESS_UNCOUNTED std::string utf8Of(std::string_view cp437);
// UTF-8 text back to the code page 437 bytes of its characters; false when
// it is not UTF-8 of at most three bytes a character or holds a character
// of no byte.
HARNESS_UNCOUNTED bool cp437Of(std::string_view utf8, std::string& out);

}  // namespace oracle
