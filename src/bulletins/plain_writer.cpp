#include "bulletins/plain_writer.h"

#include "bulletins/line_text.h"

#include <string_view>

namespace bulletins {

namespace {

constexpr char kAllTimeTitle[] = "                      Plorix v1.10 Alltime High Score                      ";
constexpr char kLastMonthTitle[] = "                  Last Month's High Score for Plorix v1.10                 ";
constexpr char kTopTenTitle[] = "                       Top Ten Scores for Plorix v1.10                     ";
constexpr char kWordTitle[] = "                Plorix v1.10 Top Ten Scores for a Single Word              ";
constexpr char kScoreHeading1[] = "                                       Games            Total              ";
constexpr char kScoreHeading2[] = "          User Name                   Played           Points       Date   ";
constexpr char kWordHeading1[] = "                                               Games        Total          ";
constexpr char kWordHeading2[] = "          User Name                Word       Played       Points   Date   ";

static_assert(sizeof kAllTimeTitle == kBorderWidth + 1 && sizeof kLastMonthTitle == kBorderWidth + 1 &&
                  sizeof kTopTenTitle == kBorderWidth + 1 && sizeof kWordTitle == kBorderWidth + 1 &&
                  sizeof kScoreHeading1 == kBorderWidth + 1 && sizeof kScoreHeading2 == kBorderWidth + 1 &&
                  sizeof kWordHeading1 == kBorderWidth + 1 && sizeof kWordHeading2 == kBorderWidth + 1,
              "a box's texts are as wide as its border");

// Code page 437 single-line box characters.
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';

// One line of a box, made when the program is built: a space, the left
// character, what is between, the right character.
struct BoxLine {
    char bytes[kBorderWidth + 3] = {};
    void writeTo(platform::TextStream& out) const
    {
        out.write(bytes, sizeof bytes);
        out.endLine();
    }
};

// " ┌───┐" or " └───┘"
constexpr BoxLine border(char left, char right)
{
    BoxLine line;
    line.bytes[0] = ' ';
    line.bytes[1] = left;
    for (int i = 0; i < kBorderWidth; ++i)
        line.bytes[2 + i] = kHorizontal;
    line.bytes[2 + kBorderWidth] = right;
    return line;
}

// " │text│", the text after lead spaces and spaces after it.
constexpr BoxLine framed(std::string_view text, int lead = 0)
{
    BoxLine line;
    line.bytes[0] = ' ';
    line.bytes[1] = kVertical;
    for (int i = 0; i < kBorderWidth; ++i)
        line.bytes[2 + i] = ' ';
    for (std::size_t i = 0; i < text.size(); ++i)
        line.bytes[2 + lead + i] = text[i];
    line.bytes[2 + kBorderWidth] = kVertical;
    return line;
}

constexpr BoxLine kTopBorder = border(kTopLeft, kTopRight);
constexpr BoxLine kBottomBorder = border(kBottomLeft, kBottomRight);
// The three text lines of each title box, by Box.
constexpr BoxLine kTitleLines[4][3] = {
    {framed(kAllTimeTitle), framed(kScoreHeading1), framed(kScoreHeading2)},
    {framed(kLastMonthTitle), framed(kScoreHeading1), framed(kScoreHeading2)},
    {framed(kTopTenTitle), framed(kScoreHeading1), framed(kScoreHeading2)},
    {framed(kWordTitle), framed(kWordHeading1), framed(kWordHeading2)},
};
constexpr BoxLine kCreditLine = framed(kCreditText, 2);

}  // namespace

void PlainWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine, true);
}

void PlainWriter::titleBox(Box box)
{
    kTopBorder.writeTo(out_);
    for (const BoxLine& line : kTitleLines[static_cast<int>(box)])
        line.writeTo(out_);
    kBottomBorder.writeTo(out_);
}

// A score row ends with a space after its date, a word row does not.
void PlainWriter::scoreRow(const Row& r)
{
    out_.write(r.text.view().data(), r.text.size());
    out_.write(" ", 1);
    out_.endLine();
}

void PlainWriter::wordRow(const Row& r)
{
    r.text.writeTo(out_);
}

void PlainWriter::creditBox()
{
    kTopBorder.writeTo(out_);
    kCreditLine.writeTo(out_);
    kBottomBorder.writeTo(out_);
}

void PlainWriter::footerLine(bool endOfFile)
{
    writeOperatorLine(out_, config_.footerLine, !endOfFile);
}

}  // namespace bulletins
