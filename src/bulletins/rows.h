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
// A row's text at its longest: a name cell, the widest word field, the
// columns.
constexpr std::size_t kMaxRowText = scores::kCellWidth + 2 + scores::kMaxWordLength + kMaxColumnsLength;
// Its room: the copies of known size that make it go past its end by up
// to a word's field. A line that takes a row's text has this much room
// for it, so that the text is copied whole.
constexpr std::size_t kRowTextRoom = kMaxRowText + scores::kMaxWordLength + 1;

// The name centred in its cell and the columns after it, with each control
// byte of a caller's name or word replaced: as one text, and in its parts
// for a writer that must go through a caller's bytes.
struct Row {
    scores::CentredName cell;
    char word[scores::kMaxWordLength + 1];
    // The row as the plain-text bulletin shows it, without what follows
    // its last column. A score row:
    //   cell "  %10lu       %10lu    %02d-%02d-%04d"   games, points, date
    // a word row:
    //   cell "  %10s  %5lu  %10lu  %02d-%02d-%04d"     word, games, points, date
    // The room past textLength is scratch, left by copies of known size.
    char text[kRowTextRoom];
    std::size_t textLength;
    // Where the columns start in text: after the cell, or after the word.
    std::size_t columnsStart;
    // The lengths of the cell's three parts and of the word.
    std::size_t leftLength;
    std::size_t nameLength;
    std::size_t rightLength;
    std::size_t wordLength;
    // Whether the name or the word holds a byte that a graphics label
    // escapes or watches: one of \ | ! < >. Without one, a label shows
    // the text as it is.
    bool labelBytes;

    const char* columns() const { return text + columnsStart; }
    std::size_t columnsLength() const { return textLength - columnsStart; }
};

// A row is made where it is kept: it is not small.
void prepareScoreRow(Row& row, const scores::ScoreRecord& record);
void prepareWordRow(Row& row, const scores::ScoreRecord& record, const char (&word)[scores::kMaxWordLength + 1]);
inline Row prepareScoreRow(const scores::ScoreRecord& record)
{
    Row row;
    prepareScoreRow(row, record);
    return row;
}
inline Row prepareWordRow(const scores::ScoreRecord& record, const char (&word)[scores::kMaxWordLength + 1])
{
    Row row;
    prepareWordRow(row, record, word);
    return row;
}

// The row's text, in one copy of known size where the line has room.
inline LineText& appendRowText(LineText& line, const Row& row)
{
    return line.prefix(row.text, row.textLength);
}

}  // namespace bulletins
