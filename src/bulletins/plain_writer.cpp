#include "bulletins/plain_writer.h"

#include <cstring>

namespace bulletins {

namespace {

// Code page 437 single-line box characters.
constexpr char kHorizontal = '\xC4';
constexpr char kVertical[] = "\xB3";

const char kAllTimeTitle[] = "                      Plorix v1.10 Alltime High Score                      ";
const char kLastMonthTitle[] = "                  Last Month's High Score for Plorix v1.10                 ";
const char kTopTenTitle[] = "                       Top Ten Scores for Plorix v1.10                     ";
const char kWordTitle[] = "                Plorix v1.10 Top Ten Scores for a Single Word              ";
const char kScoreHeading1[] = "                                       Games            Total              ";
const char kScoreHeading2[] = "          User Name                   Played           Points       Date   ";
const char kWordHeading1[] = "                                               Games        Total          ";
const char kWordHeading2[] = "          User Name                Word       Played       Points   Date   ";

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

// " ┌───┐" or " └───┘"
std::string border(char left, char right)
{
    return std::string(" ") + left + std::string(kBorderWidth, kHorizontal) + right + "\n";
}

std::string framed(const char* text)
{
    return std::string(" ") + kVertical + text + kVertical + "\n";
}

std::string box(const std::string& inside)
{
    return platform::translateLineEnds(border('\xDA', '\xBF') + inside + border('\xC0', '\xD9'));
}

// The longest rows: a name cell, the widest word field, the columns.
constexpr std::size_t kLongestRow = scores::kCellWidth + 2 + scores::kMaxWordLength + kMaxColumnsLength + 1;

}  // namespace

PlainWriter::PlainWriter(platform::TextStream& out, const config::BulletinConfig& config)
    : out_(out), config_(config)
{
    for (int b = 0; b < 4; ++b) {
        const BoxLines& lines = kBoxLines[b];
        titleBoxes_[b] = box(framed(lines.title) + framed(lines.heading1) + framed(lines.heading2));
    }
    creditBox_ = box(std::string(" ") + kVertical + "  " + kCreditText + "   " + kVertical + "\n");
}

void PlainWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void PlainWriter::titleBox(Box box)
{
    out_.writeTranslated(titleBoxes_[static_cast<int>(box)]);
}

void PlainWriter::scoreRow(const Row& r)
{
    LineText line = startLine<kLongestRow>(out_);
    appendColumns(appendCell(line, r), r).text(" ", 1);
    finishLine(out_, line);
}

void PlainWriter::wordRow(const Row& r)
{
    LineText line = startLine<kLongestRow>(out_);
    appendCell(line, r).spaces(2).rightAligned(r.word, 10, std::strlen(r.word));
    appendColumns(line, r);
    finishLine(out_, line);
}

void PlainWriter::creditBox()
{
    out_.writeTranslated(creditBox_);
}

void PlainWriter::footerLine(bool endOfFile)
{
    writeOperatorLine(out_, config_.footerLine, !endOfFile);
}

}  // namespace bulletins
