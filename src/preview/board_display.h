// What a board does with the codes PLORGRAF writes into a display file
// for it (board = NAME): its pauses wait for a key and leave nothing on
// the screen, its line counter's reset and its "no pause here" show
// nothing, and a clear code clears the screen. The preview draws what the
// caller then sees.
//
// The board's codes are read from the bulletins' own table
// (bulletins::boardCodes), so that the preview knows exactly what the run
// writes; the clear codes, which the run writes at no place yet, stand in
// kClearCodes (board_display.cpp) beside them.
#pragma once

#include "config/plorgraf_settings.h"

#include <string>
#include <string_view>

namespace preview {

// A board's name as the configuration gives it (synchronet, mystic, wwiv,
// renegade, enigma, none); false for anything else.
bool boardNamed(std::string_view name, config::Board& board);

// The board whose codes a file starts with, as PLORGRAF writes them at the
// top of a bulletin or a screen file; Board::None when it starts with no
// board's code.
config::Board boardOfFile(std::string_view bytes);

// The bytes a caller's terminal gets when board shows the file: each of
// the board's codes taken out, each clear code as the terminal's clear
// (ESC [2J, and the cursor to the top left).
std::string shownBy(config::Board board, std::string_view bytes);

}  // namespace preview
