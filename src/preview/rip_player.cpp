/*
 * Splits the bytes of a RIPscrip file into command lines and text lines and turns each command
 * into a call of one handler. play() walks the file, joins continued lines, and hands each command
 * line to a parser that removes escapes, cuts off the name and looks up the handler in a table.
 * Handlers read their parameters through the base-36 readers here and draw on the one canvas,
 * which is copied into the screen list at each screen's end. Faults travel back as false, with the
 * text already stored, while things not drawn only leave a note. Nothing is cleared when a play
 * starts, so each file needs a fresh player.
 */
#include "preview/rip_player.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace preview {

namespace {

// A bulletin has three screens; a file of thousands would be thousands of
// pictures in memory.
constexpr std::size_t kMostScreens = 100;

// A byte as a message shows it: itself when printable, else \xNN.
std::string shown(std::string_view bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes from 0x80 up positive, so both halves are valid indexes into
    // hex: 0x1B becomes \x1B.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

RipPlayer::RipPlayer() = default;

bool RipPlayer::fail(const std::string& why)
{
    // Line number 0 and an empty command name mean the fault belongs to the whole file, and their
    // prefixes are left out. The result is false so that a caller can return the call itself.
    error_.clear();
    if (lineNumber_ > 0)
        error_ = "line " + std::to_string(lineNumber_) + ": ";
    if (!commandName_.empty())
        error_ += "command " + shown(commandName_) + ": ";
    error_ += why;
    return false;
}

void RipPlayer::note(const std::string& what)
{
    // Compared without the line number, or the same kind met on two lines would be noted twice.
    if (std::find(noted_.begin(), noted_.end(), what) != noted_.end())
        return;
    noted_.push_back(what);
    notes_.push_back("line " + std::to_string(lineNumber_) + ": " + what);
}

bool RipPlayer::play(std::string_view bytes)
{
    if (bytes.empty())
        return fail("the file is empty");
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        lineNumber_ = 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + nul, '\n'));
        return fail("a NUL byte at offset " + std::to_string(nul) + ": not a RIPscrip file");
    }
    bool commandLines = false;
    std::size_t at = 0;
    while (at < bytes.size()) {
        ++lineNumber_;
        commandName_.clear();
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        if (bytes.compare(at, 2, "!|") != 0) {
            at = playTextLine(bytes, at, end);
            continue;
        }
        commandLines = true;
        const int firstLine = lineNumber_;
        const std::string line = joinedCommandLine(bytes, at, end);
        const int lastLine = lineNumber_;
        lineNumber_ = firstLine;
        if (!playCommandLine(std::string_view(line).substr(1)))
            return false;
        // Set only after the line has played, so the first command line does not count as coming
        // before itself.
        commandLinesBefore_ = true;
        lineNumber_ = lastLine;
    }
    commandName_.clear();
    lineNumber_ = 0;
    if (!commandLines)
        return fail("no line starts with \"!|\": not a RIPscrip file");
    screens_.push_back(canvas_);
    return true;
}

std::size_t RipPlayer::playTextLine(std::string_view bytes, std::size_t at, std::size_t end)
{
    // The line feed is included because text() moves the cursor on it; a last line without one
    // stops at the end of the file.
    const std::size_t stop = std::min(end + 1, bytes.size());
    for (std::size_t i = at; i < stop; ++i) {
        if (bytes[i] != '\x1b') {
            text(static_cast<unsigned char>(bytes[i]));
            continue;
        }
        note("ANSI escape sequences in text are not drawn");
        // Leaves i on the sequence's final byte, which the loop then steps over: in ESC [ 1 m it
        // stops at the m.
        if (i + 1 < end && bytes[i + 1] == '[') {
            i += 2;
            while (i < end && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E))
                ++i;
        }
    }
    return stop;
}

std::string RipPlayer::joinedCommandLine(std::string_view bytes, std::size_t& at, std::size_t end)
{
    std::string line;
    for (;;) {
        std::string_view piece = bytes.substr(at, end - at);
        // The carriage return goes first, since it would otherwise hide a backslash at the end of
        // a CR LF line.
        if (!piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        std::size_t backslashes = 0;
        while (backslashes < piece.size() && piece[piece.size() - 1 - backslashes] == '\\')
            ++backslashes;
        at = std::min(end + 1, bytes.size());
        // Backslashes pair up as escapes, so only an odd count leaves one that joins: two are a
        // literal backslash, three are that and a join. At the end of the file there is nothing to
        // join, and the backslash left on is refused by playCommandLine().
        if (backslashes % 2 == 0 || end >= bytes.size())
            return line.append(piece);
        line.append(piece.substr(0, piece.size() - 1));
        ++lineNumber_;
        end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
    }
}

bool RipPlayer::playCommandLine(std::string_view line)
{
    bool first = true;
    std::size_t i = 0;
    while (i < line.size()) {
        ++i;  // the '|'
        Params all;
        while (i < line.size() && line[i] != '|') {
            // An escaped "|" does not end the command. The backslash is dropped and the byte
            // flagged, keeping escaped in step with bytes, which button() relies on to tell a
            // literal <> from a separator.
            const bool escape = line[i] == '\\';
            if (escape && i + 1 >= line.size()) {
                commandName_ = all.bytes.substr(0, 2);
                return fail("ends in a backslash with nothing after it");
            }
            i += escape ? 1 : 0;
            all.bytes += line[i++];
            all.escaped.push_back(escape);
        }
        if (all.bytes.empty())
            continue;
        const std::size_t nameLength = all.bytes[0] >= '1' && all.bytes[0] <= '9' ? 2 : 1;
        commandName_ = all.bytes.substr(0, nameLength);
        if (all.bytes.size() < nameLength)
            return fail("cut short: a level digit with no command letter");
        Params p;
        p.bytes = all.bytes.substr(nameLength);
        p.escaped.assign(all.escaped.begin() + static_cast<long>(nameLength), all.escaped.end());
        // The copy must be taken before the command runs, because "*" clears the canvas.
        if (first && (commandName_ == "*" || commandName_ == "1K")) {
            if (screensBegun_ > 0 || commandLinesBefore_) {
                // Leaves room for the last screen, which play() adds: at most 99 are stored here.
                if (screens_.size() + 1 >= kMostScreens)
                    return fail("more than " + std::to_string(kMostScreens) + " screens: not a bulletin");
                screens_.push_back(canvas_);
            }
            ++screensBegun_;
        }
        first = false;
        if (!command(commandName_, p))
            return false;
    }
    commandName_.clear();
    return true;
}

bool RipPlayer::exactly(const Params& p, std::size_t digits)
{
    if (p.bytes.size() < digits)
        return fail("cut short: " + std::to_string(p.bytes.size()) + " parameter bytes where " +
                    std::to_string(digits) + " belong");
    if (p.bytes.size() > digits)
        return fail(std::to_string(p.bytes.size()) + " parameter bytes where " + std::to_string(digits) +
                    " belong");
    return true;
}

// The caller must have checked that width bytes exist from at on. "1Z" gives 1 * 36 + 35 = 71.
bool RipPlayer::number(const Params& p, std::size_t at, int width, int& value)
{
    // Six digits reach 36^6 - 1, more than an int holds: the digits are
    // summed wider (held just past the most once they pass it, whatever
    // the width), and a number past the most is refused, as any value out
    // of its range is.
    constexpr std::int64_t kMost = std::numeric_limits<int>::max();
    value = 0;
    std::int64_t sum = 0;
    for (int k = 0; k < width; ++k) {
        const char c = p.bytes[at + static_cast<std::size_t>(k)];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'Z')
            digit = c - 'A' + 10;
        else
            return fail("'" + shown(std::string(1, c)) + "' is not a base-36 digit (0-9, A-Z)");
        sum = std::min(sum * 36 + digit, kMost + 1);
    }
    if (sum > kMost)
        return fail("the number " + shown(p.bytes.substr(at, static_cast<std::size_t>(width))) +
                    " is more than the player takes (" + std::to_string(kMost) + " at most)");
    value = static_cast<int>(sum);
    return true;
}

bool RipPlayer::numbers(const Params& p, std::initializer_list<int> widths, int* values)
{
    std::size_t digits = 0;
    for (int w : widths)
        digits += static_cast<std::size_t>(w);
    // Checking the total length first keeps number() from reading past the end: widths 2, 4, 2
    // need 8 bytes, read at 0, 2 and 6. values must have room for one int per width.
    if (!exactly(p, digits))
        return false;
    std::size_t at = 0;
    for (int w : widths) {
        if (!number(p, at, w, *values++))
            return false;
        at += static_cast<std::size_t>(w);
    }
    return true;
}

bool RipPlayer::point(int x, int y)
{
    // Only the upper bounds are tested, as number() never yields a negative value.
    if (x < kWidth && y < kHeight)
        return true;
    return fail("the point (" + std::to_string(x) + ", " + std::to_string(y) +
                ") is off the 640 x 350 screen");
}

bool RipPlayer::colour(int c, const char* what)
{
    if (c < kColours)
        return true;
    return fail(std::string(what) + " " + std::to_string(c) + " is not one of the 16 colours 0 to 15");
}

bool RipPlayer::command(const std::string& name, const Params& p)
{
    using Handler = bool (RipPlayer::*)(const Params&);
    static const struct {
        const char* name;
        Handler handler;
    } kCommands[] = {
        {"*", &RipPlayer::resetWindows}, {"1K", &RipPlayer::killMouseFields}, {"w", &RipPlayer::textWindow},
        {"W", &RipPlayer::writeMode},    {"=", &RipPlayer::lineStyle},        {"S", &RipPlayer::fillStyle},
        {"B", &RipPlayer::bar},          {"c", &RipPlayer::drawingColour},    {"L", &RipPlayer::drawLine},
        {"Y", &RipPlayer::fontStyle},    {"1B", &RipPlayer::buttonStyle},     {"1U", &RipPlayer::button},
    };
    for (const auto& c : kCommands)
        if (name == c.name)
            return (this->*c.handler)(p);
    // An unknown name is no fault: true lets the rest of the line play.
    note("command " + shown(name) + " is not drawn");
    return true;
}


}  // namespace preview
