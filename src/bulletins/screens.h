// What every bulletin shows, whatever its format: the screens and the
// boxes on them, the credit, and the header and footer lines.
//
//   high-score screen  the all-time box and row, the last-month box and row
//   top-ten screen     the top-ten box, up to ten rows of the top-ten list
//   word screen        the word box, up to ten rows of the word list
//   hall of fame       a bulletin of its own, two screens (fame.h): the
//                      hall of fame box and the months' champions; the
//                      holders' box and the all-time record's holders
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
enum class Screen { HighScore, TopTen, Words, Fame, Holders };

// A screen that shows a list: its file, its title box, its graphics screen.
struct ListScreen {
    Screen screen;
    Box box;
    scores::ListKind list;
};
constexpr ListScreen kTopTenScreen{Screen::TopTen, Box::TopTen, scores::ListKind::TopTen};
constexpr ListScreen kWordScreen{Screen::Words, Box::Words, scores::ListKind::Words};
// The hall of fame's rows are month rows, then score rows (rows.h); both
// are labelled as score rows are.
constexpr ListScreen kFameScreen{Screen::Fame, Box::Fame, scores::ListKind::TopTen};
constexpr ListScreen kHoldersScreen{Screen::Holders, Box::Holders, scores::ListKind::TopTen};

// Shown in the credit box of every screen; exactly 70 characters.
constexpr char kCreditText[] =
    "Plorix On-Line v" PLORIX_VERSION ", Bulletins made by PLORGRAF for your BBS callers.";
static_assert(sizeof kCreditText - 1 == 70, "the credit boxes hold exactly 70 characters");

// The box characters of a box's top and bottom border between its corners.
constexpr int kBorderWidth = 75;

// A header or footer line: the operator's text verbatim, then a line end
// when lineEnd says so; nothing at all when the text is NONE.
void writeOperatorLine(platform::TextStream& out, std::string_view text, bool lineEnd);

}  // namespace bulletins
