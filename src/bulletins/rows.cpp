/*
 * Turns a score record into the finished text of one row and notes where its parts stand, so that
 * a writer can take the whole line or cut out the name, the word or the columns. Cell, word and
 * columns are appended strictly left to right, since each offset is simply the text's length at
 * that moment.
 */
#include "bulletins/rows.h"

#include "platform/text.h"

#include <string_view>

namespace bulletins {

namespace {

// A caller's name or word as the bulletins show it: no control byte, no
// board's code.
void appendShown(LineText& line, std::string_view text)
{
    char shown[scores::kMaxNameLength];
    static_assert(scores::kMaxWordLength <= scores::kMaxNameLength, "a word fits where a name does");
    // A text longer than the buffer is cut to its size.
    const std::size_t n = text.size() < sizeof shown ? text.size() : sizeof shown;
    showCallerText(std::string_view(text.data(), n), shown);
    line.text(shown, n);
}

// The columns after the name cell (and the word), by how wide the games
// played are shown: "  %<games>lu<gap>%10lu<gap>%02d-%02d-%04d".
struct ColumnLayout {
    int gamesWidth;
    int gapAfterGames;
    int gapAfterPoints;
};
constexpr ColumnLayout kScoreColumns = {10, 7, 4};
constexpr ColumnLayout kWordColumns = {5, 2, 2};

void appendCell(Row& row, const scores::ScoreRecord& r)
{
    const scores::CentredName cell = scores::centreName(r);
    row.text.text(cell.leftPad);
    row.nameStart = row.text.size();
    appendShown(row.text, cell.playerName);
    row.nameLength = row.text.size() - row.nameStart;
    row.text.text(cell.rightPad);
}

void appendColumns(Row& row, const scores::ScoreRecord& r, const ColumnLayout& layout)
{
    LineText& t = row.text;
    // With numbers that fit their fields, a score row has columnsStart 35, gamesEnd 47 (35 + 2 +
    // 10), pointsEnd 64 (47 + 7 + 10) and ends at 78.
    row.columnsStart = t.size();
    t.text("  ").number(r.gamesPlayed, layout.gamesWidth);
    row.gamesEnd = t.size();
    t.spaces(layout.gapAfterGames).number(r.totalPoints, 10);
    row.pointsEnd = t.size();
    t.spaces(layout.gapAfterPoints);
    t.zeroFilled(r.datePart1, 2).text('-').zeroFilled(r.datePart2, 2).text('-').zeroFilled(r.year, 4);
}

}  // namespace

Row prepareScoreRow(const scores::ScoreRecord& record)
{
    Row row;
    appendCell(row, record);
    appendColumns(row, record, kScoreColumns);
    return row;
}

Row prepareWordRow(const scores::ScoreRecord& record, const char (&word)[scores::kMaxWordLength + 1])
{
    Row row;
    appendCell(row, record);
    // Set before wordPadding, which reads it: a 4-letter word gets 6 spaces, but with the length
    // still 0 it would get 10.
    row.wordLength = platform::boundedLength(word, scores::kMaxWordLength);
    row.text.text("  ").spaces(wordPadding(row));
    row.wordStart = row.text.size();
    appendShown(row.text, std::string_view(word, row.wordLength));
    appendColumns(row, record, kWordColumns);
    return row;
}

int wordPadding(const Row& row)
{
    const int length = static_cast<int>(row.wordLength);
    // A word longer than the field gets 0, not a negative count, and moves the columns after it to
    // the right.
    return length < kWordFieldWidth ? kWordFieldWidth - length : 0;
}

}  // namespace bulletins
