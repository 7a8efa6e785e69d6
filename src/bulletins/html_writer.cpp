#include "bulletins/html_writer.h"

#include "bulletins/version.h"
#include "bulletins/web_text.h"
#include "platform/palette.h"

namespace bulletins {

namespace {

using config::ColourRole;

constexpr char kPageStart[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
    "base-uri 'none'; form-action 'none'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Plorix v" PLORIX_VERSION " Scores</title>\n"
    "<style>\n"
    "html{background:#000;-webkit-text-size-adjust:100%;text-size-adjust:100%}\n"
    "body{margin:0;color:#AAAAAA;background:#000}\n"
    "main{display:block;width:max-content;"
    "font:1rem/1rem \"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,Menlo,monospace}\n"
    ".l{height:1rem;width:max-content;white-space:pre;margin:0}\n"
    ".x{display:flex;width:auto}\n"
    ".g{flex:1 1 0;width:0;min-width:0;overflow:hidden;contain:inline-size}\n"
    "table{border-collapse:collapse;border-spacing:0}\n"
    "caption,th,td{padding:0;font-weight:normal;text-align:left;vertical-align:top;white-space:pre}\n"
    // Narrower than the 80 columns: no box edges, each row its name and
    // then its values, each after its column's label (the word table's
    // second column is its word), every line wrapping where it must.
    "@media (max-width:48em){\n"
    "main{width:auto;padding:0 .5rem}\n"
    ".l{width:auto;height:auto;min-height:1rem;white-space:pre-wrap;overflow-wrap:anywhere}\n"
    ".x,th,td{white-space:normal}\n"
    "[aria-hidden=\"true\"],thead{display:none}\n"
    "table,caption,tbody{display:block;width:auto}\n"
    "caption{margin-top:1rem}\n"
    "tr{display:flex;flex-wrap:wrap;column-gap:1em;margin:.5rem 0}\n"
    "th[scope=row]{flex:1 0 100%}\n"
    "td::before{color:#AAAAAA}\n"
    "td:nth-last-child(3)::before{content:\"Games \"}\n"
    "td:nth-last-child(2)::before{content:\"Points \"}\n"
    "td:nth-last-child(1)::before{content:\"Date \"}\n"
    "td:nth-child(2):nth-last-child(4)::before{content:\"Word \"}\n"
    "}\n";
constexpr char kPageEnd[] = "</main>\n</body>\n</html>\n";

constexpr std::string_view kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};

// What each screen is, for a screen reader.
constexpr std::string_view kScreenLabels[5] = {
    "Alltime and last month's high scores",
    "Top ten scores",
    "Top ten scores for a single word",
    "Hall of fame",
    "Holders of the alltime high score",
};

// Where the cells of a title box's heading lines end: the columns of its
// rows (the name, games, points, date; the word box's word between the
// name and the games; the hall of fame's month before the name).
constexpr std::size_t kScoreCells[] = {37, 54, 68, 79};
constexpr std::size_t kWordCells[] = {36, 47, 56, 68, 79};
constexpr std::size_t kMonthCells[] = {kMonthWidth + 1, kMonthWidth + 1 + scores::kCellWidth + 1, 56, 68, 79};
constexpr int kScoreCellCount = 4;
constexpr int kWordCellCount = 5;
constexpr int kMonthCellCount = 5;

// The most a table grows beyond its box: a word of 16 characters, games
// and date numbers at their widest.
constexpr int kMostGrowth = 24;

// The PC colour of an ANSI foreground, bright for attribute 1; a number
// a terminal does not know leaves its default, light grey.
int foregroundOf(const config::ColourPair& pair)
{
    const int base = pair.foreground >= 30 && pair.foreground <= 37 ? platform::kPcOfAnsiColour[pair.foreground - 30] : 7;
    return pair.attribute == 1 ? base + 8 : base;
}

// The PC colour of an ANSI background; black for a number a terminal
// does not know.
int backgroundOf(int background)
{
    return background >= 40 && background <= 47 ? platform::kPcOfAnsiColour[background - 40] : 0;
}

// The bytes of a colour as CSS writes it: #RRGGBB.
void appendRgb(LineText& line, std::uint32_t rgb)
{
    line.text('#');
    for (int shift = 16; shift >= 0; shift -= 8)
        line.hex2((rgb >> shift) & 0xFF);
}

}  // namespace

HtmlWriter::PageLine& HtmlWriter::PageLine::part(ColourRole colour, bool frame)
{
    if (count < 3)
        parts[count++] = {colour, text.size(), frame};
    return *this;
}

HtmlWriter::HtmlWriter(platform::TextStream& out, const config::BulletinConfig& config,
                       const platform::UtcTime& made)
    : out_(out), config_(config), made_(made)
{
    for (int role = 0; role < config::kColourRoles; ++role) {
        const config::ColourPair& pair = config::colourOf(config, static_cast<ColourRole>(role));
        platform::Text<16>& c = classes_[role];
        c.append("class=\"f").appendNumber(foregroundOf(pair)).append('"');
    }
    background_.append("b").appendNumber(backgroundOf(config.backgroundColour));
}

void HtmlWriter::startPage()
{
    write(kPageStart);
    // A class for each colour of the palette: f0 to f15 the text, b0 to
    // b7 the background.
    for (int c = 0; c < 16; ++c) {
        LineText rule;
        rule.text(".f").zeroFilled(c, 0).text("{color:");
        appendRgb(rule, platform::kPcColourRgb[c]);
        rule.text("}\n");
        if (c < 8) {
            rule.text(".b").zeroFilled(c, 0).text("{background:");
            appendRgb(rule, platform::kPcColourRgb[c]);
            rule.text("}\n");
        }
        write(rule.view());
    }
    write("</style>\n</head>\n<body>\n<main>\n");
}

void HtmlWriter::startScreen(Screen screen)
{
    write("<section aria-label=\"");
    write(kScreenLabels[static_cast<int>(screen)]);
    write("\">\n");
}

void HtmlWriter::spans(const PageLine& line, std::size_t from, std::size_t to, bool grow)
{
    std::size_t start = 0;
    for (int i = 0; i < line.count; ++i) {
        const Part& p = line.parts[i];
        const std::size_t a = start > from ? start : from;
        const std::size_t b = p.end < to ? p.end : to;
        start = p.end;
        if (a >= b)
            continue;
        write("<span ");
        write(classes_[static_cast<int>(p.colour)].view());
        write(p.frame ? " aria-hidden=\"true\">" : ">");
        writeHtmlText(out_, std::string_view(line.text.view().data() + a, b - a));
        write("</span>");
        if (grow && i == line.fillAfter) {
            // class="fN", with the filler's class added.
            const std::string_view colour = classes_[static_cast<int>(p.colour)].view();
            write("<span ");
            write(std::string_view(colour.data(), colour.size() - 1));
            write(" g\" aria-hidden=\"true\">");
            LineText fill;
            fill.repeated(line.fill, kMostGrowth);
            writeHtmlText(out_, fill.view());
            write("</span>");
        }
    }
}

void HtmlWriter::divLine(const PageLine& line, bool decoration)
{
    write("<div class=\"l ");
    write(background_.view());
    write(decoration ? "\" aria-hidden=\"true\">" : "\">");
    spans(line, 0, line.text.size());
    write("</div>\n");
}

void HtmlWriter::growingLine(const PageLine& line, bool decoration)
{
    write(decoration ? "<div class=\"l x\" aria-hidden=\"true\">" : "<div class=\"l x\">");
    spans(line, 0, line.text.size(), true);
    write("</div>");
}

void HtmlWriter::headingRow(const PageLine& line, const std::size_t* cuts, int cells)
{
    write("<tr>");
    std::size_t from = 0;
    for (int c = 0; c < cells; ++c) {
        // A cell with a heading in it is a header cell.
        bool heading = false;
        std::size_t start = 0;
        for (int i = 0; i < line.count; ++i) {
            const Part& p = line.parts[i];
            for (std::size_t k = start > from ? start : from; !p.frame && k < p.end && k < cuts[c]; ++k)
                heading = heading || line.text.view()[k] != ' ';
            start = p.end;
        }
        write(heading ? "<th scope=\"col\">" : "<td>");
        spans(line, from, cuts[c]);
        write(heading ? "</th>" : "</td>");
        from = cuts[c];
    }
    write("</tr>\n");
}

void HtmlWriter::dataRow(const PageLine& line, const std::size_t* cuts, int cells, int nameCell)
{
    write("<tr>");
    std::size_t from = 0;
    for (int c = 0; c < cells; ++c) {
        // The name heads its row.
        write(c == nameCell ? "<th scope=\"row\">" : "<td>");
        spans(line, from, cuts[c]);
        write(c == nameCell ? "</th>" : "</td>");
        from = cuts[c];
    }
    write("</tr>\n");
}

HtmlWriter::PageLine HtmlWriter::textLine(const AnsiWriter::TextLine& t, ColourRole topLeft,
                                          ColourRole bottomRight) const
{
    PageLine line;
    line.text.text(" \xB3").spaces(t.lead);
    line.part(topLeft, true);
    line.text.text(t.text);
    line.part(t.colour, false);
    line.text.spaces(t.trail).text("\xB3 ");
    line.part(bottomRight, true);
    return line;
}

namespace {

// A top border, growing (in a title box) in its top-left colour.
HtmlWriter::PageLine topBorder(ColourRole topLeft, ColourRole bottomRight)
{
    HtmlWriter::PageLine line;
    line.text.text(" \xDA").repeated('\xC4', kBorderWidth);
    line.part(topLeft, true);
    line.text.text("\xBF ");
    line.fillAfter = 0;
    line.fill = '\xC4';
    return line.part(bottomRight, true);
}

// A bottom border, growing (in a title box) in its bottom-right colour.
HtmlWriter::PageLine bottomBorder(ColourRole topLeft, ColourRole bottomRight)
{
    HtmlWriter::PageLine line;
    line.text.text(" \xC0");
    line.part(topLeft, true);
    line.text.repeated('\xC4', kBorderWidth);
    line.part(bottomRight, true);
    line.text.text("\xD9 ");
    line.fillAfter = 1;
    line.fill = '\xC4';
    return line.part(bottomRight, true);
}

}  // namespace

void HtmlWriter::closeTable()
{
    if (tableOpen_)
        write("</tbody>\n</table>\n");
    tableOpen_ = false;
}

void HtmlWriter::titleBox(Box box)
{
    closeTable();
    const ColourRole tl = ColourRole::FrameTopLeft;
    const ColourRole br = ColourRole::FrameBottomRight;
    const AnsiWriter::TextLine* lines = AnsiWriter::kTitleLines[static_cast<int>(box)];
    const bool words = box == Box::Words;
    const bool months = box == Box::Fame;
    const std::size_t* cuts = words ? kWordCells : months ? kMonthCells : kScoreCells;
    tableCells_ = words ? kWordCellCount : months ? kMonthCellCount : kScoreCellCount;

    // The top border is the caption's first line, so that it grows with
    // the table; only the title line is the caption's text.
    write("<table class=\"");
    write(background_.view());
    write("\">\n<caption class=\"");
    write(background_.view());
    write("\">");
    growingLine(topBorder(tl, br), true);
    PageLine title = textLine(lines[0], tl, br);
    title.fillAfter = 1;
    growingLine(title, false);
    write("</caption>\n<thead>\n");
    headingRow(textLine(lines[1], tl, br), cuts, tableCells_);
    headingRow(textLine(lines[2], tl, br), cuts, tableCells_);
    const PageLine bottom = bottomBorder(tl, br);
    write("<tr aria-hidden=\"true\"><td colspan=\"");
    LineText count;
    count.zeroFilled(tableCells_, 0);
    write(count.view());
    write("\">");
    growingLine(bottom, true);
    write("</td></tr>\n</thead>\n<tbody>\n");
    tableOpen_ = true;
}

// The row in the row colour with the space after its last column, cut
// into the cells of the box's columns, as wide as its values make them.
void HtmlWriter::scoreRow(const Row& r)
{
    PageLine line;
    line.text.text(r.text.view()).text(' ');
    line.part(ColourRole::Row, false);
    const std::size_t cuts[kScoreCellCount] = {scores::kCellWidth + 2, r.gamesEnd + 7, r.pointsEnd + 4,
                                               line.text.size()};
    dataRow(line, cuts, kScoreCellCount, 0);
}

// The month, as its own cell before the name, which still heads the row
// (on a phone the month then stands on its own line above it).
void HtmlWriter::monthRow(const Row& r)
{
    PageLine line;
    line.text.text(r.text.view()).text(' ');
    line.part(ColourRole::Row, false);
    const std::size_t cuts[kMonthCellCount] = {r.cellStart, r.cellEnd + 1, r.gamesEnd + 1, r.pointsEnd + 2,
                                               line.text.size()};
    dataRow(line, cuts, kMonthCellCount, 1);
}

void HtmlWriter::wordRow(const Row& r)
{
    PageLine line;
    line.text.text(r.text.view()).text(' ');
    line.part(ColourRole::Row, false);
    const std::size_t cuts[kWordCellCount] = {scores::kCellWidth + 1, r.wordStart + r.wordLength,
                                              r.gamesEnd + 2, r.pointsEnd + 2, line.text.size()};
    dataRow(line, cuts, kWordCellCount, 0);
}

void HtmlWriter::creditBox()
{
    closeTable();
    const ColourRole tl = ColourRole::CreditFrameTopLeft;
    const ColourRole br = ColourRole::CreditFrameBottomRight;
    divLine(topBorder(tl, br), true);
    divLine(textLine(AnsiWriter::kCreditLine, tl, br), false);
    divLine(bottomBorder(tl, br), true);
}

// The operator's text in the terminal's own colours; nothing for NONE.
void HtmlWriter::operatorLine(std::string_view text)
{
    if (config::isNone(text))
        return;
    write("<div class=\"l\">");
    writeHtmlText(out_, text);
    write("</div>\n");
}

void HtmlWriter::headerLine()
{
    operatorLine(config_.headerLine);
}

void HtmlWriter::footerLine()
{
    operatorLine(config_.footerLine);
}

void HtmlWriter::endScreen()
{
    closeTable();
    write("</section>\n");
}

// When the page was made, as the JSON document has it (UTC), in words and
// for a machine: "Made on 25 December 2026 at 21:04:09 UTC".
void HtmlWriter::endPage()
{
    const platform::UtcTime& t = made_;
    LineText line;
    line.text("<p class=\"l\">Made on <time datetime=\"").zeroFilled(t.year, 4).text('-').zeroFilled(t.month, 2);
    line.text('-').zeroFilled(t.day, 2).text('T').zeroFilled(t.hour, 2).text(':').zeroFilled(t.minute, 2);
    line.text(':').zeroFilled(t.second, 2).text("Z\">").zeroFilled(t.day, 0).text(' ');
    line.text(t.month >= 1 && t.month <= 12 ? kMonths[t.month - 1] : "?").text(' ').zeroFilled(t.year, 0);
    line.text(" at ").zeroFilled(t.hour, 2).text(':').zeroFilled(t.minute, 2).text(':').zeroFilled(t.second, 2);
    line.text(" UTC</time></p>\n");
    write(line.view());
    write(kPageEnd);
}

}  // namespace bulletins
