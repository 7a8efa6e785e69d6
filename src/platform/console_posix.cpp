// The console on POSIX. On a terminal the screen operations become ECMA-48
// control sequences on standard output. Without one (cron, a pipe, a log
// file) nothing of the screen is written: no escape sequence or bell ends
// up in captured output, and fatal messages go to standard error instead.
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

// PC palette entry to SGR colour: the PC counts blue, green, red as bits
// 0, 1, 2; SGR counts red, green, blue. Entries 8 to 15 are the bright
// versions of 0 to 7.
constexpr int kSgrOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class TerminalConsole : public Console {
public:
    void clear() override { std::fputs("\x1b[2J\x1b[H", stdout); }

    void setColour(int colour) override
    {
        if (colour < 0 || colour > 15)
            return;
        std::printf("\x1b[%d;3%dm", colour >= 8 ? 1 : 22, kSgrOfPc[colour & 7]);
        coloured_ = true;
    }

    void goTo(int column, int row) override
    {
        if (column < 1 || column > kColumns || row < 1 || row > kRows)
            return;
        std::printf("\x1b[%d;%dH", row, column);
    }

    void clearToEndOfLine() override { std::fputs("\x1b[K", stdout); }

    void write(const char* text) override { std::fputs(text, stdout); }

    void finish() override
    {
        if (coloured_)
            std::fputs("\x1b[0m", stdout);  // leave the shell its colours
        std::fflush(stdout);
    }

private:
    bool coloured_ = false;
};

bool onTerminal()
{
    if (!isatty(STDOUT_FILENO))
        return false;
    const char* term = std::getenv("TERM");
    return term == nullptr || std::strcmp(term, "dumb") != 0;
}

}  // namespace

Console& systemConsole()
{
    static TerminalConsole terminal;
    static Console& chosen = onTerminal() ? static_cast<Console&>(terminal) : quietConsole();
    return chosen;
}

}  // namespace platform
