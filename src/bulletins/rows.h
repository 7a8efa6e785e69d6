// One row of a score or word list as every bulletin shows it, made from a
// record just before the writers are handed it. Each control byte of a
// caller's name or word is replaced, and so is each byte that opens a
// board's code there (board_codes.h).
//
//   score row  cell "  %10lu       %10lu    %02d-%02d-%04d"   games, points, date
//   word row   cell "  %10s  %5lu  %10lu  %02d-%02d-%04d"     word, games, points, date
//
// The cell is the name centred in 35 characters (scores::centreName).
#pragma once

#include "bulletins/board_codes.h"
#include "bulletins/line_text.h"
#include "scores/scores.h"

#include <cstddef>
#include <string_view>

namespace bulletins {

// A word is right-aligned in a field this wide; a longer one is shown whole.
constexpr int kWordFieldWidth = 10;

struct Row {
    // The row as the plain-text bulletin shows it, up to its last column.
    LineText text;
    // Where the name, the word (none in a score row) and the columns after
    // them stand in text, and where the games and the points end.
    std::size_t nameStart = 0;
    std::size_t nameLength = 0;
    std::size_t wordStart = 0;
    std::size_t wordLength = 0;
    std::size_t columnsStart = 0;
    std::size_t gamesEnd = 0;
    std::size_t pointsEnd = 0;

    std::string_view name() const { return part(nameStart, nameLength); }
    std::string_view word() const { return part(wordStart, wordLength); }
    std::string_view columns() const { return part(columnsStart, text.size() - columnsStart); }
    // The cell's pads.
    std::string_view leftPad() const { return part(0, nameStart); }
    std::string_view rightPad() const
    {
        return part(nameStart + nameLength, scores::kCellWidth - nameStart - nameLength);
    }

private:
    std::string_view part(std::size_t start, std::size_t length) const
    {
        return std::string_view(text.view().data() + start, length);
    }
};

Row prepareScoreRow(const scores::ScoreRecord& record);
Row prepareWordRow(const scores::ScoreRecord& record, const char (&word)[scores::kMaxWordLength + 1]);

// The spaces before a word in its field.
int wordPadding(const Row& row);

}  // namespace bulletins
