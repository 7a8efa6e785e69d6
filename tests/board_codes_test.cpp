#include "bulletins/board_codes.h"
#include "config/boards.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string shown(const std::string& text)
{
    std::string out(text.size(), '\0');
    bulletins::showCallerText(text, out.data());
    return out;
}

// Each board's codes lose the byte that opens them; texts that are no code
// keep every byte.
TEST(BoardCodes, TheByteThatOpensACodeIsThePlaceholder)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        // Pipe codes: colours, clear screen, pauses, a user's data, WWIV's.
        {"|16|00Hid", "?16?00Hid"},
        {"|CL", "?CL"},
        {"|PA|PO", "?PA?PO"},
        {"|RP05", "?RP05"},
        {"|UN", "?UN"},
        {"|$C20", "?$C20"},
        {"|[X10", "?[X10"},
        {"|#5", "?#5"},
        {"|@x", "?@x"},
        {"|@!", "?@!"},
        {"|[2J", "?[2J"},
        {"|{pausescr}", "?{pausescr}"},
        {"|{set pause=off}", "?{set pause=off}"},
        {"a|{", "a?{"},
        {"||16", "??16"},
        // Synchronet's @-codes, Wildcat! colours, PCBoard colours, early
        // Renegade's @ codes.
        {"@PAUSE@", "?PAUSE@"},
        {"@EOF@", "?EOF@"},
        {"@CLS@", "?CLS@"},
        {"@USER@", "?USER@"},
        {"@GOTOXY:1,1@", "?GOTOXY:1,1@"},
        {"@textId@", "?textId@"},
        {"@0F@", "?0F@"},
        {"@X0F", "?X0F"},
        {"me@Home", "me?Home"},
        {"@@EOF@", "??EOF@"},
        {"Al@PAUSE@ex@CLS@Bo@SYSOP@b|16|00Hid", "Al?PAUSE?ex?CLS?Bo?SYSOP@b?16?00Hid"},
        // ENiGMA's and Renegade's % codes.
        {"%UN", "?UN"},
        {"%ET1", "?ET1"},
        {"%F#", "?F#"},
        {"%D1", "?D1"},
        {"%%UN", "%?UN"},
        // A control byte is the placeholder before codes are judged.
        {"\x01@X", "??X"},
        // No code: kept byte for byte.
        {"a|b", "a|b"},
        {"a|bc", "a|bc"},
        {"|Lo", "|Lo"},
        {"a | b", "a | b"},
        {"x|1", "x|1"},
        {"me@home", "me@home"},
        {"a@ b@", "a@ b@"},
        {"@@", "@@"},
        {"x@", "x@"},
        {"100%", "100%"},
        {"%12", "%12"},
        {"50% UN", "50% UN"},
        {"%Un", "%Un"},
        {"%U", "%U"},
        {"\x80\xFF|\xB3", "\x80\xFF|\xB3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.text), c.shown) << c.text;
}

// Through the whole pass, every format shows a name with codes exactly as
// it shows the same name with the codes broken by hand: the same bytes,
// the same layout. Names without codes come out byte for byte.
TEST(BoardCodes, EveryBulletinShowsNamesAndWordsWithTheirCodesBroken)
{
    const std::string hostile = "Al@PAUSE@ex@CLS@Bo@SYSOP@b|16|00Hid";
    const std::string broken = "Al?PAUSE?ex?CLS?Bo?SYSOP@b?16?00Hid";
    const std::string plainName = "a|b me@home 100%";
    auto files = [&](const std::string& name, const std::string& word, const std::string& last) {
        fixtures::GameFiles f;
        f.write("PALLTIME.DAT", fixtures::scoreRecord({name, 1, 2, 2003, 4, 5}));
        f.write("PLORIX.MB4", fixtures::scoreRecord({last, 1, 2, 2003, 4, 5}));
        f.write("PLORIX.SCR", fixtures::topTenFile({{name, 1, 2, 2003, 4, 5}, {plainName, 1, 2, 2003, 4, 5}}));
        f.write("WORDHIGH.DAT", fixtures::wordFile({{plainName, 1, 2, 2003, 4, 5, word}}));
        return f;
    };
    fixtures::GameFiles withCodes = files(hostile, "%UN@EOF@", "|CL%ET1@X0F");
    fixtures::GameFiles byHand = files(broken, "?UN?EOF@", "?CL?ET1?X0F");
    const fixtures::Bulletins got = fixtures::runPass(withCodes, fixtures::sampleConfig());
    const fixtures::Bulletins want = fixtures::runPass(byHand, fixtures::sampleConfig());
    EXPECT_TRUE(fixtures::sameBytes(want.plain, got.plain));
    EXPECT_TRUE(fixtures::sameBytes(want.ansi, got.ansi));
    EXPECT_TRUE(fixtures::sameBytes(want.rip, got.rip));
    for (const std::string* b : {&got.plain, &got.ansi, &got.rip}) {
        for (const char* code : {"@PAUSE@", "|16", "|00", "%UN", "@EOF@", "|CL", "%ET1", "@X0F"})
            EXPECT_EQ(b->find(code), std::string::npos) << code;
    }
    // The name without codes, centred in its cell as ever; the RIPscrip
    // label escapes its '|' as it escapes every one.
    const std::string cell = fixtures::sp(9) + plainName + fixtures::sp(10);
    EXPECT_NE(got.plain.find(cell), std::string::npos);
    EXPECT_NE(got.ansi.find(cell), std::string::npos);
    EXPECT_NE(got.rip.find(fixtures::sp(9) + "a\\|b me@home 100%" + fixtures::sp(10)), std::string::npos);
}

}  // namespace

namespace {

// The section reads a board by its row's name, in any case; the files and
// the check find each board's row by the board: one row each.
TEST(Boards, EachBoardIsOneRowFoundByItsNameAndByItsBoard)
{
    for (std::size_t i = 0; i < config::kBoardCount; ++i) {
        const config::BoardRow& row = config::kBoardRows[i];
        EXPECT_EQ(&config::boardRow(row.board), &row) << row.name;
        EXPECT_EQ(config::boardNamed(row.name), &row) << row.name;
        std::string upper(row.name);
        for (char& c : upper)
            c = static_cast<char>(c - ('a' <= c && c <= 'z' ? 'a' - 'A' : 0));
        EXPECT_EQ(config::boardNamed(upper), &row) << upper;
    }
    EXPECT_EQ(config::boardNamed("wwiv5"), nullptr);
    EXPECT_EQ(config::boardNames(), "none, synchronet, mystic, enigma, wwiv or renegade");
}

}  // namespace
