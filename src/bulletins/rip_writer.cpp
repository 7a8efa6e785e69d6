#include "bulletins/rip_writer.h"

#include "bulletins/version.h"
#include "platform/palette.h"

#include <string_view>

namespace bulletins {

namespace {

using config::ColourRole;

// Where each role's colour stands in the colour table: its foreground's
// place among the configuration's colour numbers.
constexpr int kBackgroundEntry = 0;
constexpr int entryOf(ColourRole role) { return 2 + 2 * static_cast<int>(role); }
// The button styles are kept for the label colours, from the title on.
constexpr int styleOf(ColourRole role) { return static_cast<int>(role) - static_cast<int>(ColourRole::Title); }

// The list rows' buttons: the first one's top edge, and each row's height.
constexpr int kFirstListRowTop = 88;
constexpr int kListRowHeight = 16;

constexpr char kScoreHeading1[] =
    "                                       Games  Games     Total              ";
constexpr char kScoreHeading2[] =
    "          User Name                   Played           Points       Date   ";
constexpr char kLastMonthHeading1[] =
    "                                       Games            Total              ";
constexpr char kWordHeading1[] = "                                        Games        Total ";
constexpr char kWordHeading2[] =
    "          User Name                  Word      Played       Points     Date";
// Above the hall of fame's month rows (rows.h).
constexpr char kMonthHeading1[] =
    "                                               Games      Total            ";
constexpr char kMonthHeading2[] =
    "Month               User Name                 Played     Points     Date   ";

// The bytes a label escapes: each would start a command, or escape one.
struct EscapedLabelBytes {
    bool escaped[256] = {};
    constexpr EscapedLabelBytes()
    {
        for (const char* c = "\\|!"; *c != '\0'; ++c)
            escaped[static_cast<unsigned char>(*c)] = true;
    }
    constexpr bool operator[](char c) const { return escaped[static_cast<unsigned char>(c)]; }
};
constexpr EscapedLabelBytes kEscapedLabelBytes;

// A button and its label: "<>", the text, "<>".
LineText& label(LineText& line, std::string_view button, std::string_view text)
{
    return line.text(button).text("<>").text(text).text("<>");
}

// The bytes of text from to end (string_view::substr would throw).
std::string_view between(std::string_view text, std::size_t from, std::size_t to)
{
    return {text.data() + from, to - from};
}

// "<>" and the row with its name escaped, then two blanks.
void scoreLabel(LineText& line, const Row& r)
{
    const std::string_view t = r.text.view();
    line.text("<>").text(between(t, 0, r.nameStart));
    appendLabelText(line, r.name()).text(between(t, r.nameStart + r.nameLength, t.size())).text("  <>");
}

// The same with its word escaped too, and one blank fewer before the
// word's field (where there are two or more), with nothing after the date.
void wordLabel(LineText& line, const Row& r)
{
    const std::string_view t = r.text.view();
    line.text("<>").text(between(t, 0, r.nameStart));
    std::string_view blanks = between(t, r.nameStart + r.nameLength, r.wordStart);
    if (blanks.size() > 1)
        blanks.remove_suffix(1);
    appendLabelText(line, r.name()).text(blanks);
    appendLabelText(line, r.word()).text(between(t, r.wordStart + r.wordLength, t.size())).text("<>");
}

// A month row of the hall of fame (rows.h) with its name escaped, one
// blank fewer before its date (where there are two or more) and nothing
// after the date: its 78 columns a label of 77, which a button centres
// within the background bar, the columns after the month as far right as
// the headings above them.
void monthLabel(LineText& line, const Row& r)
{
    const std::string_view t = r.text.view();
    line.text("<>").text(between(t, 0, r.nameStart));
    appendLabelText(line, r.name()).text(between(t, r.nameStart + r.nameLength, r.pointsEnd));
    std::size_t date = r.pointsEnd;
    while (date < t.size() && t[date] == ' ')
        ++date;
    std::string_view blanks = between(t, r.pointsEnd, date);
    if (blanks.size() > 1)
        blanks.remove_suffix(1);
    line.text(blanks).text(between(t, date, t.size())).text("<>");
}

}  // namespace

void megaNum2(int value, char out[3])
{
    constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    out[0] = kDigits[(value / 36) % 36];
    out[1] = kDigits[value % 36];
    out[2] = '\0';
}

LineText& appendLabelText(LineText& line, std::string_view text)
{
    // An escape is never '<', so a pair can only form from bytes of the
    // text itself or with the line's last byte.
    char last = line.back();
    for (char c : text) {
        if (c == '>' && last == '<')
            c = kControlPlaceholder;
        if (kEscapedLabelBytes[c])
            line.text('\\');
        line.text(c);
        last = c;
    }
    return line;
}

RipColourTable convertColours(const config::ColourNumbers& n)
{
    RipColourTable r{};
    for (std::size_t k = 0; k < n.size(); ++k) {
        if (n[k] == 0 || n[k] == 1) {
            // A bright foreground is the PC palette's upper half.
            const int bright = n[k] == 1 ? 8 : 0;
            // An attribute in the last place has no foreground to take.
            if (++k < n.size() && n[k] >= 30 && n[k] <= 37)
                r[k] = static_cast<std::uint16_t>(bright + platform::kPcOfAnsiColour[n[k] - 30]);
        } else if (n[k] >= 40 && n[k] <= 47) {
            r[k] = static_cast<std::uint16_t>(platform::kPcOfAnsiColour[n[k] - 40]);
        }
    }
    return r;
}

RipWriter::RipWriter(platform::TextStream& out, const config::BulletinConfig& config)
    : out_(out), config_(config), colours_(convertColours(config.colourNumbers()))
{
    for (ColourRole role : {ColourRole::Title, ColourRole::Heading, ColourRole::Row, ColourRole::Credit}) {
        LineText text;
        text.text("!|1B000002007403").hex2(colours_[entryOf(role)]).text("000F08");
        text.hex2(colours_[kBackgroundEntry]).text("00000F07000000");
        styles_[styleOf(role)] = text.view();
    }
}

LineText& RipWriter::style(LineText& line, ColourRole label) const
{
    return line.text(styles_[styleOf(label)].view());
}

LineText& RipWriter::colour(LineText& line, ColourRole role) const
{
    return line.text("|c").hex2(colours_[entryOf(role)]);
}

void RipWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine, true);
}

void RipWriter::footerLine()
{
    writeOperatorLine(out_, config_.footerLine, true);
}

namespace {

// Where a screen's text window, background bar and credit box are: the
// high-score screen's, a list screen's (rows 0 to 9 between the title box
// and the credit box), and the hall of fame's: its months' screen holds
// twelve rows and so reaches further down, its text window the two rows
// of the text grid below it; its holders' screen is as large, so that its
// bar covers the screen before it.
struct Geometry {
    std::string_view window;  // "|w...": the text window
    std::string_view bar;     // "|B...": the background bar
    std::string_view creditTopLeft;      // the credit box's left and top edges
    std::string_view creditBottomRight;  // its right and bottom edges
    std::string_view creditButton;
};
constexpr Geometry kHighScoreGeometry = {"|w0010271610", "|B0A08HI6W", "|L0K5S0K6O|L0K5SH85S", "|LH85SH86O|LH86O0K6O",
                                         "|1U0U60GY6G0000"};
constexpr Geometry kListGeometry = {"|w0012271610", "|B0A08HI88", "|L0K740K80|L0K74H874", "|LH874H880|LH8800K80",
                                    "|1U0U7CGY7S0000"};
// Rows 0 to 11 end at y 280; the credit box (20, 286) to (620, 318), its
// button (30, 294) to (610, 310), the bar down to y 324, the text window
// on rows 41 and 42 (y 328 to 343).
constexpr Geometry kFameGeometry = {"|w0015271610", "|B0A08HI90", "|L0K7Y0K8U|L0K7YH87Y", "|LH87YH88U|LH88U0K8U",
                                      "|1U0U86GY8M0000"};

const Geometry& geometryOf(Screen screen)
{
    if (screen == Screen::Fame || screen == Screen::Holders)
        return kFameGeometry;
    return screen == Screen::HighScore ? kHighScoreGeometry : kListGeometry;
}

}  // namespace

void RipWriter::screenSetUp(Screen screen)
{
    const Geometry& g = geometryOf(screen);
    LineText commands;
    commands.text("!|1K").text(g.window).text("|W00|=00000001|S01");
    commands.hex2(colours_[kBackgroundEntry]).text(g.bar).text("|Y00000100");
    commands.writeTo(out_);

    // The outlined boxes: each drawn in its frame's two colours.
    LineText boxes;
    boxes.text('!');
    colour(boxes, ColourRole::FrameTopLeft).text("|L0K0G0K28|L0K0GH80G");
    colour(boxes, ColourRole::FrameBottomRight).text("|LH80GH828|LH8280K28");
    if (screen == Screen::HighScore) {
        colour(boxes, ColourRole::FrameTopLeft).text("|L0K340K4W|L0K34H834");
        colour(boxes, ColourRole::FrameBottomRight).text("|LH834H84W|LH84W0K4W");
    }
    colour(boxes, ColourRole::CreditFrameTopLeft).text(g.creditTopLeft);
    colour(boxes, ColourRole::CreditFrameBottomRight).text(g.creditBottomRight);
    boxes.writeTo(out_);
}

void RipWriter::highScoreRow(Box which, const Row& row)
{
    LineText line;
    style(line, ColourRole::Row).text(which == Box::AllTime ? "|1U0K2GH82W0000" : "|1U0K54H85K0000");
    scoreLabel(line, row);
    line.writeTo(out_);
}

namespace {

// The title labels, by Screen.
constexpr std::string_view kTitles[5] = {
    "Alltime High Score for Plorix v" PLORIX_VERSION,
    "Top Ten Scores for Plorix v" PLORIX_VERSION,
    "Plorix v" PLORIX_VERSION " Top Tens Scores for a Single Word",
    "Plorix v" PLORIX_VERSION " Hall of Fame",
    "Holders of the Plorix v" PLORIX_VERSION " Alltime High Score",
};
// The two heading labels, by Screen.
constexpr std::string_view kHeadings[5][2] = {
    {kScoreHeading1, kScoreHeading2},
    {kScoreHeading1, kScoreHeading2},
    {kWordHeading1, kWordHeading2},
    {kMonthHeading1, kMonthHeading2},
    {kLastMonthHeading1, kScoreHeading2},
};

}  // namespace

void RipWriter::boxTexts(Screen screen)
{
    const int which = static_cast<int>(screen);
    LineText title;
    label(style(title, ColourRole::Title), "|1U0U0OGY140000", kTitles[which]).writeTo(out_);
    if (screen == Screen::HighScore) {
        LineText lastMonth;
        label(lastMonth.text('!'), "|1U0U3CGY3S0000", "Last Month's High Score for Plorix v" PLORIX_VERSION).writeTo(out_);
    }
    LineText headings;
    label(style(headings, ColourRole::Heading), "|1U0U14GY1K0000", kHeadings[which][0]);
    label(headings, "|1U0U1KGY200000", kHeadings[which][1]).writeTo(out_);
    if (screen == Screen::HighScore) {
        LineText heading1;
        label(heading1.text('!'), "|1U0U3SGY480000", kLastMonthHeading1).writeTo(out_);
        LineText heading2;
        label(heading2.text('!'), "|1U0U48GY4O0000", kScoreHeading2).writeTo(out_);
    }
}

void RipWriter::listRow(const ListScreen& screen, int index, const Row& row)
{
    LineText line;
    if (index == 0)
        style(line, ColourRole::Row);
    else
        line.text('!');
    rowButton(line, index);
    if (screen.list == scores::ListKind::Words)
        wordLabel(line, row);
    else if (screen.screen == Screen::Fame)
        monthLabel(line, row);
    else
        scoreLabel(line, row);
    line.writeTo(out_);
}

// "|1U0K<top>H8<bottom>0000": the button of list row index.
void RipWriter::rowButton(LineText& line, int index) const
{
    const int top = kFirstListRowTop + kListRowHeight * index;
    char topNumber[3];
    char bottomNumber[3];
    megaNum2(top, topNumber);
    megaNum2(top + kListRowHeight, bottomNumber);
    line.text("|1U0K").text(topNumber, 2).text("H8").text(bottomNumber, 2).text("0000");
}

void RipWriter::creditBox(Screen screen)
{
    LineText line;
    style(line, ColourRole::Credit);
    label(line, geometryOf(screen).creditButton, kCreditText).writeTo(out_);
}

}  // namespace bulletins
