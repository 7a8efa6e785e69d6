/*
 * Checks the ANSI bulletin byte for byte: each test sets up a configuration and score files, runs
 * the pass over them and compares the result with a text put together by the expected helpers.
 * Fixed sizes, line counts or opening bytes are checked besides, so that a change made alike in
 * the pass and in the helpers still shows.
 */
#include "expected.h"
#include "fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::sp;
using fixtures::sameBytes;

const std::string kReset = "\x1b[0m\n";

// Eight pairs that all differ, so that a colour on the wrong segment shows.
config::BulletinConfig distinctColours()
{
    config::BulletinConfig c = fixtures::sampleConfig();
    c.backgroundColour = 44;
    c.frameTopLeft = {0, 30};
    c.frameBottomRight = {1, 31};
    c.creditFrameTopLeft = {0, 32};
    c.creditFrameBottomRight = {1, 33};
    c.titleColour = {0, 34};
    c.headingColour = {1, 35};
    c.rowColour = {0, 36};
    c.creditColour = {1, 37};
    return c;
}

// The bulletin of these colours with the default records and these list
// rows.
std::string ansiBulletin(const config::BulletinConfig& c, const std::string& topTenRows = "",
                         const std::string& wordRows = "")
{
    expected::Rows rows;
    rows.topTen = topTenRows;
    rows.words = wordRows;
    return expected::ansiBulletin(c, rows);
}

// Counts CR LF pairs only; a bare LF does not add to it.
int lineCount(const std::string& bytes)
{
    int n = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++n;
    return n;
}

TEST(AnsiBulletin, DefaultRecordsAndNoListsGiveThe3535ByteFile)
{
    fixtures::GameFiles files;
    // One size holds for both configurations, as their colour numbers take equally many digits.
    for (const config::BulletinConfig& c : {fixtures::sampleConfig(), distinctColours()}) {
        std::string ansi = fixtures::runPass(files, c).ansi;
        EXPECT_EQ(ansi.size(), 3535u);
        EXPECT_EQ(lineCount(ansi), 31);
        EXPECT_TRUE(sameBytes(ansiBulletin(c), ansi));
    }
}

TEST(AnsiBulletin, RowsHeaderAndFooter)
{
    fixtures::GameFiles files;
    files.write("PLORIX.SCR", fixtures::topTenFile({{std::string(34, 'x'), 7, 4, 2026, 12, 345, ""}}));
    files.write("WORDHIGH.DAT", fixtures::wordFile({{"Bob", 1, 2, 1996, 3, 120, "QUIZ"},
                                                  {"Cy", 1, 2, 1996, 100000, 0, "SUPERLONGWORD"}}));
    config::BulletinConfig c = fixtures::sampleConfig("Top scores", "See you");
    std::string ansi = fixtures::runPass(files, c).ansi;
    // A name of 34 leaves one spare column of the 35, and it goes on the right.
    std::string topTen = expected::ansiRow(c, std::string(34, 'x') + " " + "  " + sp(8) + "12" +
                                                  sp(7) + sp(7) + "345" + sp(4) + "07-04-2026 ");
    // The Bob/QUIZ example: 79 columns in row colour (0, 36) on 40.
    std::string words = "\x1b[0;0;36;40m" + sp(16) + "Bob" + sp(16) + sp(8) + "QUIZ" + sp(6) +
                        "3" + sp(9) + "120" + sp(2) + "01-02-1996 " + kReset +
                        expected::ansiRow(c, sp(16) + "Cy" + sp(17) + "  SUPERLONGWORD  100000  " +
                                                 sp(9) + "0  01-02-1996 ");
    // A usual row is 97 bytes: 12 of colour sequence, 79 columns, 4 of reset and CR LF. In the Cy
    // row the word takes 15 columns instead of 12 and the games count 8 instead of 7, hence the 4
    // extra.
    EXPECT_TRUE(sameBytes(ansiBulletin(c, topTen, words), ansi));
    // 3535, 97 a row, the header and footer three times each with CR LF,
    // and 4 extra columns for the long word and games count.
    EXPECT_EQ(ansi.size(), 3535u + 3 * 97 + 3 * 12 + 3 * 9 + 4);
    EXPECT_EQ(lineCount(ansi), 31 + 3 + 6);
}

TEST(AnsiBulletin, NumbersAreWrittenAsConfiguredWithoutRangeChecks)
{
    fixtures::GameFiles files;
    config::BulletinConfig c = distinctColours();
    c.backgroundColour = -1;
    // The ends of the signed 16-bit range, here and in the row colour, must come out as plain
    // decimals.
    c.frameTopLeft = {300, -32768};
    c.rowColour = {1, 32767};
    c.titleColour = {5, 0};
    std::string ansi = fixtures::runPass(files, c).ansi;
    EXPECT_TRUE(sameBytes(ansiBulletin(c), ansi));
    // Spelt out by hand to pin the order: 0, the pair's two numbers, then the background. The
    // sequence is 18 bytes, the space and the frame's corner make 20.
    EXPECT_EQ(ansi.substr(0, 20), "\x1b[0;300;-32768;-1m \xDA");
}

}  // namespace
