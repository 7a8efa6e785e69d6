// The configuration file, PLORGRAF's only setting.
//
// A text file (code page 437): carriage returns are dropped wherever they
// stand and a byte 0x1A ends it. A line whose first character is ';' is a
// comment; every other line, an empty one included, is significant. The
// first 22 significant lines are the settings of kLineLayout below, in
// its order: the three bulletins' paths (or NONE), the background colour,
// an attribute and a foreground for each of eight colour roles, and the
// lines written before and after every screen (or NONE).
//
// Lines are read 256 characters at a time: a longer line counts as several.
// Number lines take an optional sign and the digits after any leading
// blanks (32-bit arithmetic, low 16 bits kept); anything else reads as 0.
// After the 22nd significant line comes, optionally, PLORGRAF's own
// [plorgraf] section (config/section.h); nothing else there is read. A
// UTF-8 byte order mark at the very start (a Windows editor's) is skipped:
// no path begins with one.
#pragma once

#include "config/plorgraf_settings.h"
#include "platform/files.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace config {

// The one text that disables a bulletin or drops the header or footer line.
constexpr const char* kNone = "NONE";
// The length first: most texts are told apart without a comparison.
inline bool isNone(std::string_view text)
{
    return text.size() == 4 && text.compare(0, 4, kNone, 4) == 0;
}

constexpr int kSignificantLines = 22;

// The blanks a number line may start with: the space, tab, line feed,
// vertical tab, form feed and carriage return.
inline bool isBlank(char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}
// The text without those blanks around it.
inline std::string_view withoutBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}
// A line holds a bulletin's path at most as long as the longest path.
constexpr std::size_t kMaxLineLength = platform::kMaxPathLength;
// The text of one line.
using Line = platform::Text<kMaxLineLength>;

// The colour lines: a background, then eight pairs of an attribute and a
// foreground.
constexpr int kColourRoles = 8;
constexpr int kColourNumbers = 1 + 2 * kColourRoles;
using ColourNumbers = std::array<std::int16_t, kColourNumbers>;

struct ColourPair {
    std::int16_t attribute = 0;
    std::int16_t foreground = 0;
};

struct BulletinConfig {
    Line ansiPath;
    Line plainPath;
    Line ripPath;
    std::int16_t backgroundColour = 0;
    ColourPair frameTopLeft;
    ColourPair frameBottomRight;
    ColourPair creditFrameTopLeft;
    ColourPair creditFrameBottomRight;
    ColourPair titleColour;
    ColourPair headingColour;
    ColourPair rowColour;
    ColourPair creditColour;
    Line headerLine;
    Line footerLine;

    // The 17 numbers of lines 4 to 20, in line order.
    ColourNumbers colourNumbers() const;
};

// The bulletins' paths in the order of their lines, which is the order a
// run opens them: ANSI, plain text, RIPscrip.
constexpr int kBulletinCount = 3;
constexpr Line BulletinConfig::*const kBulletinPaths[kBulletinCount] = {
    &BulletinConfig::ansiPath, &BulletinConfig::plainPath, &BulletinConfig::ripPath};
// The two lines written around every screen, in the order of their lines.
constexpr Line BulletinConfig::*const kScreenLines[2] = {&BulletinConfig::headerLine, &BulletinConfig::footerLine};

// What each colour pair paints, in the order of their lines.
enum class ColourRole {
    FrameTopLeft,
    FrameBottomRight,
    CreditFrameTopLeft,
    CreditFrameBottomRight,
    Title,
    Heading,
    Row,
    Credit,
};

// The pairs of the configuration by role: the one table of their order.
constexpr ColourPair BulletinConfig::*const kColourPairs[kColourRoles] = {
    &BulletinConfig::frameTopLeft,       &BulletinConfig::frameBottomRight,
    &BulletinConfig::creditFrameTopLeft, &BulletinConfig::creditFrameBottomRight,
    &BulletinConfig::titleColour,        &BulletinConfig::headingColour,
    &BulletinConfig::rowColour,          &BulletinConfig::creditColour,
};
inline const ColourPair& colourOf(const BulletinConfig& c, ColourRole role)
{
    return c.*kColourPairs[static_cast<int>(role)];
}

// What each significant line holds.
enum class SettingKind {
    Path,        // a bulletin's path: kBulletinPaths[index]
    Background,  // backgroundColour
    Attribute,   // kColourPairs[index].attribute
    Foreground,  // kColourPairs[index].foreground
    ScreenLine,  // kScreenLines[index]
};
struct LineSetting {
    const char* name;  // as messages name it
    SettingKind kind;
    int index;
};
// The 22 significant lines, in order: the one table of the file's layout.
constexpr LineSetting kLineLayout[kSignificantLines] = {
    {"ansiPath", SettingKind::Path, 0},
    {"plainPath", SettingKind::Path, 1},
    {"ripPath", SettingKind::Path, 2},
    {"backgroundColour", SettingKind::Background, 0},
    {"frameTopLeft attribute", SettingKind::Attribute, 0},
    {"frameTopLeft foreground", SettingKind::Foreground, 0},
    {"frameBottomRight attribute", SettingKind::Attribute, 1},
    {"frameBottomRight foreground", SettingKind::Foreground, 1},
    {"creditFrameTopLeft attribute", SettingKind::Attribute, 2},
    {"creditFrameTopLeft foreground", SettingKind::Foreground, 2},
    {"creditFrameBottomRight attribute", SettingKind::Attribute, 3},
    {"creditFrameBottomRight foreground", SettingKind::Foreground, 3},
    {"titleColour attribute", SettingKind::Attribute, 4},
    {"titleColour foreground", SettingKind::Foreground, 4},
    {"headingColour attribute", SettingKind::Attribute, 5},
    {"headingColour foreground", SettingKind::Foreground, 5},
    {"rowColour attribute", SettingKind::Attribute, 6},
    {"rowColour foreground", SettingKind::Foreground, 6},
    {"creditColour attribute", SettingKind::Attribute, 7},
    {"creditColour foreground", SettingKind::Foreground, 7},
    {"headerLine", SettingKind::ScreenLine, 0},
    {"footerLine", SettingKind::ScreenLine, 1},
};
// Significant line n (from 1).
inline const LineSetting& settingOf(int n) { return kLineLayout[n - 1]; }
inline bool isNumberSetting(int n)
{
    const SettingKind kind = settingOf(n).kind;
    return kind != SettingKind::Path && kind != SettingKind::ScreenLine;
}

// The colour switch the ANSI bulletin writes for a role,
// "ESC[0;attribute;foreground;backgroundm", the numbers as they are.
platform::Text<32> colourSwitch(const BulletinConfig& c, ColourRole role);

enum class ConfigStatus {
    Loaded,
    CannotOpen,   // the file could not be opened for reading
    TooShort,     // it ended before its 22nd significant line, or a line
                  // [plorgraf] came among the 22 (sectionHeaderLine)
    BadSection,   // the 22 lines were read, but not the [plorgraf] section:
                  // sectionProblem says where and why
};

// Where one significant line was found, and its text as read (the line
// feed removed): what the configuration check looks at.
struct SettingLine {
    int line = 0;    // the file's line, counted from 1
    int offset = 0;  // characters of that line before it: 0, or a multiple
                     // of 256 for a piece of a longer line
    Line text;
};

struct ConfigResult {
    ConfigStatus status = ConfigStatus::CannotOpen;
    int linesFound = 0;        // significant lines read
    BulletinConfig config;     // complete only when Loaded
    platform::Message reason;  // with CannotOpen: the system's reason
    bool byteOrderMark = false;  // a UTF-8 byte order mark was skipped
    // Line ends seen in what was read, carriage returns (dropped) and
    // line feeds.
    bool carriageReturns = false;
    bool lineFeeds = false;
    // Where each of the first linesFound settings was found.
    SettingLine lines[kSignificantLines];
    // The [plorgraf] section's settings; the defaults without one.
    PlorgrafSettings settings;
    // With BadSection: the file line (from 1) the section could not be read
    // at, and what is wrong there.
    int sectionLine = 0;
    platform::Message sectionProblem;
    // The first line after the 22nd and before any [plorgraf] line that
    // reads as one of the section's settings: not read, so the check tells
    // it. 0 when there is none.
    int unreadSettingLine = 0;
    // The file line of the line [plorgraf], 0 when there is none. With
    // TooShort it came where setting linesFound + 1 belongs (a line above
    // it is missing), and the section after it is read all the same, for
    // the check.
    int sectionHeaderLine = 0;
    // Where each of the section's settings was given, by SectionSetting,
    // and its value as given (its blanks trimmed); line 0 when it was not.
    // The settings hold what the run makes of it: a relative path taken
    // from the game directory, NONE an empty path.
    SettingLine given[kSectionSettingCount];
};

// Opens the file at path (no sharing restriction), reads it, closes it.
ConfigResult loadBulletinConfig(const char* path);
// The same from a file opened for it (or whose open failed), closed after.
ConfigResult loadBulletinConfig(platform::InputFile& file);

// Reads a configuration from any byte source.
ConfigResult readBulletinConfig(platform::ByteSource& source);

// One number line as the reader parses it.
std::int16_t parseNumberLine(std::string_view line);

}  // namespace config
