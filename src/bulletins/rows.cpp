#include "bulletins/rows.h"

#include "platform/text.h"

#include <string_view>

namespace bulletins {

namespace {

// A caller's name or word as the row shows it.
void appendShown(LineText& line, std::string_view text, const RowForm& form)
{
    char shown[scores::kMaxNameLength];
    static_assert(scores::kMaxWordLength <= scores::kMaxNameLength, "a word fits where a name does");
    const std::size_t n = text.size() < sizeof shown ? text.size() : sizeof shown;
    const std::string_view whole(text.data(), n);
    if (form.forBoards)
        showCallerText(whole, shown);
    else
        showStoredText(whole, shown);
    line.text(shown, n);
}

// The columns after the name cell (and the word), by how wide the games
// played are shown: "<gap>%<games>lu<gap>%10lu<gap>%02d-%02d-%04d".
struct ColumnLayout {
    int gapBeforeGames;
    int gamesWidth;
    int gapAfterGames;
    int gapAfterPoints;
};
constexpr ColumnLayout kScoreColumns = {2, 10, 7, 4};
constexpr ColumnLayout kWordColumns = {2, 5, 2, 2};
constexpr ColumnLayout kMonthColumns = {1, 10, 1, 2};

void appendCell(Row& row, const scores::ScoreRecord& r, const RowForm& form)
{
    const scores::CentredName cell = scores::centreName(r);
    row.text.text(cell.leftPad);
    row.nameStart = row.text.size();
    appendShown(row.text, cell.playerName, form);
    row.nameLength = row.text.size() - row.nameStart;
    row.text.text(cell.rightPad);
    row.cellEnd = row.text.size();
}

void appendColumns(Row& row, const scores::ScoreRecord& r, const ColumnLayout& layout)
{
    LineText& t = row.text;
    row.columnsStart = t.size();
    t.spaces(layout.gapBeforeGames).number(r.gamesPlayed, layout.gamesWidth);
    row.gamesEnd = t.size();
    t.spaces(layout.gapAfterGames).number(r.totalPoints, 10);
    row.pointsEnd = t.size();
    t.spaces(layout.gapAfterPoints);
    t.zeroFilled(r.datePart1, 2).text('-').zeroFilled(r.datePart2, 2).text('-').zeroFilled(r.year, 4);
}

// The fields after the name cell on the row's grid: where each starts and
// how wide it is. A value right-aligned in its field starts where the
// field would have it; a wider one at the field's start.
struct Field {
    std::size_t start;
    std::size_t width;
};
constexpr Field kScoreFields[] = {{37, 10}, {54, 10}, {68, 10}};
constexpr Field kWordFields[] = {{37, 10}, {49, 5}, {56, 10}, {68, 10}};
// A month row's fields after its month and the blank after it.
constexpr Field kMonthFields[] = {{36, 10}, {47, 10}, {59, 10}};

// What a row is fitted by: its columns, its fields, its width.
struct Grid {
    const ColumnLayout& columns;
    const Field* fields;
    std::size_t width;
};
constexpr Grid kScoreGrid = {kScoreColumns, kScoreFields, kFittedRowWidth};
constexpr Grid kWordGrid = {kWordColumns, kWordFields, kFittedRowWidth};
constexpr Grid kMonthGrid = {kMonthColumns, kMonthFields, kFittedRowWidth - kMonthWidth - 1};

// One value of a row being fitted: where its bytes are in the row as
// printf lays it out, how many, and where the fitted row puts them.
struct Value {
    std::size_t from;
    std::size_t length;
    std::size_t at;
    std::size_t end() const { return at + length; }
};

// The digits of a number that ends at end of text.
Value numberEndingAt(std::string_view text, std::size_t end)
{
    std::size_t start = end;
    while (start > 0 && text[start - 1] != ' ')
        --start;
    return {start, end - start, 0};
}

// Moves values first to last left by k columns.
void shiftLeft(Value* values, int first, int last, std::size_t k)
{
    for (int i = first; i <= last; ++i)
        values[i].at -= k;
}

// Takes up to *over columns from the blanks before value i beyond keep,
// moving it and the values after it left.
void takeBlanks(Value* v, int i, int last, std::size_t keep, std::size_t& over)
{
    const std::size_t blanks = v[i].at - v[i - 1].end();
    const std::size_t k = blanks > keep ? (blanks - keep < over ? blanks - keep : over) : 0;
    shiftLeft(v, i, last, k);
    over -= k;
}

// Lays the values of a row wider than its grid out again, as rows.h
// tells; each one's bytes are the same.
void fit(Row& row, bool words, const Grid& grid)
{
    const std::size_t width = grid.width;
    const Row natural = row;
    const std::string_view t = natural.text.view();
    Value v[5];
    int n = 0;
    v[n++] = {natural.nameStart, natural.nameLength, natural.nameStart};
    if (words)
        v[n++] = {natural.wordStart, natural.wordLength, 0};
    v[n++] = numberEndingAt(t, natural.gamesEnd);
    v[n++] = numberEndingAt(t, natural.pointsEnd);
    const std::size_t dateStart = natural.pointsEnd + grid.columns.gapAfterPoints;
    v[n++] = {dateStart, t.size() - dateStart, 0};
    const Field* fields = grid.fields;
    // Each value where its field has it, or one blank after the one before.
    for (int i = 1; i < n; ++i) {
        const Field& f = fields[i - 1];
        const std::size_t grid = v[i].length < f.width ? f.start + f.width - v[i].length : f.start;
        const std::size_t after = v[i - 1].end() + 1;
        v[i].at = grid > after ? grid : after;
    }
    const int last = n - 1;
    std::size_t over = v[last].end() > width ? v[last].end() - width : 0;
    // The name cell's centring: its right pad, then its left pad.
    takeBlanks(v, 1, last, 1, over);
    const std::size_t left = v[0].at < over ? v[0].at : over;
    shiftLeft(v, 0, last, left);
    over -= left;
    // The other blanks, from the right: to one, then to none.
    for (std::size_t keep : {std::size_t{1}, std::size_t{0}}) {
        for (int i = last; i >= 1 && over > 0; --i)
            takeBlanks(v, i, last, keep, over);
    }
    row.text = LineText();
    for (int i = 0; i < n; ++i) {
        const std::size_t at = v[i].at < width ? v[i].at : width;
        if (at > row.text.size())
            row.text.spaces(static_cast<int>(at - row.text.size()));
        const std::size_t room = width - row.text.size();
        row.text.text(t.data() + v[i].from, v[i].length < room ? v[i].length : room);
    }
    // Where the parts stand now; a part cut off ends with the row.
    const std::size_t size = row.text.size();
    auto within = [size](std::size_t at) { return at < size ? at : size; };
    row.nameStart = within(v[0].at);
    row.nameLength = within(v[0].end()) - row.nameStart;
    row.cellEnd = row.nameStart + row.nameLength;
    row.wordStart = words ? within(v[1].at) : 0;
    row.wordLength = words ? within(v[1].end()) - row.wordStart : 0;
    row.columnsStart = words ? row.wordStart + row.wordLength : row.cellEnd;
    row.gamesEnd = within(v[n - 3].end());
    row.pointsEnd = within(v[n - 2].end());
}

// A record's name cell and columns in the grid's layout, fitted to its
// width where the form asks for it.
Row recordRow(const scores::ScoreRecord& record, const RowForm& form, const Grid& grid)
{
    Row row;
    appendCell(row, record, form);
    appendColumns(row, record, grid.columns);
    if (form.fit && row.text.size() > grid.width)
        fit(row, false, grid);
    return row;
}

}  // namespace

Row prepareScoreRow(const scores::ScoreRecord& record, const RowForm& form)
{
    return recordRow(record, form, kScoreGrid);
}

Row prepareMonthRow(const scores::ScoreRecord& record, std::string_view month, const RowForm& form)
{
    const Row rest = recordRow(record, form, kMonthGrid);
    Row row;
    row.text.text(month.data(), month.size() < kMonthWidth ? month.size() : kMonthWidth);
    row.text.spaces(static_cast<int>(kMonthWidth + 1 - row.text.size()));
    const std::size_t at = row.text.size();
    row.text.text(rest.text.view());
    row.cellStart = at;
    row.nameStart = at + rest.nameStart;
    row.nameLength = rest.nameLength;
    row.cellEnd = at + rest.cellEnd;
    row.columnsStart = at + rest.columnsStart;
    row.gamesEnd = at + rest.gamesEnd;
    row.pointsEnd = at + rest.pointsEnd;
    return row;
}

Row prepareWordRow(const scores::ScoreRecord& record, const char (&word)[scores::kMaxWordLength + 1],
                   const RowForm& form)
{
    Row row;
    appendCell(row, record, form);
    row.wordLength = platform::boundedLength(word, scores::kMaxWordLength);
    const int length = static_cast<int>(row.wordLength);
    row.text.text("  ").spaces(length < kWordFieldWidth ? kWordFieldWidth - length : 0);
    row.wordStart = row.text.size();
    appendShown(row.text, std::string_view(word, row.wordLength), form);
    appendColumns(row, record, kWordColumns);
    if (form.fit && row.text.size() > kWordGrid.width)
        fit(row, true, kWordGrid);
    return row;
}

}  // namespace bulletins
