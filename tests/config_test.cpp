#include "config/config.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using config::BulletinConfig;
using config::ConfigResult;
using config::ConfigStatus;

ConfigResult parse(const std::string& bytes)
{
    fixtures::ChunkedSource source(bytes);
    return config::readBulletinConfig(source);
}

// The example configuration, one line of the file a string.
const char* const kExampleLines[] = {
    "; bulletin files", "SCORES.ANS", "SCORES.TXT", "NONE", "; colours", "40", "1", "34", "0",
    "34", "1", "32", "0", "32", "1", "33", "1", "37", "0", "36", "0", "37", "", "NONE"};

std::string joined(const char* end)
{
    std::string s;
    for (const char* line : kExampleLines)
        s += std::string(line) + end;
    return s;
}

std::string describe(const BulletinConfig& c)
{
    std::string s;
    for (const config::Line* t : {&c.ansiPath, &c.plainPath, &c.ripPath})
        s.append(t->view()) += "|";
    for (std::int16_t n : c.colourNumbers())
        s += std::to_string(n) + ",";
    return s.append("|").append(c.headerLine.view()).append("|").append(c.footerLine.view());
}

const char kExampleDescription[] =
    "SCORES.ANS|SCORES.TXT|NONE|40,1,34,0,34,1,32,0,32,1,33,1,37,0,36,0,37,||NONE";

TEST(ConfigReader, ReadsTheExampleFileIntoEveryField)
{
    ConfigResult r = parse(joined("\n"));
    ASSERT_EQ(r.status, ConfigStatus::Loaded);
    EXPECT_EQ(describe(r.config), kExampleDescription);
    EXPECT_EQ(r.config.frameTopLeft.attribute, 1);
    EXPECT_EQ(r.config.frameTopLeft.foreground, 34);
    EXPECT_EQ(r.config.creditColour.foreground, 37);
    EXPECT_EQ(r.config.rowColour.foreground, 36);
}

TEST(ConfigReader, CrLfAndLfLineEndsGiveTheSameConfiguration)
{
    EXPECT_EQ(describe(parse(joined("\r\n")).config), kExampleDescription);
    // A carriage return inside a line is dropped from its text as well.
    ConfigResult r = parse(fixtures::configFile("A\rN\r\rS", "P", "R", "he\rad"));
    EXPECT_EQ(r.config.ansiPath, "ANS");
    EXPECT_EQ(r.config.headerLine, "head");
}

TEST(ConfigReader, LastLineWithoutLineEndIsTakenWhole)
{
    std::string bytes = joined("\n");
    bytes.pop_back();  // footer "NONE" without its line feed
    bytes.back() = 'X';
    ConfigResult r = parse(bytes);
    ASSERT_EQ(r.status, ConfigStatus::Loaded);
    EXPECT_EQ(r.config.footerLine, "NONX");
}

TEST(ConfigReader, NumberLines)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"37", 37},       {"  37", 37},        {"+40", 40},      {"-5", -5},
        {"37 red", 37},   {"x37", 0},          {"", 0},          {"NONE", 0},
        {"70000", 4464},  {"40000", -25536},   {"\t\v\f 31", 31}, {"- 3", 0},
        {"+-3", 0},       {"4294967297", 1},   {"-40000", 25536}, {"0034", 34},
        {"99999999999999999999", static_cast<std::int16_t>(0x630FFFFFu & 0xFFFF)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(config::parseNumberLine(c.text), c.value) << "line \"" << c.text << "\"";
}

TEST(ConfigReader, SentinelIsExactAndCaseSensitive)
{
    EXPECT_TRUE(config::isNone("NONE"));
    for (const char* text : {"none", "None", " NONE", "NONE ", "", "NONE\t"})
        EXPECT_FALSE(config::isNone(text)) << '"' << text << '"';
    ConfigResult r = parse(fixtures::configFile(" NONE", "none", "NONE ", "", "None"));
    EXPECT_EQ(r.config.ansiPath, " NONE");
    EXPECT_EQ(r.config.plainPath, "none");
    EXPECT_EQ(r.config.ripPath, "NONE ");
    EXPECT_EQ(r.config.headerLine, "");
    EXPECT_EQ(r.config.footerLine, "None");
}

TEST(ConfigReader, CommentsOnlyWhenSemicolonIsFirst)
{
    // Comments anywhere, in any number, do not shift the fields; a line
    // that begins with a blank before its ';' is significant.
    std::string bytes = ";a\n;b\nA\n;c\nP\n R;\n";
    for (int i = 0; i < 17; ++i)
        bytes += ";x\n" + std::to_string(i) + "\n";
    bytes += " ;head\n;\nfoot\n;after\n";
    ConfigResult r = parse(bytes);
    ASSERT_EQ(r.status, ConfigStatus::Loaded);
    EXPECT_EQ(describe(r.config),
              "A|P| R;|0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,| ;head|foot");
}

TEST(ConfigReader, EmptyLinesAreSignificant)
{
    ConfigResult r = parse(fixtures::configFile("", "", "", "", ""));
    ASSERT_EQ(r.status, ConfigStatus::Loaded);
    EXPECT_EQ(r.config.ansiPath, "");
    EXPECT_EQ(r.config.footerLine, "");
    std::string bytes = joined("\n");
    bytes.replace(bytes.find("40\n"), 3, "\n");
    EXPECT_EQ(parse(bytes).config.backgroundColour, 0);
}

TEST(ConfigReader, LongLinesAreReadIn256CharacterPieces)
{
    const std::string exact(256, 'a');
    // 256 characters and a line feed: the piece, then an empty line.
    ConfigResult r = parse(exact + "\nP\nR\n" + std::string(17, '\n') + "H\nF\n");
    ASSERT_EQ(r.status, ConfigStatus::Loaded);
    EXPECT_EQ(r.config.ansiPath, exact);
    EXPECT_EQ(r.config.plainPath, "");
    EXPECT_EQ(r.config.ripPath, "P");
    EXPECT_EQ(r.config.backgroundColour, 0);  // "R"
    EXPECT_EQ(r.config.headerLine, "");
    EXPECT_EQ(r.config.footerLine, "H");

    // 255 characters and a line feed stay one line.
    r = parse(fixtures::configFile(std::string(255, 'b'), "P", "R"));
    EXPECT_EQ(r.config.ansiPath, std::string(255, 'b'));
    EXPECT_EQ(r.config.plainPath, "P");

    // A long comment's rest is a line of its own: here the ANSI path.
    r = parse(";" + std::string(255, 'c') + "rest\nP\nR\n" + std::string(17, '\n') + "H\nF\n");
    EXPECT_EQ(r.config.ansiPath, "rest");
    EXPECT_EQ(r.config.footerLine, "F");

    // A megabyte line is 4096 pieces, of which the first 22 are the fields.
    r = parse(std::string(1 << 20, 'z') + "\n");
    EXPECT_EQ(r.status, ConfigStatus::Loaded);
    EXPECT_EQ(r.config.footerLine, std::string(256, 'z'));
}

TEST(ConfigReader, TellsWhereEachSettingWasFound)
{
    // Three comment lines before the paths, one before the colours.
    ConfigResult r = parse(";a\r\n;b\r\n" + fixtures::crlf(fixtures::configFile("A", "P", "R")));
    ASSERT_EQ(r.status, ConfigStatus::Loaded);
    EXPECT_EQ(r.lines[0].line, 4);
    EXPECT_EQ(r.lines[2].line, 6);
    EXPECT_EQ(r.lines[3].line, 8);
    EXPECT_EQ(r.lines[21].line, 26);
    EXPECT_EQ(r.lines[2].text, "R");
    // A line of 256 characters is split: its line feed is a line of its
    // own, on the same file line, 256 characters in; so is a long
    // comment's rest.
    r = parse(";x\n" + std::string(256, 'a') + "\nP\nR\n" + std::string(17, '\n') + "H\nF\n");
    EXPECT_EQ(r.lines[0].line, 2);
    EXPECT_EQ(r.lines[0].offset, 0);
    EXPECT_EQ(r.lines[1].line, 2);
    EXPECT_EQ(r.lines[1].offset, 256);
    EXPECT_EQ(r.lines[1].text, "");
    EXPECT_EQ(r.lines[2].line, 3);
    EXPECT_EQ(r.lines[2].offset, 0);
    r = parse(";" + std::string(300, 'c') + "\nP\nR\n" + std::string(17, '\n') + "H\nF\n");
    EXPECT_EQ(r.config.ansiPath, std::string(45, 'c'));
    EXPECT_EQ(r.lines[0].line, 1);
    EXPECT_EQ(r.lines[0].offset, 256);
    // A short file tells the lines it found.
    r = parse("A\n;\nB\n");
    EXPECT_EQ(r.status, ConfigStatus::TooShort);
    EXPECT_EQ(r.linesFound, 2);
    EXPECT_EQ(r.lines[1].line, 3);
}

TEST(ConfigReader, CarriageReturnsInALongCommentAreNotCounted)
{
    // After many comments, read a few bytes at a time: a long comment's
    // CRs do not count toward the 256 characters of its piece.
    std::string before;
    for (int i = 0; i < 400; ++i)
        before += ";comment\r\n";
    std::string withReturns;
    for (int i = 0; i < 255; ++i)
        withReturns += i % 3 == 0 ? "\rc" : "c";
    // ";" and 254 characters: one piece with its line feed.
    ConfigResult r = parse(before + ";" + withReturns.substr(0, withReturns.size() - 1) + "\n" +
                           fixtures::configFile("A", "P", "R"));
    EXPECT_EQ(r.config.ansiPath, "A");
    // ";" and 255: the piece ends before its line feed, an empty line.
    r = parse(before + ";" + withReturns + "\n" + fixtures::configFile("A", "P", "R"));
    EXPECT_EQ(r.config.ansiPath, "");
    EXPECT_EQ(r.config.plainPath, "A");
}

TEST(ConfigReader, EndOfFileByteEndsTheFile)
{
    std::string bytes = joined("\n");
    std::size_t header = bytes.rfind("\nNONE\n");
    ConfigResult r = parse(bytes.substr(0, header) + "\nF\x1A" + "OOTER\nmore\n");
    ASSERT_EQ(r.status, ConfigStatus::Loaded);
    EXPECT_EQ(r.config.footerLine, "F");

    r = parse("A\nP\x1AR\n" + std::string(30, '\n'));
    EXPECT_EQ(r.status, ConfigStatus::TooShort);
    EXPECT_EQ(r.linesFound, 2);
}

TEST(ConfigReader, ShortFileIsRefusedWithTheCountFound)
{
    for (int lines : {0, 1, 21}) {
        std::string bytes = ";only comments\n";
        for (int i = 0; i < lines; ++i)
            bytes += "x\n";
        ConfigResult r = parse(bytes);
        EXPECT_EQ(r.status, ConfigStatus::TooShort) << lines;
        EXPECT_EQ(r.linesFound, lines);
    }
}

TEST(ConfigReader, LinesAfterTheLastFieldChangeNothing)
{
    ConfigResult r = parse(joined("\n") + "garbage\n\x01\x02\xff\n" + std::string(100, ';'));
    EXPECT_EQ(describe(r.config), kExampleDescription);
}

TEST(ConfigReader, NulEndsALinesText)
{
    std::string bytes = joined("\n");
    bytes.replace(bytes.find("SCORES.ANS"), 10, std::string("SCO\0RES.ANS", 11));
    ConfigResult r = parse(bytes);
    ASSERT_EQ(r.status, ConfigStatus::Loaded);
    EXPECT_EQ(r.config.ansiPath, "SCO");
    EXPECT_EQ(r.config.plainPath, "SCORES.TXT");
}

TEST(ConfigReader, MissingFileCannotBeOpened)
{
    fixtures::TempDir dir;
    EXPECT_EQ(config::loadBulletinConfig(dir.file("absent.cfg").c_str()).status,
              ConfigStatus::CannotOpen);
    EXPECT_EQ(config::loadBulletinConfig(dir.path().c_str()).status, ConfigStatus::CannotOpen);
    dir.write("x.cfg", joined("\r\n"));
    EXPECT_EQ(describe(config::loadBulletinConfig(dir.file("x.cfg").c_str()).config),
              kExampleDescription);
}

}  // namespace
