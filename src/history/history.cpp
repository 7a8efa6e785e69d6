/*
 * Turns a game's score record into the form the history keeps and back, and holds the rules that
 * the History implementations share: whose record counts, which month it belongs to, and what a
 * new all-time record does to the newest holder. The functions keep no state and touch no file. A
 * record goes in through keptFormOf, is compared in that form, and comes out through
 * scoreRecordOf. The rest writes and parses the fixed-width month and time texts, and judges a
 * database's first 100 bytes.
 */
#include "history/history.h"

#include <cstring>

#include "platform/cp437.h"

namespace history {

namespace {

// The code page 437 byte that shows c, or the placeholder.
char byteOf(std::uint32_t c)
{
    if (c < 0x80)
        return platform::isControlByte(static_cast<unsigned char>(c)) ? platform::kControlPlaceholder : static_cast<char>(c);
    // A plain search of the upper half. The 0xFFFFFFFF that nextCharacter gives for a broken byte
    // is no Unicode character, so it matches nothing here and ends as the placeholder.
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (platform::cp437ToUnicode(static_cast<unsigned char>(b)) == c)
            return static_cast<char>(b);
    }
    return platform::kControlPlaceholder;
}

// The character that starts at text[at], and how many bytes it takes; a
// byte that starts no character is one character of its own, none.
std::size_t nextCharacter(std::string_view text, std::size_t at, std::uint32_t& c)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte (0x80 to 0xBF) fits no case and gives 0.
    const std::size_t size = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
    // Set before the checks, so that each early return leaves "none" behind.
    c = 0xFFFFFFFF;
    if (size == 0 || at + size > text.size())
        return 1;
    // The mask drops the length bits. For C3 A9: 0xC3 & 0x1F is 3, then 3 << 6 | 0x29 is 0xE9.
    std::uint32_t value = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t i = 1; i < size; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        // Only the lead byte is used up, so the caller goes on at the byte after it and skips
        // nothing.
        if (next >> 6 != 0x2)
            return 1;
        value = value << 6 | (next & 0x3F);
    }
    c = value;
    return size;
}

// Reads n digits of text from at into value; false where one is not.
bool digits(std::string_view text, std::size_t at, std::size_t n, int& value)
{
    // On false, value holds the digits read so far, so a caller must not use it then.
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

void appendTwo(platform::Text<24>& t, int n)
{
    // Writes the last two digits, with a leading zero: 7 gives 07, and 126 gives 26. n must not be
    // negative.
    t.append(static_cast<char>('0' + n / 10 % 10)).append(static_cast<char>('0' + n % 10));
}

// YYYY-MM, as the history writes a month and the start of every date.
void appendYearMonth(platform::Text<24>& t, int year, int month)
{
    appendTwo(t, year / 100);
    appendTwo(t, year % 100);
    t.append('-');
    appendTwo(t, month);
}

std::uint32_t bigEndian32(const unsigned char* p)
{
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would
    // run into the sign bit.
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

bool isChampion(const scores::ScoreRecord& record)
{
    return record.gamesPlayed != 0 || record.totalPoints != 0;
}

Month monthOf(const scores::ScoreRecord& record, int runYear, int runMonth)
{
    if (scores::isCalendarDate(record.year, record.datePart1, record.datePart2))
        return {record.year, record.datePart1, true};
    // A run in January 2026 gives December 2025.
    if (runMonth <= 1)
        return {runYear - 1, 12, false};
    return {runYear, runMonth - 1, false};
}

Kept keptFormOf(const scores::ScoreRecord& record)
{
    Kept kept;
    const std::size_t n = platform::boundedLength(record.playerName, scores::kMaxNameLength);
    // A code page 437 character takes at most three bytes in UTF-8, which is the room kept.name
    // has for each byte of the name.
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char byte = static_cast<unsigned char>(record.playerName[i]);
        const platform::Utf8Form& utf8 = platform::utf8Form(byte);
        kept.name.append(platform::isControlByte(byte) ? std::string_view(&platform::kControlPlaceholder, 1)
                                                       : std::string_view(utf8.bytes, utf8.size));
    }
    kept.games = record.gamesPlayed;
    kept.points = record.totalPoints;
    kept.datePart1 = record.datePart1;
    kept.datePart2 = record.datePart2;
    kept.year = record.year;
    return kept;
}

scores::ScoreRecord scoreRecordOf(const Kept& kept)
{
    scores::ScoreRecord record;
    const std::string_view name = kept.name.view();
    std::size_t length = 0;
    // length counts characters, not UTF-8 bytes, so a full name of accented letters comes back
    // whole. Stopping at kMaxNameLength leaves the place for the NUL.
    for (std::size_t at = 0; at < name.size() && length < scores::kMaxNameLength;) {
        std::uint32_t c;
        at += nextCharacter(name, at, c);
        record.playerName[length++] = byteOf(c);
    }
    record.playerName[length] = '\0';
    record.gamesPlayed = kept.games;
    record.totalPoints = kept.points;
    // Numbers that keptFormOf widened fit again. One edited in the database is cut to its low
    // bits: 300 becomes 44.
    record.datePart1 = static_cast<std::int8_t>(kept.datePart1);
    record.datePart2 = static_cast<std::int8_t>(kept.datePart2);
    record.year = static_cast<std::int16_t>(kept.year);
    return record;
}

bool sameRecord(const Kept& a, const Kept& b)
{
    // The date counts too, so a record corrected in its date alone is another record.
    return a.name == b.name && a.games == b.games && a.points == b.points && a.datePart1 == b.datePart1 &&
           a.datePart2 == b.datePart2 && a.year == b.year;
}

HolderChange holderChange(const Kept& seen, const Kept* newest)
{
    // The null test comes first, as an empty history has no name to compare. Names are compared in
    // kept form, where a control byte is already '?' on both sides.
    if (newest == nullptr || newest->name != seen.name)
        return HolderChange::Next;
    return sameRecord(seen, *newest) ? HolderChange::None : HolderChange::Update;
}

platform::Text<8> monthText(const Month& month)
{
    platform::Text<24> t;
    appendYearMonth(t, month.year, month.month);
    return t.view();
}

bool parseMonth(std::string_view text, Month& month)
{
    // The text does not say where the month came from; a caller that knows sets fromDate after
    // this call.
    month.fromDate = false;
    return text.size() == 7 && text[4] == '-' && digits(text, 0, 4, month.year) && digits(text, 5, 2, month.month);
}

platform::Text<24> timeText(const platform::UtcTime& t)
{
    platform::Text<24> text;
    appendYearMonth(text, t.year, t.month);
    text.append('-');
    appendTwo(text, t.day);
    text.append('T');
    appendTwo(text, t.hour);
    text.append(':');
    appendTwo(text, t.minute);
    text.append(':');
    appendTwo(text, t.second);
    return text.append('Z');
}

bool parseTime(std::string_view text, platform::UtcTime& t)
{
    // The length is tested first, so the fixed positions after it exist. Only the shape is
    // checked, not the ranges.
    return text.size() == 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
           text[16] == ':' && text[19] == 'Z' && digits(text, 0, 4, t.year) && digits(text, 5, 2, t.month) &&
           digits(text, 8, 2, t.day) && digits(text, 11, 2, t.hour) && digits(text, 14, 2, t.minute) &&
           digits(text, 17, 2, t.second);
}

platform::Text<16> isoDateOf(const Kept& kept)
{
    // The empty text is what the database stores as NULL.
    if (!scores::isCalendarDate(kept.year, kept.datePart1, kept.datePart2))
        return {};
    platform::Text<24> t;
    appendYearMonth(t, kept.year, kept.datePart1);
    t.append('-');
    appendTwo(t, kept.datePart2);
    return t.view();
}

bool historyHeader(const unsigned char* header, std::size_t n, platform::Message& why)
{
    static constexpr char kMagic[] = "SQLite format 3";  // and its NUL
    if (n == 0)
        return true;
    // This also guards the reads at offsets 60 and 68 below. sizeof counts the NUL, so all 16
    // bytes of the magic are compared.
    if (n < 100 || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        why = "is not an SQLite database, so not a PLORGRAF history: it is left as it is";
        return false;
    }
    // Bytes 18 and 19 are the format's write and read versions; 2 stands for WAL.
    if (header[18] == 2 || header[19] == 2) {
        why = "is in WAL mode, which PLORGRAF does not use (sqlite3 FILE 'PRAGMA journal_mode = DELETE' puts "
              "it back): it is left as it is";
        return false;
    }
    const std::uint32_t application = bigEndian32(header + 68);
    if (application != kApplicationId) {
        why = "is another program's SQLite database, not a PLORGRAF history";
        // An id of 0 means that none was set, so there is no number worth showing.
        if (application != 0)
            why.append(" (application id ").appendNumber(static_cast<long>(application)).append(')');
        why.append(": it is left as it is");
        return false;
    }
    const std::uint32_t version = bigEndian32(header + 60);
    // Older versions pass here, 0 among them; identify() in sqlite_history.cpp settles those.
    if (version > static_cast<std::uint32_t>(kSchemaVersion)) {
        why = "is the history of a newer PLORGRAF (schema version ";
        why.appendNumber(static_cast<long>(version)).append("; this one knows version ");
        why.appendNumber(kSchemaVersion).append("): it is left as it is");
        return false;
    }
    return true;
}

const char* unavailableReason()
{
#ifdef PLORGRAF_HISTORY_MISSING
    return PLORGRAF_HISTORY_MISSING;
#else
    return nullptr;
#endif
}

}  // namespace history
