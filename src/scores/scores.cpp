#include "scores/scores.h"

#include "platform/console.h"

#include <cstdlib>
#include <cstring>

namespace scores {

namespace {

constexpr const char* kDefaultName = "NoOneYet";
constexpr const char* kFileNames[kScoreFileCount] = {"PLORIX.MB4", "PALLTIME.DAT", "PLORIX.SCR",
                                                     "WORDHIGH.DAT"};

// A score file in the current directory.
class GameFile : public OpenScoreFile {
public:
    bool open(ScoreFile which) { return openGameFile(file_, which); }
    long read(char* buf, std::size_t n) override { return file_.read(buf, n); }
    void rewind() override { file_.rewind(); }
    const platform::Message& error() const override { return file_.error(); }
    bool failedForTheMachine() const { return file_.failedForTheMachine(); }

    // At most two score files are open at once (a list and, in tests, a
    // record): they live in a few slots of their own, not on the heap.
    // More at once than there are slots would come from the C library's
    // heap; null when even that has no room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p);

private:
    platform::InputFile file_;
};

constexpr int kGameFileSlots = kScoreFileCount;
alignas(GameFile) unsigned char gameFileSlots[kGameFileSlots][sizeof(GameFile)];
bool gameFileSlotUsed[kGameFileSlots] = {};

void* GameFile::operator new(std::size_t size) noexcept
{
    for (int i = 0; i < kGameFileSlots; ++i) {
        if (!gameFileSlotUsed[i] && size <= sizeof gameFileSlots[i]) {
            gameFileSlotUsed[i] = true;
            return gameFileSlots[i];
        }
    }
    return std::malloc(size);
}

void GameFile::operator delete(void* p)
{
    for (int i = 0; i < kGameFileSlots; ++i) {
        if (p == gameFileSlots[i]) {
            gameFileSlotUsed[i] = false;
            return;
        }
    }
    std::free(p);
}

}  // namespace

bool openGameFile(platform::InputFile& file, ScoreFile which)
{
    const platform::Sharing sharing =
        which == ScoreFile::AllTime ? platform::Sharing::DenyReadWrite : platform::Sharing::DenyNone;
    return file.open(fileName(which), sharing, platform::Accept::RegularFileOnly);
}

namespace {

class GameDirectory : public ScoreFileSource {
public:
    std::unique_ptr<OpenScoreFile> open(ScoreFile which) override
    {
        fault_.clear();
        std::unique_ptr<GameFile> file(new GameFile);
        if (file == nullptr) {
            fault_ = "Cannot allocate memory";
            return nullptr;
        }
        if (!file->open(which)) {
            if (file->failedForTheMachine())
                fault_ = file->error();
            return nullptr;
        }
        return file;
    }
    platform::Message machineFault() const override { return fault_; }

private:
    platform::Message fault_;
};

class StandardOutput : public ScoreMessages {
public:
    void write(const char* text) override { platform::writeStandardOutput(text); }
};

// A file the machine could not open fails the run; any other is reported.
void reportCannotOpen(ScoreInput& input, ScoreFile file)
{
    const platform::Message fault = input.files.machineFault();
    if (!fault.empty()) {
        if (input.failure.file.empty())
            input.failure = ReadFailure{fileName(file), fault, true};
        return;
    }
    input.messages.write(
        platform::Message("\nError Opening Score Data File ").append(fileName(file)).append('\n').c_str());
}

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

// Reads up to n bytes, zeros where none came. The count delivered; a failed
// read delivers nothing and is noted.
std::size_t readZeroFilled(ScoreInput& input, ScoreFile which, OpenScoreFile& file,
                           unsigned char* bytes, std::size_t n)
{
    long got = file.read(reinterpret_cast<char*>(bytes), n);
    if (got < 0) {
        if (input.failure.file.empty())
            input.failure = ReadFailure{fileName(which), file.error()};
        got = 0;
    }
    std::memset(bytes + got, 0, n - static_cast<std::size_t>(got));
    return static_cast<std::size_t>(got);
}

ScoreFile fileOf(ListKind kind);
std::size_t entrySize(ListKind kind);

// The ten entries a screen can show, in one read.
void fill(ScoreInput& input, ScoreListFile& list)
{
    list.delivered = readZeroFilled(input, fileOf(list.kind), *list.file, list.entries,
                                    kMaxListRows * entrySize(list.kind));
    list.next = 0;
}

ScoreFile fileOf(ListKind kind)
{
    return kind == ListKind::TopTen ? ScoreFile::TopTen : ScoreFile::Words;
}

std::size_t entrySize(ListKind kind)
{
    return kind == ListKind::TopTen ? kRecordSize : kWordEntrySize;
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

ScoreMessages& standardOutput()
{
    static StandardOutput out;
    return out;
}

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

ScoreRecord loadRecord(ScoreInput& input, ScoreFile which)
{
    std::unique_ptr<OpenScoreFile> file = input.files.open(which);
    if (file == nullptr) {
        reportCannotOpen(input, which);
        ScoreRecord fallback;
        std::strcpy(fallback.playerName, kDefaultName);
        return fallback;
    }
    unsigned char bytes[kRecordSize];
    readZeroFilled(input, which, *file, bytes, kRecordSize);
    return decodeScoreRecord(bytes);
}

void openScoreList(ScoreInput& input, ScoreListFile& list, ListKind kind)
{
    list.kind = kind;
    list.next = -1;
    list.delivered = 0;
    list.file = input.files.open(fileOf(kind));
    if (list.file == nullptr)
        reportCannotOpen(input, fileOf(kind));
}

bool readEntry(ScoreInput& input, ScoreListFile& list, WordScoreEntry& entry)
{
    if (list.file == nullptr || list.next >= kMaxListRows)
        return false;
    const std::size_t size = entrySize(list.kind);
    if (list.next < 0)
        fill(input, list);
    const std::size_t at = static_cast<std::size_t>(list.next) * size;
    if (at >= list.delivered)
        return false;
    ++list.next;
    entry.record = decodeScoreRecord(list.entries + at);
    if (list.kind == ListKind::Words)
        copyText(entry.word, list.entries + at + kRecordSize, kMaxWordLength);
    return true;
}

void rewindScoreList(ScoreListFile& list)
{
    if (list.file != nullptr)
        list.file->rewind();
    list.next = -1;
}

bool readAgain(ScoreInput& input, ScoreListFile& list)
{
    const bool readBefore = list.next >= 0;
    rewindScoreList(list);
    if (list.file == nullptr)
        return readBefore;
    // Read beside the first reading's bytes; they are replaced only when
    // the file gave others.
    unsigned char again[sizeof list.entries];
    const std::size_t size = kMaxListRows * entrySize(list.kind);
    const std::size_t delivered = readZeroFilled(input, fileOf(list.kind), *list.file, again, size);
    const bool same = readBefore && delivered == list.delivered &&
                      std::memcmp(again, list.entries, delivered) == 0;
    if (!same) {
        std::memcpy(list.entries, again, size);
        list.delivered = delivered;
    }
    list.next = 0;
    return same;
}

void closeScoreList(ScoreListFile& list)
{
    list.file.reset();
}

namespace {

// Pads the cell of a name of length n, its name already in place.
void padCell(CentredName& cell, std::size_t n)
{
    // Each pad is filled whole, in copies of known size, and then ended.
    static constexpr char kSpaces[sizeof cell.leftPad] = "                  ";
    static_assert(sizeof cell.leftPad == sizeof cell.rightPad, "the pads are alike");
    std::memcpy(cell.leftPad, kSpaces, sizeof kSpaces);
    std::memcpy(cell.rightPad, kSpaces, sizeof kSpaces);
    const std::size_t spare = kCellWidth - n;
    cell.leftPad[spare / 2] = '\0';
    cell.rightPad[spare - spare / 2] = '\0';
}

}  // namespace

CentredName centreName(const char* playerName)
{
    CentredName cell;
    const std::size_t n = platform::boundedLength(playerName, kMaxNameLength);
    std::memcpy(cell.playerName, playerName, n);
    std::memset(cell.playerName + n, 0, sizeof cell.playerName - n);
    padCell(cell, n);
    return cell;
}

CentredName centreName(const ScoreRecord& record)
{
    CentredName cell;
    // The whole field in one copy of known size; the name ends at its
    // first NUL, and the field's last byte is always one.
    static_assert(sizeof cell.playerName == sizeof record.playerName, "the fields are alike");
    std::memcpy(cell.playerName, record.playerName, sizeof cell.playerName);
    cell.playerName[kMaxNameLength] = '\0';
    const std::size_t n = std::strlen(cell.playerName);
    std::memset(cell.playerName + n, 0, sizeof cell.playerName - n);
    padCell(cell, n);
    return cell;
}

}  // namespace scores
