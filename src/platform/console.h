// The PC's colour text screen, 80 columns, as PLORGRAF paints it. Columns
// and rows count from 1 at the top left; colours are the 16 entries of the
// PC text palette (1 blue, 4 red, 9 light blue, 12 light red, ...).
#pragma once

namespace platform {

class Console {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    // Blanks the screen in the current colours; the cursor goes to (1, 1).
    virtual void clear() = 0;
    // Foreground colour of later output; the background stays.
    virtual void setColour(int colour) = 0;
    // A position outside the screen is ignored.
    virtual void goTo(int column, int row) = 0;
    // Blanks from the cursor to the right edge; the cursor stays.
    virtual void clearToEndOfLine() = 0;
    // Writes text at the cursor, wrapping at the right edge; byte 0x07
    // rings the bell and takes no cell.
    virtual void write(const char* text) = 0;
    // A fatal message as one plain line, for a run whose screen nobody
    // sees, or for a standard error that is not the screen (a log file
    // behind 2>): written there as given, with a line end. A console that
    // shows the message on a screen that is also standard error ignores
    // this.
    virtual void report(const char* line) { (void)line; }
    // The row the cursor is on, 1 at the top; 0 for a console that shows
    // nothing.
    virtual int cursorRow() { return 0; }
    // Text that went to standard output at the cursor without write():
    // the console follows the cursor and the rows the text took.
    virtual void followOutput(const char* text) { (void)text; }
    // Moves the cursor to column 1 of the first row below every row that
    // holds text written so far, standard output's included; when that row
    // is below the screen, the screen scrolls up by one row first. A
    // console that shows nothing ignores this.
    virtual void goToNextFreeRow() {}
    // Hands the screen back to whatever runs next: the colours in effect
    // at start, the cursor on the next free row, everything written so far
    // visible.
    virtual void finish() {}

protected:
    // Consoles are used through this interface, never deleted through it:
    // the program's own live as long as it runs and need no clean-up.
    ~Console() = default;
};

// Writes text to standard output, at the cursor when that is the screen:
// the score-file messages. The console of this process follows it.
void writeStandardOutput(const char* text);

// Writes a fatal message's plain line, with a line end, to standard error.
void reportOnStandardError(const char* line);

// A console that shows nothing and reports fatal messages as lines on
// standard error: what a run without a terminal has.
Console& quietConsole();

// The console of this process: the terminal when standard output is one,
// otherwise a console that shows nothing and reports on standard error.
// Decided once, on the first call.
Console& systemConsole();

}  // namespace platform
