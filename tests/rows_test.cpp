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
    EXPECT_EQ(bulletins::wordPadding(word), 6);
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
