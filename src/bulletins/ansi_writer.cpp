#include "bulletins/ansi_writer.h"

#include <cstring>

namespace bulletins {

namespace {

using config::ColourRole;

// The text segments of the title boxes. The all-time box keeps every space
// in the text colour; the others start their text after lead spaces in
// the frame colour.
constexpr char kAllTimeTitle[] =
    "                      Plorix v1.10 Alltime High Score                      ";
constexpr char kAllTimeHeading1[] =
    "                                       Games            Total              ";
constexpr char kAllTimeHeading2[] =
    "          User Name                   Played           Points       Date   ";
constexpr char kLastMonthTitle[] = "Last Month's High Score for Plorix v1.10                 ";
constexpr char kTopTenTitle[] = "Top Ten Scores for Plorix v1.10                     ";
constexpr char kWordTitle[] = "Plorix v1.10 Top Ten Scores for a Single Word              ";
constexpr char kScoreHeading1[] = "Games            Total              ";
constexpr char kScoreHeading2[] =
    "User Name                   Played           Points       Date   ";
constexpr char kWordHeading1[] = "Games       Total            ";
constexpr char kWordHeading2[] =
    "User Name               Word       Played       Points    Date   ";

// The three lines of each title box, by Box.
constexpr ColourRole kTitle = ColourRole::Title;
constexpr ColourRole kHeading = ColourRole::Heading;
constexpr auto line = AnsiWriter::textLineOf;
constexpr AnsiWriter::TextLine kTitleLines[4][3] = {
    {line(kTitle, 0, kAllTimeTitle, 0), line(kHeading, 0, kAllTimeHeading1, 0), line(kHeading, 0, kAllTimeHeading2, 0)},
    {line(kTitle, 18, kLastMonthTitle, 0), line(kHeading, 39, kScoreHeading1, 0), line(kHeading, 10, kScoreHeading2, 0)},
    {line(kTitle, 23, kTopTenTitle, 0), line(kHeading, 39, kScoreHeading1, 0), line(kHeading, 10, kScoreHeading2, 0)},
    {line(kTitle, 16, kWordTitle, 0), line(kHeading, 46, kWordHeading1, 0), line(kHeading, 10, kWordHeading2, 0)},
};
constexpr AnsiWriter::TextLine kCreditLine = line(ColourRole::Credit, 2, kCreditText, 3);

// Ends every coloured line, before its line end.
constexpr char kReset[] = "\x1b[0m";

constexpr std::size_t kBoxLine = AnsiWriter::kLongestBoxLine;
static_assert(kBoxLine >= 3 * AnsiWriter::kLongestSwitch + 4 + kBorderWidth + sizeof kReset - 1,
              "a box line's room holds its three colour switches and its reset");

// A made line's end.
void endMadeLine(LineText& line)
{
    line.bytes<platform::TextStream::kLineEndSize>(platform::TextStream::kLineEnd);
}
// A text line's room: its text is copied with the whole of its array.
constexpr std::size_t kTextLineRoom = kBoxLine + kBorderWidth + 1;
constexpr std::size_t kLongestRow = AnsiWriter::kLongestSwitch + kRowTextRoom + 1 + sizeof kReset;

}  // namespace

AnsiWriter::AnsiWriter(platform::TextStream& out, const config::BulletinConfig& config)
    : out_(out), config_(config)
{
    // "\x1b[0;%d;%d;%dm": attribute, foreground, background.
    for (int role = 0; role < config::kColourRoles; ++role) {
        const config::ColourPair& pair = config::colourOf(config, static_cast<ColourRole>(role));
        Switch& s = switches_[role];
        LineText text(s.bytes);
        text.literal("\x1b[0;").zeroFilled(pair.attribute, 0).literal(";");
        text.zeroFilled(pair.foreground, 0).literal(";").zeroFilled(config.backgroundColour, 0).literal("m");
        s.size = text.size();
    }
    // The title boxes' borders and the whole credit box depend only on the
    // colours: they are made once.
    LineText top(titleTop_.bytes);
    endMadeLine(topBorder(top, ColourRole::FrameTopLeft, ColourRole::FrameBottomRight));
    titleTop_.size = top.size();
    LineText bottom(titleBottom_.bytes);
    endMadeLine(bottomBorder(bottom, ColourRole::FrameTopLeft, ColourRole::FrameBottomRight));
    titleBottom_.size = bottom.size();
    const ColourRole topLeft = ColourRole::CreditFrameTopLeft;
    const ColourRole bottomRight = ColourRole::CreditFrameBottomRight;
    LineText credit(creditBox_.bytes);
    endMadeLine(topBorder(credit, topLeft, bottomRight));
    endMadeLine(textLine(credit, topLeft, bottomRight, kCreditLine));
    endMadeLine(bottomBorder(credit, topLeft, bottomRight));
    creditBox_.size = credit.size();
}

LineText& AnsiWriter::append(LineText& line, ColourRole role) const
{
    return line.prefix(colour(role).bytes, colour(role).size);
}

// Each line is built in a copy of the caller's formatter, which the
// compiler keeps in registers: no byte written can change it.
LineText& AnsiWriter::topBorder(LineText& to, ColourRole topLeft, ColourRole bottomRight) const
{
    LineText line = to;
    append(line, topLeft).literal(" \xDA").bytes<kBorderWidth>(kBorderRule.bytes);
    append(line, bottomRight).literal("\xBF ").literal(kReset);
    return to = line;
}

LineText& AnsiWriter::textLine(LineText& to, ColourRole topLeft, ColourRole bottomRight,
                               const TextLine& t) const
{
    LineText line = to;
    append(line, topLeft).literal(" \xB3").padding(static_cast<std::size_t>(t.lead));
    append(line, t.colour).prefix(t.text, t.length);
    append(line, bottomRight).padding(static_cast<std::size_t>(t.trail)).literal("\xB3 ").literal(kReset);
    return to = line;
}

LineText& AnsiWriter::bottomBorder(LineText& to, ColourRole topLeft, ColourRole bottomRight) const
{
    LineText line = to;
    append(line, topLeft).literal(" \xC0");
    append(line, bottomRight).bytes<kBorderWidth>(kBorderRule.bytes).literal("\xD9 ").literal(kReset);
    return to = line;
}

void AnsiWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void AnsiWriter::titleBox(Box box)
{
    titleTop_.writeTo(out_);
    for (const TextLine& t : kTitleLines[static_cast<int>(box)]) {
        LineText line = startLine<kTextLineRoom>(out_);
        finishLine(out_, textLine(line, ColourRole::FrameTopLeft, ColourRole::FrameBottomRight, t));
    }
    titleBottom_.writeTo(out_);
}

void AnsiWriter::scoreRow(const Row& r)
{
    LineText line = startLine<kLongestRow>(out_);
    appendRowText(append(line, ColourRole::Row), r).literal(" ").literal(kReset);
    finishLine(out_, line);
}

void AnsiWriter::wordRow(const Row& r)
{
    LineText line = startLine<kLongestRow>(out_);
    appendRowText(append(line, ColourRole::Row), r).literal(" ").literal(kReset);
    finishLine(out_, line);
}

void AnsiWriter::creditBox()
{
    creditBox_.writeTo(out_);
}

void AnsiWriter::footerLine()
{
    writeOperatorLine(out_, config_.footerLine);
}

}  // namespace bulletins
