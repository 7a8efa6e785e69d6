#include "bulletins/rows.h"

#include "bulletins/screens.h"

#include <cstring>

namespace bulletins {

namespace {

// Replaces the control bytes of a name's field, the NULs that fill it up
// kept. The whole field, of a size known when compiled, is gone through
// with no branch on its bytes, so that the compiler can do it many bytes at
// a time.
void replaceControlBytes(char (&name)[scores::kMaxNameLength + 1])
{
    for (char& c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<unsigned char>(u - 1) < 0x1F || u == 0x7F ? kControlPlaceholder : c;
    }
}

void prepareCell(Row& row, const scores::ScoreRecord& record)
{
    row.cell = scores::centreName(record);
    replaceControlBytes(row.cell.playerName);
    const std::size_t spare = scores::kCellWidth - std::strlen(row.cell.playerName);
    row.nameLength = scores::kCellWidth - spare;
    row.leftLength = spare / 2;
    row.rightLength = spare - spare / 2;
}

// "%02d-%02d-%04d"
LineText& appendDate(LineText& line, const scores::ScoreRecord& r)
{
    line.zeroFilled(r.datePart1, 2).literal("-").zeroFilled(r.datePart2, 2).literal("-");
    return line.zeroFilled(r.year, 4);
}

}  // namespace

void prepareScoreRow(Row& row, const scores::ScoreRecord& record)
{
    prepareCell(row, record);
    row.word[0] = '\0';
    row.wordLength = 0;
    LineText columns(row.columns);
    columns.literal("  ").number(record.gamesPlayed, 10).literal("       ");
    columns.number(record.totalPoints, 10).literal("    ");
    row.columnsLength = appendDate(columns, record).size();
}

void prepareWordRow(Row& row, const scores::ScoreRecord& record, const char* word)
{
    prepareCell(row, record);
    // The word, cut to its field, with its control bytes replaced.
    std::size_t n = 0;
    for (; n < scores::kMaxWordLength && word[n] != '\0'; ++n) {
        const char c = word[n];
        row.word[n] = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? kControlPlaceholder : c;
    }
    row.word[n] = '\0';
    row.wordLength = n;
    LineText columns(row.columns);
    columns.literal("  ").number(record.gamesPlayed, 5).literal("  ");
    columns.number(record.totalPoints, 10).literal("  ");
    row.columnsLength = appendDate(columns, record).size();
}

}  // namespace bulletins
