// The web page and the JSON document as the pass writes them in memory:
// the escaping of callers' text, a row and a box of the page, the whole
// JSON document. What a browser makes of the page is tests/web_blackbox.py.
#include "bulletins/json_writer.h"
#include "bulletins/pass.h"
#include "bulletins/web_text.h"
#include "fixtures.h"
#include "platform/clock.h"
#include "platform/string_sink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::sameBytes;
using fixtures::sp;

// The bytes one pass wrote to each of its three streams. A member is empty when its stream was
// switched off.
struct WebFiles {
    std::string page;
    std::string json;
    std::string ansi;
};

// Runs one whole pass against in-memory sinks and hands back copies of what they hold. Sinks,
// streams and message store are new on each call, so only the files object is shared between two
// calls. With both flags left at true the page and the JSON come from the same pass and can be
// compared with each other.
WebFiles webPass(fixtures::GameFiles& files, const config::BulletinConfig& c, bool page = true,
                 bool json = true)
{
    platform::StringSink pageSink, jsonSink, ansiSink;
    platform::TextStream pageStream(pageSink), jsonStream(jsonSink), ansi(ansiSink);
    scores::MemoryMessages messages;
    bulletins::WebOutputs web;
    // A null stream switches that output off. The ANSI stream is given in either case, so its
    // bytes can be compared between passes with and without web output.
    web.page.stream = page ? &pageStream : nullptr;
    web.json.stream = json ? &jsonStream : nullptr;
    // A fixed time instead of the clock's, so that expected texts can spell it out as
    // 2026-12-25T21:04:09Z.
    web.runTime = {2026, 12, 25, 21, 4, 9};
    bulletins::runBulletinPass(c, {&ansi}, {}, {}, files, messages, web);
    // The result is read from the sinks, not from the streams, so flushing has to come before the
    // return: text still held in a stream would be missing from the comparison.
    pageStream.flush();
    jsonStream.flush();
    ansi.flush();
    return {pageSink.bytes, jsonSink.bytes, ansiSink.bytes};
}

// Takes code page 437 bytes and returns the page's form of them in UTF-8, without running a pass.
std::string html(std::string_view cp437)
{
    platform::StringSink sink;
    platform::TextStream out(sink);
    bulletins::writeHtmlText(out, cp437);
    out.flush();
    return sink.bytes;
}

std::string json(std::string_view cp437)
{
    platform::StringSink sink;
    platform::TextStream out(sink);
    bulletins::writeJsonString(out, cp437);
    out.flush();
    return sink.bytes;
}

// Each input goes through both writers, because their rules differ: the page replaces angle
// brackets, ampersand and both kinds of quote, while JSON escapes only the double quote and the
// backslash. They agree on control bytes, 7F included: one question mark for each byte, so the
// seven bytes of the fifth case stay seven characters.
TEST(WebText, MarkupCharactersControlBytesAndCodePage437)
{
    struct Case {
        std::string in, page, json;
    } cases[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;", "\"<script>alert(1)</script>\""},
        {"\" onmouseover=\"x", "&quot; onmouseover=&quot;x", "\"\\\" onmouseover=\\\"x\""},
        {"Tom's & Jerry's", "Tom&#39;s &amp; Jerry&#39;s", "\"Tom's & Jerry's\""},
        {"a\\b", "a\\b", "\"a\\\\b\""},
        {std::string("\x01\x1b[0m\x7f\x1f", 7), "??[0m??", "\"??[0m??\""},
        // Box characters, accents, Greek and the last byte (no-break space).
        {"\xB3\xC4\xDA\x82\x9E\xE0\xFF", "\u2502\u2500\u250C\u00E9\u20A7\u03B1\u00A0",
         "\"\u2502\u2500\u250C\u00E9\u20A7\u03B1\u00A0\""},
        {"", "", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(html(c.in), c.page) << c.in;
        EXPECT_EQ(json(c.in), c.json) << c.in;
    }
}

// The arguments are year, month, day. The cases sit on the edges: year 9999 is accepted while 0
// and 10000 are not, and 29 February exists in 2000 but not in 1900, since a century is a leap
// year only when 400 divides it.
TEST(WebText, CalendarDates)
{
    struct Case {
        int year, month, day;
        bool calendar;
    } cases[] = {
        {2026, 12, 19, true}, {2024, 2, 29, true},  {2000, 2, 29, true},  {1900, 2, 29, false},
        {2023, 2, 29, false}, {2026, 4, 31, false}, {2026, 13, 1, false}, {2026, 0, 1, false},
        {2026, 1, 0, false},  {0, 1, 1, false},     {9999, 12, 31, true}, {10000, 1, 1, false},
        {-1, 1, 1, false},    {2026, -1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bulletins::isCalendarDate(c.year, c.month, c.day), c.calendar)
            << c.year << "-" << c.month << "-" << c.day;
}

// Eight pairs that all differ, as PC colours: 0 black, 12 bright red, 2
// green, 14 yellow, 1 blue, 13 bright magenta, 3 cyan, 15 white; an
// unknown foreground is light grey; the background 44 is blue.
config::BulletinConfig distinctColours()
{
    // The second number of a pair is an ANSI code, whose red and blue bits are swapped against the
    // PC's; a first number of 1 adds 8. So {1, 31} is red, 4 on the PC, plus 8: 12. {0, 36} is 6
    // in ANSI order and becomes 3.
    config::BulletinConfig c = fixtures::sampleConfig();
    c.backgroundColour = 44;
    c.frameTopLeft = {0, 30};
    c.frameBottomRight = {1, 31};
    c.creditFrameTopLeft = {0, 32};
    c.creditFrameBottomRight = {1, 33};
    c.titleColour = {0, 34};
    c.headingColour = {1, 35};
    c.rowColour = {0, 36};
    c.creditColour = {1, 37};
    return c;
}

// The text goes in as it is, so a caller passes it already escaped. Frame pieces carry
// aria-hidden, which keeps screen readers from reading out borders and padding.
std::string span(const std::string& colour, const std::string& text, bool frame = false)
{
    return "<span class=\"" + colour + "\"" + (frame ? " aria-hidden=\"true\"" : "") + ">" + text +
           "</span>";
}

// Built by appending because the line character takes three bytes in UTF-8, so the string
// constructor that repeats one char can't make it. With a space and a corner at each end, the 75
// characters make a border of 79 columns.
const std::string kRule = [] {
    std::string r;
    for (int i = 0; i < 75; ++i)
        r += "\u2500";
    return r;
}();

// The expected text is compared to the byte, spaces and line ends included. In both heading rows
// and in Bob's row the five cells are 36, 11, 9, 12 and 11 columns wide, 79 in all like the top
// border.
TEST(WebPage, WordBoxAndRowAsATableInTheAnsiColumns)
{
    fixtures::GameFiles files;
    // Dates are given as month, day, year, so 1, 2, 1996 appears as 01-02-1996.
    files.write("WORDHIGH.DAT", fixtures::wordFile({{"Bob", 1, 2, 1996, 3, 120, "QUIZ"},
                                                    {"<b>", 1, 2, 1996, 123456, 120, "LONGERTHANTEN"}}));
    const std::string page = webPass(files, distinctColours()).page;
    // Class names are an f and the PC colour from distinctColours. As its pairs all differ, a
    // piece drawn in the wrong element's colour changes the text and fails the test.
    const std::string tl = "f0", br = "f12", heading = "f13", title = "f1", row = "f3";
    // A box grows with its table: a filler, as wide as the table is wider
    // than the box, after the top border's run, the title and the bottom
    // border's run.
    auto filler = [](const std::string& colour, const std::string& text) {
        return "<span class=\"" + colour + " g\" aria-hidden=\"true\">" + text + "</span>";
    };
    std::string rule24;
    for (int i = 0; i < 24; ++i)
        rule24 += "\u2500";
    // The caption holds the top border and the title, the thead two heading rows and the bottom
    // border. The left side and the top run use the top left colour, the right side and the bottom
    // run the other one. Cells without heading text are td, so that only real headings get a
    // column scope.
    const std::string expected =
        "<table class=\"b1\">\n<caption class=\"b1\"><div class=\"l x\" aria-hidden=\"true\">" +
        span(tl, " \u250C" + kRule, true) + filler(tl, rule24) + span(br, "\u2510 ", true) +
        "</div><div class=\"l x\">" + span(tl, " \u2502" + sp(16), true) +
        span(title, "Plorix v1.10 Top Ten Scores for a Single Word" + sp(14)) + filler(title, sp(24)) +
        span(br, "\u2502 ", true) + "</div>"
        "</caption>\n<thead>\n"
        "<tr><td>" + span(tl, " \u2502" + sp(34), true) + "</td><td>" + span(tl, sp(11), true) +
        "</td><th scope=\"col\">" + span(tl, sp(1), true) + span(heading, "Games   ") +
        "</th><th scope=\"col\">" + span(heading, "    Total   ") + "</th><td>" + span(heading, sp(9)) +
        span(br, "\u2502 ", true) + "</td></tr>\n"
        "<tr><th scope=\"col\">" + span(tl, " \u2502" + sp(10), true) + span(heading, "User Name" + sp(15)) +
        "</th><th scope=\"col\">" + span(heading, "Word" + sp(7)) + "</th><th scope=\"col\">" +
        span(heading, "Played   ") + "</th><th scope=\"col\">" + span(heading, "    Points  ") +
        "</th><th scope=\"col\">" + span(heading, "  Date   ") + span(br, "\u2502 ", true) + "</th></tr>\n"
        "<tr aria-hidden=\"true\"><td colspan=\"5\"><div class=\"l x\" aria-hidden=\"true\">" +
        span(tl, " \u2514", true) + span(br, kRule, true) + filler(br, rule24) + span(br, "\u2518 ", true) +
        "</div></td></tr>\n</thead>\n<tbody>\n";
    // Word and numbers are right-aligned: QUIZ gets seven spaces to fill 11 columns. In the next
    // row the name is padded by its three visible characters, not by the nine of its escaped form,
    // so the same 17 spaces follow it.
    const std::string bob = "<tr><th scope=\"row\">" + span(row, sp(16) + "Bob" + sp(17)) + "</th><td>" +
                            span(row, sp(7) + "QUIZ") + "</td><td>" + span(row, sp(6) + "3  ") + "</td><td>" +
                            span(row, sp(7) + "120  ") + "</td><td>" + span(row, "01-02-1996 ") +
                            "</td></tr>\n";
    // A wider word and games widen their cells; the name is text.
    const std::string wide = "<tr><th scope=\"row\">" + span(row, sp(16) + "&lt;b&gt;" + sp(17)) + "</th><td>" +
                             span(row, " LONGERTHANTEN") + "</td><td>" + span(row, "  123456  ") + "</td><td>" +
                             span(row, sp(7) + "120  ") + "</td><td>" + span(row, "01-02-1996 ") +
                             "</td></tr>\n";
    // One search for the joined pieces also proves that the rows keep the file's order and that
    // nothing stands between them.
    EXPECT_NE(page.find(expected + bob + wide + "</tbody>\n</table>\n"), std::string::npos) << page;
}

}  // namespace

namespace {

TEST(JsonDocument, RecordsListsDatesAndTheRunsTime)
{
    fixtures::GameFiles files;
    // The games count is the largest unsigned 32-bit value, which would come out as -1 if it were
    // handled as signed.
    files.write("PALLTIME.DAT", fixtures::scoreRecord({"Ren\x82\x01", 2, 29, 2024, 4294967295u, 7, ""}));
    // Dates that are on no calendar: the three numbers are still written as stored, negative ones
    // with their sign, and only isoDate turns to null.
    files.write("PLORIX.SCR", fixtures::topTenFile({{"A \"quoted\" \\ name", 13, 1, 2026, 5, 60, ""},
                                                    {"Neg", -1, -128, -32768, 0, 0, ""}}));
    files.write("WORDHIGH.DAT", fixtures::wordFile({{"Bob", 1, 2, 1996, 3, 120, "QUIZ<\xE1>"}}));
    // No last month's record was written above, so the document carries the placeholder NoOneYet
    // with zeros, and its date 0, 0, 0 gives a null isoDate.
    const std::string expected =
        "{\n"
        "  \"generated\": \"2026-12-25T21:04:09Z\",\n"
        "  \"allTime\": {\"name\": \"Ren\u00e9?\", \"games\": 4294967295, \"points\": 7, \"date\": [2, 29, 2024], "
        "\"isoDate\": \"2024-02-29\"},\n"
        "  \"lastMonth\": {\"name\": \"NoOneYet\", \"games\": 0, \"points\": 0, \"date\": [0, 0, 0], "
        "\"isoDate\": null},\n"
        "  \"topTen\": [\n"
        "    {\"name\": \"A \\\"quoted\\\" \\\\ name\", \"games\": 5, \"points\": 60, \"date\": [13, 1, 2026], "
        "\"isoDate\": null},\n"
        "    {\"name\": \"Neg\", \"games\": 0, \"points\": 0, \"date\": [-1, -128, -32768], \"isoDate\": null}\n"
        "  ],\n"
        "  \"words\": [\n"
        "    {\"name\": \"Bob\", \"word\": \"QUIZ<\u00df>\", \"games\": 3, \"points\": 120, \"date\": [1, 2, 1996], "
        "\"isoDate\": \"1996-01-02\"}\n"
        "  ]\n"
        "}\n";
    EXPECT_TRUE(sameBytes(expected, webPass(files, fixtures::sampleConfig(), false).json));

    // Without lists, and without the page or any bulletin but the JSON.
    fixtures::GameFiles none;
    const std::string empty = webPass(none, fixtures::sampleConfig(), false).json;
    EXPECT_NE(empty.find("\n  \"topTen\": [],\n  \"words\": []\n}\n"), std::string::npos) << empty;
}

TEST(WebPage, WrittenOnlyWhenEnabledAndTheAnsiBulletinUnchanged)
{
    fixtures::GameFiles files = fixtures::sampleGameFiles();
    const config::BulletinConfig c = fixtures::sampleConfig("Header", "Footer");
    // The reference for the two passes below. All three read the same files object, so the
    // comparison relies on a pass leaving the next one's input as it was.
    const std::string ansi = fixtures::runPass(files, c).ansi;
    const WebFiles both = webPass(files, c);
    const WebFiles neither = webPass(files, c, false, false);
    EXPECT_TRUE(sameBytes(ansi, both.ansi));
    EXPECT_TRUE(sameBytes(ansi, neither.ansi));
    EXPECT_EQ(neither.page + neither.json, "");
    // The header and the footer open and close each of the three screens.
    std::size_t sections = 0;
    for (std::size_t at = both.page.find("<section "); at != std::string::npos; at = both.page.find("<section ", at + 1)) {
        const std::string header = "<div class=\"l\">Header</div>\n", footer = "<div class=\"l\">Footer</div>\n";
        // The header must follow directly on the section's opening tag; the 2 steps over the
        // bracket and the line end.
        const std::size_t start = both.page.find(">\n", at) + 2;
        EXPECT_EQ(both.page.substr(start, header.size()), header);
        const std::size_t end = both.page.find("</section>", at);
        EXPECT_EQ(both.page.substr(end - footer.size(), footer.size()), footer);
        ++sections;
    }
    // Without this count a page with no section at all would pass, as the loop would check
    // nothing.
    EXPECT_EQ(sections, 3u);
    // The page ends with the run's time, the JSON document's, in words.
    const std::string end = "</section>\n<p class=\"l\">Made on <time datetime=\"2026-12-25T21:04:09Z\">25 December "
                            "2026 at 21:04:09 UTC</time></p>\n</main>\n</body>\n</html>\n";
    EXPECT_EQ(both.page.substr(both.page.size() - end.size()), end);
    EXPECT_NE(both.json.find("\"generated\": \"2026-12-25T21:04:09Z\""), std::string::npos);
}

}  // namespace

namespace {

// The case of -1 needs division that rounds down: C++ rounds towards zero, which would give day 0
// and second -1 instead of the last second of 1969.
TEST(WebText, SecondsSince1970AsUtc)
{
    struct Case {
        long long seconds;
        platform::UtcTime utc;
    } cases[] = {
        {0, {1970, 1, 1, 0, 0, 0}},
        {951782400, {2000, 2, 29, 0, 0, 0}},      // a leap day of a 400th year
        {4107542399, {2100, 2, 28, 23, 59, 59}},  // 2100 is no leap year
        {4107542400, {2100, 3, 1, 0, 0, 0}},
        {1798239845, {2026, 12, 25, 23, 4, 5}},
        {-1, {1969, 12, 31, 23, 59, 59}},
        {253402300799, {9999, 12, 31, 23, 59, 59}},
    };
    for (const Case& c : cases) {
        const platform::UtcTime t = platform::utcTimeOf(c.seconds);
        // Comparing the six fields as vectors makes a failure print both times in full.
        EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  (std::vector<int>{c.utc.year, c.utc.month, c.utc.day, c.utc.hour, c.utc.minute, c.utc.second}))
            << c.seconds;
    }
}

}  // namespace

namespace {

// A browser and a bot read no board's codes: the page's text and the JSON
// document show a name as the game stored it, so that "Bob|16|00" and
// "Bob?16?00" stay two names; control bytes are still the placeholder.
TEST(WebPage, NamesWithBoardsCodesStayWholeOnThePageAndInTheJson)
{
    fixtures::GameFiles files;
    files.write("PLORIX.SCR", fixtures::topTenFile({{"Bob|16|00", 1, 2, 1996, 3, 120},
                                                    {"Bob?16?00", 1, 2, 1996, 3, 120},
                                                    {"@PAUSE@%UN|{x}\x01", 1, 2, 1996, 3, 120}}));
    files.write("WORDHIGH.DAT", fixtures::wordFile({{"Al@CLS@", 1, 2, 1996, 3, 120, "|CL@EOF@"}}));
    const WebFiles web = webPass(files, fixtures::sampleConfig());
    for (const std::string name : {"Bob|16|00", "Bob?16?00", "@PAUSE@%UN|{x}?", "Al@CLS@", "|CL@EOF@"}) {
        EXPECT_NE(web.page.find(name), std::string::npos) << name;
        // The quotes around the name make this an exact match of the whole JSON string, where the
        // page's search would also accept a longer text.
        EXPECT_NE(web.json.find("\"" + name + "\""), std::string::npos) << name;
    }
    // The ANSI bulletin of the same pass shows them broken, as every file
    // a board shows does.
    EXPECT_NE(web.ansi.find("Bob?16?00"), std::string::npos);
    // Both Bobs look the same in the ANSI bulletin, so finding the broken form could be due to the
    // second name alone; this shows that the first was not let through.
    EXPECT_EQ(web.ansi.find("Bob|16|00"), std::string::npos);
    EXPECT_NE(web.ansi.find("?PAUSE@?UN?{x}?"), std::string::npos);
}

}  // namespace
