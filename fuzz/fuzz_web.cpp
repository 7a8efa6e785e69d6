// The web page and the JSON document from any configuration and score
// files, in the input form of the pass target: the configuration, then
// PLORIX.MB4, PALLTIME.DAT, PLORIX.SCR and WORDHIGH.DAT, separated by lines
// "##". On every input:
//   - the page is made of tags this target can read strictly and of text
//     whose only references are the five of the escaping table;
//   - its tags, attributes and values are those of the page made from the
//     same files with every byte of every name, word, header and footer an
//     "a": nothing in a score file or a header makes an element or an
//     attribute;
//   - each row of the page is the row its entry's bytes give (decoded
//     here, oracle.h), as UTF-8 of its code page 437 bytes: its cells the
//     row's columns, the name cell its header, the word a cell of its own;
//     names and words as the game stored them, only each control byte
//     the placeholder (a browser reads no board's codes);
//   - the JSON document parses strictly, holds as many entries as the
//     files, and each entry's name, word, games, points and date as its
//     bytes give them, names and words as stored too.
#include "bulletins/pass.h"
#include "config/config.h"
#include "harness.h"
#include "oracle.h"
#include "platform/string_sink.h"
#include "platform/text_stream.h"
#include "scores/memory_scores.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using harness::check;

struct Web {
    std::string page;
    std::string json;
};

Web write(const config::BulletinConfig& c, const std::vector<std::string>& parts)
{
    scores::MemoryScoreFiles files;
    harness::giveScoreFiles(files, parts);
    scores::MemoryMessages messages;
    platform::StringSink pageSink, jsonSink;
    platform::TextStream page(pageSink), json(jsonSink);
    bulletins::WebOutputs web{{&page}, {&json}, {2026, 12, 25, 21, 0, 5}};
    bulletins::runBulletinPass(c, {}, {}, {}, files, messages, web);
    check(page.flush() && json.flush(), "memory streams never fail");
    return {pageSink.bytes, jsonSink.bytes};
}

// The page read strictly: its tags as written, and the text after each
// (its references checked, not yet decoded).
struct Page {
    std::vector<std::string_view> tags;
    std::vector<std::string_view> texts;  // texts[i + 1] follows tags[i]
};

bool lower(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// <name( attribute(="value")?)*> or </name>. The tag is copied for the
// message only when it fails.
HARNESS_UNCOUNTED
void checkTag(std::string_view tag)
{
    auto require = [&](bool holds, const char* what) {
        if (!holds)
            harness::fail(what, std::string(tag));
    };
    std::size_t i = tag[1] == '/' ? 2 : 1;
    const std::size_t nameStart = i;
    while (i < tag.size() && lower(tag[i]))
        ++i;
    require(i > nameStart, "tag without a name");
    while (tag[i] == ' ') {
        const std::size_t attribute = ++i;
        while (i < tag.size() && lower(tag[i]))
            ++i;
        require(i > attribute, "attribute without a name");
        if (tag[i] == '=') {
            require(tag[i + 1] == '"', "unquoted attribute value");
            const std::size_t close = tag.find('"', i + 2);
            require(close != std::string_view::npos, "unterminated attribute value");
            i = close + 1;
        }
    }
    require(i == tag.size() - 1 && tag[i] == '>', "malformed tag");
}

// The five references of the escaping table, and what they stand for.
constexpr std::pair<std::string_view, char> kReferences[] = {
    {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&#39;", '\''}};

// The length of the reference text starts with; 0 when it is none.
HARNESS_UNCOUNTED
std::size_t referenceAt(std::string_view text)
{
    for (const auto& r : kReferences)
        if (text.compare(0, r.first.size(), r.first) == 0)
            return r.first.size();
    return 0;
}

HARNESS_UNCOUNTED
void checkText(std::string_view text)
{
    check(text.find('>') == std::string_view::npos, "a bare > in the text");
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1))
        if (referenceAt(text.substr(at)) == 0)
            harness::fail("a & that starts no reference of the table", std::string(text.substr(at, 8)));
}

HARNESS_UNCOUNTED
std::string decoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = text[i] == '&' ? referenceAt(text.substr(i)) : 0;
        if (n == 0) {
            out += text[i++];
            continue;
        }
        for (const auto& r : kReferences)
            if (r.first.size() == n && text.compare(i, n, r.first) == 0)
                out += r.second;
        i += n;
    }
    return out;
}

HARNESS_UNCOUNTED
Page readPage(const std::string& html)
{
    static constexpr std::string_view kDoctype = "<!DOCTYPE html>\n";
    check(html.compare(0, kDoctype.size(), kDoctype) == 0, "page starts with its doctype");
    const std::string_view all(html);
    Page page;
    std::size_t at = kDoctype.size();
    for (;;) {
        const std::size_t open = all.find('<', at);
        page.texts.push_back(all.substr(at, (open == std::string_view::npos ? all.size() : open) - at));
        checkText(page.texts.back());
        if (open == std::string_view::npos)
            break;
        const std::size_t close = all.find('>', open);
        check(close != std::string_view::npos, "unterminated tag");
        page.tags.push_back(all.substr(open, close + 1 - open));
        checkTag(page.tags.back());
        at = close + 1;
    }
    return page;
}

// The cells of each data row (one whose first cell heads it), in order:
// each cell's text with its references decoded, still UTF-8.
HARNESS_UNCOUNTED
std::vector<std::vector<std::string>> dataRows(const Page& page)
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < page.tags.size(); ++i) {
        if (page.tags[i] != "<th scope=\"row\">")
            continue;
        std::vector<std::string> cells(1);
        for (; i < page.tags.size() && page.tags[i] != "</tr>"; ++i) {
            if (page.tags[i] == "<td>")
                cells.emplace_back();
            cells.back() += decoded(page.texts[i + 1]);
        }
        rows.push_back(cells);
    }
    return rows;
}

// Whether a cell's UTF-8 text is the code page 437 text of a row, a
// caller's text in it as stored (oracle::storedAs).
HARNESS_UNCOUNTED
bool cellShows(const std::string& cell, std::string_view text)
{
    std::string bytes;
    return oracle::cp437Of(cell, bytes) && bytes == oracle::storedAs(text);
}

// A strict JSON reader, enough for the document: objects, arrays, strings
// with the escapes it may use, integers, null.
struct Json {
    enum Kind { Object, Array, String, Number, Null } kind = Null;
    std::map<std::string, Json> members;
    std::vector<Json> items;
    std::string text;
    const Json& at(const std::string& key) const
    {
        auto it = members.find(key);
        check(kind == Object && it != members.end(), "JSON member missing", key);
        return it->second;
    }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& s) : s_(s) {}
    Json document()
    {
        Json v = value();
        space();
        check(at_ == s_.size(), "JSON: bytes after the document");
        return v;
    }

private:
    void space()
    {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n'))
            ++at_;
    }
    bool eat(char c)
    {
        space();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    Json value()
    {
        space();
        check(at_ < s_.size(), "JSON: value missing");
        Json v;
        const char c = s_[at_];
        if (c == '{') {
            v.kind = Json::Object;
            ++at_;
            if (eat('}'))
                return v;
            do {
                space();
                const std::string key = string();
                check(eat(':'), "JSON: colon missing");
                check(v.members.emplace(key, value()).second, "JSON: a member twice", key);
            } while (eat(','));
            check(eat('}'), "JSON: object not closed");
        } else if (c == '[') {
            v.kind = Json::Array;
            ++at_;
            if (eat(']'))
                return v;
            do
                v.items.push_back(value());
            while (eat(','));
            check(eat(']'), "JSON: array not closed");
        } else if (c == '"') {
            v.kind = Json::String;
            v.text = string();
        } else if (s_.compare(at_, 4, "null") == 0) {
            at_ += 4;
        } else {
            v.kind = Json::Number;
            const std::size_t start = at_;
            if (s_[at_] == '-')
                ++at_;
            check(at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9', "JSON: not a number", s_.substr(start, 8));
            check(s_[at_] != '0' || at_ + 1 >= s_.size() || s_[at_ + 1] < '0' || s_[at_ + 1] > '9',
                  "JSON: leading zero");
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9')
                ++at_;
            v.text = s_.substr(start, at_ - start);
        }
        return v;
    }
    std::string string()
    {
        check(at_ < s_.size() && s_[at_] == '"', "JSON: string expected");
        std::string out;
        for (++at_; at_ < s_.size() && s_[at_] != '"'; ++at_) {
            const unsigned char c = static_cast<unsigned char>(s_[at_]);
            check(c >= 0x20, "JSON: control character in a string");
            if (c == '\\') {
                ++at_;
                check(at_ < s_.size() && (s_[at_] == '"' || s_[at_] == '\\'), "JSON: escape");
            }
            out += s_[at_];
        }
        check(at_ < s_.size(), "JSON: string not closed");
        ++at_;
        return out;
    }

    const std::string& s_;
    std::size_t at_ = 0;
};

// Every byte of each name and word of a score file an "a".
std::string neutral(std::string file, std::size_t entrySize)
{
    for (std::size_t start = 0; start < file.size(); start += entrySize) {
        for (std::size_t i = start; i < start + scores::kMaxNameLength + 1 && i < file.size(); ++i)
            if (file[i] != '\0')
                file[i] = 'a';
        for (std::size_t i = start + scores::kRecordSize; entrySize > scores::kRecordSize && i < start + entrySize && i < file.size(); ++i)
            if (file[i] != '\0')
                file[i] = 'a';
    }
    return file;
}

// A real day of the calendar: the JSON document's ISO date is given only
// for one.
HARNESS_UNCOUNTED
bool isDay(int year, int month, int day)
{
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1];
}

HARNESS_UNCOUNTED
void checkJsonEntry(const Json& j, const oracle::ScoreEntry& e, bool word)
{
    std::string bytes;
    check(oracle::cp437Of(j.at("name").text, bytes) && bytes == oracle::storedAs(e.name),
          "a name in the JSON document", j.at("name").text);
    if (word)
        check(oracle::cp437Of(j.at("word").text, bytes) && bytes == oracle::storedAs(e.word),
              "a word in the JSON document", j.at("word").text);
    check(j.at("games").text == std::to_string(e.gamesPlayed) && j.at("points").text == std::to_string(e.totalPoints),
          "games or points in the JSON document");
    const std::vector<Json>& date = j.at("date").items;
    check(date.size() == 3 && date[0].text == std::to_string(e.datePart1) &&
              date[1].text == std::to_string(e.datePart2) && date[2].text == std::to_string(e.year),
          "a date in the JSON document");
    char iso[32];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", e.year, e.datePart1, e.datePart2);
    const Json& isoDate = j.at("isoDate");
    check(isDay(e.year, e.datePart1, e.datePart2) ? isoDate.kind == Json::String && isoDate.text == iso
                                                  : isoDate.kind == Json::Null,
          "an ISO date in the JSON document", isoDate.text);
}

config::Line neutralLine(const config::Line& line)
{
    return config::isNone(line) ? line : config::Line(std::string(line.size(), 'a'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> parts = harness::passParts(std::string(reinterpret_cast<const char*>(data), size));
    const config::ConfigResult loaded = harness::configOf(parts);
    if (loaded.status != config::ConfigStatus::Loaded)
        return 0;
    const config::BulletinConfig& c = loaded.config;
    const Web web = write(c, parts);
    const Page page = readPage(web.page);

    std::vector<std::string> plainParts = parts;
    plainParts[1] = neutral(parts[1], scores::kRecordSize);
    plainParts[2] = neutral(parts[2], scores::kRecordSize);
    plainParts[3] = neutral(parts[3], scores::kRecordSize);
    plainParts[4] = neutral(parts[4], scores::kWordEntrySize);
    config::BulletinConfig plainConfig = c;
    plainConfig.headerLine = neutralLine(c.headerLine);
    plainConfig.footerLine = neutralLine(c.footerLine);
    const std::string plainPage = write(plainConfig, plainParts).page;
    const Page plain = readPage(plainPage);
    check(page.tags == plain.tags, "a score file or header made or changed a tag");

    // Every row, as the score files' bytes give it: its cells are the
    // plain-text row's columns (a word row with the space the ANSI one
    // ends with), the name cell heads the row, the word is its own cell.
    const std::vector<oracle::ScoreEntry> rows = oracle::rowsOf(parts);
    const std::size_t top = oracle::entriesIn(parts[3].size(), oracle::kRecordSize);
    const std::vector<std::vector<std::string>> cells = dataRows(page);
    check(cells.size() == rows.size(), "one row of the page a row");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const oracle::ScoreEntry& e = rows[i];
        const bool word = i >= 2 + top;
        std::string whole;
        for (const std::string& cell : cells[i])
            whole += cell;
        const std::string row = oracle::plainRow(e, word) + (word ? " " : "");
        check(cellShows(whole, row), "a row of the page is not its entry's", whole);
        check(cellShows(cells[i][0], oracle::cellOf(e.name) + (word ? " " : "  ")),
              "a row's header is not its name", cells[i][0]);
        if (word) {
            const std::string field = e.word.size() < 10 ? std::string(10 - e.word.size(), ' ') + e.word : e.word;
            check(cells[i].size() > 1 && cellShows(cells[i][1], " " + field), "a word is not its own cell",
                  cells[i].size() > 1 ? cells[i][1] : "");
        }
    }

    // The JSON document: as many entries as the files give, and each
    // entry's values as its bytes give them.
    const Json doc = JsonReader(web.json).document();
    check(doc.at("generated").text == "2026-12-25T21:00:05Z", "the run's time");
    const Json& topTen = doc.at("topTen");
    const Json& wordList = doc.at("words");
    check(topTen.items.size() == top && wordList.items.size() == rows.size() - 2 - top, "JSON entries");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& j = i == 0 ? doc.at("allTime") : i == 1 ? doc.at("lastMonth")
                      : i < 2 + top ? topTen.items[i - 2] : wordList.items[i - 2 - top];
        checkJsonEntry(j, rows[i], i >= 2 + top);
    }
    return 0;
}
