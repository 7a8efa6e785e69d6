/*
 * Runs whole bulletin passes over simulated game files and checks them from two sides: the log of
 * score-file events, and the bytes of the ANSI, plain and RIP bulletins. The event tests go
 * through traceOf(), which empties the log before the pass; the others call runPass() and search
 * or compare its results. Together they pin down how often each list is read, which reading a
 * bulletin shows, what missing files report and how control bytes in records are displayed.
 */
#include "expected.h"
#include "fixtures.h"
#include "scores/scores.h"

#include <gtest/gtest.h>

namespace {

using fixtures::sp;
using fixtures::Score;

// The score-file events of one pass.
std::string traceOf(fixtures::GameFiles& files, fixtures::Enabled enabled, std::string* out = nullptr)
{
    // The same files serve several passes, so without this a trace would also hold the events of
    // earlier ones.
    files.log.clear();
    fixtures::Bulletins b = fixtures::runPass(files, fixtures::sampleConfig(), enabled);
    // Assigned rather than appended, so a caller that reuses its string sees the messages of the
    // latest pass alone.
    if (out != nullptr)
        *out = b.out;
    return files.log;
}

// The events expected of the two files that are read once each; they open the trace whichever
// bulletins are enabled.
const std::string kSingles =
    "open PLORIX.MB4\nread PLORIX.MB4\nclose PLORIX.MB4\n"
    "open PALLTIME.DAT\nread PALLTIME.DAT\nclose PALLTIME.DAT\n";

TEST(BulletinPass, ReadsEachListOnceWithoutTheGraphicsBulletin)
{
    fixtures::GameFiles files = fixtures::sampleGameFiles();
    // One read an entry: three, and the one that finds the end; ten, and
    // no more, for a list of ten (or more).
    files.write("PLORIX.SCR", fixtures::topTenFile({{"A"}, {"B"}, {"C"}}));
    const auto reads = [](const std::string& name, int n) {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += "read " + name + "\n";
        return r;
    };
    const std::string topTenReads = reads("PLORIX.SCR", 4);
    const std::string wordReads = reads("WORDHIGH.DAT", 10);
    const std::string topTen = "open PLORIX.SCR\n" + topTenReads;
    const std::string words = "open WORDHIGH.DAT\n" + wordReads;
    // No bulletin enabled must give the same events as both text bulletins: the reading does not
    // depend on anything being written.
    for (fixtures::Enabled e : {fixtures::Enabled{true, true, false}, fixtures::Enabled{false, false, false}})
        EXPECT_EQ(traceOf(files, e), kSingles + topTen + "close PLORIX.SCR\n" + words +
                                         "close WORDHIGH.DAT\n");
    // The graphics bulletin adds a second reading through the same open file. For the top ten that
    // is one open, four reads, a rewind, four more reads and one close.
    EXPECT_EQ(traceOf(files, {false, false, true}),
              kSingles + topTen + "rewind PLORIX.SCR\n" + topTenReads + "close PLORIX.SCR\n" + words +
                  "rewind WORDHIGH.DAT\n" + wordReads + "close WORDHIGH.DAT\n");
}

TEST(BulletinPass, TheGraphicsBulletinShowsWhatItsOwnReadingOfAListGave)
{
    // The game rewrites the top ten between the two readings: the text
    // bulletins show the first, the graphics bulletin the second.
    fixtures::GameFiles files = fixtures::sampleGameFiles();
    files.write("PLORIX.SCR", fixtures::topTenFile({{"Before", 1, 2, 2003, 4, 5}}));
    // The new content appears only at the rewind, after the first reading is complete, so each
    // bulletin reveals which reading it used. The second entry also shows that the row count comes
    // from the later reading.
    files.changeOnRewind(scores::ScoreFile::TopTen,
                         fixtures::topTenFile({{"After", 1, 2, 2003, 4, 5}, {"Second", 1, 2, 2003, 4, 5}}));
    fixtures::Bulletins b = fixtures::runPass(files, fixtures::sampleConfig());
    // Names are centred in 35 columns with the odd blank on the right: "Before" has 6 letters and
    // leaves 29 blanks, 14 and 15, while "After" leaves 30, 15 on each side.
    const std::string before = sp(14) + "Before" + sp(15);
    const std::string after = sp(15) + "After" + sp(15);
    EXPECT_NE(b.plain.find(before), std::string::npos);
    EXPECT_EQ(b.plain.find(after), std::string::npos);
    EXPECT_EQ(b.rip.find(before), std::string::npos);
    EXPECT_NE(b.rip.find("|1U0K2GH82W0000<>" + after), std::string::npos);
    EXPECT_NE(b.rip.find("Second"), std::string::npos);

    // A list that shrank to the start of its bytes: the graphics bulletin
    // shows the one entry left, not the rows of the first reading.
    const std::string three = fixtures::topTenFile({{"One", 1, 2, 2003, 4, 5}, {"Two"}, {"Three"}});
    files.write("PLORIX.SCR", three);
    // Cutting at one record keeps "One" byte for byte the same, so only the number of entries
    // differs between the readings.
    files.changeOnRewind(scores::ScoreFile::TopTen, three.substr(0, scores::kRecordSize));
    b = fixtures::runPass(files, fixtures::sampleConfig());
    EXPECT_NE(b.plain.find("Three"), std::string::npos);
    EXPECT_NE(b.rip.find("|1U0K2GH82W0000<>" + sp(16) + "One"), std::string::npos);
    EXPECT_EQ(b.rip.find("Two"), std::string::npos);
    EXPECT_EQ(b.rip.find("Three"), std::string::npos);
    // Its top-ten screen has that row and no second one (index 1's button).
    const std::size_t topTen = b.rip.find("Top Ten Scores");
    // Only the text between the two titles is searched, so a button at the same position on a
    // later screen cannot fail the check. If the first title were absent, substr would throw.
    const std::string screen = b.rip.substr(topTen, b.rip.find("Single Word") - topTen);
    EXPECT_EQ(screen.find("|1U0K2WH83C0000"), std::string::npos);
}

TEST(BulletinPass, TextBulletinsAreTheSameWhicheverOthersAreOn)
{
    fixtures::GameFiles files;
    const config::BulletinConfig c = fixtures::sampleConfig("Hello", "Bye");
    for (fixtures::Enabled e : {fixtures::Enabled{true, true, false}, fixtures::Enabled{true, false, false},
                                fixtures::Enabled{false, true, false}}) {
        fixtures::Bulletins b = fixtures::runPass(files, c, e);
        // A bulletin that is switched off must come back empty, not merely unchecked.
        EXPECT_TRUE(fixtures::sameBytes(e.ansi ? expected::ansiBulletin(c) : "", b.ansi));
        EXPECT_TRUE(fixtures::sameBytes(e.plain ? expected::plainBulletin(c) : "", b.plain));
        EXPECT_EQ(b.rip, "");
    }
}

TEST(BulletinPass, MissingFilesGiveOneMessageEachInOrderAndWholeScreens)
{
    fixtures::GameFiles files;
    std::string out;
    std::string trace = traceOf(files, {true, true, true}, &out);
    const std::string messages =
        "\nError Opening Score Data File PLORIX.MB4\n"
        "\nError Opening Score Data File PALLTIME.DAT\n"
        "\nError Opening Score Data File PLORIX.SCR\n"
        "\nError Opening Score Data File WORDHIGH.DAT\n";
    EXPECT_EQ(out, messages);
    // A failed open is followed by no read, rewind or close, even though the graphics bulletin is
    // on and would otherwise read the lists twice.
    EXPECT_EQ(trace, "open PLORIX.MB4\nopen PALLTIME.DAT\nopen PLORIX.SCR\nopen WORDHIGH.DAT\n");
    // With nothing enabled the files are still read and reported.
    traceOf(files, {false, false, false}, &out);
    EXPECT_EQ(out, messages);
}

TEST(BulletinPass, ControlBytesFromCallersAreShownAsPlaceholders)
{
    fixtures::GameFiles files;
    // The literal is split because E is a hexadecimal digit and would otherwise be taken into the
    // \x7f escape; the word "ABC" below is split from \x1b for the same reason.
    std::string name = "\x1b[2J\a\x7f" "Eve\x01";
    files.write("PALLTIME.DAT", fixtures::scoreRecord({name, 1, 2, 2003, 4, 5}));
    files.write("WORDHIGH.DAT", fixtures::wordFile({{"Mal\x1b", 1, 2, 2003, 4, 5, "\x1b" "ABC\x1f"}}));
    // The operator's own lines stay verbatim, control bytes and all.
    fixtures::Bulletins b =
        fixtures::runPass(files, fixtures::sampleConfig("\x1b[1mHello", "Bye\a"));
    // Each control byte becomes one question mark, so the width is kept: the name stays 10
    // characters and is centred with 12 and 13 blanks. The "[2J" remains as harmless text once its
    // escape byte is replaced.
    const std::string shown = sp(12) + "?[2J??Eve?" + sp(13) + "  " + sp(9) + "4" + sp(7) + sp(9) +
                              "5" + sp(4) + "01-02-2003 ";
    const std::string wordRow =
        sp(15) + "Mal?" + sp(16) + "  " + sp(5) + "?ABC?" + "  " + sp(4) + "4  " + sp(9) + "5  01-02-2003";
    EXPECT_NE(b.plain.find("\r\n" + shown + "\r\n"), std::string::npos);
    EXPECT_NE(b.plain.find("\r\n" + wordRow + "\r\n"), std::string::npos);
    EXPECT_NE(b.ansi.find("\x1b[0;0;36;40m" + shown + "\x1b[0m\r\n"), std::string::npos);
    // The ANSI word row has a blank after the date that the plain row lacks; the top-ten row
    // already ends in one in both.
    EXPECT_NE(b.ansi.find("\x1b[0;0;36;40m" + wordRow + " \x1b[0m\r\n"), std::string::npos);
    EXPECT_NE(b.rip.find("|1U0K2GH82W0000<>" + shown + " <>\r\n"), std::string::npos);
    // The header is 4 bytes of escape sequence, 5 letters and CR LF, 11 in all. The footer's 4
    // bytes end the file with no line end after them.
    EXPECT_EQ(b.plain.substr(0, 11), "\x1b[1mHello\r\n");
    EXPECT_EQ(b.plain.substr(b.plain.size() - 4), "Bye\a");
    // Outside the operator's lines no control byte but CR LF remains.
    for (const std::string* text : {&b.plain, &b.rip}) {
        // The operator's lines are erased from a copy wherever they occur, since their control
        // bytes are allowed. The ANSI bulletin is left out because its own colour sequences
        // contain escape bytes.
        std::string rest = *text;
        for (const std::string& own : {std::string("\x1b[1mHello"), std::string("Bye\a")})
            for (std::size_t at; (at = rest.find(own)) != std::string::npos;)
                rest.erase(at, own.size());
        // The cast matters where char is signed: a byte of 0x80 or above would be negative and
        // wrongly fail the comparison with 0x20.
        for (char c : rest)
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n')
                << "control byte " << static_cast<int>(c);
    }
}

}  // namespace
