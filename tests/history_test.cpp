// The history's rules, and the history in memory that the pass's tests
// use, on a year of runs made by the test.
#include "history/memory_history.h"
#include "history_scenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The month goes into datePart1 and the day into datePart2, both narrowed to 8 bits, so the
// table's odd values such as 13, 31 and -1 arrive unchanged. Nothing is validated here; judging
// the date is left to monthOf.
scores::ScoreRecord dated(int month, int day, int year)
{
    scores::ScoreRecord r;
    std::strcpy(r.playerName, "Somebody");
    r.gamesPlayed = 1;
    r.datePart1 = static_cast<std::int8_t>(month);
    r.datePart2 = static_cast<std::int8_t>(day);
    r.year = static_cast<std::int16_t>(year);
    return r;
}

TEST(HistoryRules, RecordBelongsToItsDatesMonthOrTheMonthBeforeTheRun)
{
    struct Case {
        int month, day, year;   // the record's date
        // The run's month matters only when the record's date is not a real one. A run in 2027-01
        // still files a record dated 12-19-2026 under 2026-12 by its own date, and files 0-0-0
        // under 2026-12 by stepping back a month and a year.
        int runYear, runMonth;
        const char* expected;
        // Tells apart two results that can carry the same month text: true when the record's date
        // gave the month, false when the run's did.
        bool fromDate;
    } cases[] = {
        {12, 19, 2026, 2027, 1, "2026-12", true},
        {2, 29, 2024, 2024, 3, "2024-02", true},   // a leap day
        {1, 1, 1, 2026, 5, "0001-01", true},
        {12, 31, 9999, 2026, 5, "9999-12", true},
        {0, 0, 0, 2026, 5, "2026-04", false},      // the default record's date
        {2, 29, 2025, 2026, 5, "2026-04", false},  // no leap day that year
        {13, 1, 2026, 2026, 5, "2026-04", false},
        {4, 31, 2026, 2026, 5, "2026-04", false},
        {-1, 5, 2026, 2026, 5, "2026-04", false},
        {5, 1, 0, 2026, 5, "2026-04", false},
        {5, 1, -2026, 2026, 5, "2026-04", false},
        {0, 0, 0, 2027, 1, "2026-12", false},      // across the new year
    };
    for (const Case& c : cases) {
        const history::Month m = history::monthOf(dated(c.month, c.day, c.year), c.runYear, c.runMonth);
        EXPECT_EQ(history::monthText(m), c.expected) << c.month << "-" << c.day << "-" << c.year;
        EXPECT_EQ(m.fromDate, c.fromDate) << c.month << "-" << c.day << "-" << c.year;
    }
}

TEST(HistoryRules, NamesAreKeptAsUtf8AndReadBackAsTheGamesBytes)
{
    struct Case {
        const char* cp437;
        const char* utf8;
    } cases[] = {
        {"Plain ASCII ~", "Plain ASCII ~"},
        {"Zo\x89", "Zo\xc3\xab"},                            // e-diaeresis
        {"\xb3\xc4\xda", "\xe2\x94\x82\xe2\x94\x80\xe2\x94\x8c"},  // box drawing
        {"\xe1\xff", "\xc3\x9f\xc2\xa0"},                    // sharp s, no-break space
        {"a\x1b[31mb\x07\x7f", "a?[31mb??"},                 // control bytes as the placeholder
    };
    for (const Case& c : cases) {
        scores::ScoreRecord r;
        std::strcpy(r.playerName, c.cp437);
        const history::Kept kept = history::keptFormOf(r);
        EXPECT_EQ(kept.name, c.utf8);
        const std::string back = history::scoreRecordOf(kept).playerName;
        std::string shown = c.cp437;
        for (char& b : shown) {
            // The cast is needed where char is signed: a byte such as 0x89 would otherwise be
            // negative, count as below 0x20 and be expected as '?'.
            if (static_cast<unsigned char>(b) < 0x20 || b == 0x7f)
                b = '?';
        }
        EXPECT_EQ(back, shown);
    }
    // Every byte a name shows comes back as itself.
    for (int first = 0x20; first < 0x100; first += scores::kMaxNameLength) {
        // The loop below writes no terminator, so the string comparison depends on a new record's
        // name being zero-filled; a record reused between chunks could keep old bytes.
        scores::ScoreRecord r;
        std::size_t n = 0;
        for (int b = first; b < 0x100 && n < scores::kMaxNameLength; ++b) {
            // DEL is skipped because it comes back as '?'. Its chunk then takes one byte more,
            // which the next chunk repeats, so no byte is missed.
            if (b != 0x7f)
                r.playerName[n++] = static_cast<char>(b);
        }
        EXPECT_STREQ(history::scoreRecordOf(history::keptFormOf(r)).playerName, r.playerName) << first;
    }
}

TEST(HistoryRules, TextSomeoneEditedReadsBackAsWhatAPcCanShow)
{
    struct Case {
        const char* utf8;
        const char* cp437;
    } cases[] = {
        {"\xe2\x82\xac uro", "? uro"},  // the euro sign: no byte for it
        {"bad \xc3 lead", "bad ? lead"},
        {"\xf0\x9f\x8e\xb2 dice", "? dice"},
        {"cut \xe2\x94", "cut ??"},
        {"0123456789012345678901234567890123456789", "01234567890123456789012345678901234"},
    };
    for (const Case& c : cases) {
        history::Kept kept;
        kept.name = c.utf8;
        EXPECT_STREQ(history::scoreRecordOf(kept).playerName, c.cp437) << c.utf8;
    }
}

TEST(HistoryRules, OnlyAnEmptyFileOrAHistoryHeaderIsOpened)
{
    // The text and its terminating zero fill the 16 bytes of SQLite's magic; the rest of the array
    // starts as zero.
    unsigned char history[100] = "SQLite format 3";
    // Bytes 18 and 19 are SQLite's write and read format versions: 1 means a rollback journal, 2
    // means WAL. The table changes each alone, so either one at 2 must refuse the file.
    history[18] = history[19] = 1;
    const unsigned char id[4] = {0x50, 0x4c, 0x47, 0x46};
    // The application id is a big-endian number at offset 68. Changing its first byte to 0x51
    // makes it 0x514c4746, the 1363953478 that the refusal quotes.
    std::memcpy(history + 68, id, 4);
    // user_version is big-endian in bytes 60 to 63, so the last byte alone sets small versions.
    history[63] = 1;  // user_version 1
    struct Case {
        const char* what;
        int at;              // a byte changed, -1 for none
        unsigned char to;
        // The length passed with the header, which decides before the content does: 0 is accepted
        // as an empty file and 99 is refused, though the buffer holds a full header both times.
        std::size_t n;
        const char* refusal;  // null: opened
    } cases[] = {
        {"a history", -1, 0, 100, nullptr},
        {"an empty file", -1, 0, 0, nullptr},
        {"an older schema", 63, 0, 100, nullptr},  // told apart once open
        {"a short file", -1, 0, 99, "is not an SQLite database"},
        {"another format", 0, 's', 100, "is not an SQLite database"},
        {"WAL mode", 18, 2, 100, "is in WAL mode"},
        {"WAL mode", 19, 2, 100, "is in WAL mode"},
        {"another program's", 68, 0x51, 100, "another program's SQLite database, not a PLORGRAF history "
                                             "(application id 1363953478)"},
        {"a newer schema", 63, 2, 100, "newer PLORGRAF (schema version 2; this one knows version 1)"},
    };
    for (const Case& c : cases) {
        unsigned char header[100];
        // Each case starts from a fresh copy, so one case's changed byte cannot reach the next.
        std::memcpy(header, history, sizeof header);
        if (c.at >= 0)
            header[c.at] = c.to;
        platform::Message why;
        EXPECT_EQ(history::historyHeader(header, c.n, why), c.refusal == nullptr) << c.what;
        if (c.refusal != nullptr) {
            EXPECT_NE(why.view().find(c.refusal), std::string_view::npos) << c.what << ": " << why;
        }
    }
}

// The memory's rows in the forms of the scenario's (history_scenario.h).
std::vector<std::string> rowsOf(const history::MemoryHistory& h)
{
    std::vector<std::string> rows;
    for (const auto& m : h.months) {
        const history::Kept& k = m.record;
        const platform::Text<16> iso = history::isoDateOf(k);
        // Months come before holders, the order in which the year's test joins its expected rows.
        // A record without an ISO date shows NULL, as a database row would.
        rows.push_back(std::string(history::monthText(m.month).view()) + "|" + (m.month.fromDate ? "date" : "run") +
                       "|" + std::string(k.name.view()) + "|" + std::to_string(k.games) + "|" +
                       std::to_string(k.points) + "|" + std::to_string(k.datePart1) + "|" +
                       std::to_string(k.datePart2) + "|" + std::to_string(k.year) + "|" +
                       (iso.empty() ? "NULL" : std::string(iso.view())) + "|" +
                       std::string(history::timeText(m.firstSeen).view()));
    }
    int reign = 0;
    for (const auto& holder : h.holders) {
        const history::Kept& k = holder.record;
        // The reign is not stored in memory: it is the holder's position in the list, counted from
        // 1.
        rows.push_back(std::to_string(++reign) + "|" + std::string(k.name.view()) + "|" + std::to_string(k.games) +
                       "|" + std::to_string(k.points) + "|" + std::to_string(k.datePart1) + "|" +
                       std::to_string(k.datePart2) + "|" + std::to_string(k.year) + "|" +
                       std::string(history::isoDateOf(k).view()) + "|" +
                       std::string(history::timeText(holder.firstSeen).view()));
    }
    return rows;
}

// What a run will say when asked for a history this build cannot keep.
TEST(HistoryRules, ABuildWithoutSqliteSaysWhy)
{
    const char* reason = history::unavailableReason();
#ifdef HISTORY_TOOL
    EXPECT_EQ(reason, nullptr);
#else
    // Stops the test on null, since building a std::string from it below would be undefined.
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(std::string(reason).find("this build of PLORGRAF keeps no history: "), 0u) << reason;
#endif
}

TEST(MemoryHistory, KeepsAYearOfRunsByTheRules)
{
    history::MemoryHistory h;
    for (const historytest::ScenarioRun& run : historytest::yearOfRuns())
        ASSERT_TRUE(h.record(run.seen)) << h.error();
    std::vector<std::string> expected = historytest::expectedMonths();
    for (const std::string& holder : historytest::expectedHolders())
        expected.push_back(holder);
    // Compares whole rows in order, so a missing, extra or misplaced month or holder fails as well
    // as a wrong value.
    EXPECT_EQ(rowsOf(h), expected);
    long months = 0;
    EXPECT_TRUE(h.countMonths(months));
    EXPECT_EQ(months, 14);

    history::HallOfFame fame;
    ASSERT_TRUE(h.read(fame));
    // The memory holds 14 months but the hall of fame gets 12, newest first: 2027-01 back to
    // 2026-02. The assertion also guards the use of index 11 below.
    ASSERT_EQ(fame.monthCount, 12);
    EXPECT_EQ(history::monthText(fame.months[0].month), "2027-01");
    EXPECT_EQ(history::monthText(fame.months[11].month), "2026-02");
    // Names come back in the game's bytes: the '?' stands where a control byte was, while the
    // e-diaeresis below is again the single byte 0x89.
    EXPECT_STREQ(fame.months[11].record.playerName, "Champ?[5m 2026-02");
    ASSERT_EQ(fame.holderCount, 3);
    EXPECT_STREQ(fame.holders[1].record.playerName, "Zo\x89 Quinn");

    // With a failure set, record must return false, give this text as its error and leave the
    // number of rows unchanged.
    h.failure = "the disk is on fire";
    EXPECT_FALSE(h.record(historytest::yearOfRuns().back().seen));
    EXPECT_EQ(h.error(), "the disk is on fire");
    EXPECT_EQ(rowsOf(h).size(), expected.size());
}

}  // namespace
