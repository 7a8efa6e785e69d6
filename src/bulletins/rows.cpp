#include "bulletins/rows.h"

#include "bulletins/screens.h"

#include <cstdint>
#include <cstring>

namespace bulletins {

namespace {

// What each byte of a caller's text is shown as: itself, or the
// placeholder for a control byte; and whether a graphics label escapes or
// watches it (\\ | ! < >). Made when the program is compiled.
struct CallerBytes {
    char shown[256] = {};
    bool label[256] = {};
    constexpr CallerBytes()
    {
        for (int u = 0; u < 256; ++u) {
            shown[u] = (u >= 1 && u < 0x20) || u == 0x7F ? kControlPlaceholder : static_cast<char>(u);
            label[u] = u == '\\' || u == '|' || u == '!' || u == '<' || u == '>';
        }
    }
};
constexpr CallerBytes kCallerBytes;

// Replaces the control bytes of a text up to its NUL, or up to max bytes;
// tells its length, and notes a label byte in it.
std::size_t replaceControlBytes(char* text, std::size_t max, bool& labelBytes)
{
    bool label = false;
    std::size_t n = 0;
    for (unsigned char u; n < max && (u = static_cast<unsigned char>(text[n])) != 0; ++n) {
        text[n] = kCallerBytes.shown[u];
        label |= kCallerBytes.label[u];
    }
    labelBytes = labelBytes || label;
    return n;
}

// The same for a centred name, whose field is NUL after the name. The
// field is gone through whole, in a copy with room after it, with no
// branch on its bytes: the compiler does it many bytes at a time.
std::size_t replaceNameControlBytes(char (&name)[scores::kMaxNameLength + 1], bool& labelBytes)
{
    char field[48] = {};
    std::memcpy(field, name, sizeof name);
    unsigned char label = 0;
    unsigned char length = 0;
    for (char& c : field) {
        const unsigned char u = static_cast<unsigned char>(c);
        label |= static_cast<unsigned char>((u == '\\') | (u == '|') | (u == '!') | (u == '<') | (u == '>'));
        length = static_cast<unsigned char>(length + (u != 0));
        const bool control = static_cast<unsigned char>(u - 1) < 0x1F;
        c = static_cast<char>((control | (u == 0x7F)) ? kControlPlaceholder : u);
    }
    std::memcpy(name, field, sizeof name);
    labelBytes = label != 0;
    return length;
}

// The cell at the start of the row's text: each part copied with its
// array's size, the next part written over the bytes past the last one's
// end.
void prepareCell(Row& row, const scores::ScoreRecord& record)
{
    row.cell = scores::centreName(record);
    row.nameLength = replaceNameControlBytes(row.cell.playerName, row.labelBytes);
    const std::size_t spare = scores::kCellWidth - row.nameLength;
    row.leftLength = spare / 2;
    row.rightLength = spare - spare / 2;
    std::memcpy(row.text, row.cell.leftPad, sizeof row.cell.leftPad);
    std::memcpy(row.text + row.leftLength, row.cell.playerName, sizeof row.cell.playerName);
    std::memcpy(row.text + row.leftLength + row.nameLength, row.cell.rightPad, sizeof row.cell.rightPad);
}

// The columns of a row's form, as they are when every number fits its
// width: spaces and the date's dashes, the numbers' fields ending at the
// given places.
struct ColumnsForm {
    char spaced[2 + kMaxNumberLength + 7 + kMaxNumberLength + 4 + 10 + 1];
    std::size_t length;
    int gamesWidth;
    // The first games count too wide for the width.
    std::uint64_t gamesLimit;
    std::size_t gamesEnd;
    std::size_t pointsEnd;
    std::size_t dateStart;
};
// "  %10lu       %10lu    %02d-%02d-%04d"
constexpr ColumnsForm kScoreColumns = {"                                 00-00-0000", 43, 10, 10000000000, 12, 29, 33};
// "  %5lu  %10lu  %02d-%02d-%04d"
constexpr ColumnsForm kWordColumns = {"                     00-00-0000", 31, 5, 100000, 7, 19, 21};

// The columns, from start on: "  ", the games in their width, a gap, the
// points in ten, a gap, "%02d-%02d-%04d". The usual row is written into its
// form; the numbers that do not fit it, through the line formatter.
void appendColumns(Row& row, std::size_t start, const scores::ScoreRecord& r, const ColumnsForm& form)
{
    row.columnsStart = start;
    char* at = row.text + start;
    const bool fits = r.gamesPlayed < form.gamesLimit && r.datePart1 >= 0 && r.datePart1 < 100 &&
                      r.datePart2 >= 0 && r.datePart2 < 100 && r.year >= 0 && r.year < 10000;
    if (fits) {
        std::memcpy(at, form.spaced, sizeof form.spaced);
        digitsBefore(at + form.gamesEnd, r.gamesPlayed);
        digitsBefore(at + form.pointsEnd, r.totalPoints);
        char* date = at + form.dateStart;
        const auto two = [](char* out, unsigned v) {
            out[0] = kDigitPairs[v * 2];
            out[1] = kDigitPairs[v * 2 + 1];
        };
        const unsigned year = static_cast<unsigned>(r.year);
        two(date, static_cast<unsigned>(r.datePart1));
        two(date + 3, static_cast<unsigned>(r.datePart2));
        two(date + 6, year / 100);
        two(date + 8, year % 100);
        row.textLength = start + form.length;
        return;
    }
    LineText line(at, row.text + sizeof row.text);
    line.literal("  ").number(r.gamesPlayed, form.gamesWidth).padding(form.pointsEnd - 10 - form.gamesEnd);
    line.number(r.totalPoints, 10).padding(form.dateStart - form.pointsEnd);
    line.zeroFilled(r.datePart1, 2).literal("-").zeroFilled(r.datePart2, 2).literal("-");
    row.textLength = static_cast<std::size_t>(line.zeroFilled(r.year, 4).end() - row.text);
}

}  // namespace

void prepareScoreRow(Row& row, const scores::ScoreRecord& record)
{
    prepareCell(row, record);
    row.word[0] = '\0';
    row.wordLength = 0;
    appendColumns(row, scores::kCellWidth, record, kScoreColumns);
}

void prepareWordRow(Row& row, const scores::ScoreRecord& record, const char (&word)[scores::kMaxWordLength + 1])
{
    prepareCell(row, record);
    // The word, cut to its field.
    std::memcpy(row.word, word, sizeof row.word);
    const std::size_t n = replaceControlBytes(row.word, scores::kMaxWordLength, row.labelBytes);
    row.word[n] = '\0';
    row.wordLength = n;
    // "  %10s": the word right-aligned in a field of ten, a longer one whole.
    const std::size_t pad = n < 10 ? 10 - n : 0;
    char* field = row.text + scores::kCellWidth;
    std::memset(field, ' ', 12);
    std::memcpy(field + 2 + pad, row.word, sizeof row.word);
    appendColumns(row, scores::kCellWidth + 2 + pad + n, record, kWordColumns);
}

}  // namespace bulletins
