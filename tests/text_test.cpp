// The platform's texts and the bulletins' stream, on what each promises.
#include "platform/string_sink.h"
#include "platform/text.h"
#include "platform/text_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps each piece it is handed; fails from a given piece on.
class PieceSink : public platform::ByteSink {
public:
    // Stores the piece before deciding the result, so a refused piece still counts in pieces. With
    // failFrom at 1 the very first piece already fails, since 1 < 1 is false.
    bool writeAll(const char* data, std::size_t n) override
    {
        pieces.emplace_back(data, n);
        return static_cast<int>(pieces.size()) < failFrom;
    }
    std::vector<std::string> pieces;
    int failFrom = 1 << 30;
};

TEST(TextStream, LinesEndWithCrLfAndGoOutABufferAtATime)
{
    PieceSink sink;
    platform::TextStream out(sink);
    const std::string line(99, 'x');
    constexpr std::size_t size = platform::TextStream::kBufferSize;
    std::string all;
    // Each line is 99 + 2 = 101 bytes, and the two extra rounds take the total past two buffers by
    // 102 to 202 bytes. That gives two full pieces plus a remainder for flush.
    for (std::size_t i = 0; i < 2 * size / 101 + 2; ++i) {
        out.write(line.data(), line.size());
        out.endLine();
        all += line + "\r\n";
    }
    // Nothing before the buffer is full; then a buffer at a time.
    ASSERT_EQ(sink.pieces.size(), 2u);
    EXPECT_EQ(sink.pieces[0], all.substr(0, size));
    EXPECT_EQ(sink.pieces[1], all.substr(size, size));
    EXPECT_TRUE(out.flush());
    ASSERT_EQ(sink.pieces.size(), 3u);
    EXPECT_EQ(sink.pieces[2], all.substr(2 * size));
    // A flush with nothing buffered hands on nothing.
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(sink.pieces.size(), 3u);
}

TEST(TextStream, WritesBytesAsTheyAreAndLongTextsWhole)
{
    platform::StringSink sink;
    platform::TextStream out(sink);
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    // 3512 bytes, with NUL, CR and LF among them: none may end the text or be translated.
    const std::string longText = bytes + std::string(3000, 'y') + bytes;
    out.write(longText.data(), longText.size());
    out.write("", 0);
    out.endLine();
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(sink.bytes, longText + "\r\n");
}

TEST(TextStream, LineBufferedHandsOnEveryLineAsItEnds)
{
    PieceSink sink;
    platform::TextStream out(sink, true);
    out.write("one", 3);
    EXPECT_TRUE(sink.pieces.empty());
    out.endLine();
    out.write("two", 3);
    out.endLine();
    out.write("rest", 4);
    ASSERT_EQ(sink.pieces.size(), 2u);
    EXPECT_EQ(sink.pieces[0], "one\r\n");
    EXPECT_EQ(sink.pieces[1], "two\r\n");
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(sink.pieces.back(), "rest");
}

TEST(TextStream, AFailedWriteStaysWithTheStream)
{
    PieceSink sink;
    sink.failFrom = 1;
    platform::TextStream out(sink, true);
    out.write("lost", 4);
    out.endLine();
    // The sink recovers before the second line, so the false from both flushes can come only from
    // a failure the stream remembered. Neither flush clears it, and the second line is still
    // handed on.
    sink.failFrom = 1 << 30;
    out.write("kept", 4);
    out.endLine();
    EXPECT_FALSE(out.flush());
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(sink.pieces.size(), 2u);
}

TEST(Text, CutsAtItsCapacityAndEndsWithANul)
{
    platform::Text<8> t("abc");
    EXPECT_EQ(t.size(), 3u);
    // abc and defghij make ten characters; the last two are dropped without an error, and k finds
    // no room.
    t.append("defghij").append('k');
    EXPECT_EQ(t, "abcdefgh");
    EXPECT_EQ(t.c_str()[8], '\0');
    t = "0123456789";
    EXPECT_EQ(t.view(), "01234567");
    t.clear();
    EXPECT_TRUE(t.empty());
    EXPECT_STREQ(t.c_str(), "");
    t.appendNumber(-32768).append(';').appendNumber(7);
    EXPECT_EQ(t, "-32768;7");
    t.clear();
    // Ten digits into eight places: the number keeps its leading digits.
    t.appendNumber(1234567890);
    EXPECT_EQ(t, "12345678");
}

TEST(Text, TakesAPartOfItselfAndComparesAcrossCapacities)
{
    platform::Text<16> t("hello world");
    // The source lies inside the destination here and in the append below, so an implementation
    // that cleared or overwrote t first would read its own changes.
    t = t.view().substr(6);
    EXPECT_EQ(t, "world");
    t.append(t);
    EXPECT_EQ(t, "worldworld");
    platform::Text<64> wide(t);
    EXPECT_TRUE(wide == t);
    EXPECT_FALSE(wide != t);
    wide.append('!');
    EXPECT_TRUE(wide != t);
    platform::Text<16> copy = t;
    EXPECT_EQ(copy, t);
    // Bytes above 127 and inner NULs are bytes like any other.
    const std::string odd("a\0\xFF", 3);
    // odd is built with an explicit length, as a plain literal would stop at the NUL after one
    // byte.
    platform::Text<4> bytes(odd);
    EXPECT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes.view(), odd);
}

TEST(Text, BoundedLengthStopsAtTheNulOrTheLimit)
{
    EXPECT_EQ(platform::boundedLength("abc", 10), 3u);
    EXPECT_EQ(platform::boundedLength("abcdef", 4), 4u);
    // With no NUL to find, the limit alone keeps the read inside the array.
    const char noNul[3] = {'x', 'y', 'z'};
    EXPECT_EQ(platform::boundedLength(noNul, 3), 3u);
    EXPECT_EQ(platform::boundedLength("", 5), 0u);
}

}  // namespace
