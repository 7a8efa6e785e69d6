/*
 * Builds the exact bytes of score files from plain field values. A score record is the base: a
 * word entry is that record with 17 word bytes behind it, and the list builders join entries end
 * to end in the order given, with no header, count or separator. Numbers go through one
 * little-endian writer, and texts are cut or padded with NULs to their fields, so record sizes do
 * not depend on the values.
 */
#include "score_file_builder.h"

namespace fixtures {

namespace {

// Writes the low size bytes of value, lowest first: 0x01020304 in 4 bytes becomes 04 03 02 01.
// Higher bytes are dropped without notice, and at + size must lie within bytes.
void putLe(std::string& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string scoreRecord(const Score& s)
{
    std::string bytes(132, '\0');
    for (std::size_t i = 40; i < 102; ++i)
        bytes[i] = static_cast<char>(0xA5);
    for (std::size_t i = 110; i < 132; ++i)
        bytes[i] = static_cast<char>(0x5A);
    // Replaces as many bytes as it puts in, so the record stays at 132 bytes and the offsets below
    // hold. A name of 36 or more characters fills the field and leaves no NUL.
    bytes.replace(0, s.name.size() < 36 ? s.name.size() : 36, s.name.substr(0, 36));
    // Negative values keep their low bytes: -3 becomes FD here, and a year of -12 becomes F4 FF.
    putLe(bytes, 36, static_cast<std::uint32_t>(s.datePart1), 1);
    putLe(bytes, 37, static_cast<std::uint32_t>(s.datePart2), 1);
    putLe(bytes, 38, static_cast<std::uint32_t>(s.year), 2);
    putLe(bytes, 102, s.gamesPlayed, 4);
    putLe(bytes, 106, s.totalPoints, 4);
    return bytes;
}

std::string wordEntry(const Score& s)
{
    std::string word(17, '\0');
    word.replace(0, s.word.size() < 17 ? s.word.size() : 17, s.word.substr(0, 17));
    return scoreRecord(s) + word;
}

std::string topTenFile(const std::vector<Score>& scores)
{
    std::string bytes;
    for (const Score& s : scores)
        bytes += scoreRecord(s);
    return bytes;
}

std::string wordFile(const std::vector<Score>& scores)
{
    std::string bytes;
    for (const Score& s : scores)
        bytes += wordEntry(s);
    return bytes;
}

// These values are tied to the files in examples/, which a test compares with them byte for byte.
std::vector<NamedFile> sampleScoreFiles()
{
    return {
        {"PLORIX.MB4", scoreRecord({"Marguerite Okonkwo", 11, 28, 2026, 212, 48115, ""})},
        {"PALLTIME.DAT", scoreRecord({"The Wordsmith of Elm Street", 3, 14, 2019, 1893, 402776, ""})},
        {"PLORIX.SCR", topTenFile({
            {"The Wordsmith of Elm Street", 12, 19, 2026, 1893, 402776, ""},
            {"Marguerite Okonkwo", 12, 20, 2026, 1440, 351902, ""},
            {"SysOp", 12, 18, 2026, 1207, 299140, ""},
            {"Captain Lexicon", 12, 2, 2026, 998, 240333, ""},
            {"Dee Vowelle", 11, 30, 2026, 860, 198021, ""},
            {"Rusty Modem", 12, 21, 2026, 612, 151877, ""},
            {"Quinn Q. Zyzzyva", 10, 9, 2026, 455, 120356, ""},
            {"Old Man Baudot", 12, 11, 2026, 301, 86210, ""},
            {"Anagram Annie", 9, 26, 2026, 187, 50394, ""},
            {"New Caller", 12, 21, 2026, 12, 2071, ""},
        })},
        {"WORDHIGH.DAT", wordFile({
            {"Quinn Q. Zyzzyva", 10, 9, 2026, 455, 1284, "ZYZZYVAS"},
            {"Captain Lexicon", 12, 2, 2026, 998, 1130, "QUIXOTIC"},
            {"The Wordsmith of Elm Street", 6, 17, 2025, 1650, 1096, "JUKEBOXES"},
            {"Dee Vowelle", 11, 30, 2026, 860, 977, "EQUINOX"},
            {"Marguerite Okonkwo", 8, 1, 2026, 1140, 912, "WALTZING"},
            {"SysOp", 12, 18, 2026, 1207, 866, "FJORD"},
            {"Anagram Annie", 9, 26, 2026, 187, 790, "ANAGRAMS"},
            {"Rusty Modem", 12, 21, 2026, 612, 744, "BAUDRATE"},
            {"Old Man Baudot", 12, 11, 2026, 301, 701, "TELETYPE"},
            {"New Caller", 12, 21, 2026, 12, 388, "HELLO"},
        })},
    };
}

}  // namespace fixtures
