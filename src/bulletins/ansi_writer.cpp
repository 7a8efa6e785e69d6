#include "bulletins/ansi_writer.h"

#include <cstring>

namespace bulletins {

namespace {

using config::ColourRole;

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

// One text line of a box: lead spaces in the frame colour, the text in the
// line's own colour, trailing spaces in the bottom-right colour.
struct TextLine {
    ColourRole colour;
    int lead;
    const char* text;
    int trail;
};
// The three lines of each title box, by Box.
constexpr TextLine kTitleLines[4][3] = {
    {{ColourRole::Title, 0, kAllTimeTitle, 0},
     {ColourRole::Heading, 0, kAllTimeHeading1, 0},
     {ColourRole::Heading, 0, kAllTimeHeading2, 0}},
    {{ColourRole::Title, 18, kLastMonthTitle, 0},
     {ColourRole::Heading, 39, kScoreHeading1, 0},
     {ColourRole::Heading, 10, kScoreHeading2, 0}},
    {{ColourRole::Title, 23, kTopTenTitle, 0},
     {ColourRole::Heading, 39, kScoreHeading1, 0},
     {ColourRole::Heading, 10, kScoreHeading2, 0}},
    {{ColourRole::Title, 16, kWordTitle, 0},
     {ColourRole::Heading, 46, kWordHeading1, 0},
     {ColourRole::Heading, 10, kWordHeading2, 0}},
};

// "\x1b[0;%d;%d;%dm": attribute, foreground, background.
std::string colourSwitch(const config::BulletinConfig& c, ColourRole role)
{
    const config::ColourPair& pair = config::colourOf(c, role);
    char bytes[64];
    LineText s(bytes);
    s.text("\x1b[0;").zeroFilled(pair.attribute, 0).text(";");
    s.zeroFilled(pair.foreground, 0).text(";").zeroFilled(c.backgroundColour, 0).text("m");
    return std::string(bytes, s.size());
}

// A framed box in two colours: top-left for the top border and the left
// side, bottom-right for the rest.
class BoxBuilder {
public:
    BoxBuilder(const config::BulletinConfig& c, ColourRole topLeft, ColourRole bottomRight)
        : config_(c), topLeft_(colourSwitch(c, topLeft)), bottomRight_(colourSwitch(c, bottomRight))
    {
        text_ = topLeft_ + " \xDA" + std::string(kBorderWidth, kHorizontal) + bottomRight_ +
                "\xBF " + kLineReset;
    }
    BoxBuilder& line(const TextLine& t)
    {
        text_ += topLeft_ + " \xB3" + std::string(static_cast<std::size_t>(t.lead), ' ') +
                 colourSwitch(config_, t.colour) + t.text + bottomRight_ +
                 std::string(static_cast<std::size_t>(t.trail), ' ') + "\xB3 " + kLineReset;
        return *this;
    }
    std::string close()
    {
        text_ += topLeft_ + " \xC0" + bottomRight_ + std::string(kBorderWidth, kHorizontal) +
                 "\xD9 " + kLineReset;
        return platform::translateLineEnds(text_);
    }

private:
    const config::BulletinConfig& config_;
    std::string topLeft_;
    std::string bottomRight_;
    std::string text_;
};

// A colour switch at its widest: three numbers of 16 bits with their signs.
constexpr std::size_t kLongestSwitch = 4 + 3 * 7;
constexpr std::size_t kLongestRow = kLongestSwitch + scores::kCellWidth + 2 + scores::kMaxWordLength +
                                    kMaxColumnsLength + 1 + 4;

}  // namespace

AnsiWriter::AnsiWriter(platform::TextStream& out, const config::BulletinConfig& config)
    : out_(out), config_(config), rowSwitch_(colourSwitch(config, ColourRole::Row))
{
    for (int b = 0; b < 4; ++b) {
        BoxBuilder box(config, ColourRole::FrameTopLeft, ColourRole::FrameBottomRight);
        for (const TextLine& line : kTitleLines[b])
            box.line(line);
        titleBoxes_[b] = box.close();
    }
    creditBox_ = BoxBuilder(config, ColourRole::CreditFrameTopLeft, ColourRole::CreditFrameBottomRight)
                     .line({ColourRole::Credit, 2, kCreditText, 3})
                     .close();
}

void AnsiWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void AnsiWriter::titleBox(Box box)
{
    out_.writeTranslated(titleBoxes_[static_cast<int>(box)]);
}

void AnsiWriter::scoreRow(const Row& r)
{
    LineText line = startLine<kLongestRow>(out_);
    appendColumns(appendCell(line.text(rowSwitch_), r), r).text(" \x1b[0m", 5);
    finishLine(out_, line);
}

void AnsiWriter::wordRow(const Row& r)
{
    LineText line = startLine<kLongestRow>(out_);
    appendCell(line.text(rowSwitch_), r).spaces(2).rightAligned(r.word, 10, std::strlen(r.word));
    appendColumns(line, r).text(" \x1b[0m", 5);
    finishLine(out_, line);
}

void AnsiWriter::creditBox()
{
    out_.writeTranslated(creditBox_);
}

void AnsiWriter::footerLine()
{
    writeOperatorLine(out_, config_.footerLine);
}

}  // namespace bulletins
