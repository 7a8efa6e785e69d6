// What every bulletin shows, whatever its format: the three screens and the
// boxes on them, the credit, and the header and footer lines.
//
//   high-score screen  the all-time box and row, the last-month box and row
//   top-ten screen     the top-ten box, up to ten rows of the top-ten list
//   word screen        the word box, up to ten rows of the word list
//   hall of fame       a bulletin of its own (fame.h): the hall of fame box,
//                      the months' champions, the all-time record's holders
//
// Each screen ends with the credit box; the header line goes before every
// screen and the footer line after it.
#pragma once

#include "bulletins/version.h"
#include "platform/text_stream.h"
#include "scores/scores.h"

#include <string_view>

namespace bulletins {

enum class Box { AllTime, LastMonth, TopTen, Words, Fame, Holders };
enum class Screen { HighScore, TopTen, Words, Fame };

// A screen that shows a list: its file, its title box, its graphics screen.
struct ListScreen {
    Screen screen;
    Box box;
    scores::ListKind list;
};
constexpr ListScreen kTopTenScreen{Screen::TopTen, Box::TopTen, scores::ListKind::TopTen};
constexpr ListScreen kWordScreen{Screen::Words, Box::Words, scores::ListKind::Words};
// The hall of fame's rows are score rows.
constexpr ListScreen kFameScreen{Screen::Fame, Box::Fame, scores::ListKind::TopTen};

// Shown in the credit box of every screen; exactly 70 characters.
constexpr char kCreditText[] =
    "Plorix On-Line v" PLORIX_VERSION ", Bulletins made by PLORGRAF for your BBS callers.";
static_assert(sizeof kCreditText - 1 == 70, "the credit boxes hold exactly 70 characters");

// The line of the hall of fame bulletin between the months' champions and
// the all-time record's holders, where a board's one screen has no room
// for a second title box; the heading colour's.
constexpr char kHoldersLine[] = "          Holders of the Alltime High Score, the present one first";

// The box characters of a box's top and bottom border between its corners.
constexpr int kBorderWidth = 75;

// A header or footer line: the operator's text verbatim, then a line end
// when lineEnd says so; nothing at all when the text is NONE.
void writeOperatorLine(platform::TextStream& out, std::string_view text, bool lineEnd);

}  // namespace bulletins
