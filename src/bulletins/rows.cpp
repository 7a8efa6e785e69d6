#include "bulletins/rows.h"

#include "config/config.h"

#include <cstring>

namespace bulletins {

const char kCreditText[] =
    "Plorix On-Line v1.10, Bulletins made by PLORGRAF for your BBS callers.";
static_assert(sizeof kCreditText - 1 == 70, "the credit boxes hold exactly 70 characters");

namespace {

void replaceControlBytes(char* text)
{
    for (; *text != '\0'; ++text) {
        unsigned char c = static_cast<unsigned char>(*text);
        if (c < 0x20 || c == 0x7F)
            *text = kControlPlaceholder;
    }
}

}  // namespace

Row prepareRow(const scores::ScoreRecord& record, const char* word)
{
    Row row;
    row.cell = scores::centreName(record.playerName);
    replaceControlBytes(row.cell.playerName);
    std::strncpy(row.word, word, scores::kMaxWordLength);
    replaceControlBytes(row.word);
    row.gamesPlayed = record.gamesPlayed;
    row.totalPoints = record.totalPoints;
    row.datePart1 = record.datePart1;
    row.datePart2 = record.datePart2;
    row.year = record.year;
    return row;
}

void writeOperatorLine(platform::TextStream& out, const std::string& text, bool lineEnd)
{
    if (config::isNone(text))
        return;
    out.write(text);
    if (lineEnd)
        out.write("\n", 1);
}

void writeRepeated(platform::TextStream& out, char c, int count)
{
    for (int i = 0; i < count; ++i)
        out.write(&c, 1);
}

}  // namespace bulletins
