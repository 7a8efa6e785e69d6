/*
 * Turns boxes, rows and operator lines into coloured text lines on an output stream. Each box is a
 * top border, text lines from a constant table and a bottom border, and each of those lines is
 * built in a fresh LineText and written at once. The constructor prepares one colour switch per
 * role, which the drawing methods then look up. Nothing but the stream carries over between calls,
 * so the caller's order of calls alone decides the layout of a screen.
 */
#include "bulletins/ansi_writer.h"

#include "bulletins/version.h"
namespace bulletins {

namespace {

using config::ColourRole;

// The text segments of the title boxes. The all-time box keeps every space
// in the text colour; the others start their text after lead spaces in
// the frame colour.
constexpr char kAllTimeTitle[] =
    "                      Plorix v" PLORIX_VERSION " Alltime High Score                      ";
constexpr char kAllTimeHeading1[] =
    "                                       Games            Total              ";
constexpr char kAllTimeHeading2[] =
    "          User Name                   Played           Points       Date   ";
// The blanks at the end are part of the width: the title boxes use a trail of 0, so a
// PLORIX_VERSION of another length needs the padding of every title changed with it, or the right
// border moves.
constexpr char kLastMonthTitle[] = "Last Month's High Score for Plorix v" PLORIX_VERSION "                 ";
constexpr char kTopTenTitle[] = "Top Ten Scores for Plorix v" PLORIX_VERSION "                     ";
constexpr char kWordTitle[] = "Plorix v" PLORIX_VERSION " Top Ten Scores for a Single Word              ";
constexpr char kFameTitle[] = "Plorix v" PLORIX_VERSION " Hall of Fame                         ";
constexpr char kHoldersTitle[] = "Holders of the Plorix v" PLORIX_VERSION " Alltime High Score               ";
constexpr char kScoreHeading1[] = "Games            Total              ";
constexpr char kScoreHeading2[] =
    "User Name                   Played           Points       Date   ";
constexpr char kWordHeading1[] = "Games       Total            ";
constexpr char kWordHeading2[] =
    "User Name               Word       Played       Points    Date   ";
// Above the hall of fame's month rows (rows.h).
constexpr char kMonthHeading1[] = "Games      Total            ";
constexpr char kMonthHeading2[] =
    "Month               User Name                 Played     Points     Date   ";

constexpr ColourRole kTitle = ColourRole::Title;
constexpr ColourRole kHeading = ColourRole::Heading;

// Ends every coloured line, before its line end.
constexpr char kReset[] = "\x1b[0m";

}  // namespace

// Rows stand in the order of Box's values, since titleBox indexes by them. In each line lead, text
// and trail must add up to kBorderWidth, which is 75 in a 79-column line with two characters
// outside it on either side; for example 47 + 28 for kMonthHeading1.
const AnsiWriter::TextLine AnsiWriter::kTitleLines[6][3] = {
    {{kTitle, 0, kAllTimeTitle, 0}, {kHeading, 0, kAllTimeHeading1, 0}, {kHeading, 0, kAllTimeHeading2, 0}},
    {{kTitle, 18, kLastMonthTitle, 0}, {kHeading, 39, kScoreHeading1, 0}, {kHeading, 10, kScoreHeading2, 0}},
    {{kTitle, 23, kTopTenTitle, 0}, {kHeading, 39, kScoreHeading1, 0}, {kHeading, 10, kScoreHeading2, 0}},
    {{kTitle, 16, kWordTitle, 0}, {kHeading, 46, kWordHeading1, 0}, {kHeading, 10, kWordHeading2, 0}},
    {{kTitle, 25, kFameTitle, 0}, {kHeading, 47, kMonthHeading1, 0}, {kHeading, 0, kMonthHeading2, 0}},
    {{kTitle, 14, kHoldersTitle, 0}, {kHeading, 39, kScoreHeading1, 0}, {kHeading, 10, kScoreHeading2, 0}},
};
// sizeof counts the closing NUL, hence the - 1.
static_assert(25 + sizeof kFameTitle - 1 == kBorderWidth && 14 + sizeof kHoldersTitle - 1 == kBorderWidth &&
                  47 + sizeof kMonthHeading1 - 1 == kBorderWidth && sizeof kMonthHeading2 - 1 == kBorderWidth,
              "the hall of fame's titles and headings fill their box");
// Lead 2 and trail 3 leave 70 of the 75 inner columns for the credit text.
const AnsiWriter::TextLine AnsiWriter::kCreditLine = {ColourRole::Credit, 2, kCreditText, 3};

// Both arguments are kept by reference and must outlive the writer.
AnsiWriter::AnsiWriter(platform::TextStream& out, const config::BulletinConfig& config)
    : out_(out), config_(config)
{
    // The cast needs the roles numbered from 0 without gaps, as colour() uses the same number for
    // its index.
    for (int role = 0; role < config::kColourRoles; ++role)
        switches_[role] = config::colourSwitch(config, static_cast<ColourRole>(role));
}

// Returns the same line, so that a colour change can stand at the head of a chain of text.
LineText& AnsiWriter::colour(LineText& line, ColourRole role) const
{
    return line.text(switches_[static_cast<int>(role)].view());
}

void AnsiWriter::topBorder(const Frame& frame)
{
    LineText line;
    colour(line, frame.topLeft).text(" \xDA").repeated('\xC4', kBorderWidth);
    colour(line, frame.bottomRight).text("\xBF ").text(kReset).writeTo(out_);
}

void AnsiWriter::textLine(const Frame& frame, const TextLine& t)
{
    LineText line;
    colour(line, frame.topLeft).text(" \xB3").spaces(t.lead);
    colour(line, t.colour).text(t.text);
    colour(line, frame.bottomRight).spaces(t.trail).text("\xB3 ").text(kReset).writeTo(out_);
}

void AnsiWriter::bottomBorder(const Frame& frame)
{
    // Only the corner takes the top-left colour here; the horizontal run belongs to the bottom
    // edge, the reverse of topBorder.
    LineText line;
    colour(line, frame.topLeft).text(" \xC0");
    colour(line, frame.bottomRight).repeated('\xC4', kBorderWidth).text("\xD9 ").text(kReset).writeTo(out_);
}

void AnsiWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine, true);
}

void AnsiWriter::titleBox(Box box)
{
    const Frame frame = {ColourRole::FrameTopLeft, ColourRole::FrameBottomRight};
    topBorder(frame);
    // The box value is used unchecked, so it must be one of the table's six.
    for (const TextLine& t : kTitleLines[static_cast<int>(box)])
        textLine(frame, t);
    bottomBorder(frame);
}

// The whole row in the row colour, with the space after its last column.
void AnsiWriter::row(const Row& r)
{
    LineText line;
    // A row has no side borders: 78 characters of text and this blank match the 79 columns of a
    // box line.
    colour(line, ColourRole::Row).text(r.text.view()).text(' ').text(kReset).writeTo(out_);
}

void AnsiWriter::scoreRow(const Row& r)
{
    row(r);
}

void AnsiWriter::wordRow(const Row& r)
{
    row(r);
}

void AnsiWriter::creditBox()
{
    const Frame frame = {ColourRole::CreditFrameTopLeft, ColourRole::CreditFrameBottomRight};
    topBorder(frame);
    textLine(frame, kCreditLine);
    bottomBorder(frame);
}

void AnsiWriter::footerLine()
{
    writeOperatorLine(out_, config_.footerLine, true);
}

}  // namespace bulletins
