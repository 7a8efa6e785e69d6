// One row of a score or word list as every bulletin shows it, made from a
// record just before the writers are handed it. Each control byte of a
// caller's name or word is replaced, and, in a row of a file a board
// shows, each byte that opens a board's code there (board_codes.h).
//
//   score row  cell "  %10lu       %10lu    %02d-%02d-%04d"   games, points, date
//   word row   cell "  %10s  %5lu  %10lu  %02d-%02d-%04d"     word, games, points, date
//   month row  month " " cell " %10lu %10lu  %02d-%02d-%04d"  the hall of fame's
//
// The cell is the name centred in 35 characters (scores::centreName); a
// month row's month (kMonthWidth characters, "Dec 2026") goes before it,
// the month whose champion the record is, and its blanks are narrower, so
// that its values fit the same 78 columns as a score row's. A
// value wider than its field is written whole and pushes the rest of the
// row right, as printf does: a word of 16 letters makes a word row 84
// characters wide.
//
// A fitted row (for a board's screen) is at most kFittedRowWidth
// characters, so that every line of a screen, with the space some rows end
// with, keeps within 79 columns: a value wider than its field takes its
// room from the blanks between the columns to its right, keeping one, and
// then from the name cell's centring (the columns after the name move
// left into its right pad, then the name into its left pad); never from
// another value. Only when that is not enough do the other blanks shrink,
// to one and then to none, and only a row whose values alone are wider
// than the row is cut. A row that fits is the same either way. A month
// row's month and the blank after it stay where they are: the rest of the
// row is fitted into the columns after them.
#pragma once

#include "bulletins/board_codes.h"
#include "bulletins/line_text.h"
#include "scores/scores.h"

#include <cstddef>
#include <string_view>

namespace bulletins {

// A word is right-aligned in a field this wide; a longer one is shown whole.
constexpr int kWordFieldWidth = 10;
// The widest fitted row: with the space after it, 79 columns.
constexpr std::size_t kFittedRowWidth = 78;
// A month row's month, and the blank after it.
constexpr std::size_t kMonthWidth = 8;

// How a row is made.
struct RowForm {
    // For a file a board shows: a board's codes broken in the name and
    // word; otherwise (the web page, the JSON document) only control bytes
    // replaced.
    bool forBoards = true;
    // Fitted into kFittedRowWidth.
    bool fit = false;
};

struct Row {
    // The row as the plain-text bulletin shows it, up to its last column.
    LineText text;
    // Where the name's cell starts (after a month row's month), where the
    // name, the word (none in a score row) and the columns after them
    // stand in text, where the name's cell ends (after its right pad), and
    // where the games and the points end.
    std::size_t cellStart = 0;
    std::size_t nameStart = 0;
    std::size_t nameLength = 0;
    std::size_t cellEnd = 0;
    std::size_t wordStart = 0;
    std::size_t wordLength = 0;
    std::size_t columnsStart = 0;
    std::size_t gamesEnd = 0;
    std::size_t pointsEnd = 0;

    std::string_view name() const { return part(nameStart, nameLength); }
    std::string_view word() const { return part(wordStart, wordLength); }
    std::string_view columns() const { return part(columnsStart, text.size() - columnsStart); }
    // The cell's pads.
    std::string_view leftPad() const { return part(cellStart, nameStart - cellStart); }
    std::string_view rightPad() const { return part(nameStart + nameLength, cellEnd - nameStart - nameLength); }

private:
    std::string_view part(std::size_t start, std::size_t length) const
    {
        return std::string_view(text.view().data() + start, length);
    }
};

Row prepareScoreRow(const scores::ScoreRecord& record, const RowForm& form = RowForm());
// month: the month's text, kMonthWidth characters (a longer one is cut).
Row prepareMonthRow(const scores::ScoreRecord& record, std::string_view month, const RowForm& form = RowForm());
Row prepareWordRow(const scores::ScoreRecord& record, const char (&word)[scores::kMaxWordLength + 1],
                   const RowForm& form = RowForm());

}  // namespace bulletins
