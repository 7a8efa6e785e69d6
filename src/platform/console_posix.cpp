// The console on POSIX. On a terminal the screen operations become ECMA-48
// control sequences on standard output, and the console follows the
// cursor through them and through the score-file messages, so that it
// can hand the shell the row below the last one written. Without one (cron, a pipe, a log
// file) nothing of the screen is written: no escape sequence or bell ends
// up in captured output, and fatal messages go to standard error instead.
// On a terminal whose standard error goes elsewhere (2>err.log) the screen
// shows a fatal message and standard error gets its plain line too.
#include "platform/console.h"
#include "platform/palette.h"
#include "platform/text.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {


// The sequence that moves the cursor to a row and column, 1-based.
Text<24> cursorTo(int row, int column)
{
    Text<24> sequence("\x1b[");
    sequence.appendNumber(row).append(';').appendNumber(column).append('H');
    return sequence;
}

class TerminalConsole : public Console {
public:
    // The terminal's own size, or the PC screen's when it does not say.
    void setSize(const struct winsize& size)
    {
        if (size.ws_col > 0 && size.ws_row > 0) {
            columns_ = size.ws_col;
            rows_ = size.ws_row;
        }
    }

    // Whether standard error is a file of its own, which the screen's
    // messages do not reach.
    void setErrorsElsewhere(bool elsewhere) { errorsElsewhere_ = elsewhere; }

    void report(const char* line) override
    {
        if (errorsElsewhere_)
            reportOnStandardError(line);
    }

    int cursorRow() override { return row_; }

    void clear() override
    {
        std::fputs("\x1b[2J\x1b[H", stdout);
        column_ = row_ = 1;
        wrapPending_ = false;
        lowestText_ = 0;
    }

    void setColour(int colour) override
    {
        if (colour < 0 || colour > 15)
            return;
        Text<16> sequence("\x1b[");
        sequence.appendNumber(colour >= 8 ? 1 : 22).append(";3").appendNumber(ansiOfPcColour(colour)).append('m');
        std::fputs(sequence.c_str(), stdout);
        coloured_ = true;
    }

    void goTo(int column, int row) override
    {
        if (column < 1 || column > kColumns || row < 1 || row > kRows)
            return;
        std::fputs(cursorTo(row, column).c_str(), stdout);
        // The terminal keeps the cursor on its screen.
        column_ = column < columns_ ? column : columns_;
        row_ = row < rows_ ? row : rows_;
        wrapPending_ = false;
    }

    // After the last column the cursor is past the row, with nothing of it
    // left to blank (the terminal would blank the last cell).
    void clearToEndOfLine() override
    {
        if (!wrapPending_)
            std::fputs("\x1b[K", stdout);
    }

    void write(const char* text) override
    {
        std::fputs(text, stdout);
        followOutput(text);
    }

    void followOutput(const char* text) override
    {
        for (; *text != '\0'; ++text)
            follow(static_cast<unsigned char>(*text));
    }

    void goToNextFreeRow() override
    {
        int row = lowestText_ + 1;
        if (row > rows_) {
            std::fputs(cursorTo(rows_, 1).append('\n').c_str(), stdout);
            lineFeed();
        } else {
            std::fputs(cursorTo(row, 1).c_str(), stdout);
            row_ = row;
        }
        column_ = 1;
        wrapPending_ = false;
    }

    void finish() override
    {
        goToNextFreeRow();
        if (coloured_)
            std::fputs("\x1b[0m", stdout);  // leave the shell its colours
        std::fflush(stdout);
    }

private:
    // How the terminal moves its cursor for one byte: a line end (with the
    // terminal's usual carriage return) to column 1 of the next row, every
    // other control byte in place, any other byte one cell. Writing the
    // last column leaves the cursor there until the next cell wraps.
    void follow(unsigned char c)
    {
        if (c == '\n' || c == '\r') {
            column_ = 1;
            wrapPending_ = false;
            if (c == '\n')
                lineFeed();
            return;
        }
        if (isControlByte(c))
            return;
        if (wrapPending_) {
            column_ = 1;
            wrapPending_ = false;
            lineFeed();
        }
        if (row_ > lowestText_)
            lowestText_ = row_;
        if (column_ < columns_)
            ++column_;
        else
            wrapPending_ = true;
    }

    // A line feed on the bottom row scrolls every row up by one.
    void lineFeed()
    {
        if (row_ < rows_)
            ++row_;
        else if (lowestText_ > 0)
            --lowestText_;
    }

    bool coloured_ = false;
    bool errorsElsewhere_ = false;
    int columns_ = kColumns;
    int rows_ = kRows;
    int column_ = 1;
    int row_ = 1;
    bool wrapPending_ = false;
    // The lowest row holding text the program wrote; 0 for none.
    int lowestText_ = 0;
};

// Whether standard error is another file than standard output's terminal:
// not the same device, or not to be looked at.
bool errorsElsewhere()
{
    struct stat out, err;
    if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0)
        return true;
    return out.st_dev != err.st_dev || out.st_ino != err.st_ino || out.st_rdev != err.st_rdev;
}

// Standard output is a terminal when it answers for its size, as only a
// terminal does; one that calls itself dumb is treated as none.
Console& chooseConsole()
{
    static TerminalConsole terminal;
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        return quietConsole();
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::string_view(term) == "dumb")
        return quietConsole();
    terminal.setSize(size);
    terminal.setErrorsElsewhere(errorsElsewhere());
    return terminal;
}

}  // namespace

Console& systemConsole()
{
    static Console& chosen = chooseConsole();
    return chosen;
}

}  // namespace platform
