// What the three bulletin writers have in common: the boxes and screens
// they draw, the credit, the values of a row, and the header and footer
// rule.
#pragma once

#include "platform/text_stream.h"
#include "scores/scores.h"

#include <cstdint>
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

// The values one row shows, ready to format: the name centred in its cell,
// and names and words with control bytes replaced.
struct Row {
    scores::CentredName cell;
    char word[scores::kMaxWordLength + 1] = {};
    unsigned long gamesPlayed = 0;
    unsigned long totalPoints = 0;
    int datePart1 = 0;
    int datePart2 = 0;
    int year = 0;
};

Row prepareRow(const scores::ScoreRecord& record, const char* word = "");

// A header or footer line: the operator's text verbatim, then a line end
// unless told otherwise; nothing at all when the text is NONE.
void writeOperatorLine(platform::TextStream& out, const std::string& text,
                       bool lineEnd = true);

// Writes c count times.
void writeRepeated(platform::TextStream& out, char c, int count);

}  // namespace bulletins
