// Score files built from their fields, for the tests and the sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// The 132 bytes of a score record with these fields; the bytes no reader
// looks at are filled with a pattern so that a wrong offset shows.
struct Score {
    std::string name;
    int datePart1 = 0;
    int datePart2 = 0;
    int year = 0;
    std::uint32_t gamesPlayed = 0;
    std::uint32_t totalPoints = 0;
    std::string word;  // for word-list entries
};
std::string scoreRecord(const Score& s);
// The 149 bytes of a word-list entry.
std::string wordEntry(const Score& s);
std::string topTenFile(const std::vector<Score>& scores);
std::string wordFile(const std::vector<Score>& scores);

// The four score files of the sample data in examples/, by file name.
struct NamedFile {
    const char* name;
    std::string bytes;
};
std::vector<NamedFile> sampleScoreFiles();

}  // namespace fixtures
