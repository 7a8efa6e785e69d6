// The console screen, against a model of the PC's 80x25 text screen.
#include "fixtures.h"
#include "platform/console.h"
#include "run/run.h"
#include "run/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

namespace {

using fixtures::TempDir;

// Checks what a run of the program leaves on its console by having it draw on an in-memory grid
// instead of a terminal. The grid keeps a character and a colour for each cell, and counts bells
// and collects reported lines apart from them. One test calls the painting steps directly, in the
// order title, reading, opening, closing; the others go through run(), which passes the model and
// in-memory message storage to the whole program. Expected rows are padded to the full 80 columns,
// so a comparison also catches leftovers of earlier text.
constexpr int kStartColour = 7;

// 80x25 cells of character and colour, with a cursor, as the PC keeps them.
class ScreenModel : public platform::Console {
public:
    ScreenModel() : text_(25, std::string(80, ' ')), colour_(25, std::vector<int>(80, kStartColour)) {}

    void clear() override
    {
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c)
                put(c, r, ' ');
        col_ = row_ = 0;
    }
    void setColour(int colour) override { current_ = colour; }
    // Positions count from 1, the stored ones from 0. A position outside the screen is ignored and
    // the cursor stays where it was.
    void goTo(int column, int row) override
    {
        if (column >= 1 && column <= 80 && row >= 1 && row <= 25) {
            col_ = column - 1;
            row_ = row - 1;
        }
    }
    void clearToEndOfLine() override
    {
        for (int c = col_; c < 80; ++c)
            put(c, row_, ' ');
    }
    // The cursor wraps as soon as column 80 is filled, so exactly 80 characters leave it at column
    // 1 of the next row. Nothing scrolls: on the bottom row it goes back to column 1 of that same
    // row, and further text overwrites it.
    void write(const char* text) override
    {
        for (; *text != '\0'; ++text) {
            // A bell takes no cell and does not move the cursor.
            if (*text == '\a') {
                ++bells;
                continue;
            }
            put(col_, row_, *text);
            if (++col_ == 80) {
                col_ = 0;
                row_ = row_ < 24 ? row_ + 1 : 24;
            }
        }
    }
    void report(const char* line) override { reported += std::string(line) + "\n"; }
    void goToNextFreeRow() override
    {
        // Searches upwards for the last row with text. With text down to row 9, last ends as 8 and
        // the cursor goes to row 10. A blank screen gives row 2, and text on row 25 asks for row
        // 26, which goTo ignores.
        int last = 24;
        while (last > 0 && text_[last].find_first_not_of(' ') == std::string::npos)
            --last;
        goTo(1, last + 2);
    }

    std::string row(int r) const { return text_[r - 1]; }
    int colourAt(int column, int r) const { return colour_[r - 1][column - 1]; }
    int cursorRow() override { return row_ + 1; }
    int column() const { return col_ + 1; }
    int rowOfCursor() const { return row_ + 1; }

    int bells = 0;
    std::string reported;

private:
    // Blanks take the current colour too, so clearing paints cells in whatever colour was set
    // last.
    void put(int c, int r, char ch)
    {
        text_[r][c] = ch;
        colour_[r][c] = current_;
    }

    std::vector<std::string> text_;
    std::vector<std::vector<int>> colour_;
    int current_ = kStartColour;
    int col_ = 0;
    int row_ = 0;
};

// A full screen row with text starting at the given column, counted from 1; what would pass column
// 80 is cut off.
std::string at(int column, const std::string& text)
{
    std::string row(80, ' ');
    row.replace(column - 1, text.size(), text);
    return row.substr(0, 80);
}

const std::string kBlank(80, ' ');
const std::string kTitle1 = at(29, "Kestrelworks Presents!");
const std::string kTitle2 = at(10, "PLORGRAF, Plorix Word GameExternal Bulletin Creator v1.10");
const std::string kTitle3 = at(10, std::string(57, '-'));
const std::string kClosing = at(1, " Closing All Files ");

void expectTitle(const ScreenModel& s)
{
    EXPECT_EQ(s.row(1), kTitle1);
    EXPECT_EQ(s.row(2), kTitle2);
    EXPECT_EQ(s.row(3), kTitle3);
    // First and last columns of the text: 22 characters from column 29 end at 50, and below, 57
    // from column 10 end at 66.
    for (int c : {29, 50})
        EXPECT_EQ(s.colourAt(c, 1), 12);
    for (int c : {10, 66}) {
        EXPECT_EQ(s.colourAt(c, 2), 12);
        EXPECT_EQ(s.colourAt(c, 3), 12);
    }
}

// A run with the configuration in dir, or with none when dir has no
// PLORGRAF.CFG; the score files are missing.
std::string currentDirectory()
{
    char path[4096];
    return getcwd(path, sizeof path) != nullptr ? path : "";
}

int run(ScreenModel& s, const TempDir& dir)
{
    std::string config = dir.file("PLORGRAF.CFG");
    std::vector<char*> argv{const_cast<char*>("plorgraf")};
    // Without the file no argument is passed, so the program looks for its default name in the
    // current directory, not in dir.
    if (dir.exists("PLORGRAF.CFG"))
        argv.push_back(&config[0]);
    // argv points into config, so that string must live until the run returns.
    fixtures::GameFiles files;
    scores::MemoryMessages messages;
    return run::runPlorgraf(static_cast<int>(argv.size()), argv.data(), s, files, messages);
}

TEST(ConsoleScreen, EveryStepOfARun)
{
    ScreenModel s;
    s.write("old screen contents");
    run::paintTitle(s);
    expectTitle(s);
    EXPECT_EQ(s.row(9), kBlank);
    // Row 4 holds no title text, so its colour shows that clearing came before the switch to the
    // title's colour.
    EXPECT_EQ(s.colourAt(1, 4), kStartColour) << "the screen is cleared in the colours at start";

    run::showReadingConfiguration(s);
    EXPECT_EQ(s.row(9), at(1, "Opening and Reading Configuration File.........."));
    EXPECT_EQ(s.colourAt(48, 9), 9);

    run::showOpeningBulletins(s);
    EXPECT_EQ(s.row(9), at(1, "Opening Necassary Screens File To Write.........."));
    // The text is 49 characters long, one more than the line it replaces, so it covers that line
    // entirely.
    EXPECT_EQ(s.column(), 50);

    run::showClosingLine(s);
    // Only 19 characters are written over 49, so this also requires the rest of the row to be
    // cleared.
    EXPECT_EQ(s.row(9), kClosing);
    EXPECT_EQ(s.column(), 1);
    EXPECT_EQ(s.rowOfCursor(), 9);
    for (int r = 4; r <= 8; ++r)
        EXPECT_EQ(s.row(r), kBlank) << "row " << r;
    EXPECT_EQ(s.bells, 0);
}

TEST(ConsoleScreen, CompleteRun)
{
    TempDir dir;
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "NONE", "NONE"));
    ScreenModel s;
    EXPECT_EQ(run(s, dir), 0);
    expectTitle(s);
    EXPECT_EQ(s.row(9), kClosing);
    // Column 2 is the first letter, as the closing line begins with a blank.
    EXPECT_EQ(s.colourAt(2, 9), 9);
    EXPECT_EQ(s.row(8), kBlank);
    EXPECT_EQ(s.column(), 1);
    EXPECT_EQ(s.rowOfCursor(), 9);
    EXPECT_EQ(s.reported, "");
}

TEST(ConsoleScreen, OpenFailureIsCentredOnRowEight)
{
    struct Case {
        const char* what;
        std::string config;  // empty: no configuration file
        std::string message;
        // The expected columns match 40 less half the message length, rounded down, but at least
        // 1: 58 characters give 11, 47 give 17, 77 give 2, and 80 would give 0, so 1.
        int column;
        std::string reason;
    } cases[] = {
        // (looked for in the test's own directory, which the reason names)
        {"missing configuration", "", "Error Opening PLORGRAF.CFG file for Input ...... Aborting!", 11,
         "No such file or directory in " + currentDirectory()},
        {"empty bulletin path", fixtures::configFile("", "NONE", "NONE"),
         "Error Opening  file for Output ...... Aborting!", 17, "No such file or directory"},
        {"30-character path", fixtures::configFile(std::string(29, 'p') + "/", "NONE", "NONE"),
         "Error Opening " + std::string(29, 'p') + "/ file for Output ...... Aborting!", 2,
         "Is a directory"},
        {"33-character path", fixtures::configFile(std::string(32, 'p') + "/", "NONE", "NONE"),
         "Error Opening " + std::string(32, 'p') + "/ file for Output ...... Aborting!", 1,
         "Is a directory"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (!c.config.empty())
            dir.write("PLORGRAF.CFG", c.config);
        ScreenModel s;
        EXPECT_EQ(run(s, dir), 1) << c.what;
        expectTitle(s);
        EXPECT_EQ(s.row(8), at(c.column, c.message)) << c.what;
        EXPECT_EQ(s.colourAt(c.column, 8), 9) << c.what;
        EXPECT_EQ(s.bells, 2) << c.what;
        EXPECT_EQ(s.row(9), kClosing) << c.what;
        EXPECT_EQ(s.row(10), at(1, "(" + c.reason + ")")) << c.what;
        // The reported line carries the message without its centring blanks, and the reason on the
        // same line.
        EXPECT_EQ(s.reported, "plorgraf: " + c.message + " (" + c.reason + ")\n") << c.what;
    }
}

// A message wider than the screen goes on into row 9, over the progress
// line: the rest of that line is cleared, and the closing line and the
// reason go below the message, which stays whole.
TEST(ConsoleScreen, MessageWiderThanTheScreenStaysWholeAboveTheClosingLine)
{
    TempDir dir;
    // 38 characters of path between 14 before and 33 after make 85, five more than a row holds.
    const std::string path = std::string(37, 'q') + "/";
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", path, "NONE"));
    ScreenModel s;
    EXPECT_EQ(run(s, dir), 1);
    const std::string message = "Error Opening " + path + " file for Output ...... Aborting!";
    ASSERT_EQ(message.size(), 85u);
    EXPECT_EQ(s.row(8), message.substr(0, 80));
    // Only "ting!" runs over; the padding in at() requires the other 75 cells to be blank.
    EXPECT_EQ(s.row(9), at(1, message.substr(80)));
    EXPECT_EQ(s.row(10), kClosing);
    EXPECT_EQ(s.row(11), at(1, "(Is a directory)"));
    EXPECT_EQ(s.reported, "plorgraf: " + message + " (Is a directory)\n");
}

}  // namespace
