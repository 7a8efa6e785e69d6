// The hall of fame bulletin as the pass writes it from a hall of fame it
// is handed: its two screens' bytes in each format, built here, with and
// without a board's rows; every screen's lines and columns; the month a
// row shows; the web page's and the JSON document's hall of fame.
#include "bulletins/fame.h"
#include "bulletins/pass.h"
#include "expected.h"
#include "fixtures.h"
#include "platform/string_sink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>

namespace {

using fixtures::sp;

struct Rec {
    std::string name;
    unsigned games;
    unsigned points;
    int month, day, year;
};

scores::ScoreRecord scoreRecord(const Rec& r)
{
    scores::ScoreRecord s;
    std::memcpy(s.playerName, r.name.data(), r.name.size());
    s.playerName[r.name.size()] = '\0';
    s.gamesPlayed = r.games;
    s.totalPoints = r.points;
    s.datePart1 = static_cast<std::int8_t>(r.month);
    s.datePart2 = static_cast<std::int8_t>(r.day);
    s.year = static_cast<std::int16_t>(r.year);
    return s;
}

// The name centred in 35 characters, the odd space on the right; shown in
// its place (in a RIPscrip label, the name escaped).
std::string cell(const std::string& name, const std::string& shown)
{
    const std::size_t spare = 35 - name.size();
    return sp(static_cast<int>(spare / 2)) + shown + sp(static_cast<int>(spare - spare / 2));
}
std::string cell(const std::string& name) { return cell(name, name); }

std::string date(const Rec& r)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", r.month, r.day, r.year);
    return text;
}

std::string printed(const char* format, unsigned games, unsigned points)
{
    char text[64];
    std::snprintf(text, sizeof text, format, games, points);
    return text;
}

// A name in a RIPscrip label: a backslash before each byte that starts or
// escapes a command.
std::string ripEscaped(const std::string& name)
{
    std::string out;
    for (char ch : name) {
        if (ch == '\\' || ch == '|' || ch == '!')
            out += '\\';
        out += ch;
    }
    return out;
}

std::string ripButton(int index)
{
    const int top = 88 + 16 * index;
    return "|1U0K" + expected::megaNum(top) + "H8" + expected::megaNum(top + 16) + "0000";
}

// A row of the hall of fame as the text bulletins show it (without the
// space after it) and as its RIPscrip label: a month row is the month in
// 8, a blank, the cell, " %10u %10u  " and the date (its label one blank
// fewer before the date, nothing after it); a holder's is a score row,
// the cell and "  %10u       %10u    " and the date (its label two blanks
// after it).
struct Shown {
    std::string text;
    std::string label;
};
Shown monthRow(const std::string& month, const Rec& r, const std::string& name)
{
    return {month + " " + cell(name) + printed(" %10u %10u  ", r.games, r.points) + date(r),
            month + " " + cell(name, ripEscaped(name)) + printed(" %10u %10u ", r.games, r.points) + date(r)};
}
Shown holderRow(const Rec& r, const std::string& name)
{
    const std::string columns = printed("  %10u       %10u    ", r.games, r.points) + date(r);
    return {cell(name) + columns, cell(name, ripEscaped(name)) + columns + "  "};
}

// What a test hands the pass.
class Fame : public bulletins::FameSource {
public:
    history::HallOfFame fame;
    int asked = 0;
    std::string lastMonthSeen;

    const history::HallOfFame* keepAndRead(const scores::ScoreRecord& lastMonth, const scores::ScoreRecord&) override
    {
        ++asked;
        lastMonthSeen = lastMonth.playerName;
        return &fame;
    }
    void month(const Rec& r, int year, int month, bool fromDate = true)
    {
        fame.months[fame.monthCount++] = {{year, month, fromDate}, scoreRecord(r), {2026, 1, 1, 0, 0, 0}};
    }
    void holder(const Rec& r) { fame.holders[fame.holderCount++] = {scoreRecord(r), {2025, 6, 1, 12, 0, 0}}; }
};

struct Written {
    std::string ansi, plain, rip, page, json;
    std::size_t second[3] = {};  // where each format's screen 2 starts
};

Written runWith(Fame& fame, const config::BulletinConfig& config, bool fit = false, bool web = false)
{
    fixtures::GameFiles files = fixtures::sampleGameFiles();
    platform::StringSink sinks[5];
    platform::TextStream ansi(sinks[0]), plain(sinks[1]), rip(sinks[2]), page(sinks[3]), json(sinks[4]);
    bulletins::ScreenBounds bounds[3];
    bulletins::FameOutputs out;
    out.source = &fame;
    platform::TextStream* streams[3] = {&ansi, &plain, &rip};
    for (int f = 0; f < 3; ++f)
        out.bulletins[f] = {streams[f], &bounds[f]};
    bulletins::WebOutputs w;
    if (web) {
        w.page.stream = &page;
        w.json.stream = &json;
        w.runTime = {2027, 1, 4, 21, 0, 5};
    }
    scores::MemoryMessages messages;
    bulletins::runBulletinPass(config, {}, {}, {}, files, messages, w, {fit}, out);
    for (platform::TextStream* s : {&ansi, &plain, &rip, &page, &json})
        s->flush();
    Written written{sinks[0].bytes, sinks[1].bytes, sinks[2].bytes, sinks[3].bytes, sinks[4].bytes};
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(bounds[f].start[0], 0u);
        written.second[f] = bounds[f].start[1];
    }
    return written;
}

Rec champ(int i)
{
    return {"Champ " + std::to_string(i), 100u + i, 5000u + 10u * i, 12 - i % 12, 28, 2026};
}

// The months' rows with their months, the holders' rows newest first, by
// name as a board's file shows it.
struct Expect {
    std::vector<std::pair<std::string, Rec>> months;
    std::vector<Rec> holders;
    std::vector<std::string> shown;  // names shown otherwise, in row order
};

// The expected bytes of the three formats, and where their second screens
// start: after the first screen's footer line.
void expectFame(const Written& w, const config::BulletinConfig& c, const Expect& e)
{
    expected::FameRows plain, ansi, rip;
    std::size_t n = 0;
    const auto name = [&](const Rec& r) {
        const std::string shown = n < e.shown.size() && !e.shown[n].empty() ? e.shown[n] : r.name;
        ++n;
        return shown;
    };
    for (std::size_t i = 0; i < e.months.size(); ++i) {
        const Shown row = monthRow(e.months[i].first, e.months[i].second, name(e.months[i].second));
        plain.months += row.text + " \n";
        ansi.months += expected::ansiRow(c, row.text + " ");
        rip.months += (i == 0 ? expected::ripStyle(c, 14) : "!") + ripButton(static_cast<int>(i)) + "<>" +
                      row.label + "<>\n";
    }
    for (std::size_t i = 0; i < e.holders.size(); ++i) {
        const Shown row = holderRow(e.holders[i], name(e.holders[i]));
        plain.holders += row.text + " \n";
        ansi.holders += expected::ansiRow(c, row.text + " ");
        rip.holders += (i == 0 ? expected::ripStyle(c, 14) : "!") + ripButton(static_cast<int>(i)) + "<>" +
                       row.label + "<>\n";
    }
    std::size_t second[3];
    const std::string made[3] = {expected::ansiFame(c, ansi, second[0]), expected::plainFame(c, plain, second[1]),
                                 expected::ripFame(c, rip, second[2])};
    const std::string* got[3] = {&w.ansi, &w.plain, &w.rip};
    for (int f = 0; f < 3; ++f) {
        EXPECT_TRUE(fixtures::sameBytes(made[f], *got[f])) << "format " << f;
        EXPECT_EQ(w.second[f], second[f]) << "format " << f;
    }
}

std::vector<std::pair<std::string, Rec>> months(int count)
{
    const char* names[12] = {"Dec", "Nov", "Oct", "Sep", "Aug", "Jul", "Jun", "May", "Apr", "Mar", "Feb", "Jan"};
    std::vector<std::pair<std::string, Rec>> m;
    for (int i = 0; i < count; ++i)
        m.push_back({std::string(names[i]) + " 2026", champ(i)});
    return m;
}

Rec holderNumber(int i)
{
    return {"Holder " + std::to_string(i), 10u * i + 1, 1000u * i + 7, 1 + i % 12, 1 + i, 2015 + i};
}

// A year of months and holders in turn, the newest last: screen 1 the
// months, newest first, screen 2 the holders, the present one first; with
// a header and footer or none; the rows the same fitted or not, since none
// is wider than the screen.
TEST(FameBulletin, TwoScreensInEachFormatWhateverTheHallHolds)
{
    const struct {
        const char* what;
        int months, holders;
        const char* header;
        const char* footer;
    } cases[] = {
        {"a year, three holders", 12, 3, "Welcome to the hall", "Press a key"},
        {"nothing yet", 0, 0, "NONE", "NONE"},
        {"one of each", 1, 1, "", "NONE"},
        {"a year, ten holders", 12, 10, "NONE", "Bye"},
    };
    for (const auto& k : cases) {
        const config::BulletinConfig c = fixtures::sampleConfig(k.header, k.footer);
        for (bool fit : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (fit ? ", fitted" : ""));
            Fame fame;
            Expect e;
            e.months = months(k.months);
            for (int i = 0; i < k.months; ++i)
                fame.month(champ(i), 2026, 12 - i);
            for (int i = 0; i < k.holders; ++i) {
                fame.holder(holderNumber(i));
                e.holders.insert(e.holders.begin(), holderNumber(i));
            }
            const Written w = runWith(fame, c, fit);
            EXPECT_EQ(fame.asked, 1);
            EXPECT_EQ(fame.lastMonthSeen, "Marguerite Okonkwo");  // the sample's PLORIX.MB4
            expectFame(w, c, e);
        }
    }
}

// A board's codes in a name are broken as in every file a board shows;
// the longest name fills its cell; a record whose date is none shows the
// month it was taken as; a date wider than its field (numbers no game
// writes) pushes its row past 78 columns, and a board's row takes the
// room from the name's centring, the month where it is.
TEST(FameBulletin, NamesAndMonthsAreShownAsTheRowsShowThem)
{
    const config::BulletinConfig c = fixtures::sampleConfig();
    const Rec codes = {"Al@PAUSE@ex|16|00%UN", 4294967295u, 4294967295u, 12, 31, 2026};
    const Rec longest = {"A Name Of Thirty-Five Characters!!!", 1, 2, 0, 0, 0};
    const Rec control = {"Esc\x1b[5mape", 3, 4, 13, 1, 2026};
    for (bool fit : {false, true}) {
        Fame fame;
        fame.month(codes, 2026, 12);
        fame.month(longest, 2026, 11, false);
        fame.holder(control);
        Expect e;
        e.months = {{"Dec 2026", codes}, {"Nov 2026", longest}};
        e.holders = {control};
        e.shown = {"Al?PAUSE@ex?16?00?UN", "", "Esc?[5mape"};
        expectFame(runWith(fame, c, fit), c, e);
    }
    Fame wide;
    wide.month({"Bob", 7, 8, -128, -128, -32768}, 2026, 6, false);
    const std::string natural = "Jun 2026 " + cell("Bob") + "          7          8  -128--128--32768";
    // The columns after the name move left by the 6 the date is too wide.
    const std::string fitted = "Jun 2026 " + sp(16) + "Bob" + sp(20) + "7" + sp(10) + "8  -128--128--32768";
    ASSERT_EQ(fitted.size(), 78u);
    EXPECT_NE(runWith(wide, c).plain.find("\r\n" + natural + " \r\n"), std::string::npos);
    EXPECT_NE(runWith(wide, c, true).plain.find("\r\n" + fitted + " \r\n"), std::string::npos);
}

TEST(FameBulletin, TheMonthOfARowIsItsNameAndYear)
{
    const struct {
        int year, month;
        const char* shown;
    } cases[] = {
        {2026, 1, "Jan 2026"}, {2026, 12, "Dec 2026"}, {1999, 9, "Sep 1999"}, {7, 5, "May 0007"},
        {2026, 0, "??? 2026"}, {2026, 13, "??? 2026"},  // a history someone edited
    };
    for (const auto& k : cases)
        EXPECT_EQ(bulletins::monthShown({k.year, k.month, true}).view(), k.shown) << k.year << "-" << k.month;
}

// Every screen of every hall of fame bulletin with a board's rows: screen
// 1 at most 22 lines with the header and footer lines, screen 2 at most
// 20, no line past 79 columns, however many rows and however wide their
// values; the RIPscrip rows' buttons above the credit box (y 286).
TEST(FameBulletin, EveryScreenFitsABoardsScreenWhateverTheHallHolds)
{
    const config::BulletinConfig c = fixtures::sampleConfig("Header", "Footer");
    const Rec widest = {std::string(35, 'M'), 4294967295u, 4294967295u, -128, -128, -32768};
    for (int monthCount = 0; monthCount <= 12; monthCount += 4) {
        for (int holderCount = 0; holderCount <= 10; holderCount += 5) {
            SCOPED_TRACE(std::to_string(monthCount) + " months, " + std::to_string(holderCount) + " holders");
            Fame fame;
            for (int i = 0; i < monthCount; ++i)
                fame.month(widest, 2026, 12 - i);
            for (int i = 0; i < holderCount; ++i)
                fame.holder(widest);
            const Written w = runWith(fame, c, true);
            for (int f = 0; f < 2; ++f) {
                const std::string& file = f == 0 ? w.ansi : w.plain;
                const std::string screens[2] = {file.substr(0, w.second[f]), file.substr(w.second[f])};
                for (int s = 0; s < 2; ++s) {
                    const std::string text = std::regex_replace(screens[s], std::regex("\x1b\\[[0-9;]*m"), "");
                    std::istringstream lines(text);
                    std::string line;
                    int count = 0;
                    while (std::getline(lines, line)) {
                        ++count;
                        if (!line.empty() && line.back() == '\r')
                            line.pop_back();
                        EXPECT_LE(line.size(), 79u) << line;
                    }
                    EXPECT_EQ(count, 1 + 5 + (s == 0 ? monthCount : holderCount) + 3 + 1) << "screen " << s + 1;
                    EXPECT_LE(count, s == 0 ? 22 : 20) << "screen " << s + 1;
                }
            }
            // The rows' buttons, 16 pixels each from y 88; the credit box
            // from y 286.
            const std::string rip[2] = {w.rip.substr(0, w.second[2]), w.rip.substr(w.second[2])};
            for (int s = 0; s < 2; ++s) {
                // Besides the rows: the header, two lines of set-up, the
                // title, the headings, the credit and the footer.
                const int rows = static_cast<int>(std::count(rip[s].begin(), rip[s].end(), '\n')) - 7;
                EXPECT_EQ(rows, s == 0 ? monthCount : holderCount);
                EXPECT_LE(88 + 16 * rows, 286);
            }
        }
    }
}

TEST(FameBulletin, TheJsonDocumentHoldsEveryMonthAndHolderAsStored)
{
    Fame fame;
    fame.month({"Bob|16|00", 5, 6, 11, 28, 2026}, 2026, 11);
    fame.fame.months[fame.fame.monthCount++] = {{2026, 7, false}, scoreRecord({"No Date", 1, 2, 0, 0, 0}),
                                                {2026, 8, 1, 21, 0, 5}};
    fame.holder({"Zo\x89 Quinn", 7, 8, 6, 10, 2026});
    const Written w = runWith(fame, fixtures::sampleConfig(), false, true);
    const std::string part =
        ",\n  \"hallOfFame\": {\n    \"months\": [\n"
        "      {\"month\": \"2026-11\", \"monthFrom\": \"date\", \"name\": \"Bob|16|00\", \"games\": 5, \"points\": 6, "
        "\"date\": [11, 28, 2026], \"isoDate\": \"2026-11-28\", \"firstSeen\": \"2026-01-01T00:00:00Z\"},\n"
        "      {\"month\": \"2026-07\", \"monthFrom\": \"run\", \"name\": \"No Date\", \"games\": 1, \"points\": 2, "
        "\"date\": [0, 0, 0], \"isoDate\": null, \"firstSeen\": \"2026-08-01T21:00:05Z\"}\n    ],\n"
        "    \"holders\": [\n      {\"name\": \"Zo\xc3\xab Quinn\", \"games\": 7, \"points\": 8, \"date\": [6, 10, 2026], "
        "\"isoDate\": \"2026-06-10\", \"firstSeen\": \"2025-06-01T12:00:00Z\"}\n    ]\n  }\n}\n";
    ASSERT_GT(w.json.size(), part.size());
    EXPECT_TRUE(fixtures::sameBytes(part, w.json.substr(w.json.size() - part.size())));

    // The page: one more section; in the months' table each row's month
    // as the board shows it, a cell of its own before the name, which
    // heads the row; names as the game stored them.
    const std::size_t section = w.page.find("<section aria-label=\"Hall of fame\">");
    ASSERT_NE(section, std::string::npos);
    for (const char* month : {"Nov 2026", "Jul 2026"})
        EXPECT_NE(w.page.find(std::string("<tr><td><span class=\"f3\">") + month + " </span></td><th scope=\"row\">",
                              section),
                  std::string::npos)
            << month;
    EXPECT_NE(w.page.find("<th scope=\"col\"><span class=\"f9\" aria-hidden=\"true\"> \xe2\x94\x82</span><span "
                          "class=\"f15\">Month  </span></th>",
                          section),
              std::string::npos);
    for (const char* name : {"Bob|16|00", "No Date", "Zo\xc3\xab Quinn"})
        EXPECT_NE(w.page.find(name, section), std::string::npos) << name;
    EXPECT_NE(w.page.find("Holders of the Plorix v1.10 Alltime High Score", section), std::string::npos);
    // Without a hall of fame, neither has a trace of one.
    Fame none;
    fixtures::GameFiles files = fixtures::sampleGameFiles();
    platform::StringSink pageSink, jsonSink;
    platform::TextStream page(pageSink), json(jsonSink);
    scores::MemoryMessages messages;
    bulletins::runBulletinPass(fixtures::sampleConfig(), {}, {}, {}, files, messages,
                               {{&page, nullptr}, {&json, nullptr}, {2027, 1, 4, 21, 0, 5}});
    page.flush();
    json.flush();
    EXPECT_EQ(pageSink.bytes.find("Hall of fame"), std::string::npos);
    EXPECT_EQ(jsonSink.bytes.find("hallOfFame"), std::string::npos);
}

}  // namespace
