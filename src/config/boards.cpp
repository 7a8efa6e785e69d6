/*
 * Answers questions about boards by searching kBoardRows and reading the facts of the row found.
 * boardNamed starts from a typed name, boardRow from the Board value in the settings. boardLines
 * asks writesTwins instead of repeating its rule, so its line about utf8 agrees with that answer.
 * Rows are returned from the constant table itself and last as long as the program.
 */
#include "config/boards.h"

#include "config/section.h"

namespace config {

namespace {

// Equal but for the case of ASCII letters in a.
bool sameName(std::string_view a, std::string_view lowerCase)
{
    // Must come first, as the loop indexes lowerCase by a's positions.
    if (a.size() != lowerCase.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + ('a' - 'A')) : a[i];
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

}  // namespace

const BoardRow& boardRow(Board board)
{
    for (const BoardRow& row : kBoardRows) {
        if (row.board == board)
            return row;
    }
    // A value without a row gets the first row, so that row must stay "none".
    return kBoardRows[0];
}

const BoardRow* boardNamed(std::string_view name)
{
    for (const BoardRow& row : kBoardRows) {
        if (sameName(name, row.name))
            return &row;
    }
    return nullptr;
}

platform::Text<128> boardNames()
{
    platform::Text<128> names;
    // With six rows: nothing before the first, ", " before the next four, " or " before the last.
    for (std::size_t i = 0; i < kBoardCount; ++i)
        names.append(i == 0 ? "" : i + 1 < kBoardCount ? ", " : " or ").append(kBoardRows[i].name);
    return names;
}

bool rowsFitTheScreen(const PlorgrafSettings& settings)
{
    return settings.board != Board::None || settings.screenFiles;
}

bool writesTwins(const PlorgrafSettings& settings)
{
    const BoardRow& row = boardRow(settings.board);
    // Synchronet converts and picks no twin, so false; ENiGMA converts but picks one, and Mystic
    // does not convert, so both follow utf8.
    return settings.utf8 && (row.picksTwin || !row.convertsCp437);
}

int boardLines(const PlorgrafSettings& settings, const BulletinConfig& config,
               BoardLine (&lines)[kMostBoardLines])
{
    const BoardRow& row = boardRow(settings.board);
    int n = 0;
    // Fills the next free line and counts it; the caller appends the rest to the text returned.
    // Each of the five conditions below adds at most one line, which kMostBoardLines has room for.
    auto line = [&](bool problem, SectionSetting setting) -> platform::Message& {
        lines[n].problem = problem;
        lines[n].setting = setting;
        lines[n].text = "[plorgraf] section: ";
        return lines[n++].text.append(sectionSettingName(setting)).append(": ");
    };
    if (settings.utf8 && !writesTwins(settings))
        line(true, SectionSetting::Utf8).append(row.title).append(" converts code page 437 for UTF-8 callers "
                                                                  "itself and shows them no UTF-8 twin: the run "
                                                                  "writes none (leave utf8 off)");
    if (settings.sauce && row.showsSauce)
        line(true, SectionSetting::Sauce).append(row.title).append(" shows a SAUCE record to callers as text: "
                                                                   "the run writes none (leave sauce off)");
    const bool rip = !isNone(config.ripPath);
    // Left out where the row shows SAUCE as text, since the problem above already says that none
    // is written.
    if (settings.sauce && rip && !row.showsSauce)
        line(false, SectionSetting::Sauce).append("a RIPscrip client draws a SAUCE record as a line of text: the "
                                                  "RIPscrip bulletin and its screen files get none");
    if (rip && !row.showsRip)
        line(false, SectionSetting::Board).append(row.title).append(" shows no RIPscrip file: the RIPscrip "
                                                                    "bulletin reaches no caller there (set its "
                                                                    "line to NONE)");
    // The hall of fame's RIPscrip bulletin, where it is written.
    if (!settings.fameRip.empty() && !settings.history.empty() && !row.showsRip)
        line(false, SectionSetting::FameRip).append(row.title).append(" shows no RIPscrip file: the RIPscrip "
                                                                      "hall of fame reaches no caller there "
                                                                      "(set fame-rip to NONE)");
    return n;
}

}  // namespace config
