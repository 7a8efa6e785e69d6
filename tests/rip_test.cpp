/*
 * Feeds small score files and configurations through a whole bulletin pass and compares the
 * RIPscrip text with rows spelled out by hand, so that a changed space, escape or button
 * coordinate shows as a byte difference. The row tests write their files first and then call
 * runPass, whose result holds the plain, ANSI and RIP forms of the same records. Two further tests
 * call the colour conversion and the label escaping directly, with input that would be awkward to
 * bring in through files. The button commands in kRowCommands serve both as expected text and as
 * the subject of a geometry check.
 */
#include "bulletins/rip_writer.h"
#include "expected.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using fixtures::sp;
using fixtures::sameBytes;
using fixtures::Score;

// The bulletin of this configuration with the default records and these
// list rows.
std::string ripBulletin(const config::BulletinConfig& cfg, const std::string& topTenRows = "",
                        const std::string& wordRows = "")
{
    expected::Rows rows;
    rows.topTen = topTenRows;
    rows.words = wordRows;
    return expected::ripBulletin(cfg, rows);
}

// The commands of the row buttons, as the bulletin's layout lists them.
const char* const kRowCommands[10] = {
    "1U0K2GH82W0000", "1U0K2WH83C0000", "1U0K3CH83S0000", "1U0K3SH8480000", "1U0K48H84O0000",
    "1U0K4OH8540000", "1U0K54H85K0000", "1U0K5KH8600000", "1U0K60H86G0000", "1U0K6GH86W0000"};

TEST(RipBulletin, DefaultRecordsAndNoLists)
{
    fixtures::GameFiles files;
    for (const char* headerFooter : {"NONE", "none"}) {
        config::BulletinConfig cfg = fixtures::sampleConfig(headerFooter, headerFooter);
        std::string rip = fixtures::runPass(files, cfg).rip;
        EXPECT_TRUE(sameBytes(ripBulletin(cfg), rip)) << headerFooter;
    }
    // With NONE each screen starts with its set-up and ends with its credit.
    std::string rip = fixtures::runPass(files, fixtures::sampleConfig()).rip;
    EXPECT_EQ(rip.substr(0, 5), "!|1K|");
    EXPECT_EQ(rip.substr(rip.size() - 4), "<>\r\n");
}

// Eleven records go into each list, one more than the ten rows expected, so an eleventh row in the
// output fails the comparison.
TEST(RipBulletin, FullListsGiveTenRowsAndOnlyTheFirstCarriesTheStyle)
{
    fixtures::GameFiles files;
    std::vector<Score> top, words;
    for (int i = 0; i < 11; ++i) {
        top.push_back({"Player " + std::to_string(i), 12, i + 1, 2026, 100u + i, 5000u + i, ""});
        // The words grow from 2 to 12 letters, so the list has words shorter than the ten-column
        // field, one that fills it (i = 8) and one that exceeds it (i = 9, 11 letters).
        words.push_back({"Wordy " + std::to_string(i), 1, i + 1, 2026, 10u + i, 50u + i, std::string(i + 2, 'Q')});
    }
    files.write("PLORIX.SCR", fixtures::topTenFile(top));
    files.write("WORDHIGH.DAT", fixtures::wordFile(words));
    config::BulletinConfig cfg = fixtures::sampleConfig("Header", "Footer");
    std::string topRows, wordRows;
    for (int i = 0; i < 10; ++i) {
        // A RIPscrip button style stays in force until the next one, so row 0 sets it and its
        // button follows on the same line after a '|'. Each later row is a line of its own and
        // needs the "!|" that opens a command line.
        std::string lead =
            (i == 0 ? expected::ripStyle(cfg, 14) + "|" : std::string("!|")) + kRowCommands[i];
        char date[16];
        std::snprintf(date, sizeof date, "12-%02d-2026", i + 1);
        std::string name = "Player " + std::to_string(i);
        // The name is centred in 35 columns with the odd space on the right: "Player 0" has 8
        // characters, so 13 before and 14 after. The counts are right-aligned in ten columns each,
        // which makes the label 35 + 2 + 10 + 7 + 10 + 4 + 10 + 2 = 80 characters.
        topRows += lead + "<>" + sp(13) + name + sp(14) + "  " + sp(7) + std::to_string(100 + i) +
                   sp(7) + sp(6) + std::to_string(5000 + i) + sp(4) + date + "  <>\n";
        std::string word(i + 2, 'Q');
        std::snprintf(date, sizeof date, "01-%02d-2026", i + 1);
        // The word is right-aligned in ten columns: "QQ" gets 8 spaces, ten letters get none.
        // Eleven letters are written whole and push the columns after them one place right; the
        // test for 10 keeps the space count from going negative.
        wordRows += lead + "<>" + sp(14) + "Wordy " + std::to_string(i) + sp(14) + " " +
                    std::string(i + 2 <= 10 ? 10 - (i + 2) : 0, ' ') + word + "  " + sp(3) +
                    std::to_string(10 + i) + "  " + sp(8) + std::to_string(50 + i) + "  " + date +
                    "<>\n";
    }
    EXPECT_TRUE(sameBytes(ripBulletin(cfg, topRows, wordRows), fixtures::runPass(files, cfg).rip));
}

TEST(RipBulletin, RowCommandsFollowTheRowGeometry)
{
    // Row 0 runs from y 88 to 104: 88 = 2 * 36 + 16 is "2G" and 104 = 2 * 36 + 32 is "2W". With a
    // step of 16, the bottom edge of one button is the top edge of the next.
    for (int i = 0; i < 10; ++i) {
        char top[3], bottom[3];
        bulletins::megaNum2(88 + 16 * i, top);
        bulletins::megaNum2(104 + 16 * i, bottom);
        EXPECT_EQ("1U0K" + std::string(top) + "H8" + bottom + "0000", kRowCommands[i]) << i;
    }
    char m[3];
    bulletins::megaNum2(620, m);
    EXPECT_STREQ(m, "H8");
    // 1295 = 35 * 36 + 35 is the largest value two base-36 digits can hold.
    bulletins::megaNum2(1295, m);
    EXPECT_STREQ(m, "ZZ");
}

TEST(RipBulletin, CallersTextsAreEscapedInLabels)
{
    fixtures::GameFiles files;
    files.write("PALLTIME.DAT", fixtures::scoreRecord({"a|1K!x\\y", 1, 1, 2001, 1, 2}));
    files.write("WORDHIGH.DAT", fixtures::wordFile({{"|", 1, 1, 2001, 1, 2, "!|\\"}}));
    config::BulletinConfig cfg = fixtures::sampleConfig();
    std::string rip = fixtures::runPass(files, cfg).rip;
    // The cell keeps its 35 visible characters; the escapes come on top.
    // "|1K" reads as a board's pipe code too: its '|' is the placeholder
    // in every format, and the word's lone '|' is escaped.
    std::string allTime = "|1U0K2GH82W0000<>" + sp(13) + "a?1K\\!x\\\\y" + sp(14) + "  " +
                          sp(9) + "1" + sp(7) + sp(9) + "2" + sp(4) + "01-01-2001  <>\r\n";
    EXPECT_NE(rip.find(allTime), std::string::npos) << rip.substr(0, 600);
    std::string wordRow = "|1U0K2GH82W0000<>" + sp(17) + "\\|" + sp(17) + " " + sp(7) +
                          "\\!\\|\\\\" + "  " + sp(4) + "1" + "  " + sp(9) + "2" +
                          "  01-01-2001<>\r\n";
    EXPECT_NE(rip.find(wordRow), std::string::npos);
    // The plain and ANSI bulletins show the same texts unescaped.
    std::string plain = fixtures::runPass(files, cfg).plain;
    EXPECT_NE(plain.find(sp(13) + "a?1K!x\\y" + sp(14)), std::string::npos);
}

// The roles expected here follow one walk: a 0 or 1 takes the next number as its foreground, 1
// adding 8, and any other number stands alone. In "attribute 5 then 1" the 5 stands alone, the 1
// uses up the 0 after it, and the 31 left without an attribute gives 0; the following 1, 31 is a
// pair again and gives 12. In "attribute last" the final 1 has no number after it, and its role is
// 0.
TEST(RipColourWalk, ConvertsEachRoleAndStaysInStepOnBadNumbers)
{
    // The 17 numbers of lines 4 to 20, and the entries R[0], R[2], ..., R[16].
    struct Case {
        const char* what;
        std::array<std::int16_t, 17> numbers;
        std::array<int, 9> roles;
    } cases[] = {
        {"example", {44, 1, 37, 0, 34, 1, 36, 0, 36, 1, 33, 1, 37, 0, 37, 0, 36},
         {1, 15, 1, 11, 3, 14, 15, 7, 3}},
        {"backgrounds 40 and 47", {40, 0, 31, 1, 31, 0, 33, 1, 33, 1, 37, 0, 30, 1, 30, 0, 37},
         {0, 4, 12, 6, 14, 15, 0, 8, 7}},
        {"background 47", {47, 0, 32, 1, 32, 0, 35, 1, 35, 0, 36, 1, 36, 0, 34, 1, 34},
         {7, 2, 10, 5, 13, 3, 11, 1, 9}},
        {"background 37", {37, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31},
         {0, 4, 4, 4, 4, 4, 4, 4, 4}},
        {"background 0", {0, 1, 34, 0, 32, 0, 32, 0, 32, 0, 32, 0, 32, 0, 32, 0, 32},
         {0, 0, 2, 2, 2, 2, 2, 2, 2}},
        {"background 1", {1, 0, 34, 1, 32, 1, 32, 1, 32, 1, 32, 1, 32, 1, 32, 1, 32},
         {0, 0, 10, 10, 10, 10, 10, 10, 10}},
        {"attribute 2", {44, 2, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31},
         {1, 0, 4, 4, 4, 4, 4, 4, 4}},
        {"foreground 38 and 29", {44, 0, 38, 1, 29, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31},
         {1, 0, 0, 4, 4, 4, 4, 4, 4}},
        {"attribute 44", {44, 44, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31},
         {1, 0, 4, 4, 4, 4, 4, 4, 4}},
        {"attribute 5 then 1", {44, 5, 1, 0, 31, 1, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31},
         {1, 0, 0, 12, 4, 4, 4, 4, 4}},
        {"attribute last", {44, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 5, 1},
         {1, 4, 4, 4, 4, 4, 4, 4, 0}},
        {"negative", {-44, 0, -31, 1, -32768, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31},
         {0, 0, 0, 4, 4, 4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        bulletins::RipColourTable r = bulletins::convertColours(c.numbers);
        // Roles sit at the even entries, because in a well-formed list the odd positions hold the
        // attributes.
        for (int role = 0; role < 9; ++role)
            EXPECT_EQ(r[2 * role], c.roles[role]) << c.what << ", role " << role;
    }
    // A misplaced attribute sets the odd entry it lands on.
    bulletins::RipColourTable r =
        bulletins::convertColours({44, 44, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31, 0, 31});
    // The second 44 stands where an attribute belongs and is converted as a background, blue,
    // which is colour 1.
    EXPECT_EQ(r[1], 1);
    r = bulletins::convertColours({44, 1, 37, 0, 34, 1, 36, 0, 36, 1, 33, 1, 37, 0, 37, 0, 36});
    for (int k = 1; k < 17; k += 2)
        EXPECT_EQ(r[k], 0) << k;
}

}  // namespace

// A '>' directly after a '<' becomes '?', one character for one, so the cell keeps its width; '|',
// '!' and '\' gain a backslash. The pair is judged on what has been written: in "<<>>" the first
// '>' is replaced, and the second then follows a '?' and stays.
TEST(RipLabelText, EscapesAndKeepsCallersFromClosingTheLabel)
{
    struct Case {
        const char* text;
        char before;  // the line's last byte so far
        const char* out;
    } cases[] = {
        {"<>icon<>label<>host", ' ', "<?icon<?label<?host"},
        {"<<>>", ' ', "<<?>"},
        {"<><>", ' ', "<?<?"},
        {"<Bob>", ' ', "<Bob>"},
        {"><", '<', "?<"},  // a pair with the byte before
        {">x", '<', "?x"},
        {">>", '>', ">>"},  // after the label's opening "<>": no new pair
        {"x<", ' ', "x<"},
        {"|<>!\\", ' ', "\\|<?\\!\\\\"},
        {"a!b", ' ', "a\\!b"},
        // An escape between the two bytes already keeps them apart.
        {"<\\>", ' ', "<\\\\>"},
        {"<|>", ' ', "<\\|>"},
        {"", '<', ""},
    };
    for (const Case& c : cases) {
        bulletins::LineText line;
        // The byte before goes into the line first, so that a pair formed across the start of the
        // text is noticed; substr(1) drops it again from the comparison.
        line.text(c.before);
        bulletins::appendLabelText(line, c.text);
        EXPECT_EQ(line.view().substr(1), c.out) << c.text;
    }
}

// Whole rows, byte for byte: what a caller's name and word show as in a
// label, one place where each of the label's rules is needed.
TEST(RipBulletin, RowLabelsEscapeNamesAndWordsByteForByte)
{
    fixtures::GameFiles files;
    files.write("PALLTIME.DAT", fixtures::scoreRecord({"<Bob>", 1, 2, 1996, 3, 120}));
    files.write("PLORIX.SCR", fixtures::topTenFile({{"Hi! |Al\\", 1, 2, 1996, 3, 120}}));
    files.write("WORDHIGH.DAT", fixtures::wordFile({{"Bob", 1, 2, 1996, 3, 120, "ZAP!"}}));
    fixtures::Bulletins out = fixtures::runPass(files, fixtures::sampleConfig());
    // Both score rows hold the same counts and date, so they share these columns; the word row has
    // a games field of five columns instead of ten and is spelled out separately.
    const std::string columns = "  " + sp(9) + "3" + sp(7) + sp(7) + "120" + sp(4) + "01-02-1996  <>\r\n";
    EXPECT_NE(out.rip.find("|1U0K2GH82W0000<>" + sp(15) + "<Bob>" + sp(15) + columns), std::string::npos);
    // The padding is counted on the 8 characters of the name as given, 13 + 8 + 14 = 35; the three
    // backslashes added by escaping make the label longer in bytes but not on the screen.
    EXPECT_NE(out.rip.find("|1U0K2GH82W0000<>" + sp(13) + "Hi\\! \\|Al\\\\" + sp(14) + columns),
              std::string::npos);
    const std::string word = "<>" + sp(16) + "Bob" + sp(16) + " " + sp(6) + "ZAP\\!" + "  " + sp(4) + "3" +
                             "  " + sp(7) + "120" + "  01-02-1996<>\r\n";
    EXPECT_NE(out.rip.find("|1U0K2GH82W0000" + word), std::string::npos) << out.rip;
}

TEST(RipBulletin, ADelimiterInANameOrWordDoesNotEndItsLabel)
{
    fixtures::GameFiles files;
    // 19 characters, centred by 8 spaces on either side. Left as it is, the second "<>" would end
    // the label and the rest would be taken as the host command.
    const std::string name = "<>icon<>label<>host";
    files.write("PALLTIME.DAT", fixtures::scoreRecord({name, 1, 1, 2001, 1, 2}));
    files.write("PLORIX.SCR", fixtures::topTenFile({{name, 1, 1, 2001, 1, 2}}));
    files.write("WORDHIGH.DAT", fixtures::wordFile({{"x>", 1, 1, 2001, 1, 2, "<>a<>b"}}));
    config::BulletinConfig cfg = fixtures::sampleConfig();
    fixtures::Bulletins out = fixtures::runPass(files, cfg);
    // One for one: the row keeps its 80 characters.
    const std::string scoreLabel = "<>" + sp(8) + "<?icon<?label<?host" + sp(8) + "  " + sp(9) +
                                   "1" + sp(7) + sp(9) + "2" + sp(4) + "01-01-2001  <>\r\n";
    EXPECT_NE(out.rip.find("|1U0K2GH82W0000" + scoreLabel), std::string::npos);
    // The all-time row and the first top ten row have the same bytes, so this search starts at the
    // list's heading; otherwise the all-time row would satisfy it too. If the heading is absent,
    // find gets npos as its start and the check fails.
    EXPECT_NE(out.rip.find("|1U0K2GH82W0000" + scoreLabel, out.rip.find("Top Ten Scores")),
              std::string::npos);
    // The '>' of "x>" stays, as no '<' stands before it, while both pairs in the word are broken
    // up.
    const std::string wordLabel = "<>" + sp(16) + "x>" + sp(17) + " " + sp(4) + "<?a<?b" + "  " +
                                  sp(4) + "1" + "  " + sp(9) + "2" + "  01-01-2001<>\r\n";
    EXPECT_NE(out.rip.find("|1U0K2GH82W0000" + wordLabel), std::string::npos);
    // The plain and ANSI bulletins show the texts as they are.
    EXPECT_NE(out.plain.find(sp(8) + name + sp(8)), std::string::npos);
    EXPECT_NE(out.ansi.find(sp(8) + name + sp(8)), std::string::npos);
    EXPECT_NE(out.plain.find("<>a<>b"), std::string::npos);
}
