// Plays a RIPscrip file the way a RIPscrip 1.54 terminal does, onto a
// 640 x 350 canvas in memory: the commands PLORGRAF's bulletins are made
// of, and text lines into the text window.
//
// A line that starts with "!|" holds commands, each after a "|": a
// level-1 command is the digit 1 and a letter, any other one letter or
// sign. Parameters are fixed-width base-36 numbers (digits 0-9 and A-Z);
// a button's text runs to the next "|" or the line end, a backslash takes
// the byte after it as it is, and a backslash at the end of a line joins
// the next line to it. Every other line is text for the text window.
//
// Drawn: "*" (reset the windows and clear the screen), "1K" (kill the
// mouse fields: nothing to draw), "w" (text window), "W" (write mode),
// "=" (line style), "S" (fill style), "B" (bar), "c" (colour), "L"
// (line), "Y" (font style), "1B" (button style) and "1U" (button). Other
// commands, and parameter values these do not draw (another font, a fill
// pattern, a bevelled button), are skipped with a note. Bytes that cannot
// be what a terminal is sent (a NUL, a digit that is not base 36, a
// command cut short, a point off the screen, a colour above 15) stop the
// play with an error.
//
// As a 1.54 terminal draws them: a "w" giving the text window it already
// is leaves the cursor where it is (any other puts it at the window's top
// left), and a button's label is centred by the font's height above its
// base line, without the descenders' row.
#pragma once

#include "preview/canvas.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace preview {

class RipPlayer {
public:
    RipPlayer();
    // Plays the whole file. False at the first fault, with error() saying
    // where and what; the canvas then holds what was drawn up to it.
    bool play(std::string_view bytes);
    // The picture of each screen as it stands at the screen's end: a new
    // screen begins with a line whose first command is "*" or "1K", and
    // the screen before it (if any command line came before) ends just
    // before that command. The last one is
    // the picture at the end of the file. At least one after a play, at
    // most 100: a file of more screens is refused.
    const std::vector<Canvas>& screens() const { return screens_; }
    const Canvas& canvas() const { return canvas_; }
    const std::string& error() const { return error_; }
    // What was skipped, each kind once, in the order first met: "line 3:
    // command X is not drawn".
    const std::vector<std::string>& notes() const { return notes_; }

private:
    // One command's bytes after its name, and which of them came after a
    // backslash.
    struct Params {
        std::string bytes;
        std::vector<bool> escaped;
    };
    struct ButtonStyle {
        bool set = false;
        bool skipped = false;  // the last style was one that is not drawn
        int labelColour = 0;
        int surfaceColour = 0;
    };

    // A text line from at to its line feed at end (or the file's end), its
    // line end included: returns where the next line starts.
    std::size_t playTextLine(std::string_view bytes, std::size_t at, std::size_t end);
    // A command line from at, with the lines a backslash at its end joins
    // to it (each counted); at moves past them.
    std::string joinedCommandLine(std::string_view bytes, std::size_t& at, std::size_t end);
    bool playCommandLine(std::string_view line);
    bool command(const std::string& name, const Params& p);
    bool fail(const std::string& why);
    void note(const std::string& what);
    // The parameters are exactly this many bytes; else an error.
    bool exactly(const Params& p, std::size_t digits);
    // The base-36 number of width digits at p.bytes[at].
    bool number(const Params& p, std::size_t at, int width, int& value);
    // All the parameters: numbers of these widths, nothing after them.
    bool numbers(const Params& p, std::initializer_list<int> widths, int* values);
    bool point(int x, int y);
    bool colour(int c, const char* what);

    // One for each command drawn.
    bool resetWindows(const Params& p);
    bool killMouseFields(const Params& p);
    bool textWindow(const Params& p);
    bool writeMode(const Params& p);
    bool lineStyle(const Params& p);
    bool fillStyle(const Params& p);
    bool bar(const Params& p);
    bool drawingColour(const Params& p);
    bool drawLine(const Params& p);
    bool fontStyle(const Params& p);
    bool buttonStyle(const Params& p);
    bool button(const Params& p);

    void reset();
    void line(int x0, int y0, int x1, int y1);
    void plot(int x, int y);
    void text(unsigned char c);
    void newLine();

    Canvas canvas_;
    std::vector<Canvas> screens_;
    int screensBegun_ = 0;
    bool commandLinesBefore_ = false;
    std::string error_;
    std::vector<std::string> notes_;
    std::vector<std::string> noted_;  // the kinds already in notes_
    int lineNumber_ = 0;
    std::string commandName_;

    int colour_ = 15;
    int writeMode_ = 0;
    unsigned linePattern_ = 0xFFFF;
    int thickness_ = 1;
    int fillPattern_ = 1;
    int fillColour_ = 15;
    ButtonStyle style_;
    // The text window in character cells, and its cursor.
    int windowLeft_ = 0, windowTop_ = 0, windowRight_ = 79, windowBottom_ = 42;
    bool wrap_ = true;
    int column_ = 0, row_ = 0;
};

}  // namespace preview
