// Callers' names and words through every writer: the input's lines are the
// names (and, in the word list, name and word by turns) of the score files.
// No board's code from them survives in a bulletin, and each bulletin is
// byte for byte the one the same names give with their codes broken
// beforehand, where only the byte that opens each code changed: the same
// length and layout.
#include "bulletins/board_codes.h"
#include "bulletins/pass.h"
#include "config/config.h"
#include "harness.h"
#include "platform/string_sink.h"
#include "platform/text_stream.h"
#include "scores/memory_scores.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using harness::check;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Where a code the boards are known to act on starts in text, written
// apart from the program's table: Renegade colours |00-|23 (any two
// digits), Mystic's |XY with capitals and digits, WWIV's |#n and |@c,
// Synchronet's @CODE@, PCBoard's @X0F and early Renegade's @A, and
// ENiGMA's and Renegade's %XY. npos when there is none.
std::size_t codeIn(const std::string& text)
{
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char a = i + 1 < n ? text[i + 1] : '\0';
        const char b = i + 2 < n ? text[i + 2] : '\0';
        switch (text[i]) {
        case '|':
            if ((isDigit(a) && isDigit(b)) || (isCapital(a) && (isCapital(b) || isDigit(b))) ||
                (a == '#' && isDigit(b)) || (a == '@' && b != ' ' && b != '\0'))
                return i;
            break;
        case '@': {
            if (isCapital(a) || isDigit(a))
                return i;
            std::size_t j = i + 1;
            while (j < n && text[j] != ' ' && text[j] != '@')
                ++j;
            if (j > i + 1 && j < n && text[j] == '@')
                return i;
            break;
        }
        case '%':
            if (isCapital(a) && (isCapital(b) || isDigit(b) || b == '#'))
                return i;
            break;
        default: break;
        }
    }
    return std::string::npos;
}

config::BulletinConfig sampleConfig()
{
    config::BulletinConfig c;
    c.ansiPath = "S.ANS";
    c.plainPath = "S.TXT";
    c.ripPath = "S.RIP";
    c.backgroundColour = 40;
    for (int i = 0; i < config::kColourRoles; ++i)
        c.*config::kColourPairs[i] = {static_cast<std::int16_t>(i % 2), static_cast<std::int16_t>(31 + i % 7)};
    c.headerLine = config::kNone;
    c.footerLine = config::kNone;
    return c;
}

// A record's 132 bytes with this name (cut at 35 bytes), and the word after
// it for a word entry.
std::string record(const std::string& name)
{
    std::string r(scores::kRecordSize, '\0');
    std::memcpy(&r[0], name.data(), std::min(name.size(), scores::kMaxNameLength));
    r[36] = 1;
    r[37] = 2;
    r[38] = static_cast<char>(2003 & 0xFF);
    r[39] = static_cast<char>(2003 >> 8);
    r[102] = 4;
    r[106] = 5;
    return r;
}
std::string wordEntry(const std::string& name, const std::string& word)
{
    std::string w(scores::kWordSize, '\0');
    std::memcpy(&w[0], word.data(), std::min(word.size(), scores::kMaxWordLength));
    return record(name) + w;
}

struct Written {
    std::string ansi, plain, rip;
};

// The bulletins of these names; shown(text) is what each name and word is
// made into first.
template <class Shown>
Written write(const std::vector<std::string>& texts, Shown shown)
{
    auto text = [&](std::size_t i, std::size_t most) {
        std::string t = i < texts.size() ? texts[i] : "";
        t = t.substr(0, std::min(most, t.find(std::string(1, 0x00))));
        return shown(t);
    };
    scores::MemoryScoreFiles files;
    files.give(scores::ScoreFile::LastMonth, record(text(0, 35)));
    files.give(scores::ScoreFile::AllTime, record(text(1, 35)));
    std::string top, words;
    for (std::size_t i = 0; i < 10; ++i) {
        top += record(text(2 + i, 35));
        words += wordEntry(text(12 + 2 * i, 35), text(13 + 2 * i, 16));
    }
    files.give(scores::ScoreFile::TopTen, top);
    files.give(scores::ScoreFile::Words, words);
    scores::MemoryMessages messages;
    platform::StringSink ansiSink, plainSink, ripSink;
    platform::TextStream ansi(ansiSink), plain(plainSink), rip(ripSink);
    bulletins::runBulletinPass(sampleConfig(), {&ansi}, {&plain}, {&rip}, files, messages);
    check(ansi.flush() && plain.flush() && rip.flush(), "memory streams never fail");
    return {ansiSink.bytes, plainSink.bytes, ripSink.bytes};
}

// A RIPscrip row's label, its escapes undone: what a board reads there.
std::string labelOf(const std::string& line)
{
    const std::size_t start = line.find("<>");
    const std::size_t end = line.rfind("<>");
    std::string label;
    for (std::size_t i = start + 2; start != std::string::npos && i < end; ++i) {
        if (line[i] == '\\' && i + 1 < end)
            ++i;
        label += line[i];
    }
    return label;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> texts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            texts.emplace_back();
        else
            texts.back() += static_cast<char>(data[i]);
    }
    const Written got = write(texts, [](const std::string& t) { return t; });
    const Written byHand = write(texts, [](const std::string& t) {
        std::string out(t.size(), '\0');
        bulletins::showCallerText(t, out.data());
        return out;
    });
    check(got.ansi == byHand.ansi && got.plain == byHand.plain && got.rip == byHand.rip,
          "a bulletin is not the one of the names with their codes broken");
    // Each text keeps its length, and only a byte that could open a code,
    // or a control byte, became the placeholder: with the bulletins equal
    // above, every row keeps its layout.
    for (const std::string& t : texts) {
        std::string shown(t.size(), '\0');
        bulletins::showCallerText(t, shown.data());
        for (std::size_t i = 0; i < t.size(); ++i)
            check(shown[i] == t[i] || (shown[i] == bulletins::kControlPlaceholder &&
                                       (std::strchr("|@%", t[i]) != nullptr ||
                                        static_cast<unsigned char>(t[i]) < 0x20 || t[i] == 0x7F)),
                  "a byte other than a code's first changed", t);
    }
    // The plain and ANSI bulletins hold no code at all (the program's own
    // lines have none, the operator's header and footer are off); in the
    // RIPscrip one, no row's label does.
    for (const std::string* b : {&got.plain, &got.ansi})
        for (const std::string& line : harness::linesOf(*b))
            check(codeIn(line) == std::string::npos, "a board's code in a bulletin", line);
    for (const std::string& line : harness::linesOf(got.rip))
        if (line.find("<>") != std::string::npos)
            check(codeIn(labelOf(line)) == std::string::npos, "a board's code in a RIPscrip label", line);
    return 0;
}
