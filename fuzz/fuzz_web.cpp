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
//   - every name of a whole entry is the text of its row's header, as
//     UTF-8 of its code page 437 bytes;
//   - the JSON document parses strictly, holds as many entries as the
//     files, and each whole entry's name and word as the page shows them.
#include "bulletins/pass.h"
#include "bulletins/rows.h"
#include "bulletins/utf8.h"
#include "bulletins/web_text.h"
#include "config/config.h"
#include "harness.h"
#include "platform/string_sink.h"
#include "platform/text_stream.h"
#include "scores/memory_scores.h"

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

// Code page 437 text as UTF-8.
HARNESS_UNCOUNTED
std::string utf8(std::string_view cp437)
{
    std::string out;
    for (char c : cp437) {
        const bulletins::Utf8Form& f = bulletins::utf8Form(static_cast<unsigned char>(c));
        out.append(f.bytes, f.size);
    }
    return out;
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

// The text of each row's header cell, in order.
HARNESS_UNCOUNTED
std::vector<std::string> rowHeaders(const Page& page)
{
    std::vector<std::string> headers;
    for (std::size_t i = 0; i < page.tags.size(); ++i) {
        if (page.tags[i] != "<th scope=\"row\">")
            continue;
        std::string text;
        for (; i < page.tags.size() && page.tags[i] != "</th>"; ++i)
            text += decoded(page.texts[i + 1]);
        headers.push_back(text);
    }
    return headers;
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

std::size_t entriesIn(const std::string& file, std::size_t entry)
{
    const std::size_t n = (file.size() + entry - 1) / entry;
    return n < 10 ? n : 10;
}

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

    // The names of whole entries, as rows show them, by file.
    const std::size_t top = entriesIn(parts[3], scores::kRecordSize);
    const std::size_t words = entriesIn(parts[4], scores::kWordEntrySize);
    const std::vector<std::string> headers = rowHeaders(page);
    check(headers.size() == 2 + top + words, "one row header a row");
    const Json doc = JsonReader(web.json).document();
    check(doc.at("generated").text == "2026-12-25T21:00:05Z", "the run's time");
    const Json& topTen = doc.at("topTen");
    const Json& wordList = doc.at("words");
    check(topTen.items.size() == top && wordList.items.size() == words, "JSON entries");

    struct Expected {
        const std::string* file;
        std::size_t entrySize, index, row;
        const Json* json;
    };
    std::vector<Expected> expected = {{&parts[2], scores::kRecordSize, 0, 0, &doc.at("allTime")},
                                      {&parts[1], scores::kRecordSize, 0, 1, &doc.at("lastMonth")}};
    for (std::size_t i = 0; i < top; ++i)
        expected.push_back({&parts[3], scores::kRecordSize, i, 2 + i, &topTen.items[i]});
    for (std::size_t i = 0; i < words; ++i)
        expected.push_back({&parts[4], scores::kWordEntrySize, i, 2 + top + i, &wordList.items[i]});
    for (const Expected& e : expected) {
        const std::size_t start = e.index * e.entrySize;
        if (start + e.entrySize > e.file->size())
            continue;  // an entry the file ends inside, or a record file too short
        unsigned char bytes[scores::kRecordSize];
        std::memcpy(bytes, e.file->data() + start, sizeof bytes);
        const scores::ScoreRecord record = scores::decodeScoreRecord(bytes);
        char word[scores::kMaxWordLength + 1] = {};
        if (e.entrySize == scores::kWordEntrySize)
            std::memcpy(word, e.file->data() + start + scores::kRecordSize, scores::kWordSize);
        // Names and words as the game stored them, only control bytes
        // replaced: a browser and a bot read no board's codes.
        const bulletins::RowForm stored{false, false};
        const bulletins::Row row = e.entrySize == scores::kWordEntrySize
                                       ? bulletins::prepareWordRow(record, word, stored)
                                       : bulletins::prepareScoreRow(record, stored);
        const std::string name = utf8(row.name());
        check(headers[e.row].find(name) != std::string::npos, "a name is not its row's text", name);
        check(e.json->at("name").text == name, "a name in the JSON document", name);
        if (e.entrySize == scores::kWordEntrySize)
            check(e.json->at("word").text == utf8(row.word()), "a word in the JSON document");
    }
    return 0;
}
