// The program and its ANSI bulletin as a person sees them: in a real
// terminal, an 80-column tmux pane, read back with capture-pane.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using fixtures::TempDir;

bool haveTmux()
{
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// Runs command in a detached pane of the given size with its own tmux
// server, waits for it to finish, and returns the pane's rows with their
// trailing blanks; with colours, each row holds the SGR sequences that
// set its cells' colours.
std::vector<std::string> paneAfter(const TempDir& dir, const std::string& command, int width,
                                   int height, bool colours = false)
{
    const std::string server = "-L plorgraf-test-" + std::to_string(getpid());
    const std::string done = dir.file(".done");
    const std::string script = dir.file(".pane.sh");
    std::remove(done.c_str());  // from an earlier pane in the same directory
    {
        std::ofstream s(script);
        s << "cd '" << dir.path() << "' && TERM=xterm " << command << "; touch '" << done
          << "'; sleep 60\n";
    }
    std::string start = "tmux " + server + " -f /dev/null new-session -d -x " +
                        std::to_string(width) + " -y " + std::to_string(height) + " 'sh " + script + "'";
    // A tmux server can die as it starts on a machine busy with other
    // tests ("server exited unexpectedly"); it is tried again.
    int started = std::system(start.c_str());
    for (int attempt = 1; started != 0 && attempt < 3; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        started = std::system(start.c_str());
    }
    EXPECT_EQ(started, 0);
    for (int i = 0; i < 800 && access(done.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::string capture = dir.file(".capture");
    const std::string options = colours ? " -e" : "";
    EXPECT_EQ(std::system(("tmux " + server + " capture-pane -p -N" + options + " > '" + capture + "'").c_str()), 0);
    std::system(("tmux " + server + " kill-server 2>/dev/null").c_str());
    std::vector<std::string> rows;
    std::ifstream in(capture);
    for (std::string line; std::getline(in, line);)
        rows.push_back(line);
    rows.resize(height);
    return rows;
}

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// What a terminal shows of one bulletin line: colour switches removed,
// box characters as UTF-8.
std::string visible(const std::string& line)
{
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 0x1B) {
            i = line.find('m', i);
            continue;
        }
        switch (c) {
        case 0xDA: out += "\u250C"; break;
        case 0xBF: out += "\u2510"; break;
        case 0xC0: out += "\u2514"; break;
        case 0xD9: out += "\u2518"; break;
        case 0xC4: out += "\u2500"; break;
        case 0xB3: out += "\u2502"; break;
        default: out += static_cast<char>(c);
        }
    }
    return out;
}

// Column count of UTF-8 text, each character one column.
std::size_t columns(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// What the shell runs after the program, to show where it leaves the
// cursor.
const std::string kAfter = "; echo after-the-run";

TEST(Terminal, ConsoleScreenOfACompleteRun)
{
    if (!haveTmux())
        GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
    TempDir dir;
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "NONE", "NONE"));
    for (const fixtures::NamedFile& f : fixtures::sampleScoreFiles())
        if (std::string(f.name) != "PLORIX.SCR")
            dir.write(f.name, f.bytes);
    std::vector<std::string> rows = paneAfter(dir, fixtures::underEmulator(PLORGRAF_BIN) + kAfter, 80, 25);
    std::vector<std::string> expected(25);
    expected[0] = std::string(28, ' ') + "Kestrelworks Presents!";
    expected[1] = std::string(9, ' ') + "PLORGRAF, Plorix Word GameExternal Bulletin Creator v1.10";
    expected[2] = std::string(9, ' ') + std::string(57, '-');
    expected[8] = " Closing All Files ";
    expected[9] = "Error Opening Score Data File PLORIX.SCR";
    expected[10] = "after-the-run";
    for (int r = 0; r < 25; ++r)
        EXPECT_EQ(rows[r], expected[r]) << "row " << r + 1;
}

// The colours of the text at a place in an SGR-coloured capture, as the
// sequences before it set them: bold or not, and the foreground (39 is the
// terminal's own).
struct Colours {
    bool bold = false;
    int foreground = 39;
    bool operator==(const Colours& o) const { return bold == o.bold && foreground == o.foreground; }
};

std::ostream& operator<<(std::ostream& out, const Colours& c)
{
    return out << (c.bold ? "bold " : "") << c.foreground;
}

Colours coloursAt(const std::string& capture, std::size_t at)
{
    Colours c;
    for (std::size_t i = capture.find("\x1b["); i < at; i = capture.find("\x1b[", i + 1)) {
        std::size_t end = capture.find('m', i);
        if (end == std::string::npos || end > at)
            break;
        if (end == i + 2)
            c = {};
        std::stringstream params(capture.substr(i + 2, end - i - 2));
        for (std::string p; std::getline(params, p, ';');) {
            int n = p.empty() ? 0 : std::atoi(p.c_str());
            if (n == 0)
                c = {};
            else if (n == 1)
                c.bold = true;
            else if (n == 22)
                c.bold = false;
            else if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97))
                c.foreground = n;
        }
    }
    return c;
}

// The PC palette's light red (12) and light blue (9) on a terminal: red
// (SGR 31) and blue (SGR 34), bright.
const Colours kLightRed{true, 31};
const Colours kLightBlue{true, 34};

TEST(Terminal, ColoursOfTheScreenAndWhatRunsNextBelowTheScoreFileMessages)
{
    if (!haveTmux())
        GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
    TempDir dir;
    dir.write("PLORGRAF.CFG", fixtures::configFile("NONE", "NONE", "NONE"));
    std::vector<std::string> rows = paneAfter(dir, fixtures::underEmulator(PLORGRAF_BIN) + kAfter, 80, 25, true);
    std::string capture;
    for (const std::string& row : rows)
        capture += row + "\n";
    std::vector<std::string> text;
    for (const std::string& row : rows)
        text.push_back(trimmed(visible(row)));
    EXPECT_EQ(text[8], " Closing All Files");
    const char* files[] = {"PLORIX.MB4", "PALLTIME.DAT", "PLORIX.SCR", "WORDHIGH.DAT"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text[9 + 2 * i], std::string("Error Opening Score Data File ") + files[i]);
        if (i < 3) {
            EXPECT_EQ(text[10 + 2 * i], "");
        }
    }
    // Not one score file in the directory: the line that says so comes
    // below everything else, over the rows it takes.
    const std::string noGame = fixtures::noGameLine(dir.path());
    std::size_t row = 16;
    for (std::size_t at = 0; at + 1 < noGame.size(); at += 80)
        EXPECT_EQ(text[row++], trimmed(noGame.substr(at, std::min<std::size_t>(80, noGame.size() - 1 - at))));
    EXPECT_EQ(text[row], "after-the-run");
    std::size_t after = capture.find("after-the-run");
    ASSERT_NE(after, std::string::npos);
    EXPECT_EQ(coloursAt(capture, after), Colours{}) << capture;
    // The title in light red, the closing line in light blue.
    for (const char* text : {"Kestrelworks", "PLORGRAF,", "-----"})
        EXPECT_EQ(coloursAt(capture, capture.find(text)), kLightRed) << text << "\n" << capture;
    EXPECT_EQ(coloursAt(capture, capture.find("Closing")), kLightBlue) << capture;
}

TEST(Terminal, WhatRunsNextGoesBelowTheLastRowEvenAtTheBottom)
{
    if (!haveTmux())
        GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
    TempDir dir;
    // Ten rows: the reason for the failure stands on the bottom row, so
    // the row after it is below the screen and the screen must scroll.
    std::vector<std::string> rows = paneAfter(dir, fixtures::underEmulator(PLORGRAF_BIN) + kAfter, 80, 10);
    // The shell's line end after its own text scrolls once more.
    EXPECT_EQ(rows[6], " Closing All Files ");
    EXPECT_EQ(rows[7], "(No such file or directory in " + dir.path() + ")");
    EXPECT_EQ(rows[8], "after-the-run");
}

// Standard error sent to a file gets the plain line as well as the screen
// shows the message; standard error on the screen gets it once, there.
TEST(Terminal, OpenFailureInATerminal)
{
    if (!haveTmux())
        GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
    for (const char* redirect : {" 2>stderr", ""}) {
        TempDir dir;
        std::vector<std::string> rows =
            paneAfter(dir, fixtures::underEmulator(PLORGRAF_BIN) + redirect + kAfter, 80, 25);
        EXPECT_EQ(rows[7], std::string(10, ' ') + "Error Opening PLORGRAF.CFG file for Input ...... Aborting!")
            << redirect;
        EXPECT_EQ(rows[8], " Closing All Files ") << redirect;
        EXPECT_EQ(rows[9], "(No such file or directory in " + dir.path() + ")") << redirect;
        EXPECT_EQ(rows[10], "after-the-run") << redirect;
        EXPECT_EQ(rows[11], "") << redirect;
        if (*redirect != '\0') {
            EXPECT_EQ(dir.read("stderr"),
                      "plorgraf: Error Opening PLORGRAF.CFG file for Input ...... Aborting! "
                      "(No such file or directory in " + dir.path() + ")\n");
        }
    }
}

// With standard error on the terminal too, the screen alone says it: no
// plain line among the bytes that reach the terminal (script(1) records
// them all, the screen's and standard error's, from its pseudo-terminal).
TEST(Terminal, NoPlainLineWhereStandardErrorIsTheScreen)
{
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "script is not installed (Debian: bsdutils)";
    TempDir dir;
    const std::string command = "cd '" + dir.path() + "' && TERM=xterm script -q -e -c '" +
                                fixtures::underEmulator(PLORGRAF_BIN) + "' /dev/null > raw < /dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    const std::string raw = dir.read("raw");
    EXPECT_NE(raw.find("Error Opening PLORGRAF.CFG file for Input ...... Aborting!"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("plorgraf: "), std::string::npos) << raw;
}

// A message that runs past row 8 stays whole, every row of it, and the
// closing line and the reason go below it; what stood of the progress line
// after the message's end is gone.
TEST(Terminal, AFailureMessageWrappedOverRowsIsLeftWhole)
{
    if (!haveTmux())
        GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
    // Too long to be centred, each starts at column 1. 241 characters: over
    // four rows of 80 columns, over three of 100; 85 characters: five of
    // them on row 9 of 80 columns, over the progress line, and one row of
    // 100; 160: row 9 of 80 columns filled to its last one.
    for (std::size_t length : {241u, 85u, 160u}) {
        TempDir dir;
        const std::string path = std::string(length - 48, 'q') + "/";
        const std::string message = "Error Opening " + path + " file for Output ...... Aborting!";
        ASSERT_EQ(message.size(), length);
        dir.write("PLORGRAF.CFG", fixtures::configFile(path, "NONE", "NONE"));
        for (int width : {80, 100}) {
            std::vector<std::string> rows =
                paneAfter(dir, fixtures::underEmulator(PLORGRAF_BIN) + " 2>stderr" + kAfter, width, 25);
            std::size_t w = static_cast<std::size_t>(width);
            std::vector<std::string> expected(25);
            for (std::size_t at = 0, r = 7; at < message.size(); at += w, ++r)
                expected[r] = message.substr(at, w);
            const std::size_t last = 7 + (message.size() - 1) / w;
            expected[last == 7 ? 8 : last + 1] = " Closing All Files ";
            expected[last == 7 ? 9 : last + 2] = "(Is a directory)";
            expected[last == 7 ? 10 : last + 3] = "after-the-run";
            for (int r = 3; r < 25; ++r)
                EXPECT_EQ(trimmed(rows[r]), trimmed(expected[r]))
                    << "row " << r + 1 << " of " << width << ", message of " << length;
            EXPECT_EQ(dir.read("stderr"),
                      "plorgraf: " + message + " (Is a directory)\n" + fixtures::noGameLine(dir.path()));
        }
    }
}

TEST(Terminal, HelpIsPrintedWithoutPaintingTheScreen)
{
    if (!haveTmux())
        GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
    TempDir dir;
    std::vector<std::string> rows =
        paneAfter(dir, "echo before; " + fixtures::underEmulator(PLORGRAF_BIN) + " --help" + kAfter, 80, 25);
    EXPECT_EQ(rows[0], "before");
    EXPECT_EQ(rows[1], "Usage: plorgraf [configuration-file]");
    EXPECT_EQ(rows[17], "after-the-run");
}

TEST(Terminal, CheckIsAPlainReportWithoutTheTitle)
{
    if (!haveTmux())
        GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", fixtures::configFile("SCORES.ANS", "NONE", "NONE"));
    std::vector<std::string> rows =
        paneAfter(dir, "echo before; " + fixtures::underEmulator(PLORGRAF_BIN) + " --check" + kAfter, 80, 25);
    EXPECT_EQ(rows[0], "before");
    EXPECT_EQ(rows[1], "no problems found");
    EXPECT_EQ(rows[2], "after-the-run");
    EXPECT_FALSE(dir.exists("SCORES.ANS"));
}

TEST(Terminal, AnsiBulletinFillsColumnsOneTo79WithNothingStray)
{
    if (!haveTmux())
        GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
    TempDir dir;
    fixtures::writeSampleScores(dir);
    dir.write("PLORGRAF.CFG", fixtures::configFile("SCORES.ANS", "NONE", "NONE"));
    ASSERT_EQ(fixtures::runPlorgraf(dir).status, 0);
    const std::string ansi = dir.read("SCORES.ANS");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = ansi.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(ansi.substr(at, end - at));
    ASSERT_EQ(lines.size(), 51u);

    std::vector<std::string> rows =
        paneAfter(dir, "iconv -f CP437 -t UTF-8 SCORES.ANS > shown && cat shown", 80, 60);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string want = visible(lines[i]);
        EXPECT_EQ(rows[i], want) << "row " << i + 1;
        EXPECT_EQ(columns(rows[i]), 79u) << "row " << i + 1;
        // Box lines have their edges or corners in columns 2 and 78.
        if (rows[i].compare(0, 4, " \u250C") == 0 || rows[i].compare(0, 4, " \u2502") == 0 ||
            rows[i].compare(0, 4, " \u2514") == 0) {
            std::string right = rows[i].substr(rows[i].size() - 4, 3);
            EXPECT_TRUE(right == "\u2510" || right == "\u2502" || right == "\u2518") << "row " << i + 1;
        }
    }
    for (std::size_t i = lines.size(); i < rows.size(); ++i)
        EXPECT_EQ(trimmed(rows[i]), "") << "row " << i + 1;
}

}  // namespace
