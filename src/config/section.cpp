#include "config/section.h"

#include "bulletins/boards.h"
#include "config/config_check.h"

#include <cstring>

namespace config {

namespace {

enum class Kind { Path, YesNo, Board, Text };

struct Setting {
    const char* name;
    Kind kind;
};
// The section's settings, in the order the manual gives them.
constexpr Setting kSettings[] = {
    {"game-directory", Kind::Path}, {"screen-files", Kind::YesNo}, {"board", Kind::Board},
    {"sauce", Kind::YesNo},         {"sauce-author", Kind::Text},  {"sauce-group", Kind::Text},
    {"utf8", Kind::YesNo},          {"web-page", Kind::Path},      {"json", Kind::Path},
};
constexpr int kSettingCount = sizeof kSettings / sizeof kSettings[0];

bool isBlank(char c)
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
    return std::string_view(text.data() + at + 1, text.size() - at - 1);
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Equal but for the case of ASCII letters.
bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

bool isSectionHeader(std::string_view line)
{
    return sameWord(trimmed(line), "[plorgraf]");
}

int settingIndex(std::string_view name)
{
    for (int i = 0; i < kSettingCount; ++i) {
        if (name == kSettings[i].name)
            return i;
    }
    return -1;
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
            return result_.status != ConfigStatus::BadSection;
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
    return result_.status != ConfigStatus::BadSection;
}

void SectionReader::finish()
{
    if (lineOpen_ && result_.status != ConfigStatus::BadSection)
        lineRead(std::string_view(line_, length_));
    lineOpen_ = false;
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
            return;
        }
        if (result_.unreadSettingLine > 0)
            return;
        if (const void* equals = std::memchr(raw.data(), '=', raw.size())) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(equals) - raw.data());
            if (settingIndex(trimmed(before(raw, at))) >= 0)
                result_.unreadSettingLine = lineNumber_;
        }
        return;
    }
    sectionLine(trimmed(raw));
}

void SectionReader::sectionLine(std::string_view line)
{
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
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return refuse(platform::Message(quoted(line)).append(" is not a setting (name = value)"));
    setting(trimmed(before(line, equals)), trimmed(after(line, equals)));
}

void SectionReader::setting(std::string_view name, std::string_view value)
{
    const int index = settingIndex(name);
    if (index < 0) {
        platform::Message p("unknown setting ");
        p.append(quoted(name)).append(" (the settings are");
        for (int i = 0; i < kSettingCount; ++i)
            p.append(i == 0 ? " " : ", ").append(kSettings[i].name);
        return refuse(p.append(')'));
    }
    platform::Message p(name);
    if (givenOn_[index] > 0) {
        p.append(" is given a second time (first on line ").appendNumber(givenOn_[index]);
        return refuse(p.append(')'));
    }
    givenOn_[index] = lineNumber_;
    if (const char* control = firstControl(value)) {
        p.append(": ").append(quoted(value)).append(" holds a byte that is not a printable character (");
        p.append(quoted(std::string_view(control, 1))).append(')');
        return refuse(p);
    }
    PlorgrafSettings& s = result_.settings;
    switch (kSettings[index].kind) {
    case Kind::Path: {
        if (value.empty())
            return refuse(p.append(" needs a path"));
        if (value.size() > platform::kMaxPathLength)
            return refuse(p.append(": the path is longer than 256 characters"));
        platform::Path& path = index == 0 ? s.gameDirectory : index == 7 ? s.webPage : s.json;
        path = value;
        return;
    }
    case Kind::YesNo: {
        const bool yes = sameWord(value, "yes");
        if (!yes && !sameWord(value, "no"))
            return refuse(p.append(": ").append(quoted(value)).append(" is neither yes nor no"));
        (index == 1 ? s.screenFiles : index == 3 ? s.sauce : s.utf8) = yes;
        return;
    }
    case Kind::Board:
        if (const bulletins::BoardRow* row = bulletins::boardNamed(value)) {
            s.board = row->board;
            return;
        }
        p.append(": ").append(quoted(value));
        return refuse(p.append(" is not ").append(bulletins::boardNames()));
    case Kind::Text: {
        const std::size_t most = index == 4 ? kSauceAuthorLength : kSauceGroupLength;
        if (value.size() > most) {
            p.append(": ").append(quoted(value)).append(" is longer than ").appendNumber(static_cast<long>(most));
            return refuse(p.append(" characters"));
        }
        if (index == 4)
            s.sauceAuthor = value;
        else
            s.sauceGroup = value;
        return;
    }
    }
}

void SectionReader::refuseTooMuch()
{
    platform::Message p("the file goes on for more than ");
    refuse(p.appendNumber(static_cast<long>(kMaxText)).append(" characters after its 22 lines"));
}

void SectionReader::refuse(std::string_view problem)
{
    result_.status = ConfigStatus::BadSection;
    result_.sectionLine = lineNumber_;
    result_.sectionProblem = problem;
}

void checkSection(const ConfigResult& loaded, std::string_view path, CheckReport& report)
{
    if (loaded.unreadSettingLine > 0 &&
        (loaded.status != ConfigStatus::BadSection || loaded.unreadSettingLine < loaded.sectionLine))
        report.problem(path, loaded.unreadSettingLine,
                       "a setting of the [plorgraf] section, but before any line [plorgraf]: the run "
                       "does not read it (put the line [plorgraf] before it)");
    if (loaded.status != ConfigStatus::BadSection) {
        // What the settings do not do on the board they name.
        bulletins::BoardLine lines[bulletins::kMostBoardLines];
        const int n = bulletins::boardLines(loaded.settings, loaded.config, lines);
        for (int i = 0; i < n; ++i) {
            if (lines[i].problem)
                report.problem(path, 0, lines[i].text.view());
            else
                report.note(path, 0, lines[i].text.view());
        }
        return;
    }
    platform::Text<2048> p("[plorgraf] section: ");
    p.append(loaded.sectionProblem).append(": the run refuses the configuration and writes no bulletin");
    report.problem(path, loaded.sectionLine, p.view());
}

}  // namespace config
