// The formatting core: numbers come out as printf writes them, and rows
// carry a caller's text only in printable form.
#include "bulletins/rows.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using bulletins::LineText;
using fixtures::sp;

std::string printed(const char* format, long value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

TEST(LineText, NumbersMatchPrintf)
{
    const std::uint32_t counts[] = {0, 7, 99999, 100000, 1234567890, 4294967295u};
    for (std::uint32_t v : counts) {
        for (int width : {5, 10}) {
            LineText line;
            line.number(v, width);
            std::string format = "%" + std::to_string(width) + "lu";
            EXPECT_EQ(line.view(), printed(format.c_str(), static_cast<long>(v))) << v;
        }
    }
    const int dates[] = {0, 1, 9, 10, 99, 100, 1996, 32767, -1, -9, -10, -128, -32768};
    for (int v : dates) {
        for (int width : {0, 2, 4}) {
            LineText line;
            line.zeroFilled(v, width);
            std::string format = "%0" + std::to_string(width) + "ld";
            EXPECT_EQ(line.view(), printed(format.c_str(), v)) << v << " in " << width;
        }
    }
    for (unsigned v : {0u, 9u, 10u, 15u, 0xABu, 0x1FFu}) {
        LineText line;
        line.hex2(v);
        EXPECT_EQ(line.view(), printed("%02lX", static_cast<long>(v & 0xFF))) << v;
    }
}

TEST(LineText, CutsAtItsCapacityInsteadOfOverrunningIt)
{
    LineText line;
    for (std::size_t i = 0; i < LineText::kCapacity; ++i)
        line.text("0123456789").spaces(7).number(42, 10).zeroFilled(-7, 4).repeated('x', 3).text('y');
    EXPECT_EQ(line.size(), LineText::kCapacity);
    EXPECT_EQ(line.view().substr(0, 27), "0123456789" + sp(7) + sp(8) + "42");
    // What is written before the end is kept; the rest is cut.
    line.text("more");
    EXPECT_EQ(line.size(), LineText::kCapacity);
}

// A word as the word list's entries hold it: in a field of 17 bytes.
struct WordField {
    char bytes[scores::kMaxWordLength + 1] = {};
    explicit WordField(const char* word) { std::memcpy(bytes, word, std::strlen(word)); }
};

scores::ScoreRecord record(const char* name, int d1, int d2, int year, std::uint32_t games, std::uint32_t points)
{
    scores::ScoreRecord r;
    std::memcpy(r.playerName, name, std::min(std::strlen(name), scores::kMaxNameLength));
    r.datePart1 = static_cast<std::int8_t>(d1);
    r.datePart2 = static_cast<std::int8_t>(d2);
    r.year = static_cast<std::int16_t>(year);
    r.gamesPlayed = games;
    r.totalPoints = points;
    return r;
}

TEST(Rows, ScoreAndWordColumns)
{
    const scores::ScoreRecord r = record("Bob", 1, 2, 1996, 3, 120);
    const std::string cell = sp(16) + "Bob" + sp(16);
    bulletins::Row score = bulletins::prepareScoreRow(r);
    EXPECT_EQ(score.text.view(), cell + sp(11) + "3" + sp(14) + "120" + sp(4) + "01-02-1996");
    EXPECT_EQ(score.columns(), sp(11) + "3" + sp(14) + "120" + sp(4) + "01-02-1996");
    EXPECT_EQ(score.name(), "Bob");
    EXPECT_EQ(score.leftPad(), sp(16));
    EXPECT_EQ(score.rightPad(), sp(16));
    EXPECT_EQ(score.word(), "");
    bulletins::Row word = bulletins::prepareWordRow(r, WordField("QUIZ").bytes);
    EXPECT_EQ(word.text.view(), cell + sp(8) + "QUIZ" + sp(6) + "3" + sp(9) + "120" + "  01-02-1996");
    EXPECT_EQ(word.columns(), sp(6) + "3" + sp(9) + "120" + "  01-02-1996");
    EXPECT_EQ(word.word(), "QUIZ");
    // A name that fills its cell, and a word longer than its field of ten.
    bulletins::Row wide =
        bulletins::prepareWordRow(record("Ann<>|Long Name That Fills The Cell", 1, 2, 1996, 3, 120),
                                  WordField("SIXTEENLETTERSXY").bytes);
    EXPECT_EQ(wide.text.view(), "Ann<>|Long Name That Fills The Cell  SIXTEENLETTERSXY" + sp(6) + "3" + sp(9) +
                                    "120  01-02-1996");
    EXPECT_EQ(wide.leftPad(), "");
    EXPECT_EQ(wide.rightPad(), "");
    // What a longer word left in the field after the NUL is not the word's.
    WordField stale("AB");
    std::memcpy(stale.bytes + 3, "<|>\x01XYZ", 7);
    bulletins::Row shorter = bulletins::prepareWordRow(r, stale.bytes);
    EXPECT_EQ(shorter.text.view(), cell + sp(10) + "AB" + sp(6) + "3" + sp(9) + "120" + "  01-02-1996");
}

// Values outside their fields' widths: a negative date widens its part by
// the sign, a count of ten digits fills the games field of a score row and
// widens a word row's, and the columns after them move along.
TEST(Rows, ValuesWiderThanTheirFieldsAreWrittenWhole)
{
    const scores::ScoreRecord r = record("Bob", -1, -128, -32768, 4294967295u, 7);
    EXPECT_EQ(bulletins::prepareScoreRow(r).columns(),
              "  4294967295" + sp(7) + sp(9) + "7" + sp(4) + "-1--128--32768");
    EXPECT_EQ(bulletins::prepareWordRow(r, WordField("W").bytes).columns(),
              "  4294967295  " + sp(9) + "7  -1--128--32768");
    const scores::ScoreRecord small = record("Bob", -5, 3, 999, 12, 34);
    EXPECT_EQ(bulletins::prepareScoreRow(small).columns(),
              "  " + sp(8) + "12" + sp(7) + sp(8) + "34" + sp(4) + "-5-03-0999");
    EXPECT_EQ(bulletins::prepareWordRow(small, WordField("W").bytes).columns(),
              "  " + sp(3) + "12  " + sp(8) + "34  -5-03-0999");
}

// The games played of every length from one digit to ten, in both rows:
// the columns as printf lays them out.
TEST(Rows, GamesOfEveryLengthInBothRows)
{
    unsigned long games = 7;
    for (int digits = 1; digits <= 10; ++digits, games = games * 10 + digits % 10) {
        if (digits == 10)
            games = 4294967295ul;
        const scores::ScoreRecord r = record("Bob", 12, 31, 1999, static_cast<std::uint32_t>(games), 2024);
        char score[96];
        char word[96];
        std::snprintf(score, sizeof score, "  %10lu       %10lu    %02d-%02d-%04d", games, 2024ul, 12, 31, 1999);
        std::snprintf(word, sizeof word, "  %5lu  %10lu  %02d-%02d-%04d", games, 2024ul, 12, 31, 1999);
        EXPECT_EQ(bulletins::prepareScoreRow(r).columns(), score) << games;
        EXPECT_EQ(bulletins::prepareWordRow(r, WordField("W").bytes).columns(), word) << games;
    }
}

// Every control byte of a name or a word, 0x01 to 0x1F and 0x7F, is shown
// as the placeholder; every other byte as it is.
TEST(Rows, ControlBytesOfNamesAndWordsAreReplaced)
{
    std::string controls;
    for (int c = 1; c < 0x20; ++c)
        controls += static_cast<char>(c);
    controls += '\x7F';
    ASSERT_EQ(controls.size(), 32u);
    const std::string name = controls.substr(0, 20) + "\x80\xFF ok";
    const bulletins::Row row = bulletins::prepareScoreRow(record(name.c_str(), 1, 1, 2000, 1, 1));
    EXPECT_EQ(row.name(), std::string(20, '?') + "\x80\xFF ok");
    WordField word(controls.substr(16, 16).c_str());
    const bulletins::Row wordRow = bulletins::prepareWordRow(record("x", 1, 1, 2000, 1, 1), word.bytes);
    EXPECT_EQ(wordRow.word(), std::string(16, '?'));
    EXPECT_EQ(bulletins::prepareScoreRow(record("a\x1f" "b", 1, 1, 2000, 1, 1)).name(), "a?b");
}

}  // namespace

namespace {

const bulletins::RowForm kFitted{true, true};

// The visible values of a row in order, each a run of bytes between
// blanks, as a reader of the row tells them apart.
std::vector<std::string> valuesOf(std::string_view row)
{
    std::vector<std::string> values;
    std::string value;
    for (char c : row) {
        if (c != ' ') {
            value += c;
        } else if (!value.empty()) {
            values.push_back(value);
            value.clear();
        }
    }
    if (!value.empty())
        values.push_back(value);
    return values;
}

// Words of 10 to 16 letters, and values at their fields' widths and
// beyond: a fitted word row keeps within 78 columns with every value whole,
// in order, at least one blank apart; a row that fits is the printf row.
TEST(Rows, AFittedWordRowTakesItsRoomFromTheBlanksAndTheNameCell)
{
    const struct {
        const char* name;
        const char* word;
        std::uint32_t games, points;
    } cases[] = {
        {"Bob", "TENLETTERS", 455, 1284},
        {"Bob", "ELEVENLETTR", 455, 1284},
        {"Quinn Q. Zyzzyva", "TWELVELETTER", 99999, 1284},
        {"The Wordsmith of Elm Street", "FIFTEENLETTERSX", 1650, 4294967295u},
        {"A Name Of Thirty-Five Characters!!!", "SIXTEENLETTERSXY", 99999, 1910},
        {"A Name Of Thirty-Five Characters!!!", "SIXTEENLETTERSXY", 12, 4294967},
        {"Bob", "SIXTEENLETTERSXY", 4294967295u, 4294967295u},
        {"", "SIXTEENLETTERSXY", 100000, 7},
    };
    for (const auto& k : cases) {
        const scores::ScoreRecord r = record(k.name, 10, 9, 2026, k.games, k.points);
        const bulletins::Row natural = bulletins::prepareWordRow(r, WordField(k.word).bytes);
        const bulletins::Row fitted = bulletins::prepareWordRow(r, WordField(k.word).bytes, kFitted);
        const std::string row(fitted.text.view());
        EXPECT_LE(row.size(), 78u) << row;
        if (natural.text.size() <= 78) {
            EXPECT_EQ(row, natural.text.view());
        }
        std::vector<std::string> expected = valuesOf(k.name);
        for (const std::string& v : {std::string(k.word), std::to_string(k.games), std::to_string(k.points),
                                     std::string("10-09-2026")})
            expected.push_back(v);
        EXPECT_EQ(valuesOf(row), expected) << row;
        EXPECT_EQ(fitted.name(), k.name);
        EXPECT_EQ(fitted.word(), k.word);
    }
    // Spelt out: a word of 16 letters takes the blanks after it down to one,
    // and the games played the blanks after them; the points and the date
    // stay where they are.
    EXPECT_EQ(bulletins::prepareWordRow(record("Bob", 1, 2, 1996, 3, 120), WordField("SIXTEENLETTERSXY").bytes,
                                        kFitted)
                  .text.view(),
              sp(16) + "Bob" + sp(18) + "SIXTEENLETTERSXY 3" + sp(8) + "120  01-02-1996");
    // Not enough blanks to their right: the columns after the name move
    // left into its cell's right pad.
    EXPECT_EQ(bulletins::prepareWordRow(record("Bob", 1, 2, 1996, 99999, 4294967295u),
                                        WordField("SIXTEENLETTERSXY").bytes, kFitted)
                  .text.view(),
              sp(16) + "Bob" + sp(15) + "SIXTEENLETTERSXY 99999 4294967295 01-02-1996");
}

// A score row overflows only with numbers no game writes: dates beyond
// their digits. It takes its room from the name cell, then from the
// blanks between the columns; values that are wider than the row alone
// are cut at 78.
TEST(Rows, AFittedScoreRowKeepsItsValuesWholeUnlessTheyAloneAreTooWide)
{
    const scores::ScoreRecord wide = record("Bob", -128, -128, -32768, 4294967295u, 4294967295u);
    const std::string row(bulletins::prepareScoreRow(wide, kFitted).text.view());
    EXPECT_LE(row.size(), 78u);
    EXPECT_EQ(valuesOf(row), (std::vector<std::string>{"Bob", "4294967295", "4294967295", "-128--128--32768"}));
    // Name in its place, the columns after it moved left by the six
    // columns the date is wider than its field.
    EXPECT_EQ(row, sp(16) + "Bob" + sp(12) + "4294967295" + sp(7) + "4294967295" + sp(4) + "-128--128--32768");
    // Name, word, games, points and date that fill more than 78 columns.
    const std::string cut(bulletins::prepareWordRow(record("A Name Of Thirty-Five Characters!!!", -128, -128,
                                                           -32768, 4294967295u, 4294967295u),
                                                    WordField("SIXTEENLETTERSXY").bytes, kFitted)
                              .text.view());
    const std::string touching =
        std::string("A Name Of Thirty-Five Characters!!!") + "SIXTEENLETTERSXY" + "4294967295" + "4294967295" +
        "-128--128--32768";
    EXPECT_EQ(cut, touching.substr(0, 78));
    // A row that fits is the same fitted or not.
    const scores::ScoreRecord sample = record("The Wordsmith of Elm Street", 12, 19, 2026, 1893, 402776);
    EXPECT_EQ(bulletins::prepareScoreRow(sample, kFitted).text.view(), bulletins::prepareScoreRow(sample).text.view());
}

// The web page and the JSON document show a caller's name and word as
// the game stored them, a board's codes and all; only control bytes go.
TEST(Rows, OnlyTheFilesABoardShowsBreakABoardsCodes)
{
    const scores::ScoreRecord r = record("Bob|16|00@PAUSE@%UN\x01", 1, 2, 1996, 3, 120);
    const bulletins::RowForm web{false, false};
    EXPECT_EQ(bulletins::prepareScoreRow(r).name(), "Bob?16?00?PAUSE@?UN?");
    EXPECT_EQ(bulletins::prepareScoreRow(r, web).name(), "Bob|16|00@PAUSE@%UN?");
    EXPECT_EQ(bulletins::prepareWordRow(r, WordField("|CL@EOF@").bytes, web).word(), "|CL@EOF@");
}

}  // namespace
