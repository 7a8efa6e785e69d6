#include "bulletins/rip_writer.h"

#include <cstring>
#include <initializer_list>

namespace bulletins {

namespace {

// ANSI colour (30-37 or 40-47, less its base) to RIPscrip palette index.
constexpr std::uint16_t kForegroundNormal[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint16_t kForegroundBright[8] = {8, 12, 10, 14, 9, 13, 11, 15};
constexpr std::uint16_t kBackground[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Table entries of the roles.
enum Entry {
    kBackgroundEntry = 0,
    kFrameTopLeft = 2,
    kFrameBottomRight = 4,
    kCreditFrameTopLeft = 6,
    kCreditFrameBottomRight = 8,
    kTitle = 10,
    kHeading = 12,
    kRow = 14,
    kCredit = 16,
};

const char kScoreHeading1[] =
    "                                       Games  Games     Total              ";
const char kScoreHeading2[] =
    "          User Name                   Played           Points       Date   ";
const char kLastMonthHeading1[] =
    "                                       Games            Total              ";
const char kWordHeading1[] = "                                        Games        Total ";
const char kWordHeading2[] =
    "          User Name                  Word      Played       Points     Date";

// Appends a command template whose conversions are all "%02X" (two
// upper-case hex digits), each filled with the next colour in turn.
LineText& withColours(LineText& line, const char* pattern,
                      std::initializer_list<std::uint16_t> colours)
{
    static const char hex[] = "0123456789ABCDEF";
    const std::uint16_t* next = colours.begin();
    const char* start = pattern;
    for (; *pattern != '\0'; ++pattern) {
        if (*pattern != '%')
            continue;
        char digits[2] = {hex[(*next >> 4) & 15], hex[*next & 15]};
        ++next;
        line.text(start, static_cast<std::size_t>(pattern - start)).text(digits, 2);
        pattern += 3;  // the rest of "%02X"
        start = pattern + 1;
    }
    return line.text(start, static_cast<std::size_t>(pattern - start));
}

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

RipColourTable convertColours(const std::array<std::int16_t, 17>& n)
{
    RipColourTable r{};
    for (std::size_t k = 0; k < n.size(); ++k) {
        if (n[k] == 0 || n[k] == 1) {
            const std::uint16_t* table = n[k] == 0 ? kForegroundNormal : kForegroundBright;
            // An attribute in the last place has no foreground to take.
            if (++k < n.size() && n[k] >= 30 && n[k] <= 37)
                r[k] = table[n[k] - 30];
        } else if (n[k] >= 40 && n[k] <= 47) {
            r[k] = kBackground[n[k] - 40];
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

void RipWriter::convertColours()
{
    colours_ = bulletins::convertColours(config_.colourNumbers());
    for (int entry : {kTitle, kHeading, kRow, kCredit}) {
        withColours(styles_[styleIndex(entry)], "!|1B000002007403%02X000F08%02X00000F07000000",
                    {colours_[entry], colours_[kBackgroundEntry]});
    }
}

void RipWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine);
}

void RipWriter::footerLine()
{
    writeOperatorLine(out_, config_.footerLine);
}

void RipWriter::buttonStyle(int labelEntry)
{
    styles_[styleIndex(labelEntry)].writeTo(out_);
}

void RipWriter::screenSetUp(Screen screen)
{
    const std::uint16_t* c = colours_.data();
    LineText commands;
    LineText boxes;
    if (screen == Screen::HighScore) {
        withColours(commands, "!|1K|w0010271610|W00|=00000001|S01%02X|B0A08HI6W|Y00000100\n",
                    {c[kBackgroundEntry]});
        withColours(boxes, "!|c%02X|L0K0G0K28|L0K0GH80G|c%02X|LH80GH828|LH8280K28"
                           "|c%02X|L0K340K4W|L0K34H834|c%02X|LH834H84W|LH84W0K4W"
                           "|c%02X|L0K5S0K6O|L0K5SH85S|c%02X|LH85SH86O|LH86O0K6O\n",
                    {c[kFrameTopLeft], c[kFrameBottomRight], c[kFrameTopLeft],
                     c[kFrameBottomRight], c[kCreditFrameTopLeft], c[kCreditFrameBottomRight]});
    } else {
        withColours(commands, "!|1K|w0012271610|W00|=00000001|S01%02X|B0A08HI88|Y00000100\n",
                    {c[kBackgroundEntry]});
        withColours(boxes, "!|c%02X|L0K0G0K28|L0K0GH80G|c%02X|LH80GH828|LH8280K28"
                           "|c%02X|L0K740K80|L0K74H874|c%02X|LH874H880|LH8800K80\n",
                    {c[kFrameTopLeft], c[kFrameBottomRight], c[kCreditFrameTopLeft],
                     c[kCreditFrameBottomRight]});
    }
    commands.writeTo(out_);
    boxes.writeTo(out_);
}

void RipWriter::scoreLabel(LineText& line, const Row& r)
{
    line.text("<>").text(r.cell.leftPad);
    appendCallerText(line, r.cell.playerName, afterName(r, r.columns.front()));
    line.text(r.cell.rightPad).text(r.columns).text("  <>\n");
}

void RipWriter::wordLabel(LineText& line, const Row& r)
{
    line.text("<>").text(r.cell.leftPad);
    appendCallerText(line, r.cell.playerName, afterName(r, ' '));
    line.text(r.cell.rightPad).spaces(1);
    // The word keeps its visible field of 10, escapes not counted.
    line.spaces(10 - static_cast<int>(std::strlen(r.word)));
    appendCallerText(line, r.word, r.columns.front());
    line.text(r.columns).text("<>\n");
}

void RipWriter::highScoreRow(Box which, const Row& row)
{
    LineText line;
    line.text(styles_[styleIndex(kRow)]).text(which == Box::AllTime ? "|1U0K2GH82W0000" : "|1U0K54H85K0000");
    scoreLabel(line, row);
    line.writeTo(out_);
}

void RipWriter::label(const char* button, const char* text, const char* after)
{
    LineText line;
    line.text(button).text("<>").text(text).text("<>").text(after).writeTo(out_);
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
    buttonStyle(kTitle);
    label("|1U0U0OGY140000", title, "\n");
    if (screen == Screen::HighScore)
        out_.write("!|1U0U3CGY3S0000<>Last Month's High Score for Plorix v1.10<>\n");
    buttonStyle(kHeading);
    label("|1U0U14GY1K0000", heading1, "");
    label("|1U0U1KGY200000", heading2, "\n");
    if (screen == Screen::HighScore) {
        label("!|1U0U3SGY480000", kLastMonthHeading1, "\n");
        label("!|1U0U48GY4O0000", kScoreHeading2, "\n");
    }
}

void RipWriter::listRow(scores::ListKind list, int index, const Row& row)
{
    char top[3];
    char bottom[3];
    megaNum2(88 + 16 * index, top);
    megaNum2(104 + 16 * index, bottom);
    LineText line;
    if (index == 0)
        line.text(styles_[styleIndex(kRow)]);
    else
        line.text("!", 1);
    line.text("|1U0K").text(top).text("H8").text(bottom).text("0000");
    if (list == scores::ListKind::Words)
        wordLabel(line, row);
    else
        scoreLabel(line, row);
    line.writeTo(out_);
}

void RipWriter::creditBox(Screen screen)
{
    buttonStyle(kCredit);
    label(screen == Screen::HighScore ? "|1U0U60GY6G0000" : "|1U0U7CGY7S0000", kCreditText, "\n");
}

}  // namespace bulletins
