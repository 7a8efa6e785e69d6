// The hall of fame bulletin as the pass writes it from a hall of fame it
// is handed: its bytes in each format, built here, with and without a
// board's rows, and the rows that fit its one screen; the web page's and
// the JSON document's hall of fame.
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

// The row's text as the plain-text bulletin shows it, without the space
// after it: the name centred in 35 (the odd space on the right), then
// "  %10u       %10u    %02d-%02d-%04d".
std::string rowText(const Rec& r, const std::string& shownName)
{
    const std::size_t spare = 35 - shownName.size();
    char columns[64];
    std::snprintf(columns, sizeof columns, "  %10u       %10u    %02d-%02d-%04d", r.games, r.points, r.month, r.day,
                  r.year);
    return sp(static_cast<int>(spare / 2)) + shownName + sp(static_cast<int>(spare - spare / 2)) + columns;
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

// The RIPscrip label of a row: the name escaped, in its centred place.
std::string ripRowText(const Rec& r, const std::string& shownName)
{
    const std::string text = rowText(r, shownName);
    const std::size_t at = text.find(shownName);
    return text.substr(0, at) + ripEscaped(shownName) + text.substr(at + shownName.size());
}

std::string megaNum(int n)
{
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return {digits[n / 36 % 36], digits[n % 36]};
}

std::string ripButton(int index)
{
    const int top = 88 + 16 * index;
    return "|1U0K" + megaNum(top) + "H8" + megaNum(top + 16) + "0000";
}

// What a test hands the pass, and the rows it then expects, by format.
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
    void month(const Rec& r, int year, int month)
    {
        fame.months[fame.monthCount++] = {{year, month, true}, scoreRecord(r), {2026, 1, 1, 0, 0, 0}};
    }
    void holder(const Rec& r) { fame.holders[fame.holderCount++] = {scoreRecord(r), {2025, 6, 1, 12, 0, 0}}; }
};

struct Written {
    std::string ansi, plain, rip, page, json;
};

Written runWith(Fame& fame, const config::BulletinConfig& config, bool fit = false, bool web = false)
{
    fixtures::GameFiles files = fixtures::sampleGameFiles();
    platform::StringSink sinks[5];
    platform::TextStream ansi(sinks[0]), plain(sinks[1]), rip(sinks[2]), page(sinks[3]), json(sinks[4]);
    bulletins::FameOutputs out;
    out.source = &fame;
    out.bulletins[0].stream = &ansi;
    out.bulletins[1].stream = &plain;
    out.bulletins[2].stream = &rip;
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
    return {sinks[0].bytes, sinks[1].bytes, sinks[2].bytes, sinks[3].bytes, sinks[4].bytes};
}

Rec champ(int i)
{
    return {"Champ " + std::to_string(i), 100u + i, 5000u + 10u * i, 12 - i % 12, 28, 2026};
}

// The expected bytes of the three formats for the months and holders
// (newest first) the screen shows; names as a board's file shows them.
void expectFame(const Written& w, const config::BulletinConfig& c, const std::vector<Rec>& months,
                const std::vector<Rec>& holders, const std::vector<std::string>& shown = {})
{
    expected::FameRows plain, ansi;
    std::string rip;
    int index = 0;
    std::size_t n = 0;
    const auto add = [&](std::string& plainPart, std::string& ansiPart, const Rec& r) {
        const std::string name = n < shown.size() && !shown[n].empty() ? shown[n] : r.name;
        const std::string text = rowText(r, name);
        ++n;
        plainPart += text + " \n";
        ansiPart += expected::ansiRow(c, text + " ");
        rip += (index == 0 || (index == static_cast<int>(months.size()) + 1) ? expected::ripStyle(c, 14) : "!") +
               ripButton(index) + "<>" + ripRowText(r, name) + "  <>\n";
        ++index;
    };
    for (const Rec& r : months)
        add(plain.months, ansi.months, r);
    if (!holders.empty()) {
        rip += expected::ripStyle(c, 12) + ripButton(index++) + "<>" + expected::kHoldersLine + "<>\n";
        for (const Rec& r : holders)
            add(plain.holders, ansi.holders, r);
    }
    EXPECT_TRUE(fixtures::sameBytes(expected::plainFame(c, plain), w.plain));
    EXPECT_TRUE(fixtures::sameBytes(expected::ansiFame(c, ansi), w.ansi));
    EXPECT_TRUE(fixtures::sameBytes(expected::ripFame(c, rip), w.rip));
}

TEST(FameBulletin, EightMonthsNewestFirstThenThePresentHolder)
{
    Fame fame;
    std::vector<Rec> months;
    for (int i = 0; i < 12; ++i) {
        fame.month(champ(i), 2026, 12 - i);
        months.push_back(champ(i));
    }
    const Rec first = {"First Holder", 10, 100000, 1, 2, 2020};
    const Rec second = {"Second Holder", 20, 200000, 3, 4, 2022};
    const Rec present = {"The Wordsmith of Elm Street", 1893, 402776, 3, 14, 2024};
    for (const Rec& h : {first, second, present})
        fame.holder(h);
    const config::BulletinConfig c = fixtures::sampleConfig("Welcome to the hall", "Press a key");
    const Written w = runWith(fame, c);
    EXPECT_EQ(fame.asked, 1);
    EXPECT_EQ(fame.lastMonthSeen, "Marguerite Okonkwo");  // the sample's PLORIX.MB4
    months.resize(8);
    expectFame(w, c, months, {present});
}

TEST(FameBulletin, FewMonthsLeaveRoomForEarlierHoldersAndNoneShowNoRows)
{
    const config::BulletinConfig c = fixtures::sampleConfig();
    {
        Fame fame;
        fame.month(champ(0), 2026, 12);
        fame.month(champ(1), 2026, 11);
        std::vector<Rec> holders;
        for (int i = 0; i < 5; ++i) {
            fame.holder({"Holder " + std::to_string(i), 10u * i, 1000u * i, 1, 1, 2020 + i});
            holders.insert(holders.begin(), {"Holder " + std::to_string(i), 10u * i, 1000u * i, 1, 1, 2020 + i});
        }
        expectFame(runWith(fame, c), c, {champ(0), champ(1)}, holders);
    }
    {
        Fame fame;
        std::vector<Rec> holders;
        for (int i = 0; i < 10; ++i) {
            fame.holder({"Holder " + std::to_string(i), 1u, 1u, 1, 1, 2000 + i});
            holders.insert(holders.begin(), {"Holder " + std::to_string(i), 1u, 1u, 1, 1, 2000 + i});
        }
        holders.resize(9);  // the line and nine holders
        expectFame(runWith(fame, c), c, {}, holders);
    }
    {
        Fame fame;
        expectFame(runWith(fame, c), c, {}, {});
    }
}

// A board's codes in a name are broken as in every file a board shows;
// the longest name fills its cell; the rows are the same fitted or not,
// since a score row never passes 78 columns.
TEST(FameBulletin, NamesAreShownAsInTheBulletins)
{
    const config::BulletinConfig c = fixtures::sampleConfig();
    const Rec codes = {"Al@PAUSE@ex|16|00%UN", 4294967295u, 4294967295u, 12, 31, 2026};
    const Rec longest = {"A Name Of Thirty-Five Characters!!!", 1, 2, 0, 0, 0};
    const Rec control = {"Esc\x1b[5mape", 3, 4, 13, 1, 2026};
    for (bool fit : {false, true}) {
        Fame fame;
        fame.month(codes, 2026, 12);
        fame.month(longest, 2026, 11);
        fame.holder(control);
        expectFame(runWith(fame, c, fit), c, {codes, longest}, {control},
                   {"Al?PAUSE@ex?16?00?UN", "", "Esc?[5mape"});
    }
}

// Every line of every hall of fame bulletin within a board's screen: at
// most 20 lines with the header and footer lines, at most 79 columns.
TEST(FameBulletin, FitsABoardsScreenWhateverTheHallHolds)
{
    const config::BulletinConfig c = fixtures::sampleConfig("Header", "Footer");
    for (int months = 0; months <= 12; months += 3) {
        for (int holders = 0; holders <= 10; holders += 2) {
            Fame fame;
            for (int i = 0; i < months; ++i)
                fame.month({std::string(35, 'M'), 4294967295u, 4294967295u, 12, 28, 2026}, 2026, 12 - i);
            for (int i = 0; i < holders; ++i)
                fame.holder({std::string(35, 'H'), 4294967295u, 4294967295u, 12, 28, 2026});
            const Written w = runWith(fame, c);
            for (const std::string* file : {&w.plain, &w.ansi}) {
                const std::string text = std::regex_replace(*file, std::regex("\x1b\\[[0-9;]*m"), "");
                std::istringstream lines(text);
                std::string line;
                int count = 0;
                while (std::getline(lines, line)) {
                    ++count;
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    EXPECT_LE(line.size(), 79u) << months << " months, " << holders << " holders: " << line;
                }
                EXPECT_LE(count, 20) << months << " months, " << holders << " holders";
            }
            // RIPscrip: the last row's button ends above the credit box (y 256).
            const std::size_t rows = std::count(w.rip.begin(), w.rip.end(), '\n') - 8;
            EXPECT_LE(88 + 16 * static_cast<int>(rows), 256) << months << " months, " << holders << " holders";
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

    // The page: one more section, each name the header of its row, as the
    // game stored it.
    const std::size_t section = w.page.find("<section aria-label=\"Hall of fame\">");
    ASSERT_NE(section, std::string::npos);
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
