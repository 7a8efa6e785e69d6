#include "config/section.h"

#include "config/boards.h"
#include "config/paths.h"
#include "config/quoted.h"
#include "config/text_rules.h"

#include <cstring>

namespace config {

namespace {

// Selects the branch of setting() that checks and stores the value.
enum class Kind { Path, YesNo, Board, Text };

using SauceText = platform::Text<kSauceAuthorLength>;
static_assert(kSauceGroupLength == kSauceAuthorLength, "one type for both SAUCE texts");

// The section's settings, by SectionSetting: what each holds and where it
// goes.
struct Setting {
    const char* name;
    Kind kind;
    platform::Path PlorgrafSettings::*path;  // a Path's
    const char* none;                        // what NONE makes of a Path
    bool PlorgrafSettings::*flag;            // a YesNo's
    SauceText PlorgrafSettings::*text;       // a Text's
};
constexpr Setting kSettings[kSectionSettingCount] = {
    {"game-directory", Kind::Path, &PlorgrafSettings::gameDirectory, "the current directory", nullptr, nullptr},
    {"screen-files", Kind::YesNo, nullptr, nullptr, &PlorgrafSettings::screenFiles, nullptr},
    {"board", Kind::Board, nullptr, nullptr, nullptr, nullptr},
    {"sauce", Kind::YesNo, nullptr, nullptr, &PlorgrafSettings::sauce, nullptr},
    {"sauce-author", Kind::Text, nullptr, nullptr, nullptr, &PlorgrafSettings::sauceAuthor},
    {"sauce-group", Kind::Text, nullptr, nullptr, nullptr, &PlorgrafSettings::sauceGroup},
    {"utf8", Kind::YesNo, nullptr, nullptr, &PlorgrafSettings::utf8, nullptr},
    {"web-page", Kind::Path, &PlorgrafSettings::webPage, "no web page", nullptr, nullptr},
    {"json", Kind::Path, &PlorgrafSettings::json, "no JSON document", nullptr, nullptr},
    {"history", Kind::Path, &PlorgrafSettings::history, "no history", nullptr, nullptr},
    {"fame-ansi", Kind::Path, &PlorgrafSettings::fameAnsi, "no ANSI hall of fame", nullptr, nullptr},
    {"fame-plain", Kind::Path, &PlorgrafSettings::famePlain, "no plain-text hall of fame", nullptr, nullptr},
    {"fame-rip", Kind::Path, &PlorgrafSettings::fameRip, "no RIPscrip hall of fame", nullptr, nullptr},
};

// The blanks around a line of the section, its name and its value.
bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// The text before and after position at, which is in it: the parts a
// substr would give, without its check.
std::string_view before(std::string_view text, std::size_t at)
{
    return std::string_view(text.data(), at);
}
std::string_view after(std::string_view text, std::size_t at)
{
    // The 1 skips the character at the position itself: for "json=" and 4 the result is empty,
    // with length 5 - 4 - 1 = 0.
    return std::string_view(text.data() + at + 1, text.size() - at - 1);
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpaceOrTab(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpaceOrTab(text.back()))
        text.remove_suffix(1);
    return text;
}

// Equal but for the case of ASCII letters.
bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only a is folded, so b has to be given in lower case: 'Y' (89) becomes 89 + 32 = 121,
        // 'y'.
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

// What would have the value read as meant, for a value that is refused:
// a comment after it, or quotes around it.
const char* hintFor(std::string_view value)
{
    if (holdsComment(value))
        return " (a comment goes on a line of its own, starting with ';')";
    if (inQuotes(value))
        return " (write it without the quotes)";
    return "";
}

// A byte that is no printable character of code page 437: the control
// bytes (a tab inside a value too) and DEL.
const char* firstControl(std::string_view text)
{
    for (const char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (platform::isControlByte(u))
            return &c;
    }
    return nullptr;
}

}  // namespace

bool isSectionHeader(std::string_view line)
{
    return sameWord(trimmed(line), "[plorgraf]");
}

int sectionSettingIndex(std::string_view name)
{
    for (int i = 0; i < kSectionSettingCount; ++i) {
        if (name == kSettings[i].name)
            return i;
    }
    return -1;
}

const char* sectionSettingName(SectionSetting setting)
{
    return kSettings[static_cast<int>(setting)].name;
}

bool SectionReader::piece(int line, int offset, std::string_view text)
{
    read_ += text.size();
    if (read_ > kMaxText) {
        if (inSection_) {
            lineNumber_ = line;
            refuseTooMuch();
        }
        lineOpen_ = false;
        return false;
    }
    // The rest of a line longer than a piece belongs to the line before:
    // to the 22nd setting's line, before the first line of our own.
    if (offset > 0 && !lineOpen_)
        return true;
    const bool ends = !text.empty() && text.back() == '\n';
    if (ends)
        text.remove_suffix(1);
    if (!lineOpen_) {
        lineNumber_ = line;
        tooLong_ = false;
        // Most lines are one piece: read where it lies, not copied.
        if (ends) {
            lineRead(text);
            return !refused_;
        }
        lineOpen_ = true;
        length_ = 0;
    }
    const std::size_t room = kMaxLine - length_;
    if (text.size() > room)
        tooLong_ = true;
    const std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(line_ + length_, text.data(), n);
    length_ += n;
    if (ends) {
        lineOpen_ = false;
        lineRead(std::string_view(line_, length_));
    }
    return !refused_;
}

void SectionReader::finish()
{
    if (lineOpen_ && !refused_)
        lineRead(std::string_view(line_, length_));
    lineOpen_ = false;
    if (result_.status == ConfigStatus::Loaded)
        settlePaths();
}

// With a game directory the run takes every relative path as a run that
// had changed there would: the bulletins' (their screen files and twins
// follow them), the web page's, the JSON document's, the history's and
// the hall of fame bulletins'.
void SectionReader::settlePaths()
{
    PlorgrafSettings& s = result_.settings;
    if (s.gameDirectory.empty())
        return;
    struct Named {
        platform::Path* path;
        const char* name;
        int line;
    };
    BulletinConfig& c = result_.config;
    const auto section = [this, &s](SectionSetting setting) {
        const int i = static_cast<int>(setting);
        return Named{&(s.*kSettings[i].path), kSettings[i].name, result_.given[i].line};
    };
    // In the order a run opens them.
    constexpr SectionSetting kSectionPaths[] = {SectionSetting::WebPage,   SectionSetting::Json,
                                                SectionSetting::History,   SectionSetting::FameAnsi,
                                                SectionSetting::FamePlain, SectionSetting::FameRip};
    constexpr int kSectionPathCount = sizeof kSectionPaths / sizeof kSectionPaths[0];
    Named paths[kBulletinCount + kSectionPathCount];
    for (int b = 0; b < kBulletinCount; ++b)
        paths[b] = {&(c.*kBulletinPaths[b]), kLineLayout[b].name, result_.lines[b].line};
    for (int i = 0; i < kSectionPathCount; ++i)
        paths[kBulletinCount + i] = section(kSectionPaths[i]);
    for (const Named& n : paths) {
        if (n.path->empty() || isNone(*n.path) || !isRelative(*n.path))
            continue;
        platform::Path joined;
        if (!fromDirectory(s.gameDirectory, *n.path, joined)) {
            lineNumber_ = result_.given[static_cast<int>(SectionSetting::GameDirectory)].line;
            platform::Message p("game-directory: ");
            p.append(n.name).append(" (line ").appendNumber(n.line);
            return refuse(p.append("), taken from this directory, would be longer than 256 characters; give "
                                   "it as a shorter or absolute path"));
        }
        *n.path = joined;
    }
}

void SectionReader::lineRead(std::string_view raw)
{
    if (!inSection_) {
        // Free text, as everything after the 22 lines always was; the first
        // that reads as a setting is told by the check. Most free text holds
        // neither the '[' of the section's line nor the '=' of a setting,
        // and is passed over at the cost of a search for each.
        if (std::memchr(raw.data(), '[', raw.size()) != nullptr && isSectionHeader(raw)) {
            inSection_ = true;
            result_.sectionHeaderLine = lineNumber_;
            return;
        }
        if (result_.unreadSettingLine > 0)
            return;
        if (const void* equals = std::memchr(raw.data(), '=', raw.size())) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(equals) - raw.data());
            if (sectionSettingIndex(trimmed(before(raw, at))) >= 0)
                result_.unreadSettingLine = lineNumber_;
        }
        return;
    }
    sectionLine(trimmed(raw));
}

void SectionReader::sectionLine(std::string_view line)
{
    // Comes before the length test, so a comment may be longer than kMaxLine.
    if (line.empty() || line.front() == ';')
        return;
    if (tooLong_) {
        platform::Message p("the line is longer than ");
        return refuse(p.appendNumber(static_cast<long>(kMaxLine)).append(" characters"));
    }
    if (line.front() == '[') {
        if (isSectionHeader(line))
            return refuse("[plorgraf] a second time: the section begins once and goes on to the end of the file");
        return refuse(platform::Message(quoted(line)).append(
            " begins another section, but the [plorgraf] section goes on to the end of the file"));
    }
    // The first '=' divides the line, so "web-page = a=b" has the value "a=b".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return refuse(platform::Message(quoted(line)).append(" is not a setting (name = value)"));
    setting(trimmed(before(line, equals)), trimmed(after(line, equals)));
}

void SectionReader::setting(std::string_view name, std::string_view value)
{
    const int index = sectionSettingIndex(name);
    if (index < 0) {
        platform::Message p("unknown setting ");
        p.append(quoted(name)).append(" (the settings are");
        for (int i = 0; i < kSectionSettingCount; ++i)
            p.append(i == 0 ? " " : ", ").append(kSettings[i].name);
        return refuse(p.append(')'));
    }
    platform::Message p(name);
    SettingLine& given = result_.given[index];
    if (given.line > 0) {
        p.append(" is given a second time (first on line ").appendNumber(given.line);
        return refuse(p.append(')'));
    }
    given.line = lineNumber_;
    given.text = value;
    if (const char* control = firstControl(value)) {
        p.append(": ").append(quoted(value)).append(" holds a byte that is not a printable character (");
        p.append(quoted(std::string_view(control, 1))).append(')');
        return refuse(p);
    }
    PlorgrafSettings& s = result_.settings;
    const Setting& setting = kSettings[index];
    switch (setting.kind) {
    case Kind::Path:
        if (value.empty())
            return refuse(p.append(" needs a path, or NONE for ").append(setting.none));
        if (value.size() > platform::kMaxPathLength)
            return refuse(p.append(": the path is longer than 256 characters"));
        // NONE as in the 22 lines; any case, as the section's other words.
        s.*setting.path = sameWord(value, "none") ? std::string_view() : value;
        return;
    case Kind::YesNo: {
        const bool yes = sameWord(value, "yes");
        if (!yes && !sameWord(value, "no"))
            return refuse(p.append(": ").append(quoted(value)).append(" is neither yes nor no").append(hintFor(value)));
        s.*setting.flag = yes;
        return;
    }
    case Kind::Board:
        if (const config::BoardRow* row = config::boardNamed(value)) {
            s.board = row->board;
            return;
        }
        p.append(": ").append(quoted(value));
        return refuse(p.append(" is not ").append(config::boardNames()).append(hintFor(value)));
    case Kind::Text:
        if (value.size() > SauceText::kCapacity) {
            p.append(": ").append(quoted(value)).append(" is longer than ").appendNumber(static_cast<long>(SauceText::kCapacity));
            return refuse(p.append(" characters").append(hintFor(value)));
        }
        s.*setting.text = value;
        return;
    }
}

void SectionReader::refuseTooMuch()
{
    platform::Message p("the file goes on for more than ");
    refuse(p.appendNumber(static_cast<long>(kMaxText)).append(" characters after its 22 lines"));
}

void SectionReader::refuse(std::string_view problem)
{
    // After a [plorgraf] line among the 22 the file is refused for that
    // already; the section's problem is kept for the check.
    refused_ = true;
    if (result_.status == ConfigStatus::Loaded)
        result_.status = ConfigStatus::BadSection;
    result_.sectionLine = lineNumber_;
    result_.sectionProblem = problem;
}

}  // namespace config
