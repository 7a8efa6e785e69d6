#include "bulletins/rows.h"

#include "config/config.h"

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

// The decimal digits of value, ending at end; returns where they start.
char* digitsOf(std::uint32_t value, char* end)
{
    do {
        *--end = static_cast<char>('0' + value % 10u);
        value /= 10u;
    } while (value != 0);
    return end;
}

Row rowOf(const scores::ScoreRecord& record)
{
    Row row;
    row.cell = scores::centreName(record.playerName);
    replaceControlBytes(row.cell.playerName);
    return row;
}

// "%02d-%02d-%04d"
void appendDate(LineText& line, const scores::ScoreRecord& r)
{
    line.zeroFilled(r.datePart1, 2).text("-", 1).zeroFilled(r.datePart2, 2).text("-", 1);
    line.zeroFilled(r.year, 4);
}

}  // namespace

// Numbers are short: they are copied byte by byte, with no call for a few
// bytes.
LineText& LineText::padded(char fill, int width, const char* digits, const char* end)
{
    int length = static_cast<int>(end - digits);
    if (used_ + (width > length ? width : length) > sizeof buffer_)
        return *this;
    for (; width > length; --width)
        buffer_[used_++] = fill;
    while (digits != end)
        buffer_[used_++] = *digits++;
    return *this;
}

LineText& LineText::number(std::uint32_t value, int width)
{
    char digits[24];
    char* end = digits + sizeof digits;
    return padded(' ', width, digitsOf(value, end), end);
}

LineText& LineText::zeroFilled(int value, int width)
{
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    char digits[24];
    char* end = digits + sizeof digits;
    char* start = digitsOf(magnitude, end);
    if (value < 0) {
        text("-", 1);
        --width;
    }
    return padded('0', width, start, end);
}

Row prepareScoreRow(const scores::ScoreRecord& record)
{
    Row row = rowOf(record);
    row.columns.spaces(2).number(record.gamesPlayed, 10).spaces(7);
    row.columns.number(record.totalPoints, 10).spaces(4);
    appendDate(row.columns, record);
    return row;
}

Row prepareWordRow(const scores::ScoreRecord& record, const char* word)
{
    Row row = rowOf(record);
    std::strncpy(row.word, word, scores::kMaxWordLength);
    replaceControlBytes(row.word);
    row.columns.spaces(2).number(record.gamesPlayed, 5).spaces(2);
    row.columns.number(record.totalPoints, 10).spaces(2);
    appendDate(row.columns, record);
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

}  // namespace bulletins
