/*
 * Builds score files and configuration text for the tests, runs the bulletin code on them and
 * shows where bytes differ. The tests reach it by two routes: runPass calls the pass in memory and
 * collects its text from string sinks, while runPlorgraf starts the real program through the shell
 * inside a TempDir and reads its output back from files there. Both can start from the same sample
 * scores, through sampleGameFiles or writeSampleScores. The process runners exist only off
 * Windows.
 */
#include "fixtures.h"

#include "bulletins/pass.h"
#include "platform/string_sink.h"
#include "platform/text_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <random>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fixtures {

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Up to 16 bytes before at and 15 after it, with the byte at at in brackets: for at 20 in a long
// string, bytes 4 to 35. When at is the end of bytes, nothing is bracketed.
std::string hexAround(const std::string& bytes, std::size_t at)
{
    std::string out;
    std::size_t from = at > 16 ? at - 16 : 0;
    for (std::size_t i = from; i < bytes.size() && i < at + 16; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, i == at ? "[%02X]" : "%02X ",
                      static_cast<unsigned char>(bytes[i]));
        out += buf;
    }
    return out;
}

}  // namespace

std::string configFile(const std::string& ansi, const std::string& plain, const std::string& rip,
                       const std::string& header, const std::string& footer)
{
    return "; bulletin files\n" + ansi + "\n" + plain + "\n" + rip +
           "\n; colours\n40\n1\n34\n0\n34\n1\n32\n0\n32\n1\n33\n1\n37\n0\n36\n0\n37\n" + header +
           "\n" + footer + "\n";
}

std::string withLine(const std::string& text, int line, const std::string& with)
{
    std::string out;
    int n = 1;
    for (std::size_t at = 0; at < text.size(); ++n) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        out += (n == line ? with : text.substr(at, end - at)) + "\n";
        at = end + 1;
    }
    return out;
}

std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

TempDir::TempDir()
{
    namespace fs = std::filesystem;
    static std::mt19937_64 random(std::random_device{}());
    for (;;) {
        fs::path candidate = fs::temp_directory_path() / ("plorgraf-test-" + std::to_string(random()));
        // False means the name is already taken, so another is drawn; other failures throw, which
        // ends the loop.
        if (fs::create_directory(candidate)) {
            path_ = candidate.generic_string();
            break;
        }
    }
}

// Symbolic links are passed over because setting permissions follows them, and would change a
// target that may lie outside the directory.
TempDir::~TempDir()
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Give back what a test took away, so that everything can go.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(path_, ignored))
        if (!e.is_symlink(ignored))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempDir::read(const std::string& name) const
{
    return slurp(file(name));
}

// The link itself is looked at, so a symbolic link whose target is gone still counts as existing.
bool TempDir::exists(const std::string& name) const
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(file(name), ignored));
}

#ifndef _WIN32
namespace {

// A single quote closes the quoted text, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string quote(const std::string& text)
{
    std::string q = "'";
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs program (a quoted command) in dir with these arguments.
RunResult runIn(const TempDir& dir, const std::string& program, const std::vector<std::string>& args)
{
    std::string command = "cd " + quote(dir.path()) + " && " + program;
    for (const std::string& a : args)
        command += " " + quote(a);
    // Output is caught inside dir, so listDirectory must skip these two names for a program that
    // lists its directory's files afterwards.
    std::string out = dir.path() + "/.stdout";
    std::string err = dir.path() + "/.stderr";
    command += " </dev/null >" + quote(out) + " 2>" + quote(err);
    RunResult r;
    int raw = std::system(command.c_str());
    // Without a normal exit there is no exit code to take, so the status is -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

}  // namespace

RunResult runPlorgraf(const TempDir& dir, const std::vector<std::string>& args)
{
    return runIn(dir, underEmulator(quote(PLORGRAF_BIN)), args);
}

bool canRunAsOrdinaryUser()
{
    return geteuid() != 0 || std::system("command -v setpriv >/dev/null 2>&1") == 0;
}

RunResult runPlorgrafAsOrdinaryUser(const TempDir& dir, const std::vector<std::string>& args)
{
    if (geteuid() != 0)
        return runPlorgraf(dir, args);
    // nobody may not reach the build tree: a copy of the program in dir.
    const std::string copy = dir.file(".plorgraf");
    // If the copy or the change of owner fails, the result keeps its default status of -1 and the
    // program is not started.
    if (std::system(("cp " + quote(PLORGRAF_BIN) + " " + quote(copy) + " && chown -R 65534:65534 " +
                     quote(dir.path())).c_str()) != 0)
        return RunResult();
    // The relative path works because runIn changes to dir first.
    RunResult r = runIn(dir, "setpriv --reuid=65534 --regid=65534 --clear-groups " + underEmulator("./.plorgraf"), args);
    // The copy goes before the caller looks, since listDirectory would show it.
    std::remove(copy.c_str());
    if (std::system(("chown -R 0:0 " + quote(dir.path())).c_str()) != 0)
        r.status = -1;
    return r;
}

#endif

std::string listDirectory(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        std::string name = e.path().filename().string();
        if (name != ".stdout" && name != ".stderr")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

void writeSampleScores(const TempDir& dir)
{
    for (const NamedFile& f : sampleScoreFiles())
        dir.write(f.name, f.bytes);
}

::testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    // If one string is the start of the other, at stops at the shorter length, and the sizes in
    // the message tell them apart.
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return ::testing::AssertionFailure()
           << "bytes differ at offset " << at << " (expected " << expected.size()
           << " bytes, got " << actual.size() << ")\n  expected: " << hexAround(expected, at)
           << "\n  actual:   " << hexAround(actual, at);
}

// A name that matches no score file is dropped without a word.
void GameFiles::write(const std::string& name, const std::string& bytes)
{
    for (int i = 0; i < scores::kScoreFileCount; ++i) {
        const auto file = static_cast<scores::ScoreFile>(i);
        if (name == scores::fileName(file))
            give(file, bytes);
    }
}

GameFiles sampleGameFiles()
{
    GameFiles files;
    for (const NamedFile& f : sampleScoreFiles())
        files.write(f.name, f.bytes);
    return files;
}

config::BulletinConfig sampleConfig(const std::string& header, const std::string& footer)
{
    config::BulletinConfig c;
    c.ansiPath = "SCORES.ANS";
    c.plainPath = "SCORES.TXT";
    c.ripPath = "SCORES.RIP";
    c.backgroundColour = 40;
    c.frameTopLeft = {1, 34};
    c.frameBottomRight = {0, 34};
    c.creditFrameTopLeft = {1, 32};
    c.creditFrameBottomRight = {0, 32};
    c.titleColour = {1, 33};
    c.headingColour = {1, 37};
    c.rowColour = {0, 36};
    c.creditColour = {0, 37};
    c.headerLine = header;
    c.footerLine = footer;
    return c;
}

// A cleared flag passes null for that stream, though its bounds are still handed over. The flushes
// come before the sinks are read, so that text still held in a stream is not missed.
Bulletins runPass(GameFiles& files, const config::BulletinConfig& config, Enabled enabled)
{
    platform::StringSink ansiSink, plainSink, ripSink;
    platform::TextStream ansi(ansiSink), plain(plainSink), rip(ripSink);
    scores::MemoryMessages messages;
    Bulletins b;
    bulletins::runBulletinPass(config, {enabled.ansi ? &ansi : nullptr, &b.ansiBounds},
                               {enabled.plain ? &plain : nullptr, &b.plainBounds},
                               {enabled.rip ? &rip : nullptr, &b.ripBounds}, files, messages);
    ansi.flush();
    plain.flush();
    rip.flush();
    b.out = messages.text;
    b.ansi = ansiSink.bytes;
    b.plain = plainSink.bytes;
    b.rip = ripSink.bytes;
    return b;
}

}  // namespace fixtures
