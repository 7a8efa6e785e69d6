// Texts of a bounded length, kept in place: the paths, configuration lines
// and messages of a run. Nothing about them allocates or can fail, so the
// program needs neither a heap for them nor the C++ runtime's exceptions.
// What would not fit is cut off at the capacity; the program's texts stay
// inside theirs (a path that would not fit is refused before it is used).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace platform {

template <std::size_t Capacity>
class Text {
public:
    static constexpr std::size_t kCapacity = Capacity;

    Text() { chars_[0] = '\0'; }
    Text(std::string_view s) : Text() { append(s); }
    Text(const char* s) : Text(std::string_view(s)) {}
    Text(const Text& other) { copyFrom(other); }
    Text& operator=(const Text& other)
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    // s may be a part of this text itself.
    Text& operator=(std::string_view s)
    {
        size_ = s.size() < Capacity ? s.size() : Capacity;
        if (size_ > 0)
            std::memmove(chars_, s.data(), size_);
        chars_[size_] = '\0';
        return *this;
    }
    Text& operator=(const char* s) { return *this = std::string_view(s); }

    Text& append(std::string_view s)
    {
        const std::size_t room = Capacity - size_;
        const std::size_t n = s.size() < room ? s.size() : room;
        if (n > 0)
            std::memmove(chars_ + size_, s.data(), n);
        size_ += n;
        chars_[size_] = '\0';
        return *this;
    }
    Text& append(const char* s) { return append(std::string_view(s)); }
    template <std::size_t N>
    Text& append(const Text<N>& s) { return append(s.view()); }
    Text& append(char c)
    {
        if (size_ < Capacity)
            chars_[size_++] = c;
        chars_[size_] = '\0';
        return *this;
    }
    // A number in decimal.
    Text& appendNumber(long n)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        return append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    template <class T>
    Text& operator+=(const T& s) { return append(s); }
    void clear()
    {
        size_ = 0;
        chars_[0] = '\0';
    }

    const char* c_str() const { return chars_; }
    const char* data() const { return chars_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {chars_, size_}; }
    operator std::string_view() const { return view(); }

    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(std::string_view a, const Text& b) { return a == b.view(); }
    friend bool operator!=(const Text& a, std::string_view b) { return a.view() != b; }
    friend bool operator!=(std::string_view a, const Text& b) { return a != b.view(); }
    // For a test's output stream.
    template <class Stream>
    friend auto operator<<(Stream& out, const Text& t) -> decltype(out << std::string_view())
    {
        return out << t.view();
    }

private:
    void copyFrom(const Text& other)
    {
        size_ = other.size_;
        std::memcpy(chars_, other.chars_, size_ + 1);
    }

    std::size_t size_ = 0;
    char chars_[Capacity + 1];
};

template <std::size_t A, std::size_t B>
bool operator==(const Text<A>& a, const Text<B>& b)
{
    return a.view() == b.view();
}
template <std::size_t A, std::size_t B>
bool operator!=(const Text<A>& a, const Text<B>& b)
{
    return a.view() != b.view();
}

// The length of a text that ends at a NUL or after max characters,
// whichever comes first.
inline std::size_t boundedLength(const char* s, std::size_t max)
{
    const void* end = std::memchr(s, '\0', max);
    return end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - s) : max;
}

// A control byte of code page 437 text: 0x00 to 0x1F and DEL. No text that
// came from outside keeps one where a terminal or a reader would act on
// it: the one rule of what a control byte is, wherever one is replaced.
constexpr bool isControlByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Stands for every control byte of text from outside wherever it is shown
// or kept: special in no bulletin format and opening no board's code.
constexpr char kControlPlaceholder = '?';

// The longest path a bulletin or the configuration file may have; a
// configuration line is as long.
constexpr std::size_t kMaxPathLength = 256;
using Path = Text<kMaxPathLength>;
// A message or the system's reason for a failure: room for two paths and
// the words around them.
using Message = Text<1024>;

}  // namespace platform
