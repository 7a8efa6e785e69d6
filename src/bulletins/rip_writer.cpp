#include "bulletins/rip_writer.h"

#include "platform/console.h"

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

constexpr char kScoreHeading1[] =
    "                                       Games  Games     Total              ";
constexpr char kScoreHeading2[] =
    "          User Name                   Played           Points       Date   ";
constexpr char kLastMonthHeading1[] =
    "                                       Games            Total              ";
constexpr char kWordHeading1[] = "                                        Games        Total ";
constexpr char kWordHeading2[] =
    "          User Name                  Word      Played       Points     Date";

// A caller's text, escaped, after what the line holds so far; after is the
// fixed byte that follows it in the label. The visible width is the
// text's own: escapes are not counted.
LineText& appendCallerText(LineText& line, const char* text, std::size_t length, char after)
{
    std::size_t room = 2 * length + 1;
    char* at = line.room(room);
    if (room < 2 * length + 1)
        return line;  // a line is never that long; see kLongestLabel
    const char before = line.back();
    line.advance(static_cast<std::size_t>(escapeLabelText(text, before, after, at) - at));
    return line;
}

// "<>" left pad, name, right pad, and what follows the cell. A row whose
// texts hold no byte a label watches is shown as it is.
LineText& appendScoreLabel(LineText& line, const Row& r)
{
    line.literal("<>");
    if (!r.labelBytes)
        return appendRowText(line, r).literal("  <>");
    const std::size_t nameEnd = r.leftLength + r.nameLength;
    line.prefix(r.cell.leftPad, r.leftLength);
    appendCallerText(line, r.cell.playerName, r.nameLength, r.text[nameEnd]);
    return line.text(r.text + nameEnd, r.textLength - nameEnd).literal("  <>");
}

// The same with one space between the cell and the word's field of 10,
// whose width does not count the escapes.
LineText& appendWordLabel(LineText& line, const Row& r)
{
    constexpr std::size_t kCell = scores::kCellWidth;
    line.literal("<>");
    if (!r.labelBytes) {
        line.prefix(r.text, kCell + 1);
        return line.text(r.text + kCell + 2, r.textLength - kCell - 2).literal("<>");
    }
    const std::size_t nameEnd = r.leftLength + r.nameLength;
    line.prefix(r.cell.leftPad, r.leftLength);
    appendCallerText(line, r.cell.playerName, r.nameLength, r.text[nameEnd]);
    line.text(r.text + nameEnd, kCell + 1 - nameEnd);
    line.padding(r.wordLength < 10 ? 10 - r.wordLength : 0);
    appendCallerText(line, r.word, r.wordLength, r.columns()[0]);
    return line.text(r.columns(), r.columnsLength()).literal("<>");
}

constexpr std::size_t kButton = sizeof "|1U0K2GH82W0000" - 1;
// A label at its longest: a word row's, every caller's byte escaped. Box
// texts are shorter: a style and two buttons with their headings.
constexpr std::size_t kLongestLabel = 48 + kButton + 2 + 2 * scores::kCellWidth + 1 + 10 +
                                      2 * scores::kMaxWordLength + kMaxColumnsLength + 4;
constexpr std::size_t kLongestLine = kLongestLabel + 2 * sizeof kScoreHeading1;

}  // namespace

namespace {

// The bytes a label's text must watch: the escaped ones, the two of the
// "<>" delimiter, and the NUL that ends the text.
struct LabelSpecial {
    bool bytes[256] = {};
    constexpr LabelSpecial()
    {
        for (unsigned char c : {'\\', '|', '!', '<', '>', '\0'})
            bytes[c] = true;
    }
    constexpr bool operator[](unsigned char c) const { return bytes[c]; }
};
constexpr LabelSpecial kLabelSpecial;

}  // namespace

char* escapeLabelText(const char* text, char before, char after, char* out)
{
    // The byte written last: an escape is never '<', so a pair can only
    // form from bytes of the text itself or with the fixed byte before.
    char last = before;
    for (;; ++text) {
        // Most bytes are none of the five that matter here: they are
        // copied as they are, with one look-up each.
        char c = *text;
        if (!kLabelSpecial[static_cast<unsigned char>(c)]) {
            do {
                *out++ = c;
                c = *++text;
            } while (!kLabelSpecial[static_cast<unsigned char>(c)]);
            last = text[-1];
        }
        if (c == '\0')
            break;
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
    return out;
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

namespace {

// "|1U0K<top>H8<bottom>0000", the button of each list row, made when the
// program is compiled.
constexpr std::size_t kListButton = 15;
struct ListButtons {
    char text[scores::kMaxListRows][kListButton] = {};
    constexpr ListButtons()
    {
        for (int i = 0; i < scores::kMaxListRows; ++i) {
            const int top = kFirstListRowTop + kListRowHeight * i;
            char topNumber[3] = {};
            char bottomNumber[3] = {};
            megaNum2(top, topNumber);
            megaNum2(top + kListRowHeight, bottomNumber);
            const char button[kListButton] = {'|', '1', 'U', '0', 'K', topNumber[0], topNumber[1], 'H', '8',
                                              bottomNumber[0], bottomNumber[1], '0', '0', '0', '0'};
            for (std::size_t k = 0; k < kListButton; ++k)
                text[i][k] = button[k];
        }
    }
};
constexpr ListButtons kListButtons;

}  // namespace

RipWriter::RipWriter(platform::TextStream& out, const config::BulletinConfig& config)
    : out_(out), config_(config), colours_(bulletins::convertColours(config.colourNumbers()))
{
    for (ColourRole role : {ColourRole::Title, ColourRole::Heading, ColourRole::Row, ColourRole::Credit}) {
        Style& style = styles_[styleOf(role)];
        LineText text(style.bytes);
        text.literal("!|1B000002007403").hex2(colours_[entryOf(role)]).literal("000F08");
        text.hex2(colours_[kBackgroundEntry]).literal("00000F07000000");
        style.size = text.size();
    }
}

LineText& RipWriter::appendStyle(LineText& line, ColourRole label) const
{
    const Style& style = styles_[styleOf(label)];
    return line.prefix(style.bytes, style.size);
}

LineText& RipWriter::appendColour(LineText& line, ColourRole role) const
{
    return line.literal("|c").hex2(colours_[entryOf(role)]);
}

void RipWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void RipWriter::footerLine()
{
    writeOperatorLine(out_, config_.footerLine);
}

void RipWriter::screenSetUp(Screen screen)
{
    const bool highScore = screen == Screen::HighScore;
    LineText commands = startLine<kLongestLine>(out_);
    commands.literal(highScore ? "!|1K|w0010271610|W00|=00000001|S01" : "!|1K|w0012271610|W00|=00000001|S01");
    commands.hex2(colours_[kBackgroundEntry]).literal(highScore ? "|B0A08HI6W|Y00000100" : "|B0A08HI88|Y00000100");
    finishLine(out_, commands);

    // The outlined boxes: each drawn in its frame's two colours.
    LineText boxes = startLine<kLongestLine>(out_);
    boxes.literal("!");
    appendColour(boxes, ColourRole::FrameTopLeft).literal("|L0K0G0K28|L0K0GH80G");
    appendColour(boxes, ColourRole::FrameBottomRight).literal("|LH80GH828|LH8280K28");
    if (highScore) {
        appendColour(boxes, ColourRole::FrameTopLeft).literal("|L0K340K4W|L0K34H834");
        appendColour(boxes, ColourRole::FrameBottomRight).literal("|LH834H84W|LH84W0K4W");
        appendColour(boxes, ColourRole::CreditFrameTopLeft).literal("|L0K5S0K6O|L0K5SH85S");
        appendColour(boxes, ColourRole::CreditFrameBottomRight).literal("|LH85SH86O|LH86O0K6O");
    } else {
        appendColour(boxes, ColourRole::CreditFrameTopLeft).literal("|L0K740K80|L0K74H874");
        appendColour(boxes, ColourRole::CreditFrameBottomRight).literal("|LH874H880|LH8800K80");
    }
    finishLine(out_, boxes);
}

void RipWriter::highScoreRow(Box which, const Row& row)
{
    LineText line = startLine<kLongestLine>(out_);
    appendStyle(line, ColourRole::Row);
    line.bytes<kButton>(which == Box::AllTime ? "|1U0K2GH82W0000" : "|1U0K54H85K0000");
    appendScoreLabel(line, row);
    finishLine(out_, line);
}

namespace {

// The box texts and credits are the same in every run: each button command
// and its label, "<>", the text, "<>", is made when the program is
// compiled. By Screen where there is one for each.
using Labels = MadeLines<2 * (kButton + 2 + sizeof kScoreHeading1 + 2)>;

constexpr Labels label(const char* button, const char* text)
{
    Labels l;
    l.addText(button).add("<>").addText(text).add("<>");
    return l;
}
constexpr Labels headingLabels(const char* heading1, const char* heading2)
{
    Labels l;
    l.addText("|1U0U14GY1K0000").add("<>").addText(heading1).add("<>");
    l.addText("|1U0U1KGY200000").add("<>").addText(heading2).add("<>");
    return l;
}

constexpr Labels kTitleLabels[3] = {
    label("|1U0U0OGY140000", "Alltime High Score for Plorix v1.10"),
    label("|1U0U0OGY140000", "Top Ten Scores for Plorix v1.10"),
    label("|1U0U0OGY140000", "Plorix v1.10 Top Tens Scores for a Single Word"),
};
constexpr Labels kHeadingLabels[3] = {
    headingLabels(kScoreHeading1, kScoreHeading2),
    headingLabels(kScoreHeading1, kScoreHeading2),
    headingLabels(kWordHeading1, kWordHeading2),
};
constexpr Labels kCreditLabels[2] = {
    label("|1U0U60GY6G0000", kCreditText),
    label("|1U0U7CGY7S0000", kCreditText),
};

// The high-score screen's lines of the last month's box, whole: its
// title, and after the other headings its own.
using LastMonthLines = MadeLines<3 * (kButton + 4 + sizeof kScoreHeading1 + platform::TextStream::kLineEndSize)>;
constexpr LastMonthLines lastMonthLines(bool headings)
{
    LastMonthLines lines;
    if (!headings) {
        const Labels title = label("|1U0U3CGY3S0000", "Last Month's High Score for Plorix v1.10");
        lines.add("!").add(title.bytes, title.size).endLine();
        return lines;
    }
    const Labels heading1 = label("|1U0U3SGY480000", kLastMonthHeading1);
    const Labels heading2 = label("|1U0U48GY4O0000", kScoreHeading2);
    lines.add("!").add(heading1.bytes, heading1.size).endLine();
    lines.add("!").add(heading2.bytes, heading2.size).endLine();
    return lines;
}
constexpr LastMonthLines kLastMonthTitle = lastMonthLines(false);
constexpr LastMonthLines kLastMonthHeadings = lastMonthLines(true);

}  // namespace

void RipWriter::boxTexts(Screen screen)
{
    const int which = static_cast<int>(screen);
    LineText line = startLine<kLongestLine>(out_);
    appendStyle(line, ColourRole::Title).prefix(kTitleLabels[which].bytes, kTitleLabels[which].size);
    finishLine(out_, line);
    if (screen == Screen::HighScore)
        kLastMonthTitle.writeTo(out_);
    line = startLine<kLongestLine>(out_);
    appendStyle(line, ColourRole::Heading).prefix(kHeadingLabels[which].bytes, kHeadingLabels[which].size);
    finishLine(out_, line);
    if (screen == Screen::HighScore)
        kLastMonthHeadings.writeTo(out_);
}

void RipWriter::listRow(const ListScreen& screen, int index, const Row& row)
{
    LineText line = startLine<kLongestLine>(out_);
    if (index == 0)
        appendStyle(line, ColourRole::Row);
    else
        line.literal("!");
    line.bytes<kListButton>(kListButtons.text[index]);
    if (screen.list == scores::ListKind::Words)
        appendWordLabel(line, row);
    else
        appendScoreLabel(line, row);
    finishLine(out_, line);
}

void RipWriter::creditBox(Screen screen)
{
    const Labels& credit = kCreditLabels[screen == Screen::HighScore ? 0 : 1];
    LineText line = startLine<kLongestLine>(out_);
    appendStyle(line, ColourRole::Credit).prefix(credit.bytes, credit.size);
    finishLine(out_, line);
}

}  // namespace bulletins
