// One row of a score or word list as every bulletin shows it, prepared once
// for all writers from a record.
#pragma once

#include "bulletins/line_text.h"
#include "scores/scores.h"

#include <cstddef>
#include <string>

namespace bulletins {

// "%02d-%02d-%04d" of a date's three signed fields, at its widest.
constexpr std::size_t kMaxDateLength = 4 + 1 + 4 + 1 + 6;
// The widest columns after a name cell (a score row's; a word row's are
// narrower).
constexpr std::size_t kMaxColumnsLength = 2 + kMaxNumberLength + 7 + kMaxNumberLength + 4 + kMaxDateLength;

// The name centred in its cell and the columns after it, with each control
// byte of a caller's name or word replaced.
struct Row {
    scores::CentredName cell;
    char word[scores::kMaxWordLength + 1];
    // After the name cell of a score row:
    //   "  %10lu       %10lu    %02d-%02d-%04d"   games, points, date
    // after the word of a word row:
    //   "  %5lu  %10lu  %02d-%02d-%04d"
    char columns[kMaxColumnsLength];
    std::size_t columnsLength;
    // The lengths of the cell's three parts and of the word.
    std::size_t leftLength;
    std::size_t nameLength;
    std::size_t rightLength;
    std::size_t wordLength;

    char firstOfColumns() const { return columns[0]; }
};

// A row is made where it is kept: it is not small.
void prepareScoreRow(Row& row, const scores::ScoreRecord& record);
void prepareWordRow(Row& row, const scores::ScoreRecord& record, const char* word);
inline Row prepareScoreRow(const scores::ScoreRecord& record)
{
    Row row;
    prepareScoreRow(row, record);
    return row;
}
inline Row prepareWordRow(const scores::ScoreRecord& record, const char* word)
{
    Row row;
    prepareWordRow(row, record, word);
    return row;
}

// The name cell: left pad, name, right pad. Each part is copied with its
// array's size, known when compiled.
inline LineText& appendCell(LineText& line, const Row& row)
{
    return line.prefix(row.cell.leftPad, row.leftLength)
        .prefix(row.cell.playerName, row.nameLength)
        .prefix(row.cell.rightPad, row.rightLength);
}
inline LineText& appendColumns(LineText& line, const Row& row)
{
    return line.prefix(row.columns, row.columnsLength);
}

}  // namespace bulletins
