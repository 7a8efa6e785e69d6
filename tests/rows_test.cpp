// The formatting core: numbers come out as printf writes them, and rows
// carry a caller's text only in printable form.
#include "bulletins/rows.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

using bulletins::LineText;

// The bytes a formatter built into buf.
std::string bytesOf(const char* buf, const LineText& line)
{
    return std::string(buf, line.size());
}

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
            char buf[32];
            LineText line(buf);
            line.number(v, width);
            std::string format = "%" + std::to_string(width) + "lu";
            EXPECT_EQ(bytesOf(buf, line), printed(format.c_str(), static_cast<long>(v))) << v;
        }
    }
    const int dates[] = {0, 1, 9, 10, 99, 100, 1996, 32767, -1, -9, -10, -128, -32768};
    for (int v : dates) {
        for (int width : {0, 2, 4}) {
            char buf[32];
            LineText line(buf);
            line.zeroFilled(v, width);
            std::string format = "%0" + std::to_string(width) + "ld";
            EXPECT_EQ(bytesOf(buf, line), printed(format.c_str(), v)) << v << " in " << width;
        }
    }
}

TEST(LineText, CutsAtItsLimitInsteadOfOverrunningIt)
{
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    LineText line(buf, buf + 40);
    for (int i = 0; i < 10; ++i)
        line.text("0123456789").spaces(7).number(42, 10).zeroFilled(-7, 4);
    EXPECT_EQ(line.size(), 40u);
    EXPECT_EQ(std::string(buf + 40, 24), std::string(24, '#'));
}

// A word as the word list's entries hold it: in a field of 17 bytes.
struct WordField {
    char bytes[scores::kMaxWordLength + 1] = {};
    explicit WordField(const char* word) { std::memcpy(bytes, word, std::strlen(word)); }
};

TEST(Rows, ScoreAndWordColumns)
{
    scores::ScoreRecord r;
    std::strcpy(r.playerName, "Bob");
    r.datePart1 = 1;
    r.datePart2 = 2;
    r.year = 1996;
    r.gamesPlayed = 3;
    r.totalPoints = 120;
    bulletins::Row score = bulletins::prepareScoreRow(r);
    const std::string cell = std::string(16, ' ') + "Bob" + std::string(16, ' ');
    EXPECT_EQ(std::string(score.text, score.textLength), cell + "           3              120    01-02-1996");
    EXPECT_EQ(std::string(score.columns(), score.columnsLength()), "           3              120    01-02-1996");
    bulletins::Row word = bulletins::prepareWordRow(r, WordField("QUIZ").bytes);
    EXPECT_EQ(std::string(word.text, word.textLength), cell + "        QUIZ      3         120  01-02-1996");
    EXPECT_EQ(std::string(word.columns(), word.columnsLength()), "      3         120  01-02-1996");
    EXPECT_STREQ(word.word, "QUIZ");
    EXPECT_STREQ(word.cell.leftPad, "                ");
    EXPECT_FALSE(word.labelBytes);
    // A name that fills its cell, and a word longer than its field of ten.
    std::strcpy(r.playerName, "Ann<>|Long Name That Fills The Cell");
    bulletins::Row wide = bulletins::prepareWordRow(r, WordField("SIXTEENLETTERSXY").bytes);
    EXPECT_EQ(std::string(wide.text, wide.textLength),
              std::string(r.playerName) + "  SIXTEENLETTERSXY      3         120  01-02-1996");
    EXPECT_TRUE(wide.labelBytes);
    EXPECT_TRUE(bulletins::prepareScoreRow(r).labelBytes);
    // A bar in the word alone makes a label watch the row.
    std::strcpy(r.playerName, "Bob");
    EXPECT_TRUE(bulletins::prepareWordRow(r, WordField("A|B").bytes).labelBytes);
    // What a longer word left in the field after the NUL is not the word's.
    WordField stale("AB");
    std::memcpy(stale.bytes + 3, "<|>\x01XYZ", 7);
    bulletins::Row shorter = bulletins::prepareWordRow(r, stale.bytes);
    EXPECT_EQ(std::string(shorter.text, shorter.textLength), cell + "          AB      3         120  01-02-1996");
    EXPECT_STREQ(shorter.word, "AB");
    EXPECT_FALSE(shorter.labelBytes);
}

}  // namespace
