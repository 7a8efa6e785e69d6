// The JSON document: the records and lists the bulletins show, as data
// for a board's web site and its bots.
//
//   {
//     "generated": "2026-12-25T21:00:05Z",          the run's time, UTC
//     "allTime":   ENTRY,                            the all-time high score
//     "lastMonth": ENTRY,                            last month's high score
//     "topTen":    [ENTRY, ...],                     in file order, at most ten
//     "words":     [ENTRY with "word", ...]          in file order, at most ten
//     "hallOfFame": {                                with a history only
//       "months":  [{"month": "YYYY-MM", "monthFrom": "date" or "run",
//                    ENTRY's fields, "firstSeen": TIME}, ...]   newest first, at most 12
//       "holders": [ENTRY with "firstSeen", ...]     in turn, the newest last, at most 10
//     }
//   }
//   ENTRY: {"name": TEXT, "games": N, "points": N, "date": [N, N, N],
//           "isoDate": "YYYY-MM-DD" or null}
//
// Names and words are Unicode text as the bulletins show them (code page
// 437 decoded, each control byte the placeholder). "date" is the three
// numbers as stored and shown (month, day, year); "isoDate" is the same
// date in ISO 8601 where it is a calendar date, null where it is not.
// docs/plorgraf.schema.json is its JSON Schema.
#pragma once

#include "bulletins/rows.h"
#include "history/history.h"
#include "platform/clock.h"
#include "platform/text_stream.h"
#include "scores/scores.h"

#include <string_view>

namespace bulletins {

class JsonWriter {
public:
    JsonWriter(platform::TextStream& out, const platform::UtcTime& runTime);

    void start();
    // The all-time and last month's records, with their rows.
    void highScores(const scores::ScoreRecord& allTime, const Row& allTimeRow,
                    const scores::ScoreRecord& lastMonth, const Row& lastMonthRow);
    void startList(scores::ListKind list);
    // An entry of the list; a word list's entry with the row's word.
    void listEntry(const scores::ScoreRecord& record, const Row& row);
    void endList();
    // The history's hall of fame.
    void hallOfFame(const history::HallOfFame& fame);
    void end();

private:
    void write(std::string_view s) { out_.write(s.data(), s.size()); }
    void entry(const scores::ScoreRecord& record, const Row& row, bool word);
    // An entry's fields, without its braces.
    void fields(const scores::ScoreRecord& record, const Row& row, bool word);
    void fameEntry(const scores::ScoreRecord& record, const platform::UtcTime& firstSeen, bool opens);

    platform::TextStream& out_;
    platform::UtcTime runTime_;
    scores::ListKind list_ = scores::ListKind::TopTen;
    int entries_ = 0;
};

// The records' dates (scores.h).
using scores::isCalendarDate;

}  // namespace bulletins
