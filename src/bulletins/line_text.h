// The line formatter of the bulletin writers: texts and numbers appended to
// one line, which then goes to a stream with its line end. Numbers come out
// as printf's "%<width>lu", "%0<width>d" and "%02X" would write them.
#pragma once

#include "platform/text_stream.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bulletins {

class LineText {
public:
    // Longer than any line a bulletin holds; what would not fit is cut.
    static constexpr std::size_t kCapacity = 512;

    LineText& text(const char* s, std::size_t n)
    {
        if (n == 0)
            return *this;
        // A text that would not fit is cut out of line, so that a copy whose
        // length is known when the program is built needs no call: 5,700
        // instructions a run.
        if (n > kCapacity - size_)
            return cut(s);
        std::memcpy(bytes_ + size_, s, n);
        size_ += n;
        return *this;
    }
    LineText& text(std::string_view s) { return text(s.data(), s.size()); }

    LineText& text(char c)
    {
        if (size_ < kCapacity)
            bytes_[size_++] = c;
        return *this;
    }
    LineText& repeated(char c, int n)
    {
        if (n <= 0)
            return *this;
        std::size_t count = static_cast<std::size_t>(n);
        count = count < kCapacity - size_ ? count : kCapacity - size_;
        std::memset(bytes_ + size_, c, count);
        size_ += count;
        return *this;
    }
    LineText& spaces(int n) { return repeated(' ', n); }
    // "%<width>lu": right-aligned, a wider number whole.
    LineText& number(std::uint32_t value, int width) { return field(' ', value, width); }
    // "%0<width>d": zero-filled, the sign inside the width; width 0 is "%d".
    LineText& zeroFilled(int value, int width)
    {
        if (value >= 0)
            return field('0', static_cast<std::uint32_t>(value), width);
        return text('-').field('0', 0u - static_cast<std::uint32_t>(value), width - 1);
    }
    // "%02X": two upper-case hexadecimal digits of the low byte.
    LineText& hex2(unsigned value)
    {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        return text(kDigits[(value >> 4) & 15]).text(kDigits[value & 15]);
    }

    // The last byte so far; NUL when there is none.
    char back() const { return size_ > 0 ? bytes_[size_ - 1] : '\0'; }
    std::string_view view() const { return {bytes_, size_}; }
    std::size_t size() const { return size_; }

    // The line, then its line end.
    void writeTo(platform::TextStream& out) const
    {
        out.write(bytes_, size_);
        out.endLine();
    }

private:
    // Fills the line up with the first bytes of a text that would not fit.
    LineText& cut(const char* s);
    // The digits of value right-aligned in a field of width pad bytes, a
    // wider number whole. They are written behind a run of pad bytes and the
    // field is copied as one: a copy of the pad of its own would cost 3,200
    // instructions a run. No field of a bulletin is wider than kMaxWidth.
    static constexpr int kMaxWidth = 16;
    LineText& field(char pad, std::uint32_t value, int width)
    {
        if (width > kMaxWidth)
            width = kMaxWidth;
        char run[kMaxWidth + 10];
        std::memset(run, pad, kMaxWidth);
        char* digits = run + kMaxWidth;
        const char* end = std::to_chars(digits, run + sizeof run, value).ptr;
        const char* first = end - digits < width ? end - width : digits;
        return text(first, static_cast<std::size_t>(end - first));
    }

    char bytes_[kCapacity];
    std::size_t size_ = 0;
};

}  // namespace bulletins
