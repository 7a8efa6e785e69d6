#include "scores/scores.h"

#include <algorithm>
#include <cstring>

namespace scores {

namespace {

constexpr const char* kDefaultName = "NoOneYet";
// In the order of the ScoreFile enumerators, whose values index it.
constexpr const char* kFileNames[kScoreFileCount] = {"PLORIX.MB4", "PALLTIME.DAT", "PLORIX.SCR",
                                                     "WORDHIGH.DAT"};

// A score file in the game's directory, read through a buffer: the lists
// are read an entry of 132 or 148 bytes at a time, the file 4 KB at a time.
class GameFile : public OpenScoreFile {
public:
    bool open(ScoreFile which, const platform::ReadDirectory& directory)
    {
        forget();
        return openGameFile(file_, which, directory);
    }
    void close() { file_.close(); }
    long read(char* buf, std::size_t n) override;
    // A rewind that fails makes the next read fail with its reason: the
    // second reading would otherwise go on from where the first ended
    // and show no rows, as if the list were empty.
    void rewind() override
    {
        forget();
        rewindFailed_ = !file_.rewind();
    }
    const platform::Message& error() const override { return file_.error(); }
    bool failedForTheMachine() const { return file_.failedForTheMachine(); }

private:
    void forget() { start_ = end_ = 0, atEnd_ = false, rewindFailed_ = false; }

    platform::InputFile file_;
    bool rewindFailed_ = false;
    char buffer_[4096];
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;  // the last fill met the file's end
};

long GameFile::read(char* buf, std::size_t n)
{
    if (rewindFailed_)
        return -1;
    std::size_t got = 0;
    while (got < n) {
        if (start_ == end_) {
            if (atEnd_)
                break;
            // A read error ends the reading, as it would unbuffered.
            const long r = file_.read(buffer_, sizeof buffer_);
            if (r < 0)
                return -1;
            start_ = 0;
            end_ = static_cast<std::size_t>(r);
            atEnd_ = end_ < sizeof buffer_;
            continue;
        }
        const std::size_t take = std::min(n - got, end_ - start_);
        std::memcpy(buf + got, buffer_ + start_, take);
        start_ += take;
        got += take;
    }
    return static_cast<long>(got);
}

}  // namespace

GameFilePath gameFilePath(std::string_view directory, ScoreFile which)
{
    GameFilePath path(directory);
    // An empty directory counts as ending in a separator, so the path is the bare name and not one
    // under the root.
    const char last = directory.empty() ? '/' : directory.back();
#ifdef _WIN32
    // A '/' after a drive's colon would change the place: "C:" is the drive's current directory,
    // "C:/" its root.
    const bool separated = last == '/' || last == '\\' || last == ':';
#else
    const bool separated = last == '/';
#endif
    if (!separated)
        path.append('/');
    return path.append(fileName(which));
}

bool openGameFile(platform::InputFile& file, ScoreFile which, const platform::ReadDirectory& directory)
{
    const platform::Sharing sharing =
        which == ScoreFile::AllTime ? platform::Sharing::DenyReadWrite : platform::Sharing::DenyNone;
    return openGameFile(file, which, directory, sharing);
}

bool openGameFile(platform::InputFile& file, ScoreFile which, const platform::ReadDirectory& directory,
                  platform::Sharing sharing)
{
    return directory.openFile(file, fileName(which), sharing, platform::Accept::RegularFileOnly);
}

namespace {

class GameDirectory : public ScoreFileSource {
public:
    OpenScoreFile* open(ScoreFile which) override
    {
        fault_.clear();
        GameFile& file = files_[static_cast<int>(which)];
        if (file.open(which, *directory_))
            return &file;
        if (file.failedForTheMachine())
            fault_ = file.error();
        return nullptr;
    }
    void close(ScoreFile which) override { files_[static_cast<int>(which)].close(); }
    platform::Message machineFault() const override { return fault_; }
    void readIn(const platform::ReadDirectory& directory) override { directory_ = &directory; }

private:
    const platform::ReadDirectory* directory_ = &currentDirectory_;
    platform::ReadDirectory currentDirectory_;
    GameFile files_[kScoreFileCount];
    platform::Message fault_;
};

// A file the machine could not open fails the run; any other is reported.
void reportCannotOpen(ScoreInput& input, ScoreFile file)
{
    const platform::Message fault = input.files.machineFault();
    if (!fault.empty()) {
        // A later fault neither replaces the first nor writes a message.
        if (input.failure.file.empty())
            input.failure = ReadFailure{fileName(file), fault, true};
        return;
    }
    input.messages.write(
        platform::Message("\nError Opening Score Data File ").append(fileName(file)).append('\n').c_str());
}

// Low byte first, whatever the host's byte order: 39 30 00 00 gives 12345. The casts come before
// the shifts because a top byte of 80 or more would not fit a signed int.
std::uint32_t u32At(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Copies a NUL-terminated text out of its field, never past max characters.
void copyText(char* out, const unsigned char* field, std::size_t max)
{
    const char* text = reinterpret_cast<const char*>(field);
    std::size_t n = platform::boundedLength(text, max);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// Reads n bytes, or as many as the file still has (a read may deliver
// fewer than asked), zeros where none came. The count delivered; a failed
// read is noted and ends the reading.
std::size_t readZeroFilled(ScoreInput& input, ScoreFile which, OpenScoreFile& file,
                           unsigned char* bytes, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        const long r = file.read(reinterpret_cast<char*>(bytes) + got, n - got);
        if (r < 0 && input.failure.file.empty())
            input.failure = ReadFailure{fileName(which), file.error()};
        // The end of the file and a failure stop alike; what came before either still counts as
        // delivered.
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    // A record cut after 104 bytes keeps the low two bytes of gamesPlayed; the rest of it and
    // totalPoints read as 0.
    std::memset(bytes + got, 0, n - got);
    return got;
}

ScoreFile fileOf(ListKind kind)
{
    return kind == ListKind::TopTen ? ScoreFile::TopTen : ScoreFile::Words;
}

}  // namespace

const char* fileName(ScoreFile file)
{
    return kFileNames[static_cast<int>(file)];
}

ScoreFileSource& gameDirectory()
{
    static GameDirectory directory;
    return directory;
}

ScoreRecord decodeScoreRecord(const unsigned char* bytes)
{
    ScoreRecord r;
    copyText(r.playerName, bytes, kMaxNameLength);
    r.datePart1 = static_cast<std::int8_t>(bytes[36]);
    r.datePart2 = static_cast<std::int8_t>(bytes[37]);
    // Joined unsigned, then given its sign: EA 07 is 2026, FF FF is -1.
    r.year = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[38] | bytes[39] << 8));
    r.gamesPlayed = u32At(bytes + 102);
    r.totalPoints = u32At(bytes + 106);
    return r;
}

ScoreRecord loadRecord(ScoreInput& input, ScoreFile which)
{
    OpenScoreFile* file = input.files.open(which);
    if (file == nullptr) {
        reportCannotOpen(input, which);
        ScoreRecord fallback;
        std::strcpy(fallback.playerName, kDefaultName);
        return fallback;
    }
    unsigned char bytes[kRecordSize];
    // The count is not looked at: an empty file gives an empty name and zeros, not the default
    // record.
    readZeroFilled(input, which, *file, bytes, kRecordSize);
    input.files.close(which);
    return decodeScoreRecord(bytes);
}

void openScoreList(ScoreInput& input, ScoreListFile& list, ListKind kind)
{
    list.kind = kind;
    list.file = input.files.open(fileOf(kind));
    if (list.file == nullptr)
        reportCannotOpen(input, fileOf(kind));
}

bool readEntry(ScoreInput& input, ScoreListFile& list, WordScoreEntry& entry)
{
    if (list.file == nullptr)
        return false;
    const bool words = list.kind == ListKind::Words;
    unsigned char bytes[kWordEntrySize];
    const std::size_t size = words ? kWordEntrySize : kRecordSize;
    // Only an entry without a single byte ends the list. A top-ten file of 300 bytes gives three
    // entries, the last from 36 bytes: a name, and zeros after it.
    if (readZeroFilled(input, fileOf(list.kind), *list.file, bytes, size) == 0)
        return false;
    entry.record = decodeScoreRecord(bytes);
    // For a top-ten entry the word keeps whatever the caller's entry held before.
    if (words)
        copyText(entry.word, bytes + kRecordSize, kMaxWordLength);
    return true;
}

void rewindScoreList(ScoreListFile& list)
{
    if (list.file != nullptr)
        list.file->rewind();
}

void closeScoreList(ScoreInput& input, ScoreListFile& list)
{
    if (list.file != nullptr)
        input.files.close(fileOf(list.kind));
    // Makes a second close do nothing and a later readEntry return false.
    list.file = nullptr;
}

CentredName centreName(const ScoreRecord& record)
{
    // Room for the widest pad: the right one of an empty name.
    static constexpr std::string_view kSpaces = "                  ";
    static_assert(kSpaces.size() == kCellWidth - kCellWidth / 2, "the widest pad");
    const std::size_t n = platform::boundedLength(record.playerName, kMaxNameLength);
    // The spare room split, its odd space on the right.
    const std::size_t spare = kCellWidth - n;
    // "Bob" leaves 32 spaces, 16 on each side; "Cy" leaves 33, 16 on the left and 17 on the right.
    return {kSpaces.substr(0, spare / 2), std::string_view(record.playerName, n),
            kSpaces.substr(0, spare - spare / 2)};
}

bool isCalendarDate(int year, int month, int day)
{
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

}  // namespace scores
