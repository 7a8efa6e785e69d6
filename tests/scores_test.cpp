/*
 * Tests how score files turn into records and rows: the decoding of raw bytes, lists of at most
 * ten entries, and what happens when files are missing, cut short or fail to read. Most file tests
 * write bytes into a Reader, read through it, and then look at its messages, its log of file calls
 * or its noted failure. Locking is tested apart, on real files in a temporary directory. The
 * centring of names needs no file at all.
 */
#include "fixtures.h"
#include "scores/scores.h"

#include <gtest/gtest.h>


namespace {

using fixtures::Score;
using fixtures::TempDir;
using scores::ListKind;
using scores::ScoreRecord;

// Puts a record on one line so that a single comparison covers its fields. Date parts are joined
// by hyphens, so a negative year shows two in a row, as in -3-127--12. playerName must end in a
// NUL.
std::string describe(const ScoreRecord& r)
{
    return std::string(r.playerName) + "|" + std::to_string(r.datePart1) + "-" +
           std::to_string(r.datePart2) + "-" + std::to_string(r.year) + "|" +
           std::to_string(r.gamesPlayed) + "|" + std::to_string(r.totalPoints);
}

// Reads score files as the pass does, with its messages and failure.
struct Reader {
    fixtures::GameFiles files;
    scores::MemoryMessages messages;
    // Works on the two members above and not on copies, since tests write files and read messages
    // after it is built. They must therefore stay declared before it.
    scores::ScoreInput input{files, messages, {}};

    ScoreRecord record(scores::ScoreFile file) { return scores::loadRecord(input, file); }
    // Every row the list yields, at most ten, as the pass reads it.
    std::vector<std::string> list(ListKind kind)
    {
        scores::ScoreListFile list;
        scores::openScoreList(input, list, kind);
        std::vector<std::string> rows;
        scores::WordScoreEntry entry;
        // The count is tested first, so after the tenth row no further read is made. The same
        // entry serves for each row, so values left over from the row before could show up in a
        // short one.
        while (rows.size() < scores::kMaxListRows && scores::readEntry(input, list, entry))
            rows.push_back(describe(entry.record) +
                           (kind == ListKind::Words ? "|" + std::string(entry.word) : ""));
        scores::closeScoreList(input, list);
        return rows;
    }
};

TEST(ScoreRecord, DecodesEveryFieldLittleEndianAndSigned)
{
    // The date parts and the year are signed, the two counts are not: all bits set reads as
    // 4294967295 and not as -1. 0x01020304 is 16909060, which the opposite byte order would turn
    // into 67305985.
    std::string bytes = fixtures::scoreRecord({"Ann", -3, 127, -12, 0xFFFFFFFFu, 0x01020304u});
    ScoreRecord r = scores::decodeScoreRecord(reinterpret_cast<const unsigned char*>(bytes.data()));
    EXPECT_EQ(describe(r), "Ann|-3-127--12|4294967295|16909060");
    bytes = fixtures::scoreRecord({"", 0, 0, 0x7FFF, 1, 0x80000000u});
    r = scores::decodeScoreRecord(reinterpret_cast<const unsigned char*>(bytes.data()));
    EXPECT_EQ(describe(r), "|0-0-32767|1|2147483648");
}

TEST(ScoreRecord, OverlongTextsAreCutToTheirFields)
{
    // 36 name bytes without a NUL, and 17 word bytes without one.
    Reader read;
    read.files.write("WORDHIGH.DAT",
                     fixtures::wordEntry({std::string(36, 'N'), 1, 1, 1, 1, 1, std::string(17, 'W')}));
    std::vector<std::string> rows = read.list(ListKind::Words);
    ASSERT_EQ(rows.size(), 1u);
    // The last byte of each field gives way to a closing NUL, so 35 of 36 name characters and 16
    // of 17 word characters remain.
    EXPECT_EQ(rows[0], std::string(35, 'N') + "|1-1-1|1|1|" + std::string(16, 'W'));
}

TEST(ScoreFiles, MissingFilesGiveTheirMessagesAndDefaults)
{
    Reader read;
    // A missing single record is replaced by NoOneYet with zeros, a missing list by no rows at
    // all. The log shows just the opens: a file that did not open is neither read nor closed.
    EXPECT_EQ(describe(read.record(scores::ScoreFile::LastMonth)), "NoOneYet|0-0-0|0|0");
    EXPECT_EQ(describe(read.record(scores::ScoreFile::AllTime)), "NoOneYet|0-0-0|0|0");
    EXPECT_TRUE(read.list(ListKind::TopTen).empty());
    EXPECT_TRUE(read.list(ListKind::Words).empty());
    EXPECT_EQ(read.messages.text,
              "\nError Opening Score Data File PLORIX.MB4\n"
              "\nError Opening Score Data File PALLTIME.DAT\n"
              "\nError Opening Score Data File PLORIX.SCR\n"
              "\nError Opening Score Data File WORDHIGH.DAT\n");
    EXPECT_EQ(read.files.log,
              "open PLORIX.MB4\nopen PALLTIME.DAT\nopen PLORIX.SCR\nopen WORDHIGH.DAT\n");
}

TEST(ScoreFiles, SingleRecordFilesYieldTheirFirstRecord)
{
    Reader read;
    // A second record follows that must not be returned. The log below shows one read for each
    // file, and the first file closed before the next is opened.
    read.files.write("PLORIX.MB4", fixtures::scoreRecord({"Last", 11, 30, 2026, 5, 600}) +
                                       fixtures::scoreRecord({"Second", 1, 1, 1, 1, 1}));
    read.files.write("PALLTIME.DAT", fixtures::scoreRecord({"Best", 1, 2, 1999, 70, 80}));
    EXPECT_EQ(describe(read.record(scores::ScoreFile::LastMonth)), "Last|11-30-2026|5|600");
    EXPECT_EQ(describe(read.record(scores::ScoreFile::AllTime)), "Best|1-2-1999|70|80");
    EXPECT_EQ(read.messages.text, "");
    EXPECT_EQ(read.files.log, "open PLORIX.MB4\nread PLORIX.MB4\nclose PLORIX.MB4\n"
                              "open PALLTIME.DAT\nread PALLTIME.DAT\nclose PALLTIME.DAT\n");
}

TEST(ScoreFiles, ListsYieldAtMostTenEntriesInFileOrder)
{
    // No entry, fewer than ten, just ten, and more than ten: of 12 records the last two must not
    // become rows.
    struct Case {
        int records;
        std::size_t rows;
    } cases[] = {{0, 0}, {3, 3}, {10, 10}, {12, 10}};
    for (const Case& c : cases) {
        Reader read;
        std::vector<Score> list, words;
        for (int i = 0; i < c.records; ++i) {
            list.push_back({"P" + std::to_string(i), 1, 2, 2000 + i, 10u + i, 20u + i, ""});
            words.push_back({"W" + std::to_string(i), 1, 2, 2000 + i, 10u + i, 20u + i, "WORD" + std::to_string(i)});
        }
        read.files.write("PLORIX.SCR", fixtures::topTenFile(list));
        read.files.write("WORDHIGH.DAT", fixtures::wordFile(words));
        {
            std::vector<std::string> rows = read.list(ListKind::TopTen);
            ASSERT_EQ(rows.size(), c.rows) << c.records << " records";
            for (std::size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(rows[i], "P" + std::to_string(i) + "|1-2-" + std::to_string(2000 + i) + "|" +
                                       std::to_string(10 + i) + "|" + std::to_string(20 + i));
            rows = read.list(ListKind::Words);
            ASSERT_EQ(rows.size(), c.rows);
            // With no rows, c.rows - 1 would wrap round to a huge number. For 12 records the last
            // row is the tenth: W9 with 2009, 19, 29 and WORD9.
            if (!rows.empty()) {
                const std::string last = std::to_string(c.rows - 1);
                EXPECT_EQ(rows.back(), "W" + last + "|1-2-" + std::to_string(2000 + c.rows - 1) +
                                           "|" + std::to_string(10 + c.rows - 1) + "|" +
                                           std::to_string(20 + c.rows - 1) + "|WORD" + last);
            }
        }
        EXPECT_EQ(read.messages.text, "") << "an empty list file is no error";
    }
}

TEST(ScoreFiles, BytesAReadDoesNotDeliverReadAsZero)
{
    Reader read;
    // The counts 99 and 999 are easy to notice: if the bytes the next, short record lacks were not
    // cleared, they could show up in its row instead of zeros.
    std::string full = fixtures::scoreRecord({"Full Entry", 9, 9, 1999, 99, 999});
    // A trailing part of 40 bytes: the name and date of a second record.
    read.files.write("PLORIX.SCR", full + fixtures::scoreRecord({"Tail", 1, 2, 2003, 7, 8}).substr(0, 40));
    // A word entry cut inside its word, after a full one.
    std::string w1 = fixtures::wordEntry({"One", 1, 1, 1, 1, 1, "ABCDEFGHIJ"});
    std::string w2 = fixtures::wordEntry({"Two", 2, 2, 2, 2, 2, "XY"});
    // 133 bytes are the record's 132 and one letter of the word, so X is left of XY. A partial
    // entry still counts as a row.
    read.files.write("WORDHIGH.DAT", w1 + w2.substr(0, 133));
    // A single record of 38 bytes: name and day, no year.
    read.files.write("PLORIX.MB4", fixtures::scoreRecord({"Short", 4, 5, 2020, 6, 7}).substr(0, 38));
    std::vector<std::string> rows = read.list(ListKind::TopTen);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "Tail|1-2-2003|0|0");
    rows = read.list(ListKind::Words);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "Two|2-2-2|2|2|X");
    EXPECT_EQ(describe(read.record(scores::ScoreFile::LastMonth)), "Short|4-5-0|0|0");
}

TEST(ScoreFiles, ListsRewindToTheirStartAndCloseWhenNotOpen)
{
    Reader read;
    read.files.write("PLORIX.SCR", fixtures::topTenFile({{"A", 1, 1, 1, 1, 1, ""}, {"B", 2, 2, 2, 2, 2, ""}}));
    scores::ScoreListFile list;
    scores::openScoreList(read.input, list, ListKind::TopTen);
    scores::WordScoreEntry e;
    ASSERT_TRUE(scores::readEntry(read.input, list, e));
    ASSERT_TRUE(scores::readEntry(read.input, list, e));
    EXPECT_FALSE(scores::readEntry(read.input, list, e));
    scores::rewindScoreList(list);
    ASSERT_TRUE(scores::readEntry(read.input, list, e));
    EXPECT_STREQ(e.record.playerName, "A");
    scores::closeScoreList(read.input, list);
    // After closing, a read yields nothing and does not reach the file, as the log ends with the
    // close.
    EXPECT_FALSE(scores::readEntry(read.input, list, e));
    // One read an entry, and one that finds the end.
    EXPECT_EQ(read.files.log, "open PLORIX.SCR\nread PLORIX.SCR\nread PLORIX.SCR\nread PLORIX.SCR\n"
                              "rewind PLORIX.SCR\nread PLORIX.SCR\nclose PLORIX.SCR\n");

    // A list that never opened: one message, then silence.
    read.files.log.clear();
    scores::ScoreListFile words;
    scores::openScoreList(read.input, words, ListKind::Words);
    scores::rewindScoreList(words);
    EXPECT_FALSE(scores::readEntry(read.input, words, e));
    scores::closeScoreList(read.input, words);
    EXPECT_EQ(read.messages.text, "\nError Opening Score Data File WORDHIGH.DAT\n");
    EXPECT_EQ(read.files.log, "open WORDHIGH.DAT\n");
}

TEST(ScoreFiles, AFailedReadIsNotedOnceAndYieldsNothing)
{
    Reader read;
    read.files = fixtures::sampleGameFiles();
    read.files.failReads(scores::ScoreFile::AllTime, "Input/output error");
    read.files.failReads(scores::ScoreFile::Words, "Stale file handle");
    // A failed read leaves an empty name with zeros, not the NoOneYet of a file that is missing.
    EXPECT_EQ(describe(read.record(scores::ScoreFile::AllTime)), "|0-0-0|0|0");
    EXPECT_EQ(read.list(ListKind::Words).size(), 0u);
    EXPECT_EQ(read.list(ListKind::TopTen).size(), 10u);
    // Two files failed, and the first failure is the one kept. It does not stop later reads
    // either: the top ten still gives its ten rows. No message is printed, as these files did
    // open.
    EXPECT_EQ(read.input.failure.file, "PALLTIME.DAT");
    EXPECT_EQ(read.input.failure.reason, "Input/output error");
    EXPECT_EQ(read.messages.text, "");
}

TEST(GameFiles, AnExclusiveHolderKeepsOutTheExclusiveOpenOnly)
{
    // PALLTIME.DAT is opened exclusively: while another program holds it,
    // it cannot be opened. The shared files open while the game holds them.
    TempDir dir;
    dir.write("PALLTIME.DAT", fixtures::scoreRecord({"Held", 1, 1, 1, 1, 1}));
    dir.write("PLORIX.MB4", fixtures::scoreRecord({"Free", 1, 1, 1, 1, 1}));
    const std::string allTime = dir.file("PALLTIME.DAT");
    const std::string lastMonth = dir.file("PLORIX.MB4");
    const auto regular = platform::Accept::RegularFileOnly;
    platform::InputFile holder, game, exclusive, shared;
    ASSERT_TRUE(holder.open(allTime.c_str(), platform::Sharing::DenyReadWrite));
    ASSERT_TRUE(game.open(lastMonth.c_str(), platform::Sharing::DenyNone));
    // The holder is in this same process, so the hold has to count between two opens and not just
    // between two programs.
    EXPECT_FALSE(exclusive.open(allTime.c_str(), platform::Sharing::DenyReadWrite, regular));
    EXPECT_EQ(exclusive.error(), "Held by another program");
    EXPECT_TRUE(shared.open(lastMonth.c_str(), platform::Sharing::DenyNone, regular));
    holder.close();
    EXPECT_TRUE(exclusive.open(allTime.c_str(), platform::Sharing::DenyReadWrite, regular));
}

TEST(CentreName, SplitsTheSpareRoomWithTheExtraSpaceOnTheRight)
{
    // The cell is 35 wide, and the left side gets half the spare room, rounded down. A length of 8
    // leaves 27, so 13 and 14; 9 leaves 26, so 13 and 13; 36 is cut to 35 and leaves none.
    struct Case {
        std::size_t length;
        std::size_t left, right, kept;
    } cases[] = {{0, 17, 18, 0}, {8, 13, 14, 8}, {9, 13, 13, 9},
                 {34, 0, 1, 34}, {35, 0, 0, 35}, {36, 0, 0, 35}};
    for (const Case& c : cases) {
        // A field of 36 bytes: a name that fills it has no NUL.
        ScoreRecord record;
        std::memset(record.playerName, 'x', c.length);
        scores::CentredName cell = scores::centreName(record);
        EXPECT_EQ(std::string(cell.leftPad), std::string(c.left, ' ')) << c.length;
        EXPECT_EQ(std::string(cell.rightPad), std::string(c.right, ' ')) << c.length;
        EXPECT_EQ(std::string(cell.playerName), std::string(c.kept, 'x')) << c.length;
    }
}

}  // namespace
