// The score readers, from any file contents: the same bytes as each of the
// four score files, read as the bulletin pass reads them.
#include "bulletins/rows.h"
#include "harness.h"
#include "scores/scores.h"
#include "scores/memory_scores.h"

#include <cstring>

namespace {

std::size_t entriesIn(std::size_t size, std::size_t entry)
{
    std::size_t n = (size + entry - 1) / entry;
    return n < 10 ? n : 10;
}

void checkRow(const bulletins::Row& row)
{
    std::size_t name = std::strlen(row.cell.playerName);
    harness::check(name <= scores::kMaxNameLength, "name longer than its field");
    harness::check(std::strlen(row.cell.leftPad) + name + std::strlen(row.cell.rightPad) == 35,
                   "name cell not 35 characters");
    harness::check(std::strlen(row.word) <= scores::kMaxWordLength, "word longer than its field");
    for (const char* text : {static_cast<const char*>(row.cell.playerName), static_cast<const char*>(row.word)})
        for (const char* p = text; *p != '\0'; ++p)
            harness::check(static_cast<unsigned char>(*p) >= 0x20 && *p != 0x7F,
                           "control byte left in a row");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    scores::MemoryScoreFiles files;
    for (int i = 0; i < scores::kScoreFileCount; ++i)
        files.give(static_cast<scores::ScoreFile>(i), bytes);
    scores::MemoryMessages messages;
    scores::ScoreInput input{files, messages, {}};

    // A single record is the first 132 bytes, zeros where the file ends.
    unsigned char first[scores::kRecordSize] = {};
    std::memcpy(first, data, size < sizeof first ? size : sizeof first);
    scores::ScoreRecord expected = scores::decodeScoreRecord(first);
    scores::ScoreRecord got = scores::loadRecord(input, scores::ScoreFile::AllTime);
    harness::check(std::strcmp(got.playerName, expected.playerName) == 0 &&
                       got.gamesPlayed == expected.gamesPlayed && got.year == expected.year,
                   "single record differs from its bytes");
    checkRow(bulletins::prepareScoreRow(scores::loadRecord(input, scores::ScoreFile::LastMonth)));

    scores::ScoreListFile list;
    scores::WordScoreEntry entry;
    scores::openScoreList(input, list, scores::ListKind::TopTen);
    std::size_t rows = 0;
    while (scores::readEntry(input, list, entry)) {
        checkRow(bulletins::prepareScoreRow(entry.record));
        ++rows;
    }
    scores::closeScoreList(list);
    harness::check(rows == entriesIn(size, scores::kRecordSize), "top-ten row count");

    scores::openScoreList(input, list, scores::ListKind::Words);
    rows = 0;
    while (scores::readEntry(input, list, entry)) {
        checkRow(bulletins::prepareWordRow(entry.record, entry.word));
        ++rows;
    }
    scores::closeScoreList(list);
    harness::check(rows == entriesIn(size, scores::kWordEntrySize), "word row count");
    harness::check(messages.text.empty() && input.failure.file.empty(), "every file read");
    return 0;
}
