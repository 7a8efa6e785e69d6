#include "bulletins/plain_writer.h"

#include <cstring>

namespace bulletins {

namespace {

// Code page 437 single-line box characters.
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';

const char kAllTimeTitle[] =
    " \xB3                      Plorix v1.10 Alltime High Score                      \xB3\n";
const char kLastMonthTitle[] =
    " \xB3                  Last Month's High Score for Plorix v1.10                 \xB3\n";
const char kTopTenTitle[] =
    " \xB3                       Top Ten Scores for Plorix v1.10                     \xB3\n";
const char kWordTitle[] =
    " \xB3                Plorix v1.10 Top Ten Scores for a Single Word              \xB3\n";
const char kScoreHeading1[] =
    " \xB3                                       Games            Total              \xB3\n";
const char kScoreHeading2[] =
    " \xB3          User Name                   Played           Points       Date   \xB3\n";
const char kWordHeading1[] =
    " \xB3                                               Games        Total          \xB3\n";
const char kWordHeading2[] =
    " \xB3          User Name                Word       Played       Points   Date   \xB3\n";

struct BoxLines {
    const char* title;
    const char* heading1;
    const char* heading2;
};

BoxLines linesOf(Box box)
{
    switch (box) {
    case Box::AllTime: return {kAllTimeTitle, kScoreHeading1, kScoreHeading2};
    case Box::LastMonth: return {kLastMonthTitle, kScoreHeading1, kScoreHeading2};
    case Box::TopTen: return {kTopTenTitle, kScoreHeading1, kScoreHeading2};
    case Box::Words: break;
    }
    return {kWordTitle, kWordHeading1, kWordHeading2};
}

}  // namespace

void PlainWriter::border(char left, char right)
{
    LineText line;
    line.text(" ").repeated(left, 1).repeated(kHorizontal, 75).repeated(right, 1).text("\n");
    line.writeTo(out_);
}

void PlainWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void PlainWriter::titleBox(Box box)
{
    BoxLines lines = linesOf(box);
    border(kTopLeft, kTopRight);
    out_.write(lines.title);
    out_.write(lines.heading1);
    out_.write(lines.heading2);
    border(kBottomLeft, kBottomRight);
}

void PlainWriter::scoreRow(const Row& r)
{
    LineText line;
    appendCell(line, r).text(r.columns).text(" \n");
    line.writeTo(out_);
}

void PlainWriter::wordRow(const Row& r)
{
    LineText line;
    appendCell(line, r).spaces(2).rightAligned(r.word, 10, std::strlen(r.word));
    line.text(r.columns).text("\n");
    line.writeTo(out_);
}

void PlainWriter::creditBox()
{
    border(kTopLeft, kTopRight);
    LineText line;
    line.text(" \xB3  ").text(kCreditText).text("   \xB3\n").writeTo(out_);
    border(kBottomLeft, kBottomRight);
}

void PlainWriter::footerLine(bool endOfFile)
{
    writeOperatorLine(out_, config_.footerLine, !endOfFile);
}

}  // namespace bulletins
