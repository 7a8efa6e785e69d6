// What a caller's name or word becomes in a bulletin: the text the game
// took from callers, made inert for the terminal and for the board that
// shows the bulletin. Boards read codes of their own inside display files
// (colours, pauses, clearing the screen, the reader's name, the end of the
// file); a code that came from a caller would act for every reader, so the
// byte that opens each is replaced by the placeholder the control bytes
// get. Every other byte stays, and the text keeps its length: a row's
// layout is the same as with the code's bytes.
//
// The codes, with the boards that read them (the families in config/boards.h; the
// rules of each in board_codes.cpp):
//
//   |XY     pipe codes: '|' and two characters, neither a blank nor a small
//           letter, '|@' and any character, or '|{'. Mystic's display codes
//           (|00-|23 colours, |CL, |PA, |PO, |RP##, |UN, |$C##, |[X##, ...),
//           the Renegade colours that Mystic, WWIV, ENiGMA and Synchronet
//           read, WWIV's |#0-|#9, |@<macro>, |B<colour>, |[2J and its
//           expressions (|{pausescr}, |{set pause=off})
//   @...@   Synchronet's @-codes and PCBoard's and Wildcat!'s @ macros and
//           colours (@PAUSE@, @EOF@, @CLS@, @SYSOP@, @0F@): '@', one or more
//           characters that are neither a blank nor '@', and '@'
//   @X      PCBoard's colours (@X0F) and early Renegade's MCI codes (@A the
//           reader's name, @M a line end): '@' before a capital or a digit
//   %XY     ENiGMA's MCI codes (%UN, %ET1, %BN) and Renegade's (%CL, %PA,
//           %F#, %D1, %DFfile%): '%' before a capital and then a capital, a
//           digit or '#'
//
// Left alone, since no board reads them as codes: a '|' before a small
// letter, a blank or the end ("a|b"), a lone '@' before anything else
// ("me@home"), a '%' before anything else ("100%", "%12").
#pragma once

#include "platform/text.h"

#include <cstddef>
#include <string_view>

namespace bulletins {

// Stands for every control byte of a caller's name or word, and for the
// byte that opens a board's code in one, so that what the game took from
// callers can steer neither a terminal nor a board. It is special in no
// bulletin format and opens no board's code.
constexpr char kControlPlaceholder = platform::kControlPlaceholder;

// Writes text.size() bytes to shown: text with each control byte and each
// byte that opens a code of a family any board reads (config/boards.h) replaced by
// kControlPlaceholder. For the files a board shows.
void showCallerText(std::string_view text, char* shown);

// The same with only the control bytes replaced: for what no board shows
// (the web page, the JSON document), whose readers read no board's codes,
// so that "Bob|16|00" and "Bob?16?00" stay two names there.
void showStoredText(std::string_view text, char* shown);

}  // namespace bulletins
