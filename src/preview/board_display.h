// What a board does with the codes PLORGRAF writes into a display file
// for it (board = NAME): its pauses wait for a key and leave nothing on
// the screen, its "no pause here" shows nothing, and its clear at the
// start of each screen begins that screen on an empty screen. The preview
// draws a file's screens one below another, as the caller sees them one
// after another: so every code of the board shows nothing, and a file for
// a board is drawn as the same file for none.
//
// The codes are the board's row (config/boards.h), the very codes the
// run writes.
#pragma once

#include "config/plorgraf_settings.h"

#include <string>
#include <string_view>

namespace preview {

// A board's name as the configuration gives it (synchronet, mystic, wwiv,
// renegade, enigma, none, in any case); false for anything else.
bool boardNamed(std::string_view name, config::Board& board);

// The board whose codes a file starts with, as PLORGRAF writes them at the
// top of a bulletin or a screen file; Board::None when it starts with no
// board's code.
config::Board boardOfFile(std::string_view bytes);

// The bytes of the file's screens as a caller sees them when board shows
// the file: each of the board's codes taken out.
std::string shownBy(config::Board board, std::string_view bytes);

}  // namespace preview
