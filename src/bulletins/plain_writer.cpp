#include "bulletins/plain_writer.h"

#include <cstring>

namespace bulletins {

namespace {

// Code page 437 single-line box characters.
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kVertical[] = "\xB3";

const char kAllTimeTitle[] = "                      Plorix v1.10 Alltime High Score                      ";
const char kLastMonthTitle[] = "                  Last Month's High Score for Plorix v1.10                 ";
const char kTopTenTitle[] = "                       Top Ten Scores for Plorix v1.10                     ";
const char kWordTitle[] = "                Plorix v1.10 Top Ten Scores for a Single Word              ";
const char kScoreHeading1[] = "                                       Games            Total              ";
const char kScoreHeading2[] = "          User Name                   Played           Points       Date   ";
const char kWordHeading1[] = "                                               Games        Total          ";
const char kWordHeading2[] = "          User Name                Word       Played       Points   Date   ";

// Each fills its box's width.
static_assert(sizeof kAllTimeTitle == kBorderWidth + 1 && sizeof kLastMonthTitle == kBorderWidth + 1 &&
                  sizeof kTopTenTitle == kBorderWidth + 1 && sizeof kWordTitle == kBorderWidth + 1 &&
                  sizeof kScoreHeading1 == kBorderWidth + 1 && sizeof kScoreHeading2 == kBorderWidth + 1 &&
                  sizeof kWordHeading1 == kBorderWidth + 1 && sizeof kWordHeading2 == kBorderWidth + 1,
              "a box's texts are as wide as its border");

struct BoxLines {
    const char* title;
    const char* heading1;
    const char* heading2;
};
// By Box.
constexpr BoxLines kBoxLines[4] = {
    {kAllTimeTitle, kScoreHeading1, kScoreHeading2},
    {kLastMonthTitle, kScoreHeading1, kScoreHeading2},
    {kTopTenTitle, kScoreHeading1, kScoreHeading2},
    {kWordTitle, kWordHeading1, kWordHeading2},
};

// The longest lines: a box line, and a row (a name cell, the widest word
// field, the columns).
constexpr std::size_t kBoxLine = 3 + kBorderWidth;
constexpr std::size_t kLongestRow = scores::kCellWidth + 2 + scores::kMaxWordLength + kMaxColumnsLength + 1;

}  // namespace

// " ┌───┐" or " └───┘"
void PlainWriter::border(char left, char right)
{
    LineText line = startLine<kBoxLine>(out_);
    line.literal(" ").repeated(left, 1).bytes<kBorderWidth>(kBorderRule.bytes).repeated(right, 1);
    finishLine(out_, line);
}

// " │text│", the text as wide as the border
void PlainWriter::framed(const char* text)
{
    LineText line = startLine<kBoxLine>(out_);
    line.literal(" ").literal(kVertical).bytes<kBorderWidth>(text).literal(kVertical);
    finishLine(out_, line);
}

void PlainWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void PlainWriter::titleBox(Box box)
{
    const BoxLines& lines = kBoxLines[static_cast<int>(box)];
    border(kTopLeft, kTopRight);
    framed(lines.title);
    framed(lines.heading1);
    framed(lines.heading2);
    border(kBottomLeft, kBottomRight);
}

void PlainWriter::scoreRow(const Row& r)
{
    LineText line = startLine<kLongestRow>(out_);
    appendColumns(appendCell(line, r), r).literal(" ");
    finishLine(out_, line);
}

void PlainWriter::wordRow(const Row& r)
{
    LineText line = startLine<kLongestRow>(out_);
    appendCell(line, r).literal("  ").padding(r.wordLength < 10 ? 10 - r.wordLength : 0).prefix(r.word, r.wordLength);
    appendColumns(line, r);
    finishLine(out_, line);
}

void PlainWriter::creditBox()
{
    border(kTopLeft, kTopRight);
    LineText line = startLine<kBoxLine>(out_);
    line.literal(" ").literal(kVertical).literal("  ").literal(kCreditText).literal("   ").literal(kVertical);
    finishLine(out_, line);
    border(kBottomLeft, kBottomRight);
}

void PlainWriter::footerLine(bool endOfFile)
{
    writeOperatorLine(out_, config_.footerLine, !endOfFile);
}

}  // namespace bulletins
