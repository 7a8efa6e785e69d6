// The formatting core: numbers come out as printf writes them, and rows
// carry a caller's text only in printable form.
#include "bulletins/rows.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using bulletins::LineText;

std::string bytesOf(const LineText& line)
{
    platform::StringSink sink;
    platform::TextStream out(sink);
    line.writeTo(out);
    out.flush();
    return sink.bytes;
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
            LineText line;
            line.number(v, width);
            std::string format = "%" + std::to_string(width) + "lu";
            EXPECT_EQ(bytesOf(line), printed(format.c_str(), static_cast<long>(v))) << v;
        }
    }
    const int dates[] = {0, 1, 9, 10, 99, 100, 1996, 32767, -1, -9, -10, -128, -32768};
    for (int v : dates) {
        for (int width : {0, 2, 4}) {
            LineText line;
            line.zeroFilled(v, width);
            std::string format = "%0" + std::to_string(width) + "ld";
            EXPECT_EQ(bytesOf(line), printed(format.c_str(), v)) << v << " in " << width;
        }
    }
}

TEST(LineText, CutsAtItsBufferInsteadOfOverrunningIt)
{
    LineText line;
    for (int i = 0; i < 100; ++i)
        line.text("0123456789").spaces(7).number(42, 10);
    EXPECT_EQ(bytesOf(line).size(), 320u);
}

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
    EXPECT_EQ(bytesOf(score.columns), "           3              120    01-02-1996");
    bulletins::Row word = bulletins::prepareWordRow(r, "QUIZ");
    EXPECT_EQ(bytesOf(word.columns), "      3         120  01-02-1996");
    EXPECT_STREQ(word.word, "QUIZ");
    EXPECT_STREQ(word.cell.leftPad, "                ");
}

}  // namespace
