#include "bulletins/plain_writer.h"

#include <cstring>

namespace bulletins {

namespace {

// Code page 437 single-line box characters.
constexpr char kTopLeft[] = "\xDA";
constexpr char kTopRight[] = "\xBF";
constexpr char kBottomLeft[] = "\xC0";
constexpr char kBottomRight[] = "\xD9";
constexpr char kVertical[] = "\xB3";

constexpr char kAllTimeTitle[] = "                      Plorix v1.10 Alltime High Score                      ";
constexpr char kLastMonthTitle[] = "                  Last Month's High Score for Plorix v1.10                 ";
constexpr char kTopTenTitle[] = "                       Top Ten Scores for Plorix v1.10                     ";
constexpr char kWordTitle[] = "                Plorix v1.10 Top Ten Scores for a Single Word              ";
constexpr char kScoreHeading1[] = "                                       Games            Total              ";
constexpr char kScoreHeading2[] = "          User Name                   Played           Points       Date   ";
constexpr char kWordHeading1[] = "                                               Games        Total          ";
constexpr char kWordHeading2[] = "          User Name                Word       Played       Points   Date   ";

// Each fills its box's width.
static_assert(sizeof kAllTimeTitle == kBorderWidth + 1 && sizeof kLastMonthTitle == kBorderWidth + 1 &&
                  sizeof kTopTenTitle == kBorderWidth + 1 && sizeof kWordTitle == kBorderWidth + 1 &&
                  sizeof kScoreHeading1 == kBorderWidth + 1 && sizeof kScoreHeading2 == kBorderWidth + 1 &&
                  sizeof kWordHeading1 == kBorderWidth + 1 && sizeof kWordHeading2 == kBorderWidth + 1,
              "a box's texts are as wide as its border");

// A box line is 78 characters and its line end.
constexpr std::size_t kBoxLine = 3 + kBorderWidth;
using BoxLines = MadeLines<5 * (kBoxLine + platform::TextStream::kLineEndSize)>;

// " ┌───┐" or " └───┘"
constexpr void border(BoxLines& lines, const char (&left)[2], const char (&right)[2])
{
    lines.add(" ").add(left).add(kBorderRule.bytes, kBorderWidth).add(right).endLine();
}

// " │text│", the text as wide as the border
constexpr void framed(BoxLines& lines, const char* text)
{
    lines.add(" ").add(kVertical).add(text, kBorderWidth).add(kVertical).endLine();
}

constexpr BoxLines titleBoxLines(const char* title, const char* heading1, const char* heading2)
{
    BoxLines lines;
    border(lines, kTopLeft, kTopRight);
    framed(lines, title);
    framed(lines, heading1);
    framed(lines, heading2);
    border(lines, kBottomLeft, kBottomRight);
    return lines;
}

constexpr BoxLines creditBoxLines()
{
    BoxLines lines;
    border(lines, kTopLeft, kTopRight);
    lines.add(" ").add(kVertical).add("  ").add(kCreditText).add("   ").add(kVertical).endLine();
    border(lines, kBottomLeft, kBottomRight);
    return lines;
}

// The boxes do not depend on the configuration: they are made when the
// program is compiled. The title boxes by Box.
constexpr BoxLines kTitleBoxes[4] = {
    titleBoxLines(kAllTimeTitle, kScoreHeading1, kScoreHeading2),
    titleBoxLines(kLastMonthTitle, kScoreHeading1, kScoreHeading2),
    titleBoxLines(kTopTenTitle, kScoreHeading1, kScoreHeading2),
    titleBoxLines(kWordTitle, kWordHeading1, kWordHeading2),
};
constexpr BoxLines kCreditBox = creditBoxLines();

// The longest row: its text and the space after a score row's.
constexpr std::size_t kLongestRow = kRowTextRoom + 1;

}  // namespace

void PlainWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void PlainWriter::titleBox(Box box)
{
    kTitleBoxes[static_cast<int>(box)].writeTo(out_);
}

void PlainWriter::scoreRow(const Row& r)
{
    LineText line = startLine<kLongestRow>(out_);
    appendRowText(line, r).literal(" ");
    finishLine(out_, line);
}

void PlainWriter::wordRow(const Row& r)
{
    LineText line = startLine<kLongestRow>(out_);
    appendRowText(line, r);
    finishLine(out_, line);
}

void PlainWriter::creditBox()
{
    kCreditBox.writeTo(out_);
}

void PlainWriter::footerLine(bool endOfFile)
{
    writeOperatorLine(out_, config_.footerLine, !endOfFile);
}

}  // namespace bulletins
