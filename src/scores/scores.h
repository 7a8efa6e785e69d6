// The game's four score files, read in the game's directory.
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
// The pass reads them through a ScoreFileSource, by their roles, and says
// what it could not open to a ScoreMessages sink: the program's are the
// files in the game's directory (the current one unless the configuration
// names another) and standard output, the tests' are in
// memory. The files are only ever read, and only when each is a regular
// file of its own: a symbolic link, a FIFO, a device or a directory in its
// place counts as a file that cannot be opened. One that cannot be opened
// is reported and stands for a default record or an empty list. A read
// that fails is noted as a ReadFailure, which fails the run. Bytes
// that a read does not deliver (a file that ends inside an entry) read as
// zero, and a text without its NUL is cut to its field's length.
#pragma once

#include "platform/directory.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace scores {

constexpr std::size_t kRecordSize = 132;
constexpr std::size_t kWordSize = 17;
constexpr std::size_t kWordEntrySize = kRecordSize + kWordSize;
constexpr std::size_t kMaxNameLength = 35;
constexpr std::size_t kMaxWordLength = 16;
constexpr std::size_t kCellWidth = 35;
constexpr int kMaxListRows = 10;

// The four score files by what they hold.
enum class ScoreFile { LastMonth, AllTime, TopTen, Words };
constexpr int kScoreFileCount = 4;
// Its name in the game's directory: PLORIX.MB4, PALLTIME.DAT, PLORIX.SCR,
// WORDHIGH.DAT.
const char* fileName(ScoreFile file);

// One score file, open for reading.
class OpenScoreFile : public platform::ByteSource {
public:
    // Back to byte 0.
    virtual void rewind() = 0;
    // The system's reason for the last read that failed.
    virtual const platform::Message& error() const = 0;
};

// Where the score files are read from. Each file is open at most once at
// a time; what open() gives stays the source's, and good until close().
class ScoreFileSource {
public:
    // The file opened for reading, the all-time file exclusively; null when
    // it cannot be opened.
    virtual OpenScoreFile* open(ScoreFile file) = 0;
    // Closes the file open() gave; nothing when it is not open.
    virtual void close(ScoreFile file) = 0;
    // Why the last open that gave null failed, when it failed for the
    // machine's reasons (an I/O error, no descriptor or memory left), not
    // the file's: such a failure fails the run. Empty otherwise.
    virtual platform::Message machineFault() const { return {}; }
    // Reads the files in directory from now on (the game's, opened once;
    // until then the current one). It must stay open while the source is
    // read. Sources in memory have no directory.
    virtual void readIn(const platform::ReadDirectory& directory) { (void)directory; }

protected:
    // Used through this interface, never deleted through it.
    ~ScoreFileSource() = default;
};

// Where the messages about score files that cannot be opened go.
class ScoreMessages {
public:
    virtual void write(const char* text) = 0;

protected:
    // Used through this interface, never deleted through it.
    ~ScoreMessages() = default;
};

// A score file's path in the game's directory (empty: the current one):
// the directory, a '/' unless it ends with one, and the file's name.
using GameFilePath = platform::Text<platform::kMaxPathLength + 16>;
GameFilePath gameFilePath(std::string_view directory, ScoreFile which);

// Opens a score file in the game's directory as every run does: for
// reading only, the all-time file exclusively (or, with sharing DenyNone,
// as a check opens it, taking no lock), and only a regular file of its
// own, never through a link. False when it cannot be opened; file.error()
// says why.
bool openGameFile(platform::InputFile& file, ScoreFile which, const platform::ReadDirectory& directory);
bool openGameFile(platform::InputFile& file, ScoreFile which, const platform::ReadDirectory& directory,
                  platform::Sharing sharing);

// The program's own: the files in the game's directory.
ScoreFileSource& gameDirectory();

// The first score file a read (or an open, for the machine's reasons)
// failed on, and the system's reason; empty while every read went well.
struct ReadFailure {
    platform::Text<16> file;
    platform::Message reason;
    bool atOpen = false;
};

// What the pass reads through, and what it found out.
struct ScoreInput {
    ScoreFileSource& files;
    ScoreMessages& messages;
    ReadFailure failure;
};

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

// Last month's or the all-time record: the file's first record, or the
// default record of "NoOneYet" when the file cannot be opened.
ScoreRecord loadRecord(ScoreInput& input, ScoreFile file);

enum class ListKind { TopTen, Words };

// A list file, open or not; reading one that is not open yields nothing.
struct ScoreListFile {
    ListKind kind = ListKind::TopTen;
    OpenScoreFile* file = nullptr;
};

// Opens the list; on failure writes its message and leaves it not open.
void openScoreList(ScoreInput& input, ScoreListFile& list, ListKind kind);
// The next entry (the record alone of a top-ten entry): false at the end
// of the file and on a failed read. An entry the file ends inside is read
// as far as it goes.
bool readEntry(ScoreInput& input, ScoreListFile& list, WordScoreEntry& entry);
// Back to the start, for a second reading of the list.
void rewindScoreList(ScoreListFile& list);
void closeScoreList(ScoreInput& input, ScoreListFile& list);

// A player name ready for its 35-character cell, as three texts shown one
// after the other: the spare room is split between the pads of spaces, the
// extra space of an odd split on the right. The name is the record's own
// text, so the record must outlive it.
struct CentredName {
    std::string_view leftPad;
    std::string_view playerName;
    std::string_view rightPad;
};
CentredName centreName(const ScoreRecord& record);

// Whether a record's date is a day of the calendar (years 1 to 9999):
// month is the first of its date numbers, day the second, the order the
// bulletins show them in (12-19-2026).
bool isCalendarDate(int year, int month, int day);

}  // namespace scores
