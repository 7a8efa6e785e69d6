#include "bulletins/ansi_writer.h"

#include <cstring>

namespace bulletins {

namespace {

constexpr char kHorizontal = '\xC4';
// Ends every coloured line.
constexpr const char* kLineReset = "\x1b[0m\n";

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

AnsiWriter::AnsiWriter(platform::TextStream& out, const config::BulletinConfig& config)
    : out_(out), config_(config)
{
    const config::ColourPair* pairs[kRoles] = {
        &config.frameTopLeft, &config.frameBottomRight, &config.creditFrameTopLeft,
        &config.creditFrameBottomRight, &config.titleColour, &config.headingColour,
        &config.rowColour, &config.creditColour,
    };
    // "\x1b[0;%d;%d;%dm": attribute, foreground, background.
    for (int role = 0; role < kRoles; ++role) {
        LineText& s = switches_[role];
        s.text("\x1b[0;").zeroFilled(pairs[role]->attribute, 0).text(";");
        s.zeroFilled(pairs[role]->foreground, 0).text(";");
        s.zeroFilled(config.backgroundColour, 0).text("m");
    }
}

void AnsiWriter::topBorder(const Frame& frame)
{
    LineText line;
    line.text(switches_[frame.topLeft]).text(" \xDA").repeated(kHorizontal, 75);
    line.text(switches_[frame.bottomRight]).text("\xBF ").text(kLineReset);
    line.writeTo(out_);
}

void AnsiWriter::textLine(const Frame& frame, const TextLine& t)
{
    LineText line;
    line.text(switches_[frame.topLeft]).text(" \xB3").spaces(t.lead);
    line.text(switches_[t.colour]).text(t.text);
    line.text(switches_[frame.bottomRight]).spaces(t.trail).text("\xB3 ").text(kLineReset);
    line.writeTo(out_);
}

void AnsiWriter::bottomBorder(const Frame& frame)
{
    LineText line;
    line.text(switches_[frame.topLeft]).text(" \xC0");
    line.text(switches_[frame.bottomRight]).repeated(kHorizontal, 75).text("\xD9 ");
    line.text(kLineReset).writeTo(out_);
}

void AnsiWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void AnsiWriter::titleBox(Box box)
{
    const Role title = kTitle;
    const Role heading = kHeading;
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
    Frame frame{kFrameTopLeft, kFrameBottomRight};
    topBorder(frame);
    for (const TextLine& line : lines)
        textLine(frame, line);
    bottomBorder(frame);
}

void AnsiWriter::scoreRow(const Row& r)
{
    LineText line;
    appendCell(line.text(switches_[kRow]), r).text(r.columns).text(" ").text(kLineReset);
    line.writeTo(out_);
}

void AnsiWriter::wordRow(const Row& r)
{
    LineText line;
    appendCell(line.text(switches_[kRow]), r).spaces(2);
    line.rightAligned(r.word, 10, std::strlen(r.word));
    line.text(r.columns).text(" ").text(kLineReset);
    line.writeTo(out_);
}

void AnsiWriter::creditBox()
{
    Frame frame{kCreditFrameTopLeft, kCreditFrameBottomRight};
    topBorder(frame);
    textLine(frame, {kCredit, 2, kCreditText, 3});
    bottomBorder(frame);
}

void AnsiWriter::footerLine()
{
    writeOperatorLine(out_, config_.footerLine);
}

}  // namespace bulletins
