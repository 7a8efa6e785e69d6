// The line formatter of the bulletin writers: texts and numbers appended to
// a line that is built straight where it is written (a stream's buffer, or
// a row's own field). Numbers come out as printf's "%<width>lu" and
// "%0<width>d" would write them.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bulletins {

// The most characters a number of the score files takes: a 32-bit count,
// or a signed 16-bit year with its sign.
constexpr std::size_t kMaxNumberLength = 10;

// The hundred two-digit pairs "00" to "99", one after the other.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of value, written leftwards so that they end just
// before end, two at a time.
inline void digitsBefore(char* end, std::uint32_t value)
{
    while (value >= 100) {
        const std::uint32_t pair = value % 100 * 2;
        value /= 100;
        end -= 2;
        end[0] = kDigitPairs[pair];
        end[1] = kDigitPairs[pair + 1];
    }
    if (value >= 10) {
        end[-2] = kDigitPairs[value * 2];
        end[-1] = kDigitPairs[value * 2 + 1];
    } else {
        end[-1] = static_cast<char>('0' + value);
    }
}

class LineText {
public:
    // Appends at start, never past limit: what does not fit is cut.
    LineText(char* start, char* limit) : start_(start), at_(start), limit_(limit) {}
    template <std::size_t N>
    explicit LineText(char (&buffer)[N]) : LineText(buffer, buffer + N) {}

    LineText& text(const char* s, std::size_t n)
    {
        n = fit(n);
        std::memcpy(at_, s, n);
        at_ += n;
        return *this;
    }
    LineText& text(const char* s) { return text(s, std::strlen(s)); }
    LineText& text(std::string_view s) { return text(s.data(), s.size()); }
    // A literal, its length known when compiled.
    template <std::size_t N>
    LineText& literal(const char (&s)[N])
    {
        // A copy of known size is made in line.
        if (static_cast<std::size_t>(limit_ - at_) < N - 1)
            return text(s, N - 1);
        std::memcpy(at_, s, N - 1);
        at_ += N - 1;
        return *this;
    }
    LineText& repeated(char c, int n)
    {
        std::size_t count = fit(n > 0 ? static_cast<std::size_t>(n) : 0);
        std::memset(at_, c, count);
        at_ += count;
        return *this;
    }
    LineText& spaces(int n) { return repeated(' ', n); }
    // The first n of an array's N bytes (n <= N). Where the line has room
    // for all N they are copied whole, a copy of known size made in line;
    // the bytes past n are past the line's end, overwritten next or unused.
    template <std::size_t N>
    LineText& prefix(const char (&s)[N], std::size_t n)
    {
        if (static_cast<std::size_t>(limit_ - at_) < N)
            return text(s, n);
        std::memcpy(at_, s, N);
        at_ += n;
        return *this;
    }
    // Exactly N bytes of s, a copy of known size.
    template <std::size_t N>
    LineText& bytes(const char* s)
    {
        if (static_cast<std::size_t>(limit_ - at_) < N)
            return text(s, N);
        std::memcpy(at_, s, N);
        at_ += N;
        return *this;
    }
    // n spaces: a pad in a cell or a box line, in one copy of known size
    // when n is at most kMaxPadding.
    LineText& padding(std::size_t n)
    {
        return n <= kMaxPadding ? prefix(kPadding, n) : spaces(static_cast<int>(n));
    }
    // "%<width>lu": right-aligned, a wider number whole.
    LineText& number(std::uint32_t value, int width)
    {
        // The usual case: the number fits its width of at most ten, and
        // the line has room for ten. The field is filled with spaces in one
        // copy of known size, and the digits written from its right end.
        if (width > 0 && width <= static_cast<int>(kMaxNumberLength) &&
            value < kFieldLimit[width] && fit(kMaxNumberLength) == kMaxNumberLength) {
            std::memcpy(at_, kPadding, kMaxNumberLength);
            digitsBefore(at_ + width, value);
            at_ += width;
            return *this;
        }
        char digits[kMaxNumberLength];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const std::size_t length = static_cast<std::size_t>(end - digits);
        return spaces(width - static_cast<int>(length)).text(digits, length);
    }
    // "%0<width>d": zero-filled, the sign inside the width; width 0 is "%d".
    LineText& zeroFilled(int value, int width)
    {
        // Days, months and years mostly: their digits without a call.
        if (value >= 0 && value < 10000 && width == 4 && fit(4) == 4) {
            const unsigned v = static_cast<unsigned>(value);
            at_[0] = static_cast<char>('0' + v / 1000);
            at_[1] = static_cast<char>('0' + v / 100 % 10);
            at_[2] = static_cast<char>('0' + v / 10 % 10);
            at_[3] = static_cast<char>('0' + v % 10);
            at_ += 4;
            return *this;
        }
        // Colour numbers: "%d" of one or two digits.
        if (width == 0 && value >= 0 && value < 100 && fit(2) == 2) {
            if (value >= 10)
                *at_++ = static_cast<char>('0' + value / 10);
            *at_++ = static_cast<char>('0' + value % 10);
            return *this;
        }
        if (value >= 0 && value < 100 && width == 2 && fit(2) == 2) {
            at_[0] = static_cast<char>('0' + value / 10);
            at_[1] = static_cast<char>('0' + value % 10);
            at_ += 2;
            return *this;
        }
        char digits[kMaxNumberLength + 1];
        char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const char* first = digits;
        if (value < 0) {
            text("-", 1);
            ++first;
            --width;
        }
        const std::size_t length = static_cast<std::size_t>(end - first);
        return repeated('0', width - static_cast<int>(length)).text(first, length);
    }
    // "%02X": two upper-case hexadecimal digits of the low byte.
    LineText& hex2(unsigned value)
    {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        const char digits[2] = {kDigits[(value >> 4) & 15], kDigits[value & 15]};
        return text(digits, 2);
    }
    // "%<width>s" for a text of that length.
    LineText& rightAligned(const char* s, int width, std::size_t length)
    {
        return spaces(width - static_cast<int>(length)).text(s, length);
    }

    // Room for n more bytes, which the caller fills before it calls
    // advance(); fewer where the limit is near.
    char* room(std::size_t& n) const
    {
        n = fit(n);
        return at_;
    }
    void advance(std::size_t n) { at_ += n; }

    // The last byte so far; NUL when there is none.
    char back() const { return at_ != start_ ? at_[-1] : '\0'; }
    char* end() const { return at_; }
    std::size_t size() const { return static_cast<std::size_t>(at_ - start_); }

    static constexpr std::size_t kMaxPadding = 48;

private:
    static constexpr char kPadding[kMaxPadding + 1] = "                                                ";
    // The first number too wide for each width.
    static constexpr std::uint64_t kFieldLimit[kMaxNumberLength + 1] = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000};

    std::size_t fit(std::size_t n) const
    {
        std::size_t room = static_cast<std::size_t>(limit_ - at_);
        return n < room ? n : room;
    }

    char* start_;
    char* at_;
    char* limit_;
};

}  // namespace bulletins
