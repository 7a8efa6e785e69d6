#include "fixtures.h"
#include "scores/scores.h"

#include <gtest/gtest.h>


namespace {

using fixtures::Score;
using fixtures::TempDir;
using scores::ListKind;
using scores::ScoreRecord;

// Standard output of fn, captured.
template <class Fn>
std::string stdoutOf(Fn fn)
{
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::string describe(const ScoreRecord& r)
{
    return std::string(r.playerName) + "|" + std::to_string(r.datePart1) + "-" +
           std::to_string(r.datePart2) + "-" + std::to_string(r.year) + "|" +
           std::to_string(r.gamesPlayed) + "|" + std::to_string(r.totalPoints);
}

// Every entry a list yields, up to its end: the ten-row limit is the
// pass's, not the reader's. A reader that never ends stops at 100.
std::vector<std::string> readList(ListKind kind)
{
    scores::ScoreListFile list;
    scores::openScoreList(list, kind);
    std::vector<std::string> rows;
    scores::WordScoreEntry entry;
    while (rows.size() < 100) {
        bool got = kind == ListKind::Words ? scores::readWordEntry(list, entry)
                                           : scores::readScoreRecord(list, entry.record);
        if (!got)
            break;
        rows.push_back(describe(entry.record) + (kind == ListKind::Words ? "|" + std::string(entry.word) : ""));
    }
    scores::closeScoreList(list);
    return rows;
}

TEST(ScoreRecord, DecodesEveryFieldLittleEndianAndSigned)
{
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
    TempDir dir;
    std::string entry = fixtures::wordEntry({std::string(36, 'N'), 1, 1, 1, 1, 1, std::string(17, 'W')});
    dir.write("WORDHIGH.DAT", entry);
    fixtures::InDirectory in(dir);
    std::vector<std::string> rows = readList(ListKind::Words);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], std::string(35, 'N') + "|1-1-1|1|1|" + std::string(16, 'W'));
}

TEST(ScoreFiles, MissingFilesGiveTheirMessagesAndDefaults)
{
    TempDir dir;
    fixtures::InDirectory in(dir);
    ScoreRecord lastMonth, allTime;
    std::string out = stdoutOf([&] {
        lastMonth = scores::loadLastMonthRecord();
        allTime = scores::loadAllTimeRecord();
        EXPECT_TRUE(readList(ListKind::TopTen).empty());
        EXPECT_TRUE(readList(ListKind::Words).empty());
    });
    EXPECT_EQ(out,
              "\nError Opening Score Data File PLORIX.MB4\n"
              "\nError Opening Score Data File PALLTIME.DAT\n"
              "\nError Opening Score Data File PLORIX.SCR\n"
              "\nError Opening Score Data File WORDHIGH.DAT\n");
    EXPECT_EQ(describe(lastMonth), "NoOneYet|0-0-0|0|0");
    EXPECT_EQ(describe(allTime), "NoOneYet|0-0-0|0|0");
}

TEST(ScoreFiles, SingleRecordFilesYieldTheirFirstRecord)
{
    TempDir dir;
    dir.write("PLORIX.MB4", fixtures::scoreRecord({"Last", 11, 30, 2026, 5, 600}) +
                                fixtures::scoreRecord({"Second", 1, 1, 1, 1, 1}));
    dir.write("PALLTIME.DAT", fixtures::scoreRecord({"Best", 1, 2, 1999, 70, 80}));
    fixtures::InDirectory in(dir);
    std::string out = stdoutOf([] {
        EXPECT_EQ(describe(scores::loadLastMonthRecord()), "Last|11-30-2026|5|600");
        EXPECT_EQ(describe(scores::loadAllTimeRecord()), "Best|1-2-1999|70|80");
    });
    EXPECT_EQ(out, "");
}

TEST(ScoreFiles, ListsYieldEveryEntryInFileOrder)
{
    // Twelve: more than a bulletin shows.
    for (std::size_t records : {0, 3, 12}) {
        TempDir dir;
        std::vector<Score> list, words;
        for (int i = 0; i < static_cast<int>(records); ++i) {
            list.push_back({"P" + std::to_string(i), 1, 2, 2000 + i, 10u + i, 20u + i, ""});
            words.push_back({"W" + std::to_string(i), 1, 2, 2000 + i, 10u + i, 20u + i, "WORD" + std::to_string(i)});
        }
        dir.write("PLORIX.SCR", fixtures::topTenFile(list));
        dir.write("WORDHIGH.DAT", fixtures::wordFile(words));
        fixtures::InDirectory in(dir);
        std::string out = stdoutOf([&] {
            std::vector<std::string> rows = readList(ListKind::TopTen);
            ASSERT_EQ(rows.size(), records);
            for (std::size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(rows[i], "P" + std::to_string(i) + "|1-2-" + std::to_string(2000 + i) + "|" +
                                       std::to_string(10 + i) + "|" + std::to_string(20 + i));
            rows = readList(ListKind::Words);
            ASSERT_EQ(rows.size(), records);
            if (!rows.empty()) {
                const std::string last = std::to_string(records - 1);
                EXPECT_EQ(rows.back(), "W" + last + "|1-2-" + std::to_string(2000 + records - 1) +
                                           "|" + std::to_string(10 + records - 1) + "|" +
                                           std::to_string(20 + records - 1) + "|WORD" + last);
            }
        });
        EXPECT_EQ(out, "") << "an empty list file is no error";
    }
}

TEST(ScoreFiles, BytesAReadDoesNotDeliverReadAsZero)
{
    TempDir dir;
    std::string full = fixtures::scoreRecord({"Full Entry", 9, 9, 1999, 99, 999});
    // A trailing part of 40 bytes: the name and date of a second record.
    dir.write("PLORIX.SCR", full + fixtures::scoreRecord({"Tail", 1, 2, 2003, 7, 8}).substr(0, 40));
    // A word entry cut inside its word, after a full one.
    std::string w1 = fixtures::wordEntry({"One", 1, 1, 1, 1, 1, "ABCDEFGHIJ"});
    std::string w2 = fixtures::wordEntry({"Two", 2, 2, 2, 2, 2, "XY"});
    dir.write("WORDHIGH.DAT", w1 + w2.substr(0, 133));
    // A single record of 38 bytes: name and day, no year.
    dir.write("PLORIX.MB4", fixtures::scoreRecord({"Short", 4, 5, 2020, 6, 7}).substr(0, 38));
    fixtures::InDirectory in(dir);
    std::vector<std::string> rows = readList(ListKind::TopTen);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "Tail|1-2-2003|0|0");
    rows = readList(ListKind::Words);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "Two|2-2-2|2|2|X");
    EXPECT_EQ(describe(scores::loadLastMonthRecord()), "Short|4-5-0|0|0");
}

TEST(ScoreFiles, ListsRewindToTheirStartAndCloseWhenNotOpen)
{
    TempDir dir;
    dir.write("PLORIX.SCR", fixtures::topTenFile({{"A", 1, 1, 1, 1, 1, ""}, {"B", 2, 2, 2, 2, 2, ""}}));
    fixtures::InDirectory in(dir);
    scores::ScoreListFile list;
    scores::openScoreList(list, ListKind::TopTen);
    ScoreRecord r;
    ASSERT_TRUE(scores::readScoreRecord(list, r));
    ASSERT_TRUE(scores::readScoreRecord(list, r));
    EXPECT_FALSE(scores::readScoreRecord(list, r));
    scores::rewindScoreList(list);
    ASSERT_TRUE(scores::readScoreRecord(list, r));
    EXPECT_STREQ(r.playerName, "A");
    scores::closeScoreList(list);
    EXPECT_FALSE(scores::readScoreRecord(list, r));

    // A list that never opened: one message, then silence.
    std::string out = stdoutOf([] {
        scores::ScoreListFile words;
        scores::openScoreList(words, ListKind::Words);
        scores::WordScoreEntry e;
        scores::rewindScoreList(words);
        EXPECT_FALSE(scores::readWordEntry(words, e));
        scores::closeScoreList(words);
    });
    EXPECT_EQ(out, "\nError Opening Score Data File WORDHIGH.DAT\n");
}

TEST(ScoreFiles, AllTimeFileHeldByAnotherProcessCountsAsMissing)
{
    TempDir dir;
    dir.write("PALLTIME.DAT", fixtures::scoreRecord({"Held", 1, 1, 1, 1, 1}));
    dir.write("PLORIX.MB4", fixtures::scoreRecord({"Free", 1, 1, 1, 1, 1}));
    fixtures::InDirectory in(dir);
    // The all-time file held exclusively, as another program would hold it
    // (a second exclusive open is refused even within one process), and
    // last month's file held open the way the game does.
    platform::InputFile holder, other;
    ASSERT_TRUE(holder.open("PALLTIME.DAT", platform::Sharing::DenyReadWrite));
    ASSERT_TRUE(other.open("PLORIX.MB4", platform::Sharing::DenyNone));
    std::string out = stdoutOf([] {
        EXPECT_EQ(describe(scores::loadAllTimeRecord()), "NoOneYet|0-0-0|0|0");
        // The other files are shared: the game may hold them.
        EXPECT_EQ(describe(scores::loadLastMonthRecord()), "Free|1-1-1|1|1");
    });
    EXPECT_EQ(out, "\nError Opening Score Data File PALLTIME.DAT\n");
    holder.close();
    other.close();
    EXPECT_EQ(describe(scores::loadAllTimeRecord()), "Held|1-1-1|1|1");
}

TEST(CentreName, SplitsTheSpareRoomWithTheExtraSpaceOnTheRight)
{
    struct Case {
        std::size_t length;
        std::size_t left, right, kept;
    } cases[] = {{0, 17, 18, 0}, {8, 13, 14, 8}, {9, 13, 13, 9},
                 {34, 0, 1, 34}, {35, 0, 0, 35}, {40, 0, 0, 35}};
    for (const Case& c : cases) {
        std::string name(c.length, 'x');
        scores::CentredName cell = scores::centreName(name.c_str());
        EXPECT_EQ(std::string(cell.leftPad), std::string(c.left, ' ')) << c.length;
        EXPECT_EQ(std::string(cell.rightPad), std::string(c.right, ' ')) << c.length;
        EXPECT_EQ(std::string(cell.playerName), std::string(c.kept, 'x')) << c.length;
    }
}

}  // namespace
