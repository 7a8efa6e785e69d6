// The files made from a bulletin written in memory: the whole bulletin with
// a board's pauses between its screens, each screen as a file of its own,
// a SAUCE record at the end, a UTF-8 twin; and their names. Each is a pure
// function of the bulletin's bytes and where its screens start, which the
// pass tells (the writers know nothing of it).
#pragma once

#include "bulletins/sauce.h"
#include "config/plorgraf_settings.h"
#include "platform/files.h"
#include "platform/text.h"

#include <cstddef>
#include <string_view>

namespace bulletins {

constexpr int kScreenCount = 3;

// Where each screen of a bulletin starts, its header line first; a screen
// ends where the next starts, the last with the bulletin.
struct ScreenBounds {
    std::size_t start[kScreenCount] = {};
};

struct KeptBulletin {
    std::string_view bytes;
    ScreenBounds bounds;
};

// Screen 0, 1 or 2 of the bulletin, its header and footer lines included.
std::string_view screenOf(const KeptBulletin& bulletin, int screen);

// What a board reads inside a display file to page it: before the first
// screen, at the start of every screen (its line counter reset), and
// between two screens (a pause that waits for a key).
struct BoardCodes {
    std::string_view fileStart;
    std::string_view screenStart;
    std::string_view between;
};
const BoardCodes& boardCodes(config::Board board);

// The three formats, as the SAUCE record and the names tell them.
enum class Format { Ansi, Plain, Rip };

// One file made from a bulletin.
struct FileForm {
    int screen = -1;                         // -1: the whole bulletin
    config::Board board = config::Board::None;  // the whole one's pauses
    bool utf8 = false;
    // With a SAUCE record: its title, author, group and date; the type,
    // size and lines come from the file.
    const SauceFields* sauce = nullptr;
};

// Writes the file form makes of bulletin. A screen file is the screen's
// bytes alone; the board's codes go only into the whole ANSI or plain
// bulletin, around its screens, whose bytes stay as they are (a board
// sends a RIPscrip file to the terminal as it is, unpaged). A UTF-8 twin carries no SAUCE
// record (its fields are code page 437, and the boards that read one read
// it in the code page 437 file). False when the sink failed.
bool writeFileForm(const KeptBulletin& bulletin, Format format, const FileForm& form,
                   platform::ByteSink& out);

// The SAUCE titles: of the whole bulletin, and of each screen.
std::string_view sauceTitle(int screen);

// The name of screen file 0, 1 or 2: the screen's number (1 to 3) before
// the bulletin's extension (SCORES.RIP: SCORES1.RIP), or at the end of a
// name without one. False when it would not fit a path.
bool screenFileName(std::string_view bulletinPath, int screen, platform::Path& out);

// The name of a file's UTF-8 twin, as the board looks for it: ENiGMA's
// NAME.utf8ans beside NAME.ans (utf8 before the extension, in the
// extension's case), and for Synchronet, which takes a file whose
// extension is .utf8 for UTF-8, NAME.ans.utf8. False when it would not fit.
bool utf8TwinName(std::string_view path, config::Board board, platform::Path& out);

}  // namespace bulletins
