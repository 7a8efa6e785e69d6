#include "fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::kCredit;
using fixtures::sp;
using config::ColourPair;
using fixtures::crlf;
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

// Expected lines, built from the layout of a box line.
struct Expect {
    config::BulletinConfig c;

    std::string sw(const ColourPair& p) const
    {
        return "\x1b[0;" + std::to_string(p.attribute) + ";" + std::to_string(p.foreground) + ";" +
               std::to_string(c.backgroundColour) + "m";
    }
    std::string top(const ColourPair& tl, const ColourPair& br) const
    {
        return sw(tl) + " \xDA" + std::string(75, '\xC4') + sw(br) + "\xBF " + kReset;
    }
    std::string bottom(const ColourPair& tl, const ColourPair& br) const
    {
        return sw(tl) + " \xC0" + sw(br) + std::string(75, '\xC4') + "\xD9 " + kReset;
    }
    std::string text(const ColourPair& tl, const ColourPair& br, int lead, const ColourPair& pair,
                     const std::string& t, int trail = 0) const
    {
        return sw(tl) + " \xB3" + sp(lead) + sw(pair) + t + sw(br) + sp(trail) + "\xB3 " + kReset;
    }
    std::string titleBox(int l0, const std::string& title, int l1, const std::string& h1, int l2,
                         const std::string& h2) const
    {
        const ColourPair &tl = c.frameTopLeft, &br = c.frameBottomRight;
        return top(tl, br) + text(tl, br, l0, c.titleColour, title) +
               text(tl, br, l1, c.headingColour, h1) + text(tl, br, l2, c.headingColour, h2) +
               bottom(tl, br);
    }
    std::string allTimeBox() const
    {
        return titleBox(0, sp(22) + "Plorix v1.10 Alltime High Score" + sp(22), 0,
                        sp(39) + scoreHeading1(), 0, sp(10) + scoreHeading2());
    }
    static std::string scoreHeading1() { return "Games" + sp(12) + "Total" + sp(14); }
    static std::string scoreHeading2()
    {
        return "User Name" + sp(19) + "Played" + sp(11) + "Points" + sp(7) + "Date" + sp(3);
    }
    std::string lastMonthBox() const
    {
        return titleBox(18, "Last Month's High Score for Plorix v1.10" + sp(17), 39,
                        scoreHeading1(), 10, scoreHeading2());
    }
    std::string topTenBox() const
    {
        return titleBox(23, "Top Ten Scores for Plorix v1.10" + sp(21), 39, scoreHeading1(), 10,
                        scoreHeading2());
    }
    std::string wordBox() const
    {
        return titleBox(16, "Plorix v1.10 Top Ten Scores for a Single Word" + sp(14), 46,
                        "Games" + sp(7) + "Total" + sp(12), 10,
                        "User Name" + sp(15) + "Word" + sp(7) + "Played" + sp(7) + "Points" +
                            sp(4) + "Date" + sp(3));
    }
    std::string creditBox() const
    {
        const ColourPair &tl = c.creditFrameTopLeft, &br = c.creditFrameBottomRight;
        return top(tl, br) + text(tl, br, 2, c.creditColour, kCredit, 3) + bottom(tl, br);
    }
    std::string row(const std::string& columns) const { return sw(c.rowColour) + columns + kReset; }
    std::string defaultRow() const
    {
        return row(sp(13) + "NoOneYet" + sp(14) + sp(2) + sp(9) + "0" + sp(7) + sp(9) + "0" +
                   sp(4) + "00-00-0000 ");
    }
    std::string bulletin(const std::string& topTenRows = "", const std::string& wordRows = "") const
    {
        std::string h = c.headerLine == "NONE" ? "" : c.headerLine + "\n";
        std::string f = c.footerLine == "NONE" ? "" : c.footerLine + "\n";
        return crlf(h + allTimeBox() + defaultRow() + lastMonthBox() + defaultRow() + creditBox() +
                    f + h + topTenBox() + topTenRows + creditBox() + f + h + wordBox() +
                    wordRows + creditBox() + f);
    }
};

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
    for (const config::BulletinConfig& c : {fixtures::sampleConfig(), distinctColours()}) {
        std::string ansi = fixtures::runPass(files, c).ansi;
        EXPECT_EQ(ansi.size(), 3535u);
        EXPECT_EQ(lineCount(ansi), 31);
        EXPECT_TRUE(sameBytes(Expect{c}.bulletin(), ansi));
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
    Expect e{c};
    std::string topTen = e.row(std::string(34, 'x') + " " + "  " + sp(8) + "12" + sp(7) + sp(7) +
                               "345" + sp(4) + "07-04-2026 ");
    // The Bob/QUIZ example: 79 columns in row colour (0, 36) on 40.
    std::string words = "\x1b[0;0;36;40m" + sp(16) + "Bob" + sp(16) + sp(8) + "QUIZ" + sp(6) +
                        "3" + sp(9) + "120" + sp(2) + "01-02-1996 " + kReset +
                        e.row(sp(16) + "Cy" + sp(17) + "  SUPERLONGWORD  100000  " + sp(9) +
                              "0  01-02-1996 ");
    EXPECT_TRUE(sameBytes(e.bulletin(topTen, words), ansi));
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
    c.frameTopLeft = {300, -32768};
    c.rowColour = {1, 32767};
    c.titleColour = {5, 0};
    std::string ansi = fixtures::runPass(files, c).ansi;
    EXPECT_TRUE(sameBytes(Expect{c}.bulletin(), ansi));
    EXPECT_EQ(ansi.substr(0, 20), "\x1b[0;300;-32768;-1m \xDA");
}

}  // namespace
