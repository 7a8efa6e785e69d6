/*
 * Writes the plain-text bulletin straight to a stream, one piece per call, keeping nothing between
 * calls, so the caller's order of calls is the order on the page. Box texts are fixed at build
 * time and picked from a table, while rows arrive already laid out and are written as they stand.
 * Title and credit boxes share one border helper, and the operator's header and footer lines come
 * from the configuration.
 */
#include "bulletins/plain_writer.h"

#include "bulletins/line_text.h"
#include "bulletins/version.h"

#include <string_view>

namespace bulletins {

namespace {

// The version is joined in by the preprocessor and the blanks around it are counted for its
// length, so a version string of another length needs these titles padded anew.
constexpr char kAllTimeTitle[] = "                      Plorix v" PLORIX_VERSION " Alltime High Score                      ";
constexpr char kLastMonthTitle[] = "                  Last Month's High Score for Plorix v" PLORIX_VERSION "                 ";
constexpr char kTopTenTitle[] = "                       Top Ten Scores for Plorix v" PLORIX_VERSION "                     ";
constexpr char kWordTitle[] = "                Plorix v" PLORIX_VERSION " Top Ten Scores for a Single Word              ";
constexpr char kFameTitle[] = "                         Plorix v" PLORIX_VERSION " Hall of Fame                         ";
constexpr char kHoldersTitle[] = "              Holders of the Plorix v" PLORIX_VERSION " Alltime High Score               ";
constexpr char kScoreHeading1[] = "                                       Games            Total              ";
// Behind the blank and the left side, text offset 68 is column 70 of the line, which puts "Date"
// within a score row's date at columns 68 to 77.
constexpr char kScoreHeading2[] = "          User Name                   Played           Points       Date   ";
constexpr char kWordHeading1[] = "                                               Games        Total          ";
constexpr char kWordHeading2[] = "          User Name                Word       Played       Points   Date   ";
// Above the hall of fame's month rows (rows.h).
constexpr char kMonthHeading1[] = "                                               Games      Total            ";
constexpr char kMonthHeading2[] = "Month               User Name                 Played     Points     Date   ";

// The three text lines of each title box, by Box; each as wide as the
// border.
struct TitleBox {
    std::string_view lines[3];
};
// The Box value is used directly as the index, so the entries must stay in the enumerators' order.
constexpr TitleBox kTitleBoxes[6] = {
    {{kAllTimeTitle, kScoreHeading1, kScoreHeading2}},
    {{kLastMonthTitle, kScoreHeading1, kScoreHeading2}},
    {{kTopTenTitle, kScoreHeading1, kScoreHeading2}},
    {{kWordTitle, kWordHeading1, kWordHeading2}},
    {{kFameTitle, kMonthHeading1, kMonthHeading2}},
    {{kHoldersTitle, kScoreHeading1, kScoreHeading2}},
};
// sizeof counts the terminating null, hence the + 1: 75 columns of text make an array of 76.
static_assert(sizeof kAllTimeTitle == kBorderWidth + 1 && sizeof kLastMonthTitle == kBorderWidth + 1 &&
                  sizeof kTopTenTitle == kBorderWidth + 1 && sizeof kWordTitle == kBorderWidth + 1 &&
                  sizeof kFameTitle == kBorderWidth + 1 && sizeof kHoldersTitle == kBorderWidth + 1 &&
                  sizeof kScoreHeading1 == kBorderWidth + 1 && sizeof kScoreHeading2 == kBorderWidth + 1 &&
                  sizeof kWordHeading1 == kBorderWidth + 1 && sizeof kWordHeading2 == kBorderWidth + 1 &&
                  sizeof kMonthHeading1 == kBorderWidth + 1 && sizeof kMonthHeading2 == kBorderWidth + 1,
              "a box's texts are as wide as its border");

// Code page 437 single-line box characters.
constexpr char kTopLeft = '\xDA';
// As hex escapes these are single bytes whatever encoding the source is saved in.
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';

// " ┌───┐" or " └───┘"
void border(platform::TextStream& out, char left, char right)
{
    LineText line;
    // One blank, two corners and kBorderWidth bars: 1 + 2 + 75 = 78 columns.
    line.text(' ').text(left).repeated(kHorizontal, kBorderWidth).text(right).writeTo(out);
}

// " │text│"
void framed(platform::TextStream& out, std::string_view text)
{
    LineText line;
    // The text is not padded or cut here: one that is not kBorderWidth long would put the right
    // side out of line with the corners.
    line.text(' ').text(kVertical).text(text).text(kVertical).writeTo(out);
}

}  // namespace

void PlainWriter::headerLine()
{
    writeOperatorLine(out_, config_.headerLine, true);
}

void PlainWriter::titleBox(Box box)
{
    border(out_, kTopLeft, kTopRight);
    for (std::string_view text : kTitleBoxes[static_cast<int>(box)].lines)
        framed(out_, text);
    border(out_, kBottomLeft, kBottomRight);
}

// A score row ends with a space after its date, a word row does not.
void PlainWriter::scoreRow(const Row& r)
{
    out_.write(r.text.view().data(), r.text.size());
    // A fitted row of 78 characters reaches column 79 with this blank.
    out_.write(" ", 1);
    out_.endLine();
}

void PlainWriter::wordRow(const Row& r)
{
    r.text.writeTo(out_);
}

void PlainWriter::creditBox()
{
    border(out_, kTopLeft, kTopRight);
    LineText line;
    // The blanks take five columns, so the right side meets its corners when kCreditText is
    // kBorderWidth - 5 characters long.
    line.text(' ').text(kVertical).text("  ").text(kCreditText).text("   ").text(kVertical).writeTo(out_);
    border(out_, kBottomLeft, kBottomRight);
}

void PlainWriter::footerLine(bool endOfFile)
{
    // The last argument asks for a line end, the reverse of endOfFile, hence the negation.
    writeOperatorLine(out_, config_.footerLine, !endOfFile);
}

}  // namespace bulletins
