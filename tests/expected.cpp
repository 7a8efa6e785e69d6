/*
 * Builds the exact bytes a bulletin must have, in plain text, ANSI and RIPscrip, for a given
 * configuration and the caller's rows. Each builder joins the configured header and footer, fixed
 * boxes or drawing commands and the rows into screens, one after the other. The pieces end their
 * lines in "\n", and the whole bulletin or screen then goes through crlf once. Colours come from
 * the configuration by way of ansiSwitch for ANSI and ripColour for RIPscrip. The hall of fame
 * builders also report the byte offset at which their second screen starts.
 */
#include "expected.h"

#include "fixtures.h"

#include <cstdio>

namespace expected {

using config::BulletinConfig;
using config::ColourPair;
using fixtures::crlf;
using fixtures::kCredit;
using fixtures::sp;

namespace {

// The configured word NONE means no header at all, not an empty line: "Hall" gives "Hall\n",
// "NONE" gives nothing.
std::string headerOf(const BulletinConfig& c)
{
    return c.headerLine == "NONE" ? "" : std::string(c.headerLine.view()) + "\n";
}

std::string footerOf(const BulletinConfig& c)
{
    return c.footerLine == "NONE" ? "" : std::string(c.footerLine.view()) + "\n";
}

// Used for the high-score rows alone. The top ten, word and hall of fame rows go in as given, so
// an empty list there leaves no line.
std::string orDefault(const std::string& row, const std::string& defaultRow)
{
    return row.empty() ? defaultRow : row;
}

// The columns of the default record's score row, as the text bulletins
// show it.
const std::string kDefaultColumns =
    sp(13) + "NoOneYet" + sp(14) + sp(2) + sp(9) + "0" + sp(7) + sp(9) + "0" + sp(4) + "00-00-0000 ";

// Plain text: box lines of 78 characters.
namespace plain {

// A blank, a corner, 75 line characters and a corner make the 78. The constants here are built at
// start-up in the order they stand, so a box must stay below the pieces it joins.
const std::string kTop = " \xDA" + std::string(75, '\xC4') + "\xBF\n";
const std::string kBottom = " \xC0" + std::string(75, '\xC4') + "\xD9\n";

// The inside must be exactly 75 characters, or the right edge leaves its column; the width is not
// checked here. The first heading line adds up as 39 + 5 + 12 + 5 + 14 = 75. Keep that sum when a
// text or a gap changes.
std::string boxLine(const std::string& inside) { return " \xB3" + inside + "\xB3\n"; }

const std::string kScoreHeadings =
    boxLine(sp(39) + "Games" + sp(12) + "Total" + sp(14)) +
    boxLine(sp(10) + "User Name" + sp(19) + "Played" + sp(11) + "Points" + sp(7) + "Date" + sp(3));
const std::string kAllTimeBox =
    kTop + boxLine(sp(22) + "Plorix v1.10 Alltime High Score" + sp(22)) + kScoreHeadings + kBottom;
const std::string kLastMonthBox =
    kTop + boxLine(sp(18) + "Last Month's High Score for Plorix v1.10" + sp(17)) + kScoreHeadings +
    kBottom;
const std::string kTopTenBox =
    kTop + boxLine(sp(23) + "Top Ten Scores for Plorix v1.10" + sp(21)) + kScoreHeadings + kBottom;
const std::string kWordBox =
    kTop + boxLine(sp(16) + "Plorix v1.10 Top Ten Scores for a Single Word" + sp(14)) +
    boxLine(sp(47) + "Games" + sp(8) + "Total" + sp(10)) +
    boxLine(sp(10) + "User Name" + sp(16) + "Word" + sp(7) + "Played" + sp(7) + "Points" + sp(3) +
            "Date" + sp(3)) +
    kBottom;
const std::string kCreditBox = kTop + boxLine(sp(2) + kCredit + sp(3)) + kBottom;

}  // namespace plain

// ANSI: the plain layout with colour switches, 79 columns to a line.
struct Ansi {
    // Held by reference, so the configuration must outlive the Ansi object; the builders make one
    // as a local for the length of a call.
    const BulletinConfig& c;

    // The reset comes before the line end, so no colour is still on when the next line starts. It
    // ends each frame line, text line and row.
    static std::string reset() { return "\x1b[0m\n"; }
    std::string sw(const ColourPair& p) const { return ansiSwitch(c, p); }
    // The top line and its left corner take the top-left colour and only the right corner the
    // other. In bottom() only the left corner has the top-left colour, which gives the frame a lit
    // and a shaded side.
    std::string top(const ColourPair& tl, const ColourPair& br) const
    {
        return sw(tl) + " \xDA" + std::string(75, '\xC4') + sw(br) + "\xBF " + reset();
    }
    std::string bottom(const ColourPair& tl, const ColourPair& br) const
    {
        return sw(tl) + " \xC0" + sw(br) + std::string(75, '\xC4') + "\xD9 " + reset();
    }
    // lead, the length of t and trail must add up to 75. The lead blanks stand before the switch
    // to the text's colour and the trail blanks after the switch to the frame's. Moving a blank
    // between lead, t and trail therefore changes the bytes though the columns stay the same.
    std::string text(const ColourPair& tl, const ColourPair& br, int lead, const ColourPair& pair,
                     const std::string& t, int trail = 0) const
    {
        return sw(tl) + " \xB3" + sp(lead) + sw(pair) + t + sw(br) + sp(trail) + "\xB3 " + reset();
    }
    // Each of the three leads counts with its text: l0 with title, l1 with h1 and l2 with h2 must
    // each fill 75 columns. The last month's title does so with 18 + 40 + 17.
    std::string titleBox(int l0, const std::string& title, int l1, const std::string& h1, int l2,
                         const std::string& h2) const
    {
        const ColourPair &tl = c.frameTopLeft, &br = c.frameBottomRight;
        return top(tl, br) + text(tl, br, l0, c.titleColour, title) +
               text(tl, br, l1, c.headingColour, h1) + text(tl, br, l2, c.headingColour, h2) +
               bottom(tl, br);
    }
    static std::string scoreHeading1() { return "Games" + sp(12) + "Total" + sp(14); }
    static std::string scoreHeading2()
    {
        return "User Name" + sp(19) + "Played" + sp(11) + "Points" + sp(7) + "Date" + sp(3);
    }
    std::string allTimeBox() const
    {
        // The leads are 0 here because the blanks belong to the texts, after the colour switch.
        // The last month's and top ten boxes have theirs before it, so the three cannot share one
        // form.
        return titleBox(0, sp(22) + "Plorix v1.10 Alltime High Score" + sp(22), 0,
                        sp(39) + scoreHeading1(), 0, sp(10) + scoreHeading2());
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
        // The gaps differ from the plain word box, 46, 7 and 12 against 47, 8 and 10 in the first
        // heading line, though both fill 75. One cannot be derived from the other.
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
};

// RIPscrip's palette index of each ANSI colour, 30 to 37 and 40 to 47:
// the normal colours, and the bright ones after attribute 1.
const int kRipNormal[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Each entry is the normal one plus 8: red, ANSI 31, is 4 in the first table and 12 here.
const int kRipBright[8] = {8, 12, 10, 14, 9, 13, 11, 15};

std::string ripScoreHeading1() { return sp(39) + "Games" + sp(2) + "Games" + sp(5) + "Total" + sp(14); }
std::string ripScoreHeading2()
{
    return sp(10) + "User Name" + sp(19) + "Played" + sp(11) + "Points" + sp(7) + "Date" + sp(3);
}
const std::string kRipDefaultLabel = "<>" + sp(13) + "NoOneYet" + sp(14) + "  " + sp(9) + "0" +
                                     sp(7) + sp(9) + "0" + sp(4) + "00-00-0000  <>\n";

// Both record rows have a fixed place, so their button commands stand here and the caller gives
// only the labels. Coordinates are pairs of base-36 digits: "0K2GH82W" is x 20, y 88 to x 620, y
// 104, a row 16 pixels high that starts 8 below the frame's end at y 80.
std::string ripHighScoreScreen(const BulletinConfig& c, const Rows& rows)
{
    auto r = [&](int entry) { return ripColour(c, entry); };
    return headerOf(c) + "!|1K|w0010271610|W00|=00000001|S01" + r(0) + "|B0A08HI6W|Y00000100\n" +
           "!|c" + r(2) + "|L0K0G0K28|L0K0GH80G|c" + r(4) + "|LH80GH828|LH8280K28|c" + r(2) +
           "|L0K340K4W|L0K34H834|c" + r(4) + "|LH834H84W|LH84W0K4W|c" + r(6) +
           "|L0K5S0K6O|L0K5SH85S|c" + r(8) + "|LH85SH86O|LH86O0K6O\n" + ripStyle(c, 14) +
           "|1U0K2GH82W0000" + orDefault(rows.allTime, kRipDefaultLabel) + ripStyle(c, 14) +
           "|1U0K54H85K0000" + orDefault(rows.lastMonth, kRipDefaultLabel) + ripStyle(c, 10) +
           "|1U0U0OGY140000<>Alltime High Score for Plorix v1.10<>\n" +
           "!|1U0U3CGY3S0000<>Last Month's High Score for Plorix v1.10<>\n" + ripStyle(c, 12) +
           "|1U0U14GY1K0000<>" + ripScoreHeading1() + "<>|1U0U1KGY200000<>" + ripScoreHeading2() +
           "<>\n" + "!|1U0U3SGY480000<>" + sp(39) + "Games" + sp(12) + "Total" + sp(14) + "<>\n" +
           "!|1U0U48GY4O0000<>" + ripScoreHeading2() + "<>\n" + ripStyle(c, 16) +
           "|1U0U60GY6G0000<>" + kCredit + "<>\n" + footerOf(c);
}

// Serves both the top ten and the single-word list, which differ in title, headings and rows but
// share frames and positions. The credit frame runs from y 256 ("74") to 288 ("80"), with its
// label 8 pixels inside, from 264 to 280.
std::string ripListScreen(const BulletinConfig& c, bool words, const std::string& rows)
{
    auto r = [&](int entry) { return ripColour(c, entry); };
    const std::string title = words ? "Plorix v1.10 Top Tens Scores for a Single Word"
                                    : "Top Ten Scores for Plorix v1.10";
    const std::string h1 = words ? sp(40) + "Games" + sp(8) + "Total" + sp(1) : ripScoreHeading1();
    const std::string h2 = words ? sp(10) + "User Name" + sp(18) + "Word" + sp(6) + "Played" +
                                       sp(7) + "Points" + sp(5) + "Date"
                                 : ripScoreHeading2();
    return headerOf(c) + "!|1K|w0012271610|W00|=00000001|S01" + r(0) + "|B0A08HI88|Y00000100\n" +
           "!|c" + r(2) + "|L0K0G0K28|L0K0GH80G|c" + r(4) + "|LH80GH828|LH8280K28|c" + r(6) +
           "|L0K740K80|L0K74H874|c" + r(8) + "|LH874H880|LH8800K80\n" + ripStyle(c, 10) +
           "|1U0U0OGY140000<>" + title + "<>\n" + ripStyle(c, 12) + "|1U0U14GY1K0000<>" + h1 +
           "<>|1U0U1KGY200000<>" + h2 + "<>\n" + rows + ripStyle(c, 16) + "|1U0U7CGY7S0000<>" +
           kCredit + "<>\n" + footerOf(c);
}

}  // namespace

std::string plainBulletin(const BulletinConfig& c, const Rows& rows)
{
    using namespace plain;
    // The shared columns have no line end, since each format closes the row its own way: here a
    // bare "\n", in ANSI the reset first.
    const std::string defaultRow = kDefaultColumns + "\n";
    // The last footer has no line end.
    const std::string h = headerOf(c), f = footerOf(c);
    const std::string lastFooter = c.footerLine == "NONE" ? "" : std::string(c.footerLine.view());
    // Three screens follow each other: high scores, top ten, single words, each with its own
    // header and credit box. The last footer is added outside crlf because it has no line end to
    // convert. With the footer "Bye" the first two screens end in "Bye\r\n" and the bulletin in
    // "Bye"; with NONE it ends after the credit box.
    return crlf(h + kAllTimeBox + orDefault(rows.allTime, defaultRow) + kLastMonthBox +
                orDefault(rows.lastMonth, defaultRow) + kCreditBox + f + h + kTopTenBox +
                rows.topTen + kCreditBox + f + h + kWordBox + rows.words + kCreditBox) +
           lastFooter;
}

std::string ansiSwitch(const BulletinConfig& c, const ColourPair& p)
{
    // The leading 0 clears what an earlier switch set, so a bright attribute cannot carry over
    // into a normal colour. Attribute 1, foreground 33 on background 44 gives ESC followed by
    // "[0;1;33;44m".
    return "\x1b[0;" + std::to_string(p.attribute) + ";" + std::to_string(p.foreground) + ";" +
           std::to_string(c.backgroundColour) + "m";
}

std::string ansiRow(const BulletinConfig& c, const std::string& columns)
{
    // The columns must come without a line end, as the reset brings it; one of their own would put
    // the reset on the next line.
    return ansiSwitch(c, c.rowColour) + columns + Ansi::reset();
}

std::string ansiBulletin(const BulletinConfig& c, const Rows& rows)
{
    const Ansi a{c};
    const std::string defaultRow = ansiRow(c, kDefaultColumns);
    const std::string h = headerOf(c), f = footerOf(c);
    // Unlike the plain text, the last footer here keeps its line end.
    return crlf(h + a.allTimeBox() + orDefault(rows.allTime, defaultRow) + a.lastMonthBox() +
                orDefault(rows.lastMonth, defaultRow) + a.creditBox() + f + h + a.topTenBox() +
                rows.topTen + a.creditBox() + f + h + a.wordBox() + rows.words + a.creditBox() + f);
}

// The hall of fame's months' box: its headings stand above the month
// rows' columns (the month, the name's cell, games, points, date).
const std::string kMonthHeading1 = sp(47) + "Games" + sp(6) + "Total" + sp(12);
// Both heading lines fill 75 columns, as boxLine needs: 5 + 15 + 9 + 17 + 6 + 5 + 6 + 5 + 4 + 3
// for this one.
const std::string kMonthHeading2 =
    "Month" + sp(15) + "User Name" + sp(17) + "Played" + sp(5) + "Points" + sp(5) + "Date" + sp(3);
// The titles carry no padding, because plain text and ANSI centre them with blanks of their own
// and the RIPscrip label takes them bare.
const std::string kFameTitle = "Plorix v1.10 Hall of Fame";
const std::string kHoldersTitle = "Holders of the Plorix v1.10 Alltime High Score";

std::string plainFame(const BulletinConfig& c, const FameRows& rows, std::size_t& second)
{
    using namespace plain;
    const std::string monthsBox =
        kTop + boxLine(sp(25) + kFameTitle + sp(25)) + boxLine(kMonthHeading1) + boxLine(kMonthHeading2) + kBottom;
    const std::string holdersBox = kTop + boxLine(sp(14) + kHoldersTitle + sp(15)) + kScoreHeadings + kBottom;
    const std::string lastFooter = c.footerLine == "NONE" ? "" : std::string(c.footerLine.view());
    const std::string first = crlf(headerOf(c) + monthsBox + rows.months + kCreditBox + footerOf(c));
    // Measured after crlf, since every line end grows by a byte there; a count taken before would
    // fall short by one for each line of the first screen.
    second = first.size();
    return first + crlf(headerOf(c) + holdersBox + rows.holders + kCreditBox) + lastFooter;
}

std::string ansiFame(const BulletinConfig& c, const FameRows& rows, std::size_t& second)
{
    const Ansi a{c};
    // The first heading is spelled out instead of using kMonthHeading1, whose 47 blanks would then
    // stand after the switch to the heading colour and not before it. The second has lead 0
    // because "Month" starts in the first column.
    const std::string monthsBox =
        a.titleBox(25, kFameTitle + sp(25), 47, "Games" + sp(6) + "Total" + sp(12), 0, kMonthHeading2);
    const std::string holdersBox =
        a.titleBox(14, kHoldersTitle + sp(15), 39, Ansi::scoreHeading1(), 10, Ansi::scoreHeading2());
    const std::string first = crlf(headerOf(c) + monthsBox + rows.months + a.creditBox() + footerOf(c));
    second = first.size();
    return first + crlf(headerOf(c) + holdersBox + rows.holders + a.creditBox() + footerOf(c));
}

std::string megaNum(int n)
{
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Holds for 0 to 1295, two base-36 digits; from 1296 on the higher digits are lost, and a
    // negative n has no digit to pick. 630 is 17 * 36 + 18, so "HI"; 41 gives "15".
    return {digits[n / 36 % 36], digits[n % 36]};
}

namespace {

// "|L" and a line's two ends, as RIPscrip numbers.
std::string ripLine(int x0, int y0, int x1, int y1)
{
    return "|L" + megaNum(x0) + megaNum(y0) + megaNum(x1) + megaNum(y1);
}

// One screen of the RIPscrip hall of fame, whose twelve rows of 16
// pixels from y 88 end at y 280: the credit box 6 pixels below them, from
// y 286 to 318, its button 8 pixels inside it, the bar down to y 324 and
// the text window on the two text rows below (41 and 42).
std::string ripFameScreen(const BulletinConfig& c, const std::string& title, const std::string& h1,
                          const std::string& h2, const std::string& rows)
{
    auto r = [&](int entry) { return ripColour(c, entry); };
    // The frame lines are drawn in two colours each, top and left in one, right and bottom in the
    // other: entries 2 and 4 for the title box, 6 and 8 for the credit box. The credit label from
    // x 30 to 610 leaves 10 pixels to the frame at either side.
    return headerOf(c) + "!|1K|w00" + megaNum(41) + "27" + megaNum(42) + "10|W00|=00000001|S01" + r(0) + "|B" +
           megaNum(10) + megaNum(8) + megaNum(630) + megaNum(324) + "|Y00000100\n" + "!|c" + r(2) +
           ripLine(20, 16, 20, 80) + ripLine(20, 16, 620, 16) + "|c" + r(4) + ripLine(620, 16, 620, 80) +
           ripLine(620, 80, 20, 80) + "|c" + r(6) + ripLine(20, 286, 20, 318) + ripLine(20, 286, 620, 286) + "|c" +
           r(8) + ripLine(620, 286, 620, 318) + ripLine(620, 318, 20, 318) + "\n" + ripStyle(c, 10) +
           "|1U0U0OGY140000<>" + title + "<>\n" + ripStyle(c, 12) + "|1U0U14GY1K0000<>" + h1 + "<>|1U0U1KGY200000<>" +
           h2 + "<>\n" + rows + ripStyle(c, 16) + "|1U" + megaNum(30) + megaNum(294) + megaNum(610) + megaNum(310) +
           "00" + "00<>" + kCredit + "<>\n" + footerOf(c);
}

}  // namespace

std::string ripFame(const BulletinConfig& c, const FameRows& rows, std::size_t& second)
{
    // Each screen is converted on its own, so that the size of the first is the second's offset.
    // Both keep the line end of their footer.
    const std::string first = crlf(ripFameScreen(c, kFameTitle, kMonthHeading1, kMonthHeading2, rows.months));
    second = first.size();
    return first + crlf(ripFameScreen(c, kHoldersTitle, sp(39) + "Games" + sp(12) + "Total" + sp(14),
                                      ripScoreHeading2(), rows.holders));
}

std::string ripColour(const BulletinConfig& c, int entry)
{
    int index;
    if (entry == 0) {
        // The configured values index the tables directly, so they must lie in the ranges the
        // header names. Background 44 picks kRipNormal[4], which is 1, written "01".
        index = kRipNormal[c.backgroundColour - 40];
    } else {
        // The order is the table's: entry 2 is the first pair and entry 16 the eighth, by entry /
        // 2 - 1. Callers pass these entry numbers as literals, so a pair moved here changes
        // colours in every RIPscrip screen.
        const ColourPair* pairs[] = {&c.frameTopLeft,           &c.frameBottomRight,
                                     &c.creditFrameTopLeft,     &c.creditFrameBottomRight,
                                     &c.titleColour,            &c.headingColour,
                                     &c.rowColour,              &c.creditColour};
        const ColourPair& p = *pairs[entry / 2 - 1];
        // Attribute 1 with foreground 33 picks kRipBright[3], which is 14, written "0E". The index
        // is at most 15, where two hexadecimal digits and two base-36 digits read the same, so the
        // result fits among the other RIPscrip numbers.
        index = (p.attribute == 1 ? kRipBright : kRipNormal)[p.foreground - 30];
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", index);
    return hex;
}

std::string ripStyle(const BulletinConfig& c, int labelEntry)
{
    // Opens a new command line with "!", so the text before it must have ended in "\n". The
    // button's "|1U" has to follow directly, on the same line.
    return "!|1B000002007403" + ripColour(c, labelEntry) + "000F08" + ripColour(c, 0) +
           "00000F07000000";
}

std::string ripBulletin(const BulletinConfig& c, const Rows& rows)
{
    // The screens stand in the same order as in the other two formats, and each brings its own
    // header and footer.
    return crlf(ripHighScoreScreen(c, rows) + ripListScreen(c, false, rows.topTen) +
                ripListScreen(c, true, rows.words));
}

}  // namespace expected
