/*
 * Recognises a board by the codes a file starts with, and takes that board's codes out of the
 * bytes, both by prefix comparison with the rows of config/boards.h.
 */
#include "preview/board_display.h"

#include "config/boards.h"

namespace preview {

namespace {

bool startsWith(std::string_view bytes, std::string_view code)
{
    // An empty code matches nothing; otherwise it would match every file in boardOfFile and reset
    // an earlier match to length 0 in shownBy.
    return !code.empty() && bytes.substr(0, code.size()) == code;
}

}  // namespace

bool boardNamed(std::string_view name, config::Board& board)
{
    const config::BoardRow* row = config::boardNamed(name);
    if (row == nullptr)
        return false;
    board = row->board;
    return true;
}

config::Board boardOfFile(std::string_view bytes)
{
    for (const config::BoardRow& row : config::kBoardRows) {
        if (startsWith(bytes, row.fileStart) || startsWith(bytes, row.screenStart))
            return row.board;
    }
    return config::Board::None;
}

std::string shownBy(config::Board board, std::string_view bytes)
{
    const config::BoardRow& row = config::boardRow(board);
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::string_view rest = bytes.substr(i);
        std::size_t code = 0;
        // When several codes match here, the last in the list sets how many bytes are skipped.
        for (std::string_view c : {row.fileStart, row.screenStart, row.between})
            code = startsWith(rest, c) ? c.size() : code;
        if (code > 0) {
            i += code;
        } else {
            shown += bytes[i++];
        }
    }
    return shown;
}

}  // namespace preview
