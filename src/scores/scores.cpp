#include "scores/scores.h"

#include "platform/console.h"

#include <cstring>

namespace scores {

namespace {

constexpr const char* kDefaultName = "NoOneYet";

std::string* traceLog = nullptr;

void trace(const char* what, const char* file)
{
    if (traceLog != nullptr)
        *traceLog += std::string(what) + " " + file + "\n";
}

void reportCannotOpen(const char* file)
{
    platform::writeStandardOutput(
        ("\nError Opening Score Data File " + std::string(file) + "\n").c_str());
}

std::uint32_t u32At(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Copies a NUL-terminated text out of its field, never past max characters.
void copyText(char* out, const unsigned char* field, std::size_t max)
{
    std::size_t n = 0;
    while (n < max && field[n] != 0) {
        out[n] = static_cast<char>(field[n]);
        ++n;
    }
    out[n] = '\0';
}

void noteFailure(ReadFailure* failure, const char* file, const platform::InputFile& in)
{
    if (failure != nullptr && failure->file.empty())
        *failure = ReadFailure{file, in.error()};
}

// One read of n bytes, zeros where it delivered none. True when at least
// one byte came; a failed read is noted in *failure.
bool readZeroFilled(platform::InputFile& file, const char* name, unsigned char* bytes,
                    std::size_t n, ReadFailure* failure)
{
    std::memset(bytes, 0, n);
    long got = file.read(reinterpret_cast<char*>(bytes), n);
    if (got < 0) {
        std::memset(bytes, 0, n);
        noteFailure(failure, name, file);
    }
    return got > 0;
}

bool openScoreFile(platform::InputFile& in, const char* file, platform::Sharing sharing)
{
    return in.open(file, sharing, platform::Accept::RegularFileOnly);
}

ScoreRecord loadSingleRecord(const char* file, platform::Sharing sharing, ReadFailure* failure)
{
    platform::InputFile in;
    trace("open", file);
    if (!openScoreFile(in, file, sharing)) {
        reportCannotOpen(file);
        ScoreRecord fallback;
        std::strcpy(fallback.playerName, kDefaultName);
        return fallback;
    }
    unsigned char bytes[kRecordSize];
    trace("read", file);
    readZeroFilled(in, file, bytes, kRecordSize, failure);
    trace("close", file);
    in.close();
    return decodeScoreRecord(bytes);
}

}  // namespace

ScoreRecord decodeScoreRecord(const unsigned char* bytes)
{
    ScoreRecord r;
    copyText(r.playerName, bytes, kMaxNameLength);
    r.datePart1 = static_cast<std::int8_t>(bytes[36]);
    r.datePart2 = static_cast<std::int8_t>(bytes[37]);
    r.year = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[38] | bytes[39] << 8));
    r.gamesPlayed = u32At(bytes + 102);
    r.totalPoints = u32At(bytes + 106);
    return r;
}

ScoreRecord loadLastMonthRecord(ReadFailure* failure)
{
    return loadSingleRecord(kLastMonthFile, platform::Sharing::DenyNone, failure);
}

ScoreRecord loadAllTimeRecord(ReadFailure* failure)
{
    return loadSingleRecord(kAllTimeFile, platform::Sharing::DenyReadWrite, failure);
}

void openScoreList(ScoreListFile& list, ListKind kind)
{
    list.name = kind == ListKind::TopTen ? kTopTenFile : kWordFile;
    trace("open", list.name);
    list.failure = ReadFailure();
    if (!openScoreFile(list.file, list.name, platform::Sharing::DenyNone))
        reportCannotOpen(list.name);
}

bool readScoreRecord(ScoreListFile& list, ScoreRecord& record)
{
    if (!list.file.isOpen())
        return false;
    trace("read", list.name);
    unsigned char bytes[kRecordSize];
    if (!readZeroFilled(list.file, list.name, bytes, kRecordSize, &list.failure))
        return false;
    record = decodeScoreRecord(bytes);
    return true;
}

bool readWordEntry(ScoreListFile& list, WordScoreEntry& entry)
{
    if (!readScoreRecord(list, entry.record))
        return false;
    unsigned char bytes[kWordSize];
    readZeroFilled(list.file, list.name, bytes, kWordSize, &list.failure);
    copyText(entry.word, bytes, kMaxWordLength);
    return true;
}

void rewindScoreList(ScoreListFile& list)
{
    trace("rewind", list.name);
    list.file.rewind();
}

void closeScoreList(ScoreListFile& list)
{
    trace("close", list.name);
    list.file.close();
}

CentredName centreName(const char* playerName)
{
    CentredName cell;
    std::size_t n = strnlen(playerName, kMaxNameLength);
    std::memcpy(cell.playerName, playerName, n);
    std::size_t spare = kCellWidth - n;
    std::memset(cell.leftPad, ' ', spare / 2);
    std::memset(cell.rightPad, ' ', spare - spare / 2);
    return cell;
}

void traceScoreFiles(std::string* log)
{
    traceLog = log;
}

}  // namespace scores
