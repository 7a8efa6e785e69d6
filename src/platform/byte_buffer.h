// Bytes kept in memory, as many as come.
#pragma once

#include <cstddef>

namespace platform {

// A buffer that grows on the heap, for a file rewritten in place.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() { clear(); }
    // False when no more memory could be had; what was kept stays.
    bool append(const char* data, std::size_t n);
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Lets the memory go.
    void clear();

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace platform
