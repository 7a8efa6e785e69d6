/*
 * Streams one JSON object piece by piece, keeping no tree of it in memory. start leaves the outer
 * object open after its first member; highScores, startList and hallOfFame each begin with the
 * comma that parts them from what came before, so start must come first and end last. startList,
 * listEntry and endList share list_ and entries_, so one list must be closed before the next
 * begins. Names and words come from the prepared row, numbers and dates from the record.
 */
#include "bulletins/json_writer.h"

#include "bulletins/line_text.h"
#include "bulletins/web_text.h"

namespace bulletins {

JsonWriter::JsonWriter(platform::TextStream& out, const platform::UtcTime& runTime)
    : out_(out), runTime_(runTime) {}

void JsonWriter::start()
{
    const platform::UtcTime& t = runTime_;
    LineText line;
    line.text("{\n  \"generated\": \"").zeroFilled(t.year, 4).text('-').zeroFilled(t.month, 2);
    line.text('-').zeroFilled(t.day, 2).text('T').zeroFilled(t.hour, 2).text(':');
    line.zeroFilled(t.minute, 2).text(':').zeroFilled(t.second, 2).text("Z\"");
    write(line.view());
}

void JsonWriter::entry(const scores::ScoreRecord& r, const Row& row, bool word)
{
    write("{");
    fields(r, row, word);
    write("}");
}

void JsonWriter::fields(const scores::ScoreRecord& r, const Row& row, bool word)
{
    write("\"name\": ");
    writeJsonString(out_, row.name());
    if (word) {
        write(", \"word\": ");
        writeJsonString(out_, row.word());
    }
    LineText line;
    // Width 0 means no padding: JSON allows no leading zeros, so a month 3 is written 3 here, but
    // 03 inside the quoted isoDate.
    line.text(", \"games\": ").number(r.gamesPlayed, 0).text(", \"points\": ").number(r.totalPoints, 0);
    line.text(", \"date\": [").zeroFilled(r.datePart1, 0).text(", ").zeroFilled(r.datePart2, 0);
    line.text(", ").zeroFilled(r.year, 0).text("], \"isoDate\": ");
    // Stored 3, 7, 2026 gives "2026-03-07"; a date that fails the check keeps its three numbers
    // above and gets an unquoted null.
    if (isCalendarDate(r.year, r.datePart1, r.datePart2)) {
        line.text('"').zeroFilled(r.year, 4).text('-').zeroFilled(r.datePart1, 2).text('-');
        line.zeroFilled(r.datePart2, 2).text('"');
    } else {
        line.text("null");
    }
    write(line.view());
}

void JsonWriter::highScores(const scores::ScoreRecord& allTime, const Row& allTimeRow,
                            const scores::ScoreRecord& lastMonth, const Row& lastMonthRow)
{
    write(",\n  \"allTime\": ");
    entry(allTime, allTimeRow, false);
    write(",\n  \"lastMonth\": ");
    entry(lastMonth, lastMonthRow, false);
}

void JsonWriter::startList(scores::ListKind list)
{
    list_ = list;
    entries_ = 0;
    write(list == scores::ListKind::Words ? ",\n  \"words\": [" : ",\n  \"topTen\": [");
}

void JsonWriter::listEntry(const scores::ScoreRecord& record, const Row& row)
{
    // The count before the increment picks the separator: none for the first entry, a comma for
    // later ones, so no comma trails the last.
    write(entries_++ == 0 ? "\n    " : ",\n    ");
    entry(record, row, list_ == scores::ListKind::Words);
}

void JsonWriter::endList()
{
    // An empty list closes on the same line, as [].
    write(entries_ > 0 ? "\n  ]" : "]");
}

void JsonWriter::hallOfFame(const history::HallOfFame& fame)
{
    write(",\n  \"hallOfFame\": {\n    \"months\": [");
    for (int i = 0; i < fame.monthCount; ++i) {
        const history::Champion& c = fame.months[i];
        write(i == 0 ? "\n      {\"month\": \"" : ",\n      {\"month\": \"");
        write(history::monthText(c.month).view());
        write(c.month.fromDate ? "\", \"monthFrom\": \"date\", " : "\", \"monthFrom\": \"run\", ");
        fameEntry(c.record, c.firstSeen, false);
    }
    write(fame.monthCount > 0 ? "\n    ],\n    \"holders\": [" : "],\n    \"holders\": [");
    for (int i = 0; i < fame.holderCount; ++i) {
        write(i == 0 ? "\n      " : ",\n      ");
        fameEntry(fame.holders[i].record, fame.holders[i].firstSeen, true);
    }
    write(fame.holderCount > 0 ? "\n    ]\n  }" : "]\n  }");
}

// With opens false the caller has already written the brace and the month's members; the closing
// brace is written here either way.
void JsonWriter::fameEntry(const scores::ScoreRecord& record, const platform::UtcTime& firstSeen, bool opens)
{
    // The same form as the pass's kWebRows, so names match those in the other lists.
    const Row row = prepareScoreRow(record, RowForm{false, false});
    if (opens)
        write("{");
    fields(record, row, false);
    write(", \"firstSeen\": \"");
    write(history::timeText(firstSeen).view());
    write("\"}");
}

void JsonWriter::end()
{
    write("\n}\n");
}

}  // namespace bulletins
