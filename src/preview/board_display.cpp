#include "preview/board_display.h"

#include "bulletins/derived.h"

namespace preview {

namespace {

struct BoardName {
    const char* name;
    config::Board board;
};
constexpr BoardName kBoards[] = {{"none", config::Board::None},     {"synchronet", config::Board::Synchronet},
                                 {"mystic", config::Board::Mystic}, {"enigma", config::Board::Enigma},
                                 {"wwiv", config::Board::Wwiv},     {"renegade", config::Board::Renegade}};

// Each board's code that clears the screen, by config::Board: Synchronet's
// Ctrl-A L (wiki.synchro.net custom:ctrl-a_codes), Mystic's |CL (Mystic
// wiki displaycodes). WWIV shows |CL as text, and Renegade's and ENiGMA's
// art are not cleared by a code of their own here.
constexpr std::string_view kClearCodes[] = {"", "\x01L", "|CL", "", "", ""};

// What the terminal does for a clear.
constexpr std::string_view kTerminalClear = "\x1b[2J\x1b[1;1H";

bool startsWith(std::string_view bytes, std::string_view code)
{
    return !code.empty() && bytes.substr(0, code.size()) == code;
}

}  // namespace

bool boardNamed(std::string_view name, config::Board& board)
{
    for (const BoardName& b : kBoards) {
        if (name == b.name) {
            board = b.board;
            return true;
        }
    }
    return false;
}

config::Board boardOfFile(std::string_view bytes)
{
    for (const BoardName& b : kBoards) {
        const bulletins::BoardCodes& codes = bulletins::boardCodes(b.board);
        if (startsWith(bytes, codes.fileStart) || startsWith(bytes, codes.screenStart) ||
            startsWith(bytes, kClearCodes[static_cast<int>(b.board)]))
            return b.board;
    }
    return config::Board::None;
}

std::string shownBy(config::Board board, std::string_view bytes)
{
    const bulletins::BoardCodes& codes = bulletins::boardCodes(board);
    const std::string_view clear = kClearCodes[static_cast<int>(board)];
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::string_view rest = bytes.substr(i);
        std::size_t code = 0;
        for (std::string_view c : {codes.fileStart, codes.screenStart, codes.between})
            code = startsWith(rest, c) ? c.size() : code;
        if (code == 0 && startsWith(rest, clear)) {
            shown += kTerminalClear;
            code = clear.size();
        }
        if (code > 0) {
            i += code;
        } else {
            shown += bytes[i++];
        }
    }
    return shown;
}

}  // namespace preview
