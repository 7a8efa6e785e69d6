// The files made from a bulletin: its screens, the board's pauses between
// them, the SAUCE record and the UTF-8 twin, and their names. Expected
// bytes are built here; the SAUCE record is read back by a reader of its
// own, and the UTF-8 twin decoded and mapped back through the C library's
// code page 437 table.
#include "config/boards.h"
#include "bulletins/derived.h"
#include "bulletins/utf8.h"
#include "fixtures.h"
#include "platform/string_sink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define HAVE_ICONV 1
#endif

namespace {

using bulletins::FileForm;
using bulletins::Format;
using bulletins::KeptBulletin;
using config::Board;

// A small bulletin of three screens, as the pass would keep it.
const std::string kScreens[3] = {"H\r\none\r\nF\r\n", "H\r\ntwo\r\ntwo\r\nF\r\n", "H\r\nthree\r\nF"};
const std::string kWhole = kScreens[0] + kScreens[1] + kScreens[2];
KeptBulletin smallBulletin()
{
    return {kWhole, {{0, kScreens[0].size(), kScreens[0].size() + kScreens[1].size()}}};
}

std::string made(const KeptBulletin& b, Format format, const FileForm& form)
{
    platform::StringSink sink;
    EXPECT_TRUE(bulletins::writeFileForm(b, format, form, sink));
    return sink.bytes;
}

// Every screen of a text file starts with the board's clear screen (which
// pauses first where lines are on the screen: Synchronet), the whole
// bulletin's screens have the board's pause between them, and a RIPscrip
// file is the bulletin's bytes alone whatever the board.
TEST(MadeFiles, EachBoardsCodesStartEveryScreenAndPauseBetweenThem)
{
    const std::string& a = kScreens[0];
    const std::string& b = kScreens[1];
    const std::string& c = kScreens[2];
    const struct {
        Board board;
        std::string fileStart, clear, pause;
    } cases[] = {
        {Board::None, "", "", ""},
        {Board::Synchronet, "", "\x01L", "\x01P"},
        // Pausing off for the file, then a pause between screens.
        {Board::Mystic, "|PO", "|CL", "|PA"},
        {Board::Renegade, "%PO", "%CL", "%PA"},
        {Board::Wwiv, "", "|[2J", "|@!"},
        // Its art cannot pause itself: the menu's settings do it.
        {Board::Enigma, "", "", ""},
    };
    ASSERT_EQ(std::size(cases), config::kBoardCount);
    for (const auto& k : cases) {
        FileForm form;
        form.board = k.board;
        const std::string whole = k.fileStart + k.clear + a + k.pause + k.clear + b + k.pause + k.clear + c;
        for (Format f : {Format::Ansi, Format::Plain}) {
            form.screen = -1;
            EXPECT_TRUE(fixtures::sameBytes(whole, made(smallBulletin(), f, form))) << static_cast<int>(k.board);
            for (int s = 0; s < 3; ++s) {
                form.screen = s;
                EXPECT_EQ(made(smallBulletin(), f, form), k.clear + kScreens[s]) << static_cast<int>(k.board);
            }
        }
        form.screen = -1;
        EXPECT_EQ(made(smallBulletin(), Format::Rip, form), kWhole);
        form.screen = 1;
        EXPECT_EQ(made(smallBulletin(), Format::Rip, form), kScreens[1]);
    }
}

// The SAUCE 00 record as its description lays it out, read field by field.
struct Sauce {
    std::string id, title, author, group, date;
    std::uint32_t fileSize;
    int dataType, fileType;
    int tinfo[4];
    int comments, flags;
    std::string font;
};
std::uint32_t le(const std::string& s, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}
// The record at the end of file; the content before its 0x1A in content.
Sauce readSauce(const std::string& file, std::string& content)
{
    EXPECT_GE(file.size(), 129u);
    const std::string r = file.substr(file.size() - 128);
    EXPECT_EQ(file[file.size() - 129], '\x1A');
    content = file.substr(0, file.size() - 129);
    Sauce s;
    s.id = r.substr(0, 7);
    s.title = r.substr(7, 35);
    s.author = r.substr(42, 20);
    s.group = r.substr(62, 20);
    s.date = r.substr(82, 8);
    s.fileSize = le(r, 90, 4);
    s.dataType = r[94];
    s.fileType = r[95];
    for (int i = 0; i < 4; ++i)
        s.tinfo[i] = static_cast<int>(le(r, 96 + 2 * i, 2));
    s.comments = r[104];
    s.flags = r[105];
    s.font = r.substr(106, 22);
    return s;
}
std::string padded(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

TEST(MadeFiles, TheSauceRecordTellsTitleAuthorGroupDateSizeTypeAndLines)
{
    bulletins::SauceFields fields;
    fields.title = "ignored: the run gives it";
    fields.author = "Sysop\x07Name";  // a control byte becomes a blank
    fields.group = "A group name longer than twenty";
    fields.date = "20261225";
    const std::string font = std::string("IBM VGA") + std::string(15, '\0');
    const struct {
        Format format;
        int screen;
        int fileType;
        int tinfo[3];
        std::string content;
        std::string fontField;
    } cases[] = {
        {Format::Ansi, -1, 1, {80, 10, 0}, kWhole, font},
        {Format::Plain, 2, 0, {80, 3, 0}, kScreens[2], font},  // a last line without a line end counts
        {Format::Plain, 1, 0, {80, 4, 0}, kScreens[1], font},
    };
    for (const auto& k : cases) {
        FileForm form;
        form.screen = k.screen;
        fields.title = bulletins::sauceTitle(k.screen);
        form.sauce = &fields;
        std::string content;
        const Sauce s = readSauce(made(smallBulletin(), k.format, form), content);
        EXPECT_EQ(content, k.content);
        EXPECT_EQ(s.id, "SAUCE00");
        EXPECT_EQ(s.title, padded(std::string(bulletins::sauceTitle(k.screen)), 35));
        EXPECT_EQ(s.author, padded("Sysop Name", 20));
        EXPECT_EQ(s.group, "A group name longer ");
        EXPECT_EQ(s.date, "20261225");
        EXPECT_EQ(s.fileSize, k.content.size());
        EXPECT_EQ(s.dataType, 1);
        EXPECT_EQ(s.fileType, k.fileType);
        EXPECT_EQ(s.tinfo[0], k.tinfo[0]);
        EXPECT_EQ(s.tinfo[1], k.tinfo[1]);
        EXPECT_EQ(s.tinfo[2], k.tinfo[2]);
        EXPECT_EQ(s.tinfo[3], 0);
        EXPECT_EQ(s.comments, 0);
        EXPECT_EQ(s.flags, 0);  // no iCE colours
        EXPECT_EQ(s.font, k.fontField);
    }
    EXPECT_EQ(bulletins::sauceTitle(-1), "Plorix v1.10 Scores");
    for (int i = -1; i < 3; ++i)
        EXPECT_LE(bulletins::sauceTitle(i).size(), 35u);
}

// A RIPscrip client draws the record after the 0x1A as a line of text, and
// so does WWIV after a text file: neither gets one.
TEST(MadeFiles, NoSauceRecordWhereACallerWouldSeeIt)
{
    bulletins::SauceFields fields;
    fields.date = "20260101";
    FileForm form;
    form.sauce = &fields;
    for (Board board : {Board::None, Board::Synchronet}) {
        form.board = board;
        for (int s = -1; s < 3; ++s) {
            form.screen = s;
            EXPECT_EQ(made(smallBulletin(), Format::Rip, form), s < 0 ? kWhole : kScreens[s]);
        }
    }
    form.board = Board::Wwiv;
    form.screen = -1;
    EXPECT_EQ(made(smallBulletin(), Format::Ansi, form).find('\x1A'), std::string::npos);
    form.board = Board::Enigma;
    EXPECT_NE(made(smallBulletin(), Format::Ansi, form).find("\x1ASAUCE00"), std::string::npos);
}

TEST(MadeFiles, TheSauceRecordOfTheWholeBulletinCountsTheBoardsCodesAndNoTwinHasOne)
{
    bulletins::SauceFields fields;
    fields.date = "20260101";
    FileForm form;
    form.board = Board::Synchronet;
    form.sauce = &fields;
    std::string content;
    const Sauce s = readSauce(made(smallBulletin(), Format::Ansi, form), content);
    EXPECT_EQ(s.fileSize, kWhole.size() + 10);  // three Ctrl-A L, two Ctrl-A P
    EXPECT_EQ(s.tinfo[1], 10);
    form.utf8 = true;
    EXPECT_EQ(made(smallBulletin(), Format::Ansi, form).find('\x1A'), std::string::npos);
}

#ifdef HAVE_ICONV
// Code page 437 to UTF-8 by the C library's own table.
std::string libraryUtf8(const std::string& cp437)
{
    iconv_t cd = iconv_open("UTF-8", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(cp437.size() * 4, '\0');
    char* in = const_cast<char*>(cp437.data());
    std::size_t inLeft = cp437.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        return {};
    out.resize(out.size() - outLeft);
    return out;
}
#endif

TEST(MadeFiles, TheUtf8TwinIsEachByteAsItsCharacter)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    platform::StringSink twin;
    ASSERT_TRUE(bulletins::writeUtf8(all, twin));
    // Box drawing, spelt out: ╔ ═ ╗ │ ░ and the last byte, no-break space.
    platform::StringSink box;
    ASSERT_TRUE(bulletins::writeUtf8("\xC9\xCD\xBB\xB3\xB0\xFF\r\n\x1B[0m", box));
    EXPECT_EQ(box.bytes, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x94\x82\xE2\x96\x91\xC2\xA0\r\n\x1B[0m");
    // One box character at each place of a run of ASCII, which goes
    // across eight bytes at a time.
    for (std::size_t at = 0; at < 19; ++at) {
        std::string text(19, 'a');
        text[at] = '\xB3';
        platform::StringSink one;
        ASSERT_TRUE(bulletins::writeUtf8(text, one));
        EXPECT_EQ(one.bytes, std::string(at, 'a') + "\xE2\x94\x82" + std::string(18 - at, 'a')) << at;
    }
#ifdef HAVE_ICONV
    const std::string expected = libraryUtf8(all);
    if (expected.empty())
        GTEST_SKIP() << "the C library has no CP437 table (iconv)";
    EXPECT_TRUE(fixtures::sameBytes(expected, twin.bytes));
#else
    GTEST_SKIP() << "no iconv to check the whole table against";
#endif
}

TEST(MadeFiles, ScreenFilesAndTwinsAreNamedAsTheBoardsLookForThem)
{
    const struct {
        std::string path;
        std::string screen2;
        std::string twin;
    } cases[] = {
        {"SCORES.RIP", "SCORES2.RIP", "SCORES.UTF8RIP"},
        {"/srv/bbs/scores.ans", "/srv/bbs/scores2.ans", "/srv/bbs/scores.utf8ans"},
        {"dir.d/SCORES", "dir.d/SCORES2", "dir.d/SCORES.UTF8"},
        {"a.b.TXT", "a.b2.TXT", "a.b.UTF8TXT"},
        {".hidden", ".hidden2", ".hidden.utf8"},
    };
    for (const auto& k : cases) {
        platform::Path name;
        EXPECT_TRUE(bulletins::screenFileName(k.path, 1, name));
        EXPECT_EQ(name, k.screen2);
        EXPECT_TRUE(bulletins::utf8TwinName(k.path, name));
        EXPECT_EQ(name, k.twin);
    }
    // A name that would not fit a path is refused, not cut.
    const std::string longest(platform::kMaxPathLength, 'A');
    platform::Path name;
    EXPECT_FALSE(bulletins::screenFileName(longest, 0, name));
    EXPECT_FALSE(bulletins::utf8TwinName(longest.substr(4), name));
}

// The pass tells where each screen starts: at its header line, or after
// the footer line before it.
TEST(MadeFiles, ThePassTellsWhereEachScreenStarts)
{
    fixtures::GameFiles files = fixtures::sampleGameFiles();
    const std::string header = "<header>", footer = "<footer>";
    const fixtures::Bulletins withBoth = fixtures::runPass(files, fixtures::sampleConfig(header, footer));
    const fixtures::Bulletins plain = fixtures::runPass(files, fixtures::sampleConfig());
    const struct {
        const std::string& bytes;
        const bulletins::ScreenBounds& bounds;
        const std::string& noneBytes;
        const bulletins::ScreenBounds& noneBounds;
    } formats[] = {
        {withBoth.ansi, withBoth.ansiBounds, plain.ansi, plain.ansiBounds},
        {withBoth.plain, withBoth.plainBounds, plain.plain, plain.plainBounds},
        {withBoth.rip, withBoth.ripBounds, plain.rip, plain.ripBounds},
    };
    const std::size_t both = header.size() + footer.size() + 4;
    for (const auto& f : formats) {
        std::size_t at = 0;
        for (int s = 0; s < 3; ++s) {
            at = f.bytes.find(header + "\r\n", at);
            EXPECT_EQ(f.bounds.start[s], at) << s;
            if (s > 0) {
                EXPECT_EQ(f.bytes.substr(at - footer.size() - 2, footer.size() + 2), footer + "\r\n");
            }
            // Without the two lines each screen starts as much earlier.
            EXPECT_EQ(f.noneBounds.start[s], at - s * both) << s;
            ++at;
        }
        EXPECT_EQ(f.bytes.find(header, at), std::string::npos);
    }
}

}  // namespace
