// The score readers, from any file contents: the same bytes as each of the
// four score files, handed over in reads of sizes the input chooses, read
// as the bulletin pass reads them. Every decoded value is checked against
// the bytes it came from, taken here at their offsets.
//
// The input: one byte n, then n bytes that give the sizes of the first n
// reads (each 1 to 256; the reads after them are whole), then the files'
// bytes. Each size is used once: sizes taken again from the start made
// every read of a 1-byte list one byte long, thousands of reads an input,
// and the fuzzer, rewarded for every longer loop, kept to such inputs.
#include "bulletins/rows.h"
#include "harness.h"
#include "scores/memory_scores.h"
#include "scores/scores.h"

#include <cstring>

namespace {

std::size_t entriesIn(std::size_t size, std::size_t entry)
{
    std::size_t n = (size + entry - 1) / entry;
    return n < 10 ? n : 10;
}

// The byte at offset in a file of bytes that ends early: 0 past its end.
HARNESS_UNCOUNTED
unsigned at(const std::string& bytes, std::size_t offset)
{
    return offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0u;
}

// Whether got is the text field at offset: its bytes up to their NUL, at
// most max of them. Compared in place, with no copy of the field.
HARNESS_UNCOUNTED
bool textIs(const char* got, const std::string& bytes, std::size_t offset, std::size_t max)
{
    std::size_t i = 0;
    for (; i < max && at(bytes, offset + i) != 0; ++i)
        if (static_cast<unsigned char>(got[i]) != at(bytes, offset + i))
            return false;
    return got[i] == '\0';
}

// The record that starts at offset, field by field from its bytes.
HARNESS_UNCOUNTED
void checkRecord(const scores::ScoreRecord& r, const std::string& bytes, std::size_t offset)
{
    const auto u32 = [&](std::size_t o) {
        return at(bytes, offset + o) | at(bytes, offset + o + 1) << 8 | at(bytes, offset + o + 2) << 16 |
               static_cast<std::uint32_t>(at(bytes, offset + o + 3)) << 24;
    };
    harness::check(textIs(r.playerName, bytes, offset, 35), "name differs from its bytes");
    harness::check(r.datePart1 == static_cast<std::int8_t>(at(bytes, offset + 36)), "first date part");
    harness::check(r.datePart2 == static_cast<std::int8_t>(at(bytes, offset + 37)), "second date part");
    harness::check(r.year == static_cast<std::int16_t>(at(bytes, offset + 38) | at(bytes, offset + 39) << 8),
                   "year");
    harness::check(r.gamesPlayed == u32(102), "games played");
    harness::check(r.totalPoints == u32(106), "total points");
}

HARNESS_UNCOUNTED
void checkRow(const bulletins::Row& row)
{
    harness::check(row.nameLength <= scores::kMaxNameLength, "name longer than its field");
    harness::check(row.leftPad().size() + row.nameLength + row.rightPad().size() == 35,
                   "name cell not 35 characters");
    harness::check(row.wordLength <= scores::kMaxWordLength, "word longer than its field");
    for (std::string_view text : {row.name(), row.word()})
        for (char c : text)
            harness::check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "control byte left in a row");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t sizes = size > 0 ? data[0] : 0;
    sizes = sizes < size - (size > 0) ? sizes : size - (size > 0);
    scores::MemoryScoreFiles files;
    files.keepLog = false;
    files.repeatReadSizes = false;
    for (std::size_t i = 0; i < sizes; ++i)
        files.readSizes.push_back(1u + data[1 + i]);
    const std::size_t start = size > 0 ? 1 + sizes : 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + start, size - start);
    for (int i = 0; i < scores::kScoreFileCount; ++i)
        files.give(static_cast<scores::ScoreFile>(i), bytes);
    scores::MemoryMessages messages;
    scores::ScoreInput input{files, messages, {}};

    // A single record is the file's first 132 bytes, zeros where it ends.
    const scores::ScoreRecord allTime = scores::loadRecord(input, scores::ScoreFile::AllTime);
    checkRecord(allTime, bytes, 0);
    checkRow(bulletins::prepareScoreRow(allTime));
    checkRecord(scores::loadRecord(input, scores::ScoreFile::LastMonth), bytes, 0);

    scores::ScoreListFile list;
    scores::WordScoreEntry entry;
    scores::openScoreList(input, list, scores::ListKind::TopTen);
    std::size_t rows = 0;
    for (; rows < scores::kMaxListRows && scores::readEntry(input, list, entry); ++rows) {
        checkRecord(entry.record, bytes, rows * scores::kRecordSize);
        checkRow(bulletins::prepareScoreRow(entry.record));
    }
    scores::closeScoreList(input, list);
    harness::check(rows == entriesIn(bytes.size(), scores::kRecordSize), "top-ten row count");

    scores::openScoreList(input, list, scores::ListKind::Words);
    rows = 0;
    for (; rows < scores::kMaxListRows && scores::readEntry(input, list, entry); ++rows) {
        const std::size_t offset = rows * scores::kWordEntrySize;
        checkRecord(entry.record, bytes, offset);
        harness::check(textIs(entry.word, bytes, offset + scores::kRecordSize, scores::kMaxWordLength),
                       "word differs from its bytes");
        checkRow(bulletins::prepareWordRow(entry.record, entry.word));
    }
    scores::closeScoreList(input, list);
    harness::check(rows == entriesIn(bytes.size(), scores::kWordEntrySize), "word row count");
    harness::check(messages.text.empty() && input.failure.file.empty(), "every file read");
    return 0;
}
