// The console on Windows: the screen operations through the Windows console
// itself, whose 16 text attributes are the PC palette. It asks the console
// where each text left the cursor, so that it can hand the shell the row
// below the last one written. A text that fills a row to its last column
// leaves the Windows console's cursor at the start of the next row, where
// a terminal keeps it on the last column until the next character comes:
// the row the cursor is on is then the filled one, as on a terminal, so a
// message of exactly 80 columns is followed by the closing line on its
// own row. When standard output
// is redirected, nothing of the screen is written and fatal messages go to
// standard error, as on POSIX; when only standard error is (2>err.log),
// the screen shows a fatal message and standard error gets its plain line
// too.
#include "platform/console.h"

#include <cstdio>
#include <windows.h>

namespace platform {

namespace {

class WindowsConsole : public Console {
public:
    explicit WindowsConsole(HANDLE out) : out_(out)
    {
        HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        DWORD mode;
        errorsElsewhere_ = err == INVALID_HANDLE_VALUE || err == nullptr || !GetConsoleMode(err, &mode);
        CONSOLE_SCREEN_BUFFER_INFO info;
        // Without an answer the console keeps the PC's start-up colours.
        if (GetConsoleScreenBufferInfo(out_, &info)) {
            original_ = info.wAttributes;
            attributes_ = info.wAttributes;
        }
    }

    void report(const char* line) override
    {
        if (errorsElsewhere_)
            reportOnStandardError(line);
    }

    int cursorRow() override
    {
        std::fflush(stdout);
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(out_, &info))
            return 0;
        return info.dwCursorPosition.Y - info.srWindow.Top + (pendingWrap_ ? 0 : 1);
    }

    void clear() override
    {
        std::fflush(stdout);
        SMALL_RECT w = window();
        // Row by row: the window need not be as wide as the buffer.
        DWORD done = 0;
        for (SHORT row = w.Top; row <= w.Bottom; ++row) {
            COORD at{w.Left, row};
            DWORD width = static_cast<DWORD>(w.Right - w.Left + 1);
            FillConsoleOutputCharacterA(out_, ' ', width, at, &done);
            FillConsoleOutputAttribute(out_, attributes_, width, at, &done);
        }
        SetConsoleCursorPosition(out_, COORD{w.Left, w.Top});
        lowestText_ = static_cast<SHORT>(w.Top - 1);
        pendingWrap_ = false;
    }

    void setColour(int colour) override
    {
        if (colour < 0 || colour > 15)
            return;
        std::fflush(stdout);
        attributes_ = static_cast<WORD>((attributes_ & 0xFFF0) | colour);
        SetConsoleTextAttribute(out_, attributes_);
    }

    void goTo(int column, int row) override
    {
        if (column < 1 || column > kColumns || row < 1 || row > kRows)
            return;
        std::fflush(stdout);
        SMALL_RECT w = window();
        SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(w.Left + column - 1),
                                             static_cast<SHORT>(w.Top + row - 1)});
        pendingWrap_ = false;
    }

    void clearToEndOfLine() override
    {
        std::fflush(stdout);
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(out_, &info))
            return;
        DWORD width = static_cast<DWORD>(info.srWindow.Right - info.dwCursorPosition.X + 1);
        DWORD done = 0;
        FillConsoleOutputCharacterA(out_, ' ', width, info.dwCursorPosition, &done);
        FillConsoleOutputAttribute(out_, attributes_, width, info.dwCursorPosition, &done);
    }

    // The console rings the bell for byte 0x07 and gives it no cell.
    void write(const char* text) override
    {
        std::fputs(text, stdout);
        followOutput(text);
    }

    // The console itself knows where the cursor went: the text's last cell
    // is on the cursor's row, or on the row above when the text ended with
    // a line end or at the right edge; at the right edge the cursor is
    // taken as still on that row (pendingWrap_).
    void followOutput(const char* text) override
    {
        bool cells = false;
        char last = '\0';
        for (const char* p = text; *p != '\0'; ++p) {
            cells = cells || static_cast<unsigned char>(*p) >= 0x20;
            last = *p == '\a' ? last : *p;
        }
        std::fflush(stdout);
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!cells || !GetConsoleScreenBufferInfo(out_, &info))
            return;
        COORD at = info.dwCursorPosition;
        const bool atRowStart = at.X == info.srWindow.Left;
        pendingWrap_ = atRowStart && last != '\n' && last != '\r';
        SHORT row = atRowStart ? static_cast<SHORT>(at.Y - 1) : at.Y;
        if (row > lowestText_)
            lowestText_ = row;
    }

    void goToNextFreeRow() override
    {
        std::fflush(stdout);
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(out_, &info))
            return;
        SHORT row = static_cast<SHORT>(lowestText_ + 1);
        pendingWrap_ = false;
        if (row < info.dwSize.Y) {
            SetConsoleCursorPosition(out_, COORD{info.srWindow.Left, row});
            return;
        }
        // Below the buffer's last row: a line end scrolls it up by one.
        SetConsoleCursorPosition(out_, COORD{info.srWindow.Left, static_cast<SHORT>(info.dwSize.Y - 1)});
        std::fputs("\n", stdout);
        std::fflush(stdout);
        lowestText_ = static_cast<SHORT>(info.dwSize.Y - 2);
    }

    void finish() override
    {
        goToNextFreeRow();
        SetConsoleTextAttribute(out_, original_);  // leave the shell its colours
    }

private:
    // The visible part of the buffer; the PC's 80 by 25 when the console
    // does not say.
    SMALL_RECT window()
    {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(out_, &info))
            return SMALL_RECT{0, 0, kColumns - 1, kRows - 1};
        return info.srWindow;
    }

    HANDLE out_;
    bool errorsElsewhere_ = false;
    WORD original_ = 7;
    WORD attributes_ = 7;
    // The lowest row of the buffer holding text the program wrote.
    SHORT lowestText_ = -1;
    // The last text filled its row to the right edge, and the console put
    // the cursor at the next row's start.
    bool pendingWrap_ = false;
};

}  // namespace

Console& systemConsole()
{
    static Console& chosen = []() -> Console& {
        HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode;
        if (out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode)) {
            static WindowsConsole console(out);
            return console;
        }
        return quietConsole();
    }();
    return chosen;
}

}  // namespace platform
