#include "bulletins/rows.h"

#include "bulletins/screens.h"

#include <cstring>

namespace bulletins {

namespace {

void replaceControlBytes(char* text)
{
    for (; *text != '\0'; ++text) {
        unsigned char c = static_cast<unsigned char>(*text);
        if (c < 0x20 || c == 0x7F)
            *text = kControlPlaceholder;
    }
}

void prepareCell(Row& row, const scores::ScoreRecord& record)
{
    row.cell = scores::centreName(record.playerName);
    replaceControlBytes(row.cell.playerName);
}

// "%02d-%02d-%04d"
LineText& appendDate(LineText& line, const scores::ScoreRecord& r)
{
    line.zeroFilled(r.datePart1, 2).text("-", 1).zeroFilled(r.datePart2, 2).text("-", 1);
    return line.zeroFilled(r.year, 4);
}

}  // namespace

Row prepareScoreRow(const scores::ScoreRecord& record)
{
    Row row;
    prepareCell(row, record);
    LineText columns(row.columns);
    columns.spaces(2).number(record.gamesPlayed, 10).spaces(7);
    columns.number(record.totalPoints, 10).spaces(4);
    row.columnsLength = appendDate(columns, record).size();
    return row;
}

Row prepareWordRow(const scores::ScoreRecord& record, const char* word)
{
    Row row;
    prepareCell(row, record);
    std::strncpy(row.word, word, scores::kMaxWordLength);
    replaceControlBytes(row.word);
    LineText columns(row.columns);
    columns.spaces(2).number(record.gamesPlayed, 5).spaces(2);
    columns.number(record.totalPoints, 10).spaces(2);
    row.columnsLength = appendDate(columns, record).size();
    return row;
}

}  // namespace bulletins
