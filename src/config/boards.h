// Today's boards, one row each: everything the program knows of a board
// that shows the bulletins. The [plorgraf] section names a board by its
// row's name; the files made for it take their codes and their names from
// the row; what a caller's name or word may not hold is what any row says
// a board reads; the check's lines about a board come from its facts.
// Adding a board is one more row.
//
// Where each fact comes from (each board's own documentation, and what a
// caller saw on a real board where one was run):
//
//   Synchronet  Ctrl-A L clears the screen, and first pauses ("[Hit a key]")
//               when lines are on it (sbbs con_out.cpp, outchar's form
//               feed); Ctrl-A P pauses (custom:ctrl-a_codes). It reads
//               @-codes and pipe colours in files; it converts code page 437
//               for UTF-8 callers itself and its menu files never pick a
//               twin; it stops a file at 0x1A.
//   Mystic      |PO turns the screen pause off for the file, |CL clears
//               the screen, |PA pauses (wiki.mysticbbs.com displaycodes).
//               Pipe codes. No UTF-8 display file in its documentation.
//   ENiGMA½     Art cannot pause itself: its menu's settings page it and
//               clear the screen (docs art/general.md). It reads % codes
//               in art; it converts code page 437 for UTF-8 callers itself,
//               and picks NAME.utf8ans for them where there is one
//               (core/art.js); it strips a SAUCE record; it shows no
//               RIPscrip.
//   WWIV        |[2J clears the screen and sets the count its pause counts
//               back to 0 (5.6 and later), |@! pauses (every 5.x: |{pause}
//               of 5.6 is |{pausescr} since 5.7.0) (common/macro_context.cpp,
//               bbs/interpret.cpp). Pipe codes, |@ macros, |{...}. It sends
//               a file's bytes as they are to every caller, UTF-8 ones too,
//               and shows the line after 0x1A (a SAUCE record) as text
//               (common/printfile.cpp); it shows no RIPscrip.
//   Renegade    %PO turns pausing off, %CL clears the screen, %PA pauses
//               (Renegade's quick reference of MCI codes). Pipe, % and
//               early @ codes.
#pragma once

#include "config/config.h"
#include "platform/text.h"

#include <cstddef>
#include <string_view>

namespace config {

// The families of codes a board reads inside a file it shows (besides
// control bytes, which no caller's text keeps): board_codes.h tells each.
enum CallerCodes : unsigned {
    kPipeCodes = 1u << 0,
    kAtCodes = 1u << 1,
    kPercentCodes = 1u << 2,
};

struct BoardRow {
    Board board;
    // As the [plorgraf] section names it, and as messages do.
    std::string_view name;
    std::string_view title;
    // The codes of the whole ANSI and plain-text bulletins and their screen
    // files: before the first screen of the whole bulletin; at the start of
    // every screen, in the whole bulletin and in each screen file (the
    // board's clear screen, which each screen needs to be shown whole); and
    // between two screens of the whole bulletin (a pause).
    std::string_view fileStart;
    std::string_view screenStart;
    std::string_view between;
    // The CallerCodes it reads.
    unsigned readsCodes;
    // Serves a UTF-8 caller by converting code page 437 itself.
    bool convertsCp437;
    // Shows a UTF-8 caller the twin of a file (NAME.utf8ans for NAME.ans)
    // when it shows a file by its name.
    bool picksTwin;
    // Shows what follows the 0x1A of a text file, a SAUCE record, as text.
    bool showsSauce;
    // Shows RIPscrip files to RIPscrip callers.
    bool showsRip;
};

// Every board, "none" first: name, title; fileStart, screenStart,
// between; codes; converts, twin, SAUCE shown, RIPscrip. Where a board's
// documentation says nothing of a fact, its row keeps what the program did
// before: twins and SAUCE records made, RIPscrip shown.
inline constexpr BoardRow kBoardRows[] = {
    {Board::None, "none", "no board", "", "", "", 0, false, false, false, true},
    {Board::Synchronet, "synchronet", "Synchronet", "", "\x01L", "\x01P", kPipeCodes | kAtCodes, true,
     false, false, true},
    {Board::Mystic, "mystic", "Mystic", "|PO", "|CL", "|PA", kPipeCodes, false, false, false, true},
    {Board::Enigma, "enigma", "ENiGMA", "", "", "", kPipeCodes | kPercentCodes, true, true, false, false},
    {Board::Wwiv, "wwiv", "WWIV", "", "|[2J", "|@!", kPipeCodes, false, false, true, false},
    {Board::Renegade, "renegade", "Renegade", "%PO", "%CL", "%PA", kPipeCodes | kPercentCodes | kAtCodes,
     false, false, false, true},
};
inline constexpr std::size_t kBoardCount = sizeof kBoardRows / sizeof kBoardRows[0];

const BoardRow& boardRow(Board board);
// The row of the name, in any case of its letters; nullptr for none.
const BoardRow* boardNamed(std::string_view name);
// "none, synchronet, mystic, enigma, wwiv or renegade".
platform::Text<128> boardNames();

// Every family of codes that any board reads: what no caller's text in a
// file a board shows may open, whatever board the settings name (the file
// may be shown by another, or the setting be changed later).
constexpr unsigned codesAnyBoardReads()
{
    unsigned codes = 0;
    for (const BoardRow& row : kBoardRows)
        codes |= row.readsCodes;
    return codes;
}

// Whether the rows of the bulletins and their screen files must fit 79
// columns: wherever a board is named or a screen file is made. Without
// either the bulletins keep their bytes as ever.
bool rowsFitTheScreen(const PlorgrafSettings& settings);
// Whether the run makes UTF-8 twins for the board: not where the board
// converts code page 437 itself and shows no twin.
bool writesTwins(const PlorgrafSettings& settings);
// What the check says of the settings about the board they name: each
// line's setting and text, up to kMostBoardLines of them; a problem where a
// setting does nothing there, a note where a file reaches no caller.
struct BoardLine {
    bool problem;
    SectionSetting setting;  // the setting the line is about, for its line
    platform::Message text;
};
constexpr int kMostBoardLines = 5;
int boardLines(const PlorgrafSettings& settings, const BulletinConfig& config,
               BoardLine (&lines)[kMostBoardLines]);

}  // namespace config
