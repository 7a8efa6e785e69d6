#include "bulletins/rows.h"

#include "bulletins/screens.h"

#include <cstring>

namespace bulletins {

namespace {

// Replaces the control bytes of a text; returns its length.
std::size_t replaceControlBytes(char* text)
{
    char* c = text;
    for (; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F)
            *c = kControlPlaceholder;
    }
    return static_cast<std::size_t>(c - text);
}

void prepareCell(Row& row, const scores::ScoreRecord& record)
{
    row.cell = scores::centreName(record.playerName);
    row.nameLength = replaceControlBytes(row.cell.playerName);
    const std::size_t spare = scores::kCellWidth - row.nameLength;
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

Row prepareScoreRow(const scores::ScoreRecord& record)
{
    Row row;
    prepareCell(row, record);
    LineText columns(row.columns);
    columns.literal("  ").number(record.gamesPlayed, 10).literal("       ");
    columns.number(record.totalPoints, 10).literal("    ");
    row.columnsLength = appendDate(columns, record).size();
    return row;
}

Row prepareWordRow(const scores::ScoreRecord& record, const char* word)
{
    Row row;
    prepareCell(row, record);
    std::strncpy(row.word, word, scores::kMaxWordLength);
    row.wordLength = replaceControlBytes(row.word);
    LineText columns(row.columns);
    columns.literal("  ").number(record.gamesPlayed, 5).literal("  ");
    columns.number(record.totalPoints, 10).literal("  ");
    row.columnsLength = appendDate(columns, record).size();
    return row;
}

}  // namespace bulletins
