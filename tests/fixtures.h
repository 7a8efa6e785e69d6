// Helpers shared by the tests: score files built from their fields, a
// temporary directory to run in, running the real program, and byte-exact
// comparison with a readable diff.
#pragma once

#include "bulletins/derived.h"
#include "config/config.h"
#include "platform/console.h"
#include "score_file_builder.h"
#include "scores/memory_scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fixtures {

// A configuration file with these paths and lines and the colours of the
// sample configuration.
std::string configFile(const std::string& ansi, const std::string& plain, const std::string& rip,
                       const std::string& header = "NONE", const std::string& footer = "NONE");

// text with its line number line (counted from 1) replaced by with.
std::string withLine(const std::string& text, int line, const std::string& with);

// The credit every screen shows, as the tests expect it.
const std::string kCredit =
    "Plorix On-Line v1.10, Bulletins made by PLORGRAF for your BBS callers.";

// A run of n spaces.
inline std::string sp(int n) { return std::string(n, ' '); }

// Text with every "\n" as CR LF, as a bulletin file holds it.
std::string crlf(const std::string& text);

// Hands out its bytes a few at a time, so that lines cross read boundaries.
class ChunkedSource : public platform::ByteSource {
public:
    explicit ChunkedSource(std::string bytes, std::size_t chunk = 7)
        : bytes_(std::move(bytes)), chunk_(chunk) {}
    long read(char* buf, std::size_t n) override
    {
        std::size_t take = std::min({n, chunk_, bytes_.size() - pos_});
        std::memcpy(buf, bytes_.data() + pos_, take);
        pos_ += take;
        return static_cast<long>(take);
    }

private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
};

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
};

#ifndef _WIN32
// A shell command that starts the program: under the build's emulator
// (qemu-user) when the program is built for another machine.
inline std::string underEmulator(const std::string& command)
{
    const std::string emulator = PLORGRAF_EMULATOR;
    return emulator.empty() ? command : emulator + " " + command;
}

// Runs the program in dir with these arguments, standard input closed.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};
RunResult runPlorgraf(const TempDir& dir, const std::vector<std::string>& args = {});
// Whether the test can run the program as an ordinary user: it is not
// root, or root with setpriv (util-linux) to become nobody.
bool canRunAsOrdinaryUser();
// runPlorgraf as an ordinary user, for what a run as root refuses: as
// root, as nobody, with dir and everything in it given to nobody for the
// run and back to root after it.
RunResult runPlorgrafAsOrdinaryUser(const TempDir& dir, const std::vector<std::string>& args = {});

// A fatal message as a run without a terminal writes it on standard error,
// with the system's reason when there is one.
inline std::string fatalLine(const std::string& message, const std::string& reason = "")
{
    return "plorgraf: " + message + " ...... Aborting!" + (reason.empty() ? "" : " (" + reason + ")") +
           "\n";
}

// The line a run in directory dir, where none of the score files is,
// adds on standard error after everything else.
inline std::string noGameLine(const std::string& dir)
{
    return "plorgraf: none of the four score files is in " + dir + ", where the run reads them: is it the "
           "game's directory?\n";
}
#endif

// The names in dir, sorted, separated by blanks (the test's own hidden
// files left out).
std::string listDirectory(const TempDir& dir);

// Writes the four sample score files into dir.
void writeSampleScores(const TempDir& dir);

// Score files in memory, given by their names in the game's directory.
class GameFiles : public scores::MemoryScoreFiles {
public:
    void write(const std::string& name, const std::string& bytes);
};
// The four sample score files.
GameFiles sampleGameFiles();

// Equal bytes, or a failure that shows where they differ.
::testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual);

// The sample configuration's colours, with these header and footer lines
// and every bulletin enabled.
config::BulletinConfig sampleConfig(const std::string& header = "NONE",
                                    const std::string& footer = "NONE");

// The three bulletins as the pass writes them in memory, with these score
// files. An empty flag leaves that bulletin off.
struct Bulletins {
    std::string ansi;
    std::string plain;
    std::string rip;
    std::string out;  // the score-file messages
    // Where the pass told each screen starts.
    bulletins::ScreenBounds ansiBounds, plainBounds, ripBounds;
};
struct Enabled {
    bool ansi = true;
    bool plain = true;
    bool rip = true;
};
Bulletins runPass(GameFiles& files, const config::BulletinConfig& config, Enabled enabled = {});

// A console that shows nothing, for whole runs whose screen the test does
// not look at.
class SilentConsole : public platform::Console {
public:
    void clear() override {}
    void setColour(int) override {}
    void goTo(int, int) override {}
    void clearToEndOfLine() override {}
    void write(const char*) override {}
};

}  // namespace fixtures
