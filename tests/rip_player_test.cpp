// The RIPscrip player, pixel by pixel: what a terminal draws for each
// command, built here from the protocol's rules (inclusive coordinates,
// base-36 parameters, centred labels in the 8 x 8 font); and the hall of
// fame's RIPscrip bulletin as it plays.
#include "bulletins/pass.h"
#include "fixtures.h"
#include "platform/string_sink.h"
#include "preview/font8x8.h"
#include "preview/rip_player.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using preview::Canvas;
using preview::RipPlayer;

// value as a base-36 number of width digits, as a bulletin writes it.
std::string mn(int value, int width = 2)
{
    std::string digits(static_cast<std::size_t>(width), '0');
    for (int k = width - 1; k >= 0; --k, value /= 36)
        digits[static_cast<std::size_t>(k)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36];
    return digits;
}

std::string rect(int x0, int y0, int x1, int y1) { return mn(x0) + mn(y0) + mn(x1) + mn(y1); }

// A plain button's style: flags 0074 (256), bevel size 03, the label and
// surface colours given, the others as the bulletins write them.
std::string style(int label, int surface, const std::string& flags = "0074")
{
    return "1B000002" + flags + "03" + mn(label) + "000F08" + mn(surface) + "00000F07000000";
}

// A plain button's style (white on black) with its reserved six digits.
std::string withReserved(const std::string& digits)
{
    const std::string s = style(15, 0);
    return s.substr(0, s.size() - 6) + digits;
}

Canvas played(const std::string& bytes)
{
    RipPlayer p;
    EXPECT_TRUE(p.play(bytes)) << p.error();
    return p.canvas();
}

// Whether the glyph of c stands with its top left at (x, y) in colour ink
// over paper; the first pixel that differs otherwise.
::testing::AssertionResult glyphAt(const Canvas& c, int x, int y, unsigned char ch, int ink, int paper)
{
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const bool set = (preview::kFont8x8[ch][row] >> (7 - col)) & 1;
            const int want = set ? ink : paper;
            if (c.at(x + col, y + row) != want)
                return ::testing::AssertionFailure()
                       << "glyph " << int(ch) << " pixel (" << x + col << ", " << y + row << ") is "
                       << int(c.at(x + col, y + row)) << ", not " << want;
        }
    return ::testing::AssertionSuccess();
}

TEST(RipPlayer, BarFillsBothCornersOfEachEdgeAndNothingOutside)
{
    // A bulletin's background bar: (10, 8) to (630, 248) in colour 4.
    const Canvas c = played("!|S0104|B" + rect(10, 8, 630, 248) + "\r\n");
    const int corners[4][2] = {{10, 8}, {630, 8}, {10, 248}, {630, 248}};
    for (const auto& k : corners) {
        const int x = k[0], y = k[1];
        EXPECT_EQ(c.at(x, y), 4) << x << "," << y;
        const int outX = x == 10 ? 9 : 631, outY = y == 8 ? 7 : 249;
        EXPECT_EQ(c.at(outX, y), 0) << outX << "," << y;
        EXPECT_EQ(c.at(x, outY), 0) << x << "," << outY;
    }
    // The same bar given from its other corners, and a bar on the screen's
    // last pixels.
    EXPECT_EQ(played("!|S0104|B" + rect(630, 248, 10, 8)), c);
    const Canvas edge = played("!|S010F|B" + rect(639, 349, 639, 349));
    EXPECT_EQ(edge.at(639, 349), 15);
    EXPECT_EQ(edge.at(638, 349), 0);
    // Fill pattern 0 fills with the background colour, whatever the colour.
    EXPECT_EQ(played("!|S0104|B" + rect(0, 0, 9, 9) + "|S000E|B" + rect(0, 0, 4, 4)).at(4, 4), 0);
}

TEST(RipPlayer, LinesReachBothEndPoints)
{
    struct Case {
        int x0, y0, x1, y1;
    };
    for (const Case& k : {Case{20, 16, 620, 16}, Case{20, 16, 20, 80}, Case{620, 80, 20, 16}, Case{5, 5, 5, 5},
                          Case{0, 349, 639, 0}}) {
        const Canvas c = played("!|c0E|L" + rect(k.x0, k.y0, k.x1, k.y1) + "\r\n");
        EXPECT_EQ(c.at(k.x0, k.y0), 14) << k.x0 << "," << k.y0;
        EXPECT_EQ(c.at(k.x1, k.y1), 14) << k.x1 << "," << k.y1;
    }
    // A horizontal line is its end points and every pixel between, and not
    // one pixel more.
    const Canvas c = played("!|c09|L" + rect(20, 16, 620, 16));
    int lit = 0;
    for (int y = 0; y < preview::kHeight; ++y)
        for (int x = 0; x < preview::kWidth; ++x)
            lit += c.at(x, y) != 0;
    EXPECT_EQ(lit, 601);
    EXPECT_EQ(c.at(19, 16), 0);
    EXPECT_EQ(c.at(621, 16), 0);
    // The XOR write mode turns a pixel drawn twice back.
    EXPECT_EQ(played("!|W01|c09|L" + rect(3, 3, 3, 3) + "|L" + rect(3, 3, 3, 3)).at(3, 3), 0);
}

TEST(RipPlayer, PlainButtonIsItsSurfaceWithTheLabelCentred)
{
    // The title button of the bulletins: (30, 24) to (610, 40), a label of
    // 35 characters in colour 14 on surface 1, bevel size 3 but no bevel.
    const std::string label = "Alltime High Score for Plorix v1.10";
    const Canvas c = played("!|" + style(14, 1) + "|1U" + rect(30, 24, 610, 40) + "0000<>" + label + "<>\r\n");
    // 581 pixels across, 280 of label: 150 on its left; 17 down, of which
    // the font's 7 rows above its base line: 5 above.
    const int left = 30 + (581 - 8 * 35) / 2, top = 24 + (17 - 7) / 2;
    EXPECT_EQ(left, 180);
    EXPECT_EQ(top, 29);
    EXPECT_TRUE(glyphAt(c, left, top, 'A', 14, 1));
    EXPECT_TRUE(glyphAt(c, left + 8, top, 'l', 14, 1));
    EXPECT_EQ(c.at(left - 1, top), 1);
    // The surface is the rectangle, every edge included, and nothing of a
    // bevel (highlight 15, shadow 8) inside or out.
    for (int x = 30; x <= 610; ++x) {
        EXPECT_EQ(c.at(x, 24), 1) << x;
        EXPECT_EQ(c.at(x, 40), 1) << x;
        EXPECT_EQ(c.at(x, 23), 0) << x;
        EXPECT_EQ(c.at(x, 41), 0) << x;
    }
    for (int y = 24; y <= 40; ++y) {
        EXPECT_EQ(c.at(30, y), 1) << y;
        EXPECT_EQ(c.at(610, y), 1) << y;
        EXPECT_EQ(c.at(29, y), 0) << y;
        EXPECT_EQ(c.at(611, y), 0) << y;
    }
}

TEST(RipPlayer, LabelsAreCentredByTheSevenRowsAboveTheBaseLine)
{
    // A label of full blocks, every pixel set, at (100, y0) to (200, y1):
    // its eight rows begin at y0 + floor((y1 - y0 + 1 - 7) / 2), over the
    // button's edges where the button is lower than that.
    struct Case {
        int y0, y1, top;
    } cases[] = {
        {24, 40, 29},    // 17 rows, a bulletin's title: 5 above
        {24, 39, 28},    // 16 rows: 4 above (floor of 4.5)
        {100, 106, 100}, // 7 rows: the glyph's row below the base line under the button
        {100, 103, 98},  // 4 rows: floor(-1.5) = -2
    };
    for (const Case& k : cases) {
        const Canvas c = played("!|" + style(14, 1) + "|1U" + rect(100, k.y0, 200, k.y1) + "0000<>\xDB<>");
        const int x = 100 + (101 - 8) / 2;
        for (int y = k.top - 2; y < k.top + 10; ++y) {
            const bool label = y >= k.top && y < k.top + 8;
            const int want = label ? 14 : y >= k.y0 && y <= k.y1 ? 1 : 0;
            EXPECT_EQ(c.at(x, y), want) << "button " << k.y0 << "-" << k.y1 << ", row " << y;
        }
    }
}

TEST(RipPlayer, LabelWiderThanItsButtonSpillsToTheScreenEdges)
{
    // A score row's label is 80 characters, 640 pixels, on a button 601
    // wide from x 20: it starts at 20 + floor(-39 / 2) = 0, left of the
    // button and of a background bar at 10.
    const std::string blocks(80, '\xDB');  // the full block: every pixel set
    Canvas c = played("!|" + style(3, 0) + "|1U" + rect(20, 88, 620, 104) + "0000<>" + blocks + "<>\r\n");
    // Its rows: 88 + floor((17 - 7) / 2) = 93 to 100.
    for (int x = 0; x < 640; ++x)
        EXPECT_EQ(c.at(x, 93), 3) << x;
    EXPECT_EQ(c.at(0, 92), 0);
    EXPECT_EQ(c.at(0, 101), 0);
    // Two characters more: the first starts at -8, off the screen, and the
    // last one too.
    c = played("!|" + style(3, 0) + "|1U" + rect(20, 88, 620, 104) + "0000<>X" + blocks + "X<>\r\n");
    for (int x = 0; x < 640; ++x)
        EXPECT_EQ(c.at(x, 95), 3) << x;
}

TEST(RipPlayer, EveryGlyphOfFontZero)
{
    // Each byte as a label of its own, escaped, on an 8 x 8 button at
    // (16, 16). A line feed cannot stand in a label (an escaped line end
    // joins two lines) and a NUL in no RIPscrip file: those two are drawn
    // straight.
    for (int ch = 1; ch < 256; ++ch) {
        if (ch == '\n')
            continue;
        const std::string label = std::string("\\") + static_cast<char>(ch);
        const Canvas c = played("!|" + style(15, 2) + "|1U" + rect(16, 16, 23, 23) + "0000<>" + label + "<>\r\n");
        EXPECT_TRUE(glyphAt(c, 16, 16, static_cast<unsigned char>(ch), 15, 2));
    }
    for (int ch : {0, 10}) {
        Canvas c;
        c.fill(0, 0, 7, 7, 2);
        c.glyph(0, 0, static_cast<unsigned char>(ch), 15);
        EXPECT_TRUE(glyphAt(c, 0, 0, static_cast<unsigned char>(ch), 15, 2));
    }
}

TEST(RipPlayer, FontZeroIsTheIbmPcTable)
{
    // A few glyphs of the IBM PC's 8 x 8 table, from its published bytes.
    const std::vector<std::pair<unsigned char, std::vector<int>>> glyphs = {
        {0x00, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x01, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},
        {'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
        {'g', {0x00, 0x00, 0x76, 0xCC, 0xCC, 0x7C, 0x0C, 0xF8}},
        {0xB0, {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}},
        {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0xDC, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& [ch, rows] : glyphs)
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(preview::kFont8x8[ch][r], rows[static_cast<std::size_t>(r)]) << int(ch) << " row " << r;
}

TEST(RipPlayer, TextGoesToTheTextWindowAtItsCursor)
{
    // The bulletins' window: cells (0, 36) to (79, 42), wrapping; text in
    // light grey on black, 8 x 8 cells.
    Canvas c = played("!|S0101|B" + rect(0, 0, 639, 349) + "|w0010271610\r\nHi\r\nA\r\n");
    EXPECT_TRUE(glyphAt(c, 0, 288, 'H', 7, 0));
    EXPECT_TRUE(glyphAt(c, 8, 288, 'i', 7, 0));
    EXPECT_TRUE(glyphAt(c, 0, 296, 'A', 7, 0));
    EXPECT_EQ(c.at(16, 288), 1);  // the cell after the text keeps the bar
    // The 81st character goes to the next row; at the window's last row a
    // line end scrolls the window, and only the window.
    c = played("!|w0010271610\r\n" + std::string(80, 'x') + "y");
    EXPECT_TRUE(glyphAt(c, 0, 296, 'y', 7, 0));
    c = played("!|S0101|B" + rect(0, 0, 639, 349) + "|w" + rect(0, 41, 79, 42) + "10\r\n" + "1\r\n2\r\n3");
    // Window rows 41 and 42: "1" scrolled out, "2" on row 41, "3" on row 42.
    EXPECT_TRUE(glyphAt(c, 0, 328, '2', 7, 0));
    EXPECT_TRUE(glyphAt(c, 0, 336, '3', 7, 0));
    EXPECT_EQ(c.at(0, 327), 1);
}

TEST(RipPlayer, TheWindowItAlreadyIsKeepsTheCursor)
{
    // "A" on the window's top row 36 and its line end: the cursor at the
    // start of row 37. The same window again leaves it there; a window
    // that differs in anything, its wrap too, puts it at its top left.
    const std::string window = "!|w0010271610\r\nAB\r\n";
    struct Case {
        std::string again;
        int x, y;
    } cases[] = {
        {"!|w0010271610", 0, 8 * 37},
        {"!|w0010271600", 0, 8 * 36},
        {"!|w0110271610", 8, 8 * 36},
        {"!|w0010271510", 0, 8 * 36},
    };
    for (const Case& k : cases) {
        const Canvas c = played(window + k.again + "\r\nC");
        EXPECT_TRUE(glyphAt(c, k.x, k.y, 'C', 7, 0)) << k.again;
    }
    // After "*" the window is the whole screen: giving it keeps the cursor
    // after the text written since.
    EXPECT_TRUE(glyphAt(played("!|*\r\nA\r\n!|w0000271610\r\nB"), 0, 8, 'B', 7, 0));
}

TEST(RipPlayer, ScreensEndBeforeTheNextScreensFirstCommand)
{
    // Three screens, each a bar of its own colour over the whole screen;
    // the header text before each screen's set-up.
    std::string file;
    for (int k = 1; k <= 3; ++k)
        file += "Header\r\n!|1K|w0010271610|S01" + mn(k) + "|B" + rect(0, 0, 639, 349) + "\r\n";
    RipPlayer p;
    ASSERT_TRUE(p.play(file)) << p.error();
    ASSERT_EQ(p.screens().size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(p.screens()[static_cast<std::size_t>(k - 1)].at(600, 10), k);
        // The next screen's header line is already in its text window: the
        // first on the window's top row 36, the second a row lower, as the
        // same window given again keeps the cursor where the line end left
        // it.
        if (k < 3) {
            EXPECT_TRUE(glyphAt(p.screens()[static_cast<std::size_t>(k - 1)], 8, 8 * (35 + k), 'e', 7, 0)) << k;
        }
    }
    EXPECT_EQ(p.screens().back(), p.canvas());
    // "*" starts a screen too, and clears it.
    ASSERT_TRUE((p = RipPlayer()).play("!|S0104|B" + rect(0, 0, 9, 9) + "\r\n!|*\r\n"));
    ASSERT_EQ(p.screens().size(), 2u);
    EXPECT_EQ(p.screens()[0].at(5, 5), 4);
    EXPECT_EQ(p.screens()[1].at(5, 5), 0);
}

TEST(RipPlayer, EscapesAndTheLabelsSeparators)
{
    // "\|" is a '|' of the label, not a new command; "\\" a backslash; the
    // host command after the second "<>" is not drawn; a backslash at a
    // line end joins the next line.
    const Canvas c = played("!|" + style(15, 0) + "|1U" + rect(0, 0, 31, 7) + "0000icon<>\\|\\\\<\\><>host\r\n");
    EXPECT_TRUE(glyphAt(c, 0, 0, '|', 15, 0));
    EXPECT_TRUE(glyphAt(c, 8, 0, '\\', 15, 0));
    EXPECT_TRUE(glyphAt(c, 16, 0, '<', 15, 0));
    EXPECT_TRUE(glyphAt(c, 24, 0, '>', 15, 0));
    EXPECT_TRUE(glyphAt(c, 32, 0, ' ', 0, 0));
    EXPECT_EQ(played("!|" + style(15, 0) + "|1U" + rect(0, 0, 7, 7) + "0000<>>\\\r\n<<>ignored\r\n"),
              played("!|" + style(15, 0) + "|1U" + rect(0, 0, 7, 7) + "0000<>><<>ignored"));
}

TEST(RipPlayer, UnknownCommandsAndUndrawnValuesAreSkippedWithANote)
{
    RipPlayer p;
    ASSERT_TRUE(p.play("!|Q123|1K|@\r\n!|Q9|S0102|B" + rect(0, 0, 3, 3) + "|Y01000100\r\n")) << p.error();
    ASSERT_EQ(p.notes().size(), 3u);
    EXPECT_EQ(p.notes()[0], "line 1: command Q is not drawn");
    EXPECT_EQ(p.notes()[1], "line 1: command @ is not drawn");
    EXPECT_NE(p.notes()[2].find("font"), std::string::npos);
    EXPECT_EQ(p.canvas().at(3, 3), 2);
    // A bevelled button's style is not drawn, nor the buttons after it.
    ASSERT_TRUE((p = RipPlayer()).play("!|" + style(15, 1, "00LC") + "|1U" + rect(0, 0, 9, 9) + "0000<>A<>"));
    EXPECT_EQ(p.canvas().at(0, 0), 0);
    EXPECT_EQ(p.notes().size(), 2u);
}

TEST(RipPlayer, FaultsStopThePlayAndSayWhere)
{
    const std::string ok = "!|1K\r\n";
    struct Case {
        std::string bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"", "the file is empty"},
        {"Just text\r\nand more\r\n", "no line starts with \"!|\": not a RIPscrip file"},
        {ok + std::string("!|B00\0", 6), "line 2: a NUL byte at offset 11: not a RIPscrip file"},
        {ok + "!|B0A08HI\r\n", "line 2: command B: cut short: 6 parameter bytes where 8 belong"},
        {ok + "!|c0F0\r\n", "line 2: command c: 3 parameter bytes where 2 belong"},
        {ok + "!|B0A08HI9Y\r\n", "line 2: command B: the point (630, 358) is off the 640 x 350 screen"},
        // One past the last column and the last row.
        {ok + "!|B0000HS00\r\n", "line 2: command B: the point (640, 0) is off the 640 x 350 screen"},
        {ok + "!|B0000009Q\r\n", "line 2: command B: the point (0, 350) is off the 640 x 350 screen"},
        {ok + "!|L0a000000\r\n", "line 2: command L: 'a' is not a base-36 digit (0-9, A-Z)"},
        {ok + "!|c0G\r\n", "line 2: command c: colour 16 is not one of the 16 colours 0 to 15"},
        {ok + "!|1U" + rect(0, 0, 9, 9) + "0000<>A<>", "line 2: command 1U: a button before any button style (command 1B)"},
        {ok + "!|1U" + rect(0, 0, 9, 9) + "00", "line 2: command 1U: cut short: 10 parameter bytes where 12 and the button's text belong"},
        {ok + "!|1", "line 2: command 1: cut short: a level digit with no command letter"},
        {ok + "!|w0010271610\r\n!|w00102Z1610", "line 3: command w: the text window (0, 36) to (107, 42) is not within the 80 x 43 cells of text size 0"},
        {ok + "!|=00000002", "line 2: command =: line thickness 2 is neither 1 nor 3"},
        {[] { std::string f; for (int k = 0; k < 101; ++k) f += "!|1K\r\n"; return f; }(),
         "line 101: command 1K: more than 100 screens: not a bulletin"},
        {ok + "\r\n!|1U" + rect(0, 0, 1, 1) + "0000A\\", "line 3: command 1U: ends in a backslash with nothing after it"},
        // A six-digit field one past the largest int, and the largest six
        // digits make.
        {ok + "!|" + withReserved("ZIK0ZK"), "line 2: command 1B: the number ZIK0ZK is more than the player takes (2147483647 at most)"},
        {ok + "!|" + withReserved("ZZZZZZ"), "line 2: command 1B: the number ZZZZZZ is more than the player takes (2147483647 at most)"},
    };
    for (const Case& k : cases) {
        RipPlayer p;
        EXPECT_FALSE(p.play(k.bytes)) << k.error;
        EXPECT_EQ(p.error(), k.error);
    }
    // The last column and row are on the screen; the largest int is a
    // number.
    RipPlayer corner;
    EXPECT_TRUE(corner.play(ok + "!|B0000HR9P\r\n")) << corner.error();
    RipPlayer most;
    EXPECT_TRUE(most.play(ok + "!|" + withReserved("ZIK0ZJ"))) << most.error();
}

}  // namespace

namespace {

// A hall of fame of a year and ten holders, every name as wide as a name
// may be, every number at its widest.
class FullHall : public bulletins::FameSource {
public:
    FullHall()
    {
        scores::ScoreRecord r;
        std::memcpy(r.playerName, std::string(35, 'W').c_str(), 36);
        r.gamesPlayed = r.totalPoints = 4294967295u;
        r.datePart1 = 12;
        r.datePart2 = 28;
        r.year = 2026;
        for (int i = 0; i < history::kFameMonths; ++i)
            fame_.months[fame_.monthCount++] = {{2026, 12 - i, true}, r, {}};
        for (int i = 0; i < history::kFameHolders; ++i)
            fame_.holders[fame_.holderCount++] = {r, {}};
    }
    const history::HallOfFame* keepAndRead(const scores::ScoreRecord&, const scores::ScoreRecord&) override
    {
        return &fame_;
    }

private:
    history::HallOfFame fame_;
};

// The RIPscrip hall of fame, played: every point on the 640 x 350 screen;
// the months' screen, twelve rows, drawn inside its background bar (blue
// here, so that the bar shows) from (10, 8) to (630, 324), its last row's
// glyphs on it too; and the holders' screen covering it whole, so that
// the whole file leaves the picture of the holders' screen alone.
TEST(RipPlayer, TheHallOfFamesTwelveMonthsKeepInsideItsBar)
{
    config::BulletinConfig config = fixtures::sampleConfig();
    config.backgroundColour = 44;
    FullHall hall;
    platform::StringSink sink;
    platform::TextStream rip(sink);
    bulletins::ScreenBounds bounds;
    bulletins::FameOutputs out;
    out.source = &hall;
    out.bulletins[2] = {&rip, &bounds};
    fixtures::GameFiles files = fixtures::sampleGameFiles();
    scores::MemoryMessages messages;
    bulletins::runBulletinPass(config, {}, {}, {}, files, messages, {}, {true}, out);
    rip.flush();

    RipPlayer whole;
    ASSERT_TRUE(whole.play(sink.bytes)) << whole.error();
    ASSERT_EQ(whole.screens().size(), 2u);
    const Canvas& months = whole.screens()[0];
    int outside = 0, lastRow = 0;
    for (int y = 0; y < preview::kHeight; ++y)
        for (int x = 0; x < preview::kWidth; ++x) {
            const bool onBar = x >= 10 && x <= 630 && y >= 8 && y <= 324;
            outside += !onBar && months.at(x, y) != 0;
            lastRow += y >= 264 && y < 280 && months.at(x, y) == 3;  // the rows' colour: cyan
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(lastRow, 0);
    RipPlayer holders;
    ASSERT_TRUE(holders.play(std::string_view(sink.bytes).substr(bounds.start[1]))) << holders.error();
    EXPECT_TRUE(holders.canvas() == whole.canvas());
}

}  // namespace
