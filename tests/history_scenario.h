// A year and more of nightly runs, made by the test: the runs of
// January 2026 to February 2027 on the 1st, the 10th and the 20th, each
// seeing last month's record and the all-time record as the game would
// have them, and what the history must then hold, worked out here by hand
// from what the runs saw:
//
//   - each month's champion "Champ YYYY-MM" (100 + n games, 5000 + 10 n
//     points, dated the 28th of its month), first seen on the 1st of the
//     next month;
//   - February 2026's champion has an escape sequence in the name, kept
//     with '?' for the control byte;
//   - April's record is corrected by the game on 10 May (7 more points):
//     the row is replaced, first seen on the 10th;
//   - July's record has no date (00-00-0000): it belongs to the month
//     before the run's, July, and the game still shows it on 1 September,
//     when it is no new champion of August; August's own record comes on
//     the 10th;
//   - on 10 March neither score file could be opened: the default records
//     are nobody's;
//   - the all-time record: The Wordsmith plays on every night until
//     "Zoe Quinn" (with a code page 437 e-diaeresis) takes it on 10 June,
//     and the Wordsmith takes it back on 1 November: three holders in turn,
//     each with the record the last run saw.
#pragma once

#include "history/history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace historytest {

inline scores::ScoreRecord record(const std::string& name, std::uint32_t games, std::uint32_t points, int month,
                                  int day, int year)
{
    scores::ScoreRecord r;
    std::memcpy(r.playerName, name.data(), std::min(name.size(), scores::kMaxNameLength));
    r.gamesPlayed = games;
    r.totalPoints = points;
    r.datePart1 = static_cast<std::int8_t>(month);
    r.datePart2 = static_cast<std::int8_t>(day);
    r.year = static_cast<std::int16_t>(year);
    return r;
}

// A run on that day at 21:00:05 UTC, whose month is the run's month.
inline history::Sighting sighting(const scores::ScoreRecord& lastMonth, const scores::ScoreRecord& allTime,
                                  int year, int month, int day)
{
    history::Sighting s;
    s.lastMonth = lastMonth;
    s.allTime = allTime;
    s.at = {year, month, day, 21, 0, 5};
    s.year = year;
    s.month = month;
    return s;
}

// "YYYY-MM-DDT21:00:05Z" of that day.
inline std::string runTime(int year, int month, int day)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT21:00:05Z", year, month, day);
    return text;
}

struct ScenarioRun {
    int year;
    int month;
    int day;
    history::Sighting seen;
};

inline std::string monthName(int year, int month)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", year, month);
    return text;
}

// The n-th month from December 2025 (n = 0).
inline void nthMonth(int n, int& year, int& month)
{
    year = 2025 + (11 + n) / 12;
    month = (11 + n) % 12 + 1;
}

inline scores::ScoreRecord champion(int n)
{
    int year, month;
    nthMonth(n, year, month);
    const std::string name = n == 2 ? "Champ\x1b[5m " + monthName(year, month) : "Champ " + monthName(year, month);
    return record(name, 100 + n, 5000 + 10 * n, month, 28, year);
}

inline std::vector<ScenarioRun> yearOfRuns()
{
    std::vector<ScenarioRun> runs;
    int night = 0;
    for (int n = 1; n <= 14; ++n) {
        int year, month;
        nthMonth(n, year, month);
        for (int day : {1, 10, 20}) {
            ++night;
            scores::ScoreRecord last = champion(n - 1);
            if (n == 5 && day > 1)
                last.totalPoints += 7;
            if (n == 8 || (n == 9 && day == 1))
                last = record("Champ no date", 107, 5070, 0, 0, 0);
            const bool quinn = (n > 6 || (n == 6 && day > 1)) && n < 11;
            scores::ScoreRecord allTime = quinn ? record("Zo\x89 Quinn", 2000 + night, 400000 + 100 * night, month, day, year)
                                                : record("The Wordsmith", 1000 + night, 300000 + 100 * night, month, day, year);
            if (n == 3 && day == 10)
                last = allTime = record("NoOneYet", 0, 0, 0, 0, 0);
            runs.push_back({year, month, day, sighting(last, allTime, year, month, day)});
        }
    }
    return runs;
}

// The months as "month|from|name|games|points|date_month|date_day|
// date_year|iso_date|first_seen", the oldest first.
inline std::vector<std::string> expectedMonths()
{
    std::vector<std::string> rows;
    for (int n = 0; n <= 13; ++n) {
        int year, month, nextYear, nextMonth;
        nthMonth(n, year, month);
        nthMonth(n + 1, nextYear, nextMonth);
        const std::string m = monthName(year, month);
        std::string name = "Champ " + m;
        std::string from = "date";
        std::string date = std::to_string(month) + "|28|" + std::to_string(year) + "|" + m + "-28";
        int points = 5000 + 10 * n;
        int seenDay = 1;
        if (n == 2)
            name = "Champ?[5m " + m;
        if (n == 4)
            points += 7, seenDay = 10;
        if (n == 7)
            name = "Champ no date", from = "run", date = "0|0|0|NULL";
        if (n == 8)
            seenDay = 10;
        rows.push_back(m + "|" + from + "|" + name + "|" + std::to_string(100 + n) + "|" + std::to_string(points) +
                       "|" + date + "|" + runTime(nextYear, nextMonth, seenDay));
    }
    return rows;
}

// The holders as "reign|name|games|points|date_month|date_day|date_year|
// iso_date|first_seen". The nights: 1 January is night 1, three a month.
inline std::vector<std::string> expectedHolders()
{
    return {
        // The last Wordsmith night before Quinn: 1 June, night 16.
        "1|The Wordsmith|1016|301600|6|1|2026|2026-06-01|" + runTime(2026, 1, 1),
        // Quinn's last night: 20 October, night 30.
        "2|Zo\xc3\xab Quinn|2030|403000|10|20|2026|2026-10-20|" + runTime(2026, 6, 10),
        // The Wordsmith again, to 20 February 2027, night 42.
        "3|The Wordsmith|1042|304200|2|20|2027|2027-02-20|" + runTime(2026, 11, 1),
    };
}

}  // namespace historytest
