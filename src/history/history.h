// The hall of fame's history: every month's champion as the runs found
// them in PLORIX.MB4, and each holder of the all-time record in turn, from
// PALLTIME.DAT. The game keeps neither: each month it overwrites last
// month's record, and the all-time file holds its present holder alone.
// A run hands the history what it saw (record) and reads back the last
// twelve months' champions and the all-time record's holders (read).
//
// The rules, the same for every implementation:
//
//   - A record with no games and no points is nobody's and is not kept:
//     the default record of a file that cannot be opened, a zeroed file.
//   - A record belongs to its date's month where its date is a calendar
//     date (the first number the month, as the bulletins show the date),
//     and to the month before the run's where it is not (00-00-0000, a
//     month 13, a 30 February).
//   - A record kept for any month already is not kept again, so that one
//     with a bad date seen again in the next month is no new champion.
//     Any other record becomes its month's, in place of the one the month
//     had: the game may correct a month's record.
//   - The all-time record: the newest holder's own record changes
//     nothing; the newest holder's name with another record (the holder
//     played on) updates that holder's row; another name is the next
//     holder.
//
// Names are kept as UTF-8, each code page 437 byte as the character a PC
// shows for it, each control byte as the bulletins' placeholder '?', so
// that the sqlite3 command or a bot shows them as the bulletins do and no
// name can steer a terminal. They are read back as code page 437.
//
// The SQLite database (sqlite_history.h) is this schema, with
// PRAGMA application_id = 1347176262 (0x504C4746, "PLGF") and
// PRAGMA user_version = 1; its comments are the columns' meaning, and
// SQLite keeps them, so that "sqlite3 FILE .schema" shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/text.h"
#include "scores/scores.h"

namespace history {

constexpr std::uint32_t kApplicationId = 0x504C4746;
constexpr long kSchemaVersion = 1;

constexpr const char* kSchema = R"(CREATE TABLE months (
    month      TEXT NOT NULL PRIMARY KEY  -- YYYY-MM: the month whose champion this is
               CHECK (month GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]'),
    month_from TEXT NOT NULL              -- 'date': the record's date's month; 'run': its date is
               CHECK (month_from IN ('date', 'run')),  -- no calendar date, so the month before the run's
    name       TEXT NOT NULL,             -- the champion's name in UTF-8, a control byte as '?'
    games      INTEGER NOT NULL,          -- games played
    points     INTEGER NOT NULL,          -- total points
    date_month INTEGER NOT NULL,          -- the record's date as the game stored it,
    date_day   INTEGER NOT NULL,          -- its three numbers in the order the bulletins
    date_year  INTEGER NOT NULL,          -- show them (12-19-2026)
    iso_date   TEXT,                      -- the same date as YYYY-MM-DD; NULL where it is none
    first_seen TEXT NOT NULL              -- YYYY-MM-DDTHH:MM:SSZ (UTC): the run that first saw this record
);
CREATE TABLE holders (
    reign      INTEGER PRIMARY KEY,       -- 1 for the first holder the history saw, then 2, 3, ...
    name       TEXT NOT NULL,             -- the holder's name in UTF-8, a control byte as '?'
    games      INTEGER NOT NULL,          -- the holder's record as the last run saw it
    points     INTEGER NOT NULL,
    date_month INTEGER NOT NULL,
    date_day   INTEGER NOT NULL,
    date_year  INTEGER NOT NULL,
    iso_date   TEXT,
    first_seen TEXT NOT NULL              -- YYYY-MM-DDTHH:MM:SSZ (UTC): the run that first saw this holder
);
)";

// What the hall of fame shows: the newest months, and the newest holders.
constexpr int kFameMonths = 12;
constexpr int kFameHolders = 10;

// What a run saw: the two records as the score layer gave them, and when.
struct Sighting {
    scores::ScoreRecord lastMonth;  // PLORIX.MB4
    scores::ScoreRecord allTime;    // PALLTIME.DAT
    platform::UtcTime at;           // the run's time
    int year = 1970;                // the run's month on the board's clock
    int month = 1;
};

struct Month {
    int year = 0;
    int month = 0;
    bool fromDate = false;  // the record's date's, not the one before the run's
};

struct Champion {
    Month month;
    scores::ScoreRecord record;
    platform::UtcTime firstSeen;
};

struct Holder {
    scores::ScoreRecord record;
    platform::UtcTime firstSeen;
};

// The newest months first; the holders in turn, the newest last.
struct HallOfFame {
    Champion months[kFameMonths];
    int monthCount = 0;
    Holder holders[kFameHolders];
    int holderCount = 0;
};

class History {
public:
    // Keeps what the run saw, by the rules above: all of it or, on a
    // failure, nothing. False with error().
    virtual bool record(const Sighting& seen) = 0;
    // The hall of fame as the history holds it now.
    virtual bool read(HallOfFame& fame) = 0;
    // How many months have a champion.
    virtual bool countMonths(long& months) = 0;
    // What failed, and why; empty when nothing did.
    virtual const platform::Message& error() const = 0;

protected:
    // Used through this interface, never deleted through it.
    ~History() = default;
};

// A record as the history keeps it.
struct Kept {
    platform::Text<3 * scores::kMaxNameLength> name;  // UTF-8
    std::uint32_t games = 0;
    std::uint32_t points = 0;
    int datePart1 = 0;
    int datePart2 = 0;
    int year = 0;
};

bool isChampion(const scores::ScoreRecord& record);
Month monthOf(const scores::ScoreRecord& record, int runYear, int runMonth);
Kept keptFormOf(const scores::ScoreRecord& record);
// The name back in code page 437: a character it has no byte for (a
// name someone edited) as '?', cut to 35 bytes.
scores::ScoreRecord scoreRecordOf(const Kept& kept);
bool sameRecord(const Kept& a, const Kept& b);

enum class HolderChange { None, Update, Next };
// newest is null while there is no holder.
HolderChange holderChange(const Kept& seen, const Kept* newest);

// "YYYY-MM".
platform::Text<8> monthText(const Month& month);
bool parseMonth(std::string_view text, Month& month);
// "YYYY-MM-DDTHH:MM:SSZ".
platform::Text<24> timeText(const platform::UtcTime& t);
bool parseTime(std::string_view text, platform::UtcTime& t);
// "YYYY-MM-DD" where the record's date is a calendar date, else empty.
platform::Text<16> isoDateOf(const Kept& kept);

// Whether the first n bytes of a file (fewer than 100 in a shorter file,
// none in an empty one) may be a history: empty (a new one), or an SQLite
// database in rollback-journal mode with the history's application id
// and a schema no newer than this program's. False with why.
bool historyHeader(const unsigned char* header, std::size_t n, platform::Message& why);

// Why this build keeps no history (it was built without SQLite); null
// when it does.
const char* unavailableReason();

}  // namespace history
