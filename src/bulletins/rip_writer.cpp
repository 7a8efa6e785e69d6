#include "bulletins/rip_writer.h"

#include <cstring>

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

// A caller's text as a button label parameter: RIPscrip's own escape for
// the bytes that would start a command or escape one.
void escapeLabelText(const char* text, char* out)
{
    for (; *text != '\0'; ++text) {
        if (*text == '\\' || *text == '|' || *text == '!')
            *out++ = '\\';
        *out++ = *text;
    }
    *out = '\0';
}

// Room for a name or word with every character escaped.
constexpr std::size_t kEscapedSize = 2 * scores::kMaxNameLength + 1;

}  // namespace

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
    out_.print("!|1B000002007403%02X000F08%02X00000F07000000", colours_[labelEntry],
               colours_[kBackgroundEntry]);
}

void RipWriter::screenSetUp(Screen screen)
{
    const std::uint16_t* c = colours_.data();
    if (screen == Screen::HighScore) {
        out_.print("!|1K|w0010271610|W00|=00000001|S01%02X|B0A08HI6W|Y00000100\n",
                   c[kBackgroundEntry]);
        out_.print("!|c%02X|L0K0G0K28|L0K0GH80G|c%02X|LH80GH828|LH8280K28"
                   "|c%02X|L0K340K4W|L0K34H834|c%02X|LH834H84W|LH84W0K4W"
                   "|c%02X|L0K5S0K6O|L0K5SH85S|c%02X|LH85SH86O|LH86O0K6O\n",
                   c[kFrameTopLeft], c[kFrameBottomRight], c[kFrameTopLeft],
                   c[kFrameBottomRight], c[kCreditFrameTopLeft], c[kCreditFrameBottomRight]);
    } else {
        out_.print("!|1K|w0012271610|W00|=00000001|S01%02X|B0A08HI88|Y00000100\n",
                   c[kBackgroundEntry]);
        out_.print("!|c%02X|L0K0G0K28|L0K0GH80G|c%02X|LH80GH828|LH8280K28"
                   "|c%02X|L0K740K80|L0K74H874|c%02X|LH874H880|LH8800K80\n",
                   c[kFrameTopLeft], c[kFrameBottomRight], c[kCreditFrameTopLeft],
                   c[kCreditFrameBottomRight]);
    }
}

void RipWriter::scoreLabel(const Row& r)
{
    char name[kEscapedSize];
    escapeLabelText(r.cell.playerName, name);
    out_.print("<>%s%s%s  %10lu       %10lu    %02d-%02d-%04d  <>\n", r.cell.leftPad, name,
               r.cell.rightPad, r.gamesPlayed, r.totalPoints, r.datePart1, r.datePart2,
               r.year);
}

void RipWriter::wordLabel(const Row& r)
{
    char name[kEscapedSize];
    escapeLabelText(r.cell.playerName, name);
    // The word keeps its visible field of 10, escapes not counted.
    char word[10 + kEscapedSize];
    std::size_t length = std::strlen(r.word);
    std::size_t pad = length < 10 ? 10 - length : 0;
    std::memset(word, ' ', pad);
    escapeLabelText(r.word, word + pad);
    out_.print("<>%s%s%s %s  %5lu  %10lu  %02d-%02d-%04d<>\n", r.cell.leftPad, name,
               r.cell.rightPad, word, r.gamesPlayed, r.totalPoints, r.datePart1,
               r.datePart2, r.year);
}

void RipWriter::highScoreRow(Box which, const Row& row)
{
    buttonStyle(kRow);
    out_.write(which == Box::AllTime ? "|1U0K2GH82W0000" : "|1U0K54H85K0000");
    scoreLabel(row);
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
    out_.print("|1U0U0OGY140000<>%s<>\n", title);
    if (screen == Screen::HighScore)
        out_.write("!|1U0U3CGY3S0000<>Last Month's High Score for Plorix v1.10<>\n");
    buttonStyle(kHeading);
    out_.print("|1U0U14GY1K0000<>%s<>|1U0U1KGY200000<>%s<>\n", heading1, heading2);
    if (screen == Screen::HighScore) {
        out_.print("!|1U0U3SGY480000<>%s<>\n", kLastMonthHeading1);
        out_.print("!|1U0U48GY4O0000<>%s<>\n", kScoreHeading2);
    }
}

void RipWriter::listRow(scores::ListKind list, int index, const Row& row)
{
    char top[3];
    char bottom[3];
    megaNum2(88 + 16 * index, top);
    megaNum2(104 + 16 * index, bottom);
    if (index == 0)
        buttonStyle(kRow);
    else
        out_.write("!");
    out_.print("|1U0K%sH8%s0000", top, bottom);
    if (list == scores::ListKind::Words)
        wordLabel(row);
    else
        scoreLabel(row);
}

void RipWriter::creditBox(Screen screen)
{
    buttonStyle(kCredit);
    out_.print("|1U0U%sGY%s0000<>%s<>\n", screen == Screen::HighScore ? "60" : "7C",
               screen == Screen::HighScore ? "6G" : "7S", kCreditText);
}

}  // namespace bulletins
