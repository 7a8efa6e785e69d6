// Writes sets of score files that try every way a record is decoded, one
// directory each under DIR: make_score_cases DIR
//
// A program built for another machine must write from these the same
// bulletins as the one built here, so the files are made once, here, and
// fed to both. Values are chosen so that a byte read in the wrong order or
// with the wrong sign gives a different number.
#include "score_file_builder.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using fixtures::Score;

struct Case {
    const char* name;
    std::vector<fixtures::NamedFile> files;
};

// Eight different bytes, so that every swap of two of them shows.
const std::uint32_t kBytesAllDifferent = 0x89ABCDEFu;

std::vector<Case> cases()
{
    std::vector<Case> all;

    // Signed 8-bit and 16-bit date fields at and around their limits.
    all.push_back(
        {"negative-dates",
         {
             {"PLORIX.MB4", fixtures::scoreRecord({"Minus One", -1, -1, -1, 7, 70, ""})},
             {"PALLTIME.DAT",
              fixtures::scoreRecord({"Lowest Date", -128, -128, -32768, 8, 80, ""})},
             {"PLORIX.SCR", fixtures::topTenFile({
                                {"Highest Date", 127, 127, 32767, 1, 10, ""},
                                {"Year Minus 2026", 12, 31, -2026, 2, 20, ""},
                                {"Day Minus Five", 1, -5, 2026, 3, 30, ""},
                                {"Month Minus Twelve", -12, 1, 1999, 4, 40, ""},
                                {"Year 256", 2, 3, 256, 5, 50, ""},
                                {"Year Minus 255", -2, -3, -255, 6, 60, ""},
                            })},
             {"WORDHIGH.DAT", fixtures::wordFile({
                                  {"Minus In Words", -7, -100, -1000, 9, 90, "NEGATIVE"},
                                  {"Top Of The Range", 127, -128, 32767, 10, 100, "RANGE"},
                              })},
         }});

    // Unsigned 32-bit counts above 2^31, where a signed read goes negative.
    all.push_back(
        {"large-counts",
         {
             {"PLORIX.MB4",
              fixtures::scoreRecord({"Two To The 31", 1, 1, 2026, 0x80000000u, 0xFFFFFFFFu, ""})},
             {"PALLTIME.DAT", fixtures::scoreRecord(
                                  {"Every Byte", 2, 2, 2026, kBytesAllDifferent, 0x01020304u, ""})},
             {"PLORIX.SCR", fixtures::topTenFile({
                                {"Largest", 1, 2, 2026, 0xFFFFFFFFu, 0xFFFFFFFEu, ""},
                                {"Three Billion", 3, 4, 2026, 3000000000u, 2147483648u, ""},
                                {"Just Below", 5, 6, 2026, 0x7FFFFFFFu, 0x80000001u, ""},
                                {"High Byte Only", 7, 8, 2026, 0xFF000000u, 0x000000FFu, ""},
                                {"Every Byte", 9, 10, 2026, kBytesAllDifferent, 0xFEDCBA98u, ""},
                            })},
             {"WORDHIGH.DAT",
              fixtures::wordFile({
                  {"Wide Games Column", 1, 2, 2026, 4000000000u, 0x80000000u, "WIDER"},
                  {"Every Byte", 3, 4, 2026, kBytesAllDifferent, 0x00010000u, "BYTES"},
              })},
         }});

    // Files that end inside an entry: inside a count, inside the year,
    // inside a name, inside a word, and right after a record with no word.
    const std::string third =
        fixtures::scoreRecord({"Third Cut", 3, 3, 2026, 0x04030201u, 0x08070605u, ""});
    all.push_back(
        {"short-entries",
         {
             {"PLORIX.MB4",
              fixtures::scoreRecord({"Half A Count", 1, 2, 2026, 0x11223344u, 0x55667788u, ""})
                  .substr(0, 104)},
             {"PALLTIME.DAT",
              fixtures::scoreRecord({"Half A Year", 3, 4, 0x1234, 5, 6, ""}).substr(0, 39)},
             {"PLORIX.SCR", fixtures::topTenFile({
                                {"First Whole", 1, 1, 2026, 0xA1B2C3D4u, 0x0A0B0C0Du, ""},
                                {"Second Whole", 2, 2, 2026, 0x00FF00FFu, 0xFF00FF00u, ""},
                            }) + third.substr(0, 108)},
             {"WORDHIGH.DAT", fixtures::wordFile({
                                  {"Whole Entry", 1, 1, 2026, 1, 2, "ABCDEFGHIJKLMNOP"},
                              }) + fixtures::wordEntry({"Cut In The Word", 2, 2, 2026, 3, 4, "XYZ"})
                                       .substr(0, 132 + 2)},
         }});
    all.push_back(
        {"short-entries-2",
         {
             {"PLORIX.MB4", ""},
             {"PALLTIME.DAT",
              fixtures::scoreRecord({"Cut In The Name", 5, 6, 2026, 7, 8, ""}).substr(0, 10)},
             {"PLORIX.SCR",
              fixtures::scoreRecord({"Only", 1, 1, 2026, 0x01000000u, 0x00000100u, ""})
                  .substr(0, 103)},
             {"WORDHIGH.DAT", fixtures::wordFile({
                                  {"Before", 1, 1, 2026, 1, 2, "LONGERWORD"},
                              }) + fixtures::scoreRecord({"No Word At All", 2, 2, 2026, 3, 4, ""})},
         }});

    // Names and words that fill their fields with no terminator, exactly
    // fill the cell, are empty, or hold code page 437 bytes above 127.
    const std::string noNul(36, 'N');
    all.push_back(
        {"unterminated-names",
         {
             {"PLORIX.MB4", fixtures::scoreRecord({noNul, 1, 1, 2026, 1, 1, ""})},
             {"PALLTIME.DAT", fixtures::scoreRecord({std::string(35, 'F'), 2, 2, 2026, 2, 2, ""})},
             {"PLORIX.SCR", fixtures::topTenFile({
                                {"0123456789012345678901234567890123456789", 1, 1, 2026, 1, 1, ""},
                                {"", 2, 2, 2026, 2, 2, ""},
                                {"Caf\x82 M\x81ller \x8E\x99\x9A \xE1\xFF", 3, 3, 2026, 3, 3, ""},
                                {std::string(36, '\xDB'), 4, 4, 2026, 4, 4, ""},
                            })},
             {"WORDHIGH.DAT", fixtures::wordFile({
                                  {noNul, 1, 1, 2026, 1, 1, "SEVENTEENLETTERSX"},
                                  {"Sixteen", 2, 2, 2026, 2, 2, "SIXTEENLETTERSXX"},
                                  {"High Bytes", 3, 3, 2026, 3, 3, "\x80\x9B\xA4\xFE\xFF"},
                                  {"", 4, 4, 2026, 4, 4, ""},
                              })},
         }});

    // More entries than a list shows.
    std::vector<Score> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back({"Entry " + std::to_string(i + 1), i + 1, i + 10, 2014 + i,
                          0x01010101u * static_cast<std::uint32_t>(i + 1),
                          0x10000000u * static_cast<std::uint32_t>(i + 4),
                          "WORD" + std::to_string(i)});
    all.push_back({"long-lists",
                   {
                       {"PLORIX.MB4", fixtures::scoreRecord(twelve[0])},
                       {"PALLTIME.DAT", fixtures::scoreRecord(twelve[11])},
                       {"PLORIX.SCR", fixtures::topTenFile(twelve)},
                       {"WORDHIGH.DAT", fixtures::wordFile(twelve)},
                   }});
    return all;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out != nullptr && std::fclose(out) != 0)
        ok = false;
    if (!ok)
        std::perror(path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_score_cases DIRECTORY\n");
        return 2;
    }
    for (const Case& c : cases()) {
        std::string dir = std::string(argv[1]) + "/" + c.name;
        std::error_code error;
        if (!std::filesystem::create_directory(dir, error)) {
            std::fprintf(stderr, "%s: cannot make it: %s\n", dir.c_str(),
                         error ? error.message().c_str() : "it exists");
            return 1;
        }
        for (const fixtures::NamedFile& f : c.files)
            if (!writeFile(dir + "/" + f.name, f.bytes))
                return 1;
        std::puts(c.name);
    }
    return 0;
}
