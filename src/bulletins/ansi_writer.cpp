#include "bulletins/ansi_writer.h"

namespace bulletins {

namespace {

constexpr char kHorizontal = '\xC4';

// The text segments of the title boxes. The all-time box keeps every space
// in the text colour; the others start their text after lead spaces in
// the frame colour.
const char kAllTimeTitle[] =
    "                      Plorix v1.10 Alltime High Score                      ";
const char kAllTimeHeading1[] =
    "                                       Games            Total              ";
const char kAllTimeHeading2[] =
    "          User Name                   Played           Points       Date   ";
const char kLastMonthTitle[] = "Last Month's High Score for Plorix v1.10                 ";
const char kTopTenTitle[] = "Top Ten Scores for Plorix v1.10                     ";
const char kWordTitle[] = "Plorix v1.10 Top Ten Scores for a Single Word              ";
const char kScoreHeading1[] = "Games            Total              ";
const char kScoreHeading2[] =
    "User Name                   Played           Points       Date   ";
const char kWordHeading1[] = "Games       Total            ";
const char kWordHeading2[] =
    "User Name               Word       Played       Points    Date   ";

}  // namespace

void AnsiWriter::colourSwitch(const config::ColourPair& pair)
{
    out_.print("\x1b[0;%d;%d;%dm", pair.attribute, pair.foreground, config_.backgroundColour);
}

void AnsiWriter::endLine()
{
    out_.write("\x1b[0m\n");
}

void AnsiWriter::topBorder(const Frame& frame)
{
    colourSwitch(frame.topLeft);
    out_.write(" \xDA");
    writeRepeated(out_, kHorizontal, 75);
    colourSwitch(frame.bottomRight);
    out_.write("\xBF ");
    endLine();
}

void AnsiWriter::textLine(const Frame& frame, const TextLine& line)
{
    colourSwitch(frame.topLeft);
    out_.write(" \xB3");
    writeRepeated(out_, ' ', line.lead);
    colourSwitch(line.colour);
    out_.write(line.text);
    colourSwitch(frame.bottomRight);
    writeRepeated(out_, ' ', line.trail);
    out_.write("\xB3 ");
    endLine();
}

void AnsiWriter::bottomBorder(const Frame& frame)
{
    colourSwitch(frame.topLeft);
    out_.write(" \xC0");
    colourSwitch(frame.bottomRight);
    writeRepeated(out_, kHorizontal, 75);
    out_.write("\xD9 ");
    endLine();
}

void AnsiWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void AnsiWriter::titleBox(Box box)
{
    const config::ColourPair& title = config_.titleColour;
    const config::ColourPair& heading = config_.headingColour;
    TextLine lines[3];
    switch (box) {
    case Box::AllTime:
        lines[0] = {title, 0, kAllTimeTitle, 0};
        lines[1] = {heading, 0, kAllTimeHeading1, 0};
        lines[2] = {heading, 0, kAllTimeHeading2, 0};
        break;
    case Box::LastMonth:
    case Box::TopTen:
        lines[0] = box == Box::TopTen ? TextLine{title, 23, kTopTenTitle, 0}
                                      : TextLine{title, 18, kLastMonthTitle, 0};
        lines[1] = {heading, 39, kScoreHeading1, 0};
        lines[2] = {heading, 10, kScoreHeading2, 0};
        break;
    case Box::Words:
        lines[0] = {title, 16, kWordTitle, 0};
        lines[1] = {heading, 46, kWordHeading1, 0};
        lines[2] = {heading, 10, kWordHeading2, 0};
        break;
    }
    Frame frame{config_.frameTopLeft, config_.frameBottomRight};
    topBorder(frame);
    for (const TextLine& line : lines)
        textLine(frame, line);
    bottomBorder(frame);
}

void AnsiWriter::scoreRow(const Row& r)
{
    colourSwitch(config_.rowColour);
    out_.print("%s%s%s  %10lu       %10lu    %02d-%02d-%04d ", r.cell.leftPad,
               r.cell.playerName, r.cell.rightPad, r.gamesPlayed, r.totalPoints,
               r.datePart1, r.datePart2, r.year);
    endLine();
}

void AnsiWriter::wordRow(const Row& r)
{
    colourSwitch(config_.rowColour);
    out_.print("%s%s%s  %10s  %5lu  %10lu  %02d-%02d-%04d ", r.cell.leftPad,
               r.cell.playerName, r.cell.rightPad, r.word, r.gamesPlayed, r.totalPoints,
               r.datePart1, r.datePart2, r.year);
    endLine();
}

void AnsiWriter::creditBox()
{
    Frame frame{config_.creditFrameTopLeft, config_.creditFrameBottomRight};
    topBorder(frame);
    textLine(frame, {config_.creditColour, 2, kCreditText, 3});
    bottomBorder(frame);
}

void AnsiWriter::footerLine()
{
    writeOperatorLine(out_, config_.footerLine);
}

}  // namespace bulletins
