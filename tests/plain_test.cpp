#include "expected.h"
#include "fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::sp;
using fixtures::sameBytes;
using fixtures::Score;

// The plain bulletin of the default records and the given list rows.
std::string plainBulletin(const std::string& topTenRows = "", const std::string& wordRows = "",
                          const std::string& header = "NONE", const std::string& footer = "NONE")
{
    expected::Rows rows;
    rows.topTen = topTenRows;
    rows.words = wordRows;
    return expected::plainBulletin(fixtures::sampleConfig(header, footer), rows);
}

TEST(PlainBulletin, DefaultRecordsAndNoListsGiveThe2482ByteFile)
{
    fixtures::GameFiles files;
    std::string plain = fixtures::runPass(files, fixtures::sampleConfig()).plain;
    EXPECT_EQ(plain.size(), 2482u);
    EXPECT_TRUE(sameBytes(plainBulletin(), plain));
    // Every box line is 78 characters before its CR LF.
    std::size_t start = 0;
    while (start < plain.size()) {
        std::size_t end = plain.find("\r\n", start);
        std::string line = plain.substr(start, end - start);
        EXPECT_EQ(line.size(), line.compare(0, 13, sp(13)) == 0 ? 79u : 78u) << line;
        start = end + 2;
    }
}

TEST(PlainBulletin, RowsHeaderAndFooter)
{
    fixtures::GameFiles files;
    files.write("PLORIX.SCR", fixtures::topTenFile({{"Bob", 12, 31, 1999, 4294967295u, 7, ""},
                                                  {std::string(35, 'L'), 1, 2, 3, 0, 0, ""}}));
    files.write("WORDHIGH.DAT", fixtures::wordFile({{"Bob", 1, 2, 1996, 3, 120, "QUIZ"},
                                                  {"Cy", 1, 2, 1996, 123456, 0, "TWELVELETTER"},
                                                  {"Di", -1, 100, -5, 0, 0, ""}}));
    std::string plain =
        fixtures::runPass(files, fixtures::sampleConfig("== Plorix ==", "-- end --")).plain;
    const std::string bobCell = sp(16) + "Bob" + sp(16);
    std::string topTen =
        bobCell + "  4294967295       " + sp(9) + "7    12-31-1999 \n" +
        std::string(35, 'L') + "  " + sp(9) + "0       " + sp(9) + "0    01-02-0003 \n";
    std::string words =
        // The word row of the Bob/QUIZ example: 78 characters.
        bobCell + sp(8) + "QUIZ" + sp(6) + "3" + sp(9) + "120" + sp(2) + "01-02-1996\n" +
        // A six-digit games count and a 12-letter word widen the row.
        sp(16) + "Cy" + sp(17) + "  TWELVELETTER  123456  " + sp(9) + "0  01-02-1996\n" +
        // Negative date numbers keep their sign inside the width.
        sp(16) + "Di" + sp(17) + "  " + sp(10) + "  " + sp(4) + "0  " + sp(9) + "0  -1-100--005\n";
    EXPECT_TRUE(sameBytes(plainBulletin(topTen, words, "== Plorix ==", "-- end --"), plain));
    // The size formula: 2482 + 81 a top-ten row + 80 a word row, plus the
    // header three times and the footer twice with its line end and once
    // without; the wide rows add their extra characters.
    EXPECT_EQ(plain.size(), 2482u + 2 * 81 + 3 * 80 + 3 + 1 + 3 * 14 + 2 * 11 + 9);
    EXPECT_EQ(plain.substr(plain.size() - 11), "\r\n-- end --");
}

TEST(PlainBulletin, EmptyHeaderIsAnEmptyLineAndLowerCaseNoneIsText)
{
    fixtures::GameFiles files;
    std::string plain = fixtures::runPass(files, fixtures::sampleConfig("", "none")).plain;
    EXPECT_TRUE(sameBytes(plainBulletin("", "", "", "none"), plain));
    EXPECT_EQ(plain.substr(0, 3), "\r\n ");
}

}  // namespace
