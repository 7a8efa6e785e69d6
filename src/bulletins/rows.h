// What the three bulletin writers have in common: the boxes and screens
// they draw, the credit, the text of a row, and the header and footer rule.
#pragma once

#include "platform/text_stream.h"
#include "scores/scores.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace bulletins {

// Shown in the credit box of every screen; exactly 70 characters.
extern const char kCreditText[];

enum class Box { AllTime, LastMonth, TopTen, Words };
enum class Screen { HighScore, TopTen, Words };

// Stands for every control byte of a caller's name or word, so that what
// the game took from callers cannot steer a terminal. It is special in no
// bulletin format.
constexpr char kControlPlaceholder = '?';

// One line of a bulletin, built in memory and written at once. Numbers
// come out as printf's "%<width>lu" and "%0<width>d" would write them.
// Holds one line; longer text is cut at the buffer's end.
class LineText {
public:
    LineText& text(const char* s, std::size_t n)
    {
        if (n > sizeof buffer_ - used_)
            n = sizeof buffer_ - used_;
        std::memcpy(buffer_ + used_, s, n);
        used_ += n;
        return *this;
    }
    LineText& text(const char* s) { return text(s, std::strlen(s)); }
    LineText& text(const LineText& other) { return text(other.buffer_, other.used_); }
    LineText& repeated(char c, int n)
    {
        std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
        if (count > sizeof buffer_ - used_)
            count = sizeof buffer_ - used_;
        std::memset(buffer_ + used_, c, count);
        used_ += count;
        return *this;
    }
    LineText& spaces(int n) { return repeated(' ', n); }
    // "%<width>lu": right-aligned, a wider number whole.
    LineText& number(std::uint32_t value, int width);
    // "%0<width>d": zero-filled, the sign inside the width; width 0 is "%d".
    LineText& zeroFilled(int value, int width);
    // "%<width>s" for a text that shows as visible characters.
    LineText& rightAligned(const char* s, int width, std::size_t visible)
    {
        return spaces(width - static_cast<int>(visible)).text(s);
    }

    // The first and the last byte so far; NUL when there is none.
    char front() const { return used_ != 0 ? buffer_[0] : '\0'; }
    char back() const { return used_ != 0 ? buffer_[used_ - 1] : '\0'; }

    void writeTo(platform::TextStream& out) const { out.write(buffer_, used_); }

private:
    // Digits right-aligned in width, fill on the left.
    LineText& padded(char fill, int width, const char* digits, const char* end);

    char buffer_[320];
    std::size_t used_ = 0;
};

// One row as every bulletin shows it, prepared once for all writers: the
// name centred in its cell and the columns after it, with each control
// byte of a caller's name or word replaced.
struct Row {
    scores::CentredName cell;
    char word[scores::kMaxWordLength + 1] = {};
    // After the name cell of a score row:
    //   "  %10lu       %10lu    %02d-%02d-%04d"   games, points, date
    // after the word of a word row:
    //   "  %5lu  %10lu  %02d-%02d-%04d"
    LineText columns;
};

Row prepareScoreRow(const scores::ScoreRecord& record);
Row prepareWordRow(const scores::ScoreRecord& record, const char* word);

// The name cell: left pad, name, right pad.
inline LineText& appendCell(LineText& line, const Row& row)
{
    return line.text(row.cell.leftPad).text(row.cell.playerName).text(row.cell.rightPad);
}

// A header or footer line: the operator's text verbatim, then a line end
// unless told otherwise; nothing at all when the text is NONE.
void writeOperatorLine(platform::TextStream& out, const std::string& text,
                       bool lineEnd = true);

}  // namespace bulletins
