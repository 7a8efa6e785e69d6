// The files made from a bulletin written in memory: the whole bulletin with
// a board's codes around its screens, each screen as a file of its own,
// a SAUCE record at the end, a UTF-8 twin; and their names. Each is a pure
// function of the bulletin's bytes and where its screens start, which the
// pass tells (the writers know nothing of it), and goes to its file in
// one piece.
#pragma once

#include "bulletins/formats.h"
#include "bulletins/sauce.h"
#include "config/plorgraf_settings.h"
#include "platform/files.h"
#include "platform/text.h"

#include <cstddef>
#include <string_view>

namespace bulletins {

constexpr int kScreenCount = 3;
// The hall of fame bulletin's screens (fame.h).
constexpr int kFameScreenCount = 2;
constexpr int screenCount(bool fame) { return fame ? kFameScreenCount : kScreenCount; }

// Where each screen of a bulletin starts, its header line first; a screen
// ends where the next starts, the last with the bulletin.
struct ScreenBounds {
    std::size_t start[kScreenCount] = {};
};

struct KeptBulletin {
    std::string_view bytes;
    ScreenBounds bounds;
    // The bulletins have three; the hall of fame bulletin two (fame.h).
    int screens = kScreenCount;
};

// Screen 0, 1 or 2 of the bulletin (0 or 1 of the hall of fame's), its
// header and footer lines included.
std::string_view screenOf(const KeptBulletin& bulletin, int screen);

// One file made from a bulletin.
struct FileForm {
    int screen = -1;                         // -1: the whole bulletin
    config::Board board = config::Board::None;  // whose codes go around its screens
    bool utf8 = false;
    // With a SAUCE record: its title, author, group and date; the type,
    // size and lines come from the file.
    const SauceFields* sauce = nullptr;
};

// Writes the file form makes of bulletin, in one piece. In the ANSI and
// plain-text files the board's codes (config/boards.h) go around the screens,
// whose bytes stay as they are: its screen-start code before each screen,
// of a screen file too; the whole bulletin's file-start code first and its
// pause between two screens. A RIPscrip file gets none (a board sends it to
// the terminal as it is, unpaged), nor a SAUCE record (a RIPscrip client
// draws one as text); nor does a file for a board that shows one as text.
// A UTF-8 twin carries no SAUCE record either (its fields are code page
// 437, and the boards that read one read it in the code page 437 file).
// False when the sink failed, or no memory was left to make the file in.
bool writeFileForm(const KeptBulletin& bulletin, Format format, const FileForm& form,
                   platform::ByteSink& out);

// The SAUCE titles: of the whole bulletin (screen -1), and of each
// screen; of the hall of fame bulletin and of each of its screens.
std::string_view sauceTitle(int screen);
std::string_view fameSauceTitle(int screen);

// The name of screen file 0, 1 or 2: the screen's number (1 to 3) before
// the bulletin's extension (SCORES.RIP: SCORES1.RIP, FAME.ANS: FAME1.ANS),
// or at the end of a name without one. False when it would not fit a path.
bool screenFileName(std::string_view bulletinPath, int screen, platform::Path& out);

// The name of a file's UTF-8 twin: NAME.utf8ans beside NAME.ans (utf8
// before the extension, in the extension's case), the name ENiGMA looks
// for; NAME.utf8 for a name without one. False when it would not fit.
bool utf8TwinName(std::string_view path, platform::Path& out);

}  // namespace bulletins
