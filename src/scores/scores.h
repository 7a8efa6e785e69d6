// The game's four score files, read from the current directory.
//
//   PLORIX.MB4    last month's high score, one ScoreRecord
//   PALLTIME.DAT  the all-time high score, one ScoreRecord (opened exclusively)
//   PLORIX.SCR    the top ten, a plain sequence of ScoreRecords
//   WORDHIGH.DAT  the top ten single words, a sequence of WordScoreEntries
//
// A ScoreRecord is 132 bytes, integers little-endian:
//
//   offset  size  field
//        0    36  playerName   NUL-terminated, at most 35 characters
//       36     1  datePart1    signed
//       37     1  datePart2    signed
//       38     2  year         signed
//       40    62  game data    (not read here)
//      102     4  gamesPlayed  unsigned
//      106     4  totalPoints  unsigned
//      110    22  two short texts and a tail (not read here)
//
// A WordScoreEntry is a ScoreRecord followed by the 17-byte word,
// NUL-terminated, at most 16 characters.
//
// The files are only ever read, and only when each is a regular file of its
// own: a symbolic link, a FIFO, a device or a directory in its place counts
// as a file that cannot be opened. One that cannot be opened is reported on
// standard output and stands for a default record or an empty list. A read
// that fails is noted as a ReadFailure, which fails the run. Bytes
// that a read does not deliver (a file that ends inside an entry) read as
// zero, and a text without its NUL is cut to its field's length.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace scores {

constexpr std::size_t kRecordSize = 132;
constexpr std::size_t kWordSize = 17;
constexpr std::size_t kMaxNameLength = 35;
constexpr std::size_t kMaxWordLength = 16;
constexpr std::size_t kCellWidth = 35;
constexpr int kMaxListRows = 10;

// The four score files, in the current directory.
constexpr const char* kLastMonthFile = "PLORIX.MB4";
constexpr const char* kAllTimeFile = "PALLTIME.DAT";
constexpr const char* kTopTenFile = "PLORIX.SCR";
constexpr const char* kWordFile = "WORDHIGH.DAT";
constexpr const char* kScoreFiles[] = {kLastMonthFile, kAllTimeFile, kTopTenFile, kWordFile};

struct ScoreRecord {
    char playerName[kMaxNameLength + 1] = {};
    std::int8_t datePart1 = 0;
    std::int8_t datePart2 = 0;
    std::int16_t year = 0;
    std::uint32_t gamesPlayed = 0;
    std::uint32_t totalPoints = 0;
};

struct WordScoreEntry {
    ScoreRecord record;
    char word[kMaxWordLength + 1] = {};
};

// Decodes the 132 bytes of a record.
ScoreRecord decodeScoreRecord(const unsigned char* bytes);

// The first score file a read failed on, and the system's reason; empty
// while every read went well.
struct ReadFailure {
    std::string file;
    std::string reason;
};

// A failed read is noted in *failure, unless one is noted there already.
ScoreRecord loadLastMonthRecord(ReadFailure* failure = nullptr);
ScoreRecord loadAllTimeRecord(ReadFailure* failure = nullptr);

enum class ListKind { TopTen, Words };

// A list file, open or not; reading one that is not open yields nothing.
struct ScoreListFile {
    const char* name = "";
    platform::InputFile file;
    ReadFailure failure;  // the first read of it that failed
};

// Opens the list; on failure prints its message and leaves it not open.
void openScoreList(ScoreListFile& list, ListKind kind);
// True when the read delivered at least one byte; false at the end and on
// a failed read, which is noted in the list's failure.
bool readScoreRecord(ScoreListFile& list, ScoreRecord& record);
// The record as readScoreRecord, then the word, whatever that read gave.
bool readWordEntry(ScoreListFile& list, WordScoreEntry& entry);
void rewindScoreList(ScoreListFile& list);
void closeScoreList(ScoreListFile& list);

// A player name ready for its 35-character cell: the spare room is split
// between the pads, the extra space of an odd split on the right.
struct CentredName {
    char leftPad[37] = {};
    char playerName[kMaxNameLength + 1] = {};
    char rightPad[37] = {};
};
CentredName centreName(const char* playerName);

// For tests: every open, read, rewind and close of a score file is noted
// as a line "<what> <file>" in *log while it is set.
void traceScoreFiles(std::string* log);

}  // namespace scores
