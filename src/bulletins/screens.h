// What every bulletin shows, whatever its format: the three screens and the
// boxes on them, the credit, the header and footer lines, and the facts of
// the layout that all writers share.
//
//   high-score screen  the all-time box and row, the last-month box and row
//   top-ten screen     the top-ten box, up to ten rows of the top-ten list
//   word screen        the word box, up to ten rows of the word list
//
// Each screen ends with the credit box; the header line goes before every
// screen and the footer line after it.
#pragma once

#include "bulletins/line_text.h"
#include "platform/text_stream.h"
#include "scores/scores.h"

#include <cstddef>
#include <string_view>

namespace bulletins {

enum class Box { AllTime, LastMonth, TopTen, Words };
enum class Screen { HighScore, TopTen, Words };

// A screen that shows a list: its file, its title box, its graphics screen.
struct ListScreen {
    Screen screen;
    Box box;
    scores::ListKind list;
};
constexpr ListScreen kTopTenScreen{Screen::TopTen, Box::TopTen, scores::ListKind::TopTen};
constexpr ListScreen kWordScreen{Screen::Words, Box::Words, scores::ListKind::Words};

// Shown in the credit box of every screen; exactly 70 characters.
constexpr char kCreditText[] =
    "Plorix On-Line v1.10, Bulletins made by PLORGRAF for your BBS callers.";
static_assert(sizeof kCreditText - 1 == 70, "the credit boxes hold exactly 70 characters");

// The horizontal rule of a box's top and bottom border, in box characters,
// between its corners.
constexpr int kBorderWidth = 75;
// That rule, ready to be copied whole.
struct BorderRule {
    char bytes[kBorderWidth];
    constexpr BorderRule() : bytes{}
    {
        for (char& b : bytes)
            b = '\xC4';
    }
};
constexpr BorderRule kBorderRule;

// Stands for every control byte of a caller's name or word, so that what
// the game took from callers cannot steer a terminal. It is special in no
// bulletin format.
constexpr char kControlPlaceholder = '?';

// A line of at most Longest bytes before its line end, built in the
// stream's buffer; finishLine() ends it and hands it to the stream. Every
// line a writer builds this way has a longest form known when it is
// compiled, and must fit the buffer.
template <std::size_t Longest>
LineText startLine(platform::TextStream& out)
{
    static_assert(Longest + platform::TextStream::kLineEndSize <= platform::TextStream::kBufferSize,
                  "a line must fit the stream's buffer");
    char* at = out.lineRoom(Longest + platform::TextStream::kLineEndSize);
    return LineText(at, at + Longest);
}
inline void finishLine(platform::TextStream& out, const LineText& line)
{
    char* end = line.end();
    // startLine() left room for the line end past the line's limit.
    std::memcpy(end, platform::TextStream::kLineEnd, platform::TextStream::kLineEndSize);
    out.endLine(end + platform::TextStream::kLineEndSize);
}

// Whole lines made before they are needed (when the program is compiled,
// or once per run), their line ends in place, Size bytes at most: they go
// to the stream's buffer in one copy.
template <std::size_t Size>
struct MadeLines {
    static_assert(Size <= platform::TextStream::kBufferSize, "made lines must fit the stream's buffer");
    char bytes[Size] = {};
    std::size_t size = 0;

    constexpr MadeLines& add(const char* s, std::size_t n)
    {
        for (std::size_t k = 0; k < n; ++k)
            bytes[size++] = s[k];
        return *this;
    }
    template <std::size_t N>
    constexpr MadeLines& add(const char (&s)[N])
    {
        return add(s, N - 1);
    }
    // A text up to its NUL.
    constexpr MadeLines& addText(const char* s)
    {
        while (*s != '\0')
            bytes[size++] = *s++;
        return *this;
    }
    constexpr MadeLines& endLine() { return add(platform::TextStream::kLineEnd, platform::TextStream::kLineEndSize); }
    void writeTo(platform::TextStream& out) const { out.writeLines(bytes, size); }
};

// A header or footer line: the operator's text verbatim, then a line end
// unless told otherwise; nothing at all when the text is NONE.
void writeOperatorLine(platform::TextStream& out, std::string_view text,
                       bool lineEnd = true);

}  // namespace bulletins
