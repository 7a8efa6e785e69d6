#include "bulletins/rip_writer.h"

#include "platform/console.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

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

const char kScoreHeading1[] =
    "                                       Games  Games     Total              ";
const char kScoreHeading2[] =
    "          User Name                   Played           Points       Date   ";
const char kLastMonthHeading1[] =
    "                                       Games            Total              ";
const char kWordHeading1[] = "                                        Games        Total ";
const char kWordHeading2[] =
    "          User Name                  Word      Played       Points     Date";

// Room for a name or word with every character escaped.
constexpr std::size_t kEscapedSize = 2 * scores::kMaxNameLength + 1;

// A caller's text, escaped, after what the line holds so far; after is the
// fixed byte that follows it in the label. The visible width is the
// text's own: escapes are not counted.
LineText& appendCallerText(LineText& line, const char* text, char after)
{
    char escaped[kEscapedSize];
    escapeLabelText(text, line.back(), after, escaped);
    return line.text(escaped);
}

// The fixed byte after a name cell's name: its right pad, or what follows
// the cell when the name fills it.
char afterName(const Row& r, char afterCell)
{
    return r.cell.rightPad[0] != '\0' ? r.cell.rightPad[0] : afterCell;
}

// "<>" left pad, name, right pad, and what follows the cell.
LineText& appendScoreLabel(LineText& line, const Row& r)
{
    line.text("<>", 2).text(r.cell.leftPad);
    appendCallerText(line, r.cell.playerName, afterName(r, r.firstOfColumns()));
    return appendColumns(line.text(r.cell.rightPad), r).text("  <>", 4);
}

LineText& appendWordLabel(LineText& line, const Row& r)
{
    line.text("<>", 2).text(r.cell.leftPad);
    appendCallerText(line, r.cell.playerName, afterName(r, ' '));
    line.text(r.cell.rightPad).spaces(1);
    // The word keeps its visible field of 10, escapes not counted.
    line.spaces(10 - static_cast<int>(std::strlen(r.word)));
    appendCallerText(line, r.word, r.firstOfColumns());
    return appendColumns(line, r).text("<>", 2);
}

// A button style as RIPscrip writes it: "!|1B", then the label's colour and
// the background among fixed parameters.
std::string buttonStyleOf(std::uint16_t label, std::uint16_t background)
{
    char bytes[64];
    std::snprintf(bytes, sizeof bytes, "!|1B000002007403%02X000F08%02X00000F07000000",
                  static_cast<unsigned>(label), static_cast<unsigned>(background));
    return bytes;
}

constexpr std::size_t kLongestStyle = sizeof "!|1B000002007403XX000F08XX00000F07000000" - 1;
constexpr std::size_t kButton = sizeof "|1U0K2GH82W0000" - 1;
// A label at its longest: a word row's, every caller's byte escaped.
constexpr std::size_t kLongestLabel = kLongestStyle + kButton + 2 + 2 * scores::kCellWidth + 1 + 10 +
                                      2 * scores::kMaxWordLength + kMaxColumnsLength + 4;

}  // namespace

void escapeLabelText(const char* text, char before, char after, char* out)
{
    // The byte written last: an escape is never '<', so a pair can only
    // form from bytes of the text itself or with the fixed byte before.
    char last = before;
    for (; *text != '\0'; ++text) {
        char c = *text;
        if (c == '>' && last == '<')
            c = kControlPlaceholder;
        else if (c == '<' && after == '>' && text[1] == '\0')
            c = kControlPlaceholder;
        if (c == '\\' || c == '|' || c == '!')
            *out++ = '\\';
        *out++ = c;
        last = c;
    }
    *out = '\0';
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

void megaNum2(int value, char out[3])
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    out[0] = digits[(value / 36) % 36];
    out[1] = digits[value % 36];
    out[2] = '\0';
}

RipWriter::RipWriter(platform::TextStream& out, const config::BulletinConfig& config)
    : out_(out), config_(config), colours_(bulletins::convertColours(config.colourNumbers()))
{
    for (ColourRole role : {ColourRole::Title, ColourRole::Heading, ColourRole::Row, ColourRole::Credit})
        styles_[styleOf(role)] = buttonStyleOf(colours_[entryOf(role)], colours_[kBackgroundEntry]);
}

void RipWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void RipWriter::footerLine()
{
    writeOperatorLine(out_, config_.footerLine);
}

void RipWriter::buttonStyle(ColourRole label)
{
    out_.write(styles_[styleOf(label)]);
}

void RipWriter::screenSetUp(Screen screen)
{
    const auto colour = [this](int entry) { return static_cast<unsigned>(colours_[entry]); };
    const unsigned background = colour(kBackgroundEntry);
    const unsigned frameTopLeft = colour(entryOf(ColourRole::FrameTopLeft));
    const unsigned frameBottomRight = colour(entryOf(ColourRole::FrameBottomRight));
    const unsigned creditTopLeft = colour(entryOf(ColourRole::CreditFrameTopLeft));
    const unsigned creditBottomRight = colour(entryOf(ColourRole::CreditFrameBottomRight));
    char commands[128];
    char boxes[256];
    if (screen == Screen::HighScore) {
        std::snprintf(commands, sizeof commands,
                      "!|1K|w0010271610|W00|=00000001|S01%02X|B0A08HI6W|Y00000100\n", background);
        std::snprintf(boxes, sizeof boxes,
                      "!|c%02X|L0K0G0K28|L0K0GH80G|c%02X|LH80GH828|LH8280K28"
                      "|c%02X|L0K340K4W|L0K34H834|c%02X|LH834H84W|LH84W0K4W"
                      "|c%02X|L0K5S0K6O|L0K5SH85S|c%02X|LH85SH86O|LH86O0K6O\n",
                      frameTopLeft, frameBottomRight, frameTopLeft, frameBottomRight, creditTopLeft,
                      creditBottomRight);
    } else {
        std::snprintf(commands, sizeof commands,
                      "!|1K|w0012271610|W00|=00000001|S01%02X|B0A08HI88|Y00000100\n", background);
        std::snprintf(boxes, sizeof boxes,
                      "!|c%02X|L0K0G0K28|L0K0GH80G|c%02X|LH80GH828|LH8280K28"
                      "|c%02X|L0K740K80|L0K74H874|c%02X|LH874H880|LH8800K80\n",
                      frameTopLeft, frameBottomRight, creditTopLeft, creditBottomRight);
    }
    out_.write(commands);
    out_.write(boxes);
}

void RipWriter::highScoreRow(Box which, const Row& row)
{
    LineText line = startLine<kLongestLabel>(out_);
    line.text(styles_[styleOf(ColourRole::Row)]);
    line.text(which == Box::AllTime ? "|1U0K2GH82W0000" : "|1U0K54H85K0000", kButton);
    appendScoreLabel(line, row);
    finishLine(out_, line);
}

void RipWriter::label(const char* button, const char* text, const char* after)
{
    out_.write(button);
    out_.write("<>", 2);
    out_.write(text);
    out_.write("<>", 2);
    out_.write(after);
}

void RipWriter::boxTexts(Screen screen)
{
    const char* heading1 = kScoreHeading1;
    const char* heading2 = kScoreHeading2;
    const char* title = "Top Ten Scores for Plorix v1.10";
    if (screen == Screen::HighScore) {
        title = "Alltime High Score for Plorix v1.10";
    } else if (screen == Screen::Words) {
        title = "Plorix v1.10 Top Tens Scores for a Single Word";
        heading1 = kWordHeading1;
        heading2 = kWordHeading2;
    }
    buttonStyle(ColourRole::Title);
    label("|1U0U0OGY140000", title, "\n");
    if (screen == Screen::HighScore)
        out_.write("!|1U0U3CGY3S0000<>Last Month's High Score for Plorix v1.10<>\n");
    buttonStyle(ColourRole::Heading);
    label("|1U0U14GY1K0000", heading1, "");
    label("|1U0U1KGY200000", heading2, "\n");
    if (screen == Screen::HighScore) {
        label("!|1U0U3SGY480000", kLastMonthHeading1, "\n");
        label("!|1U0U48GY4O0000", kScoreHeading2, "\n");
    }
}

void RipWriter::listRow(const ListScreen& screen, int index, const Row& row)
{
    const int top = kFirstListRowTop + kListRowHeight * index;
    char topNumber[3];
    char bottomNumber[3];
    megaNum2(top, topNumber);
    megaNum2(top + kListRowHeight, bottomNumber);
    LineText line = startLine<kLongestLabel>(out_);
    if (index == 0)
        line.text(styles_[styleOf(ColourRole::Row)]);
    else
        line.text("!", 1);
    line.text("|1U0K", 5).text(topNumber, 2).text("H8", 2).text(bottomNumber, 2).text("0000", 4);
    if (screen.list == scores::ListKind::Words)
        appendWordLabel(line, row);
    else
        appendScoreLabel(line, row);
    finishLine(out_, line);
}

void RipWriter::creditBox(Screen screen)
{
    buttonStyle(ColourRole::Credit);
    label(screen == Screen::HighScore ? "|1U0U60GY6G0000" : "|1U0U7CGY7S0000", kCreditText, "\n");
}

}  // namespace bulletins
