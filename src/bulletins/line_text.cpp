/*
 * Truncates an overlong append; text() ensures s exceeds the room left.
 */
#include "bulletins/line_text.h"

namespace bulletins {

LineText& LineText::cut(const char* s)
{
    std::memcpy(bytes_ + size_, s, kCapacity - size_);
    size_ = kCapacity;
    return *this;
}

}  // namespace bulletins
