// Up to N objects made in place, one after another, when they are needed:
// room that is never used is never written to, so that a run of three
// files touches the memory of three and not of every file a run may write
// (each page of it that is written costs the run a page fault).
#pragma once

#include <cstddef>
#include <new>

namespace run {

template <class T, int N>
class InPlaceList {
public:
    InPlaceList() = default;
    InPlaceList(const InPlaceList&) = delete;
    InPlaceList& operator=(const InPlaceList&) = delete;
    ~InPlaceList()
    {
        while (count_ > 0)
            (*this)[--count_].~T();
    }

    // The next one, default-initialised (its members' own initialisers,
    // nothing cleared besides). At most N.
    T& add() { return *new (room_ + sizeof(T) * static_cast<std::size_t>(count_++)) T; }
    T& operator[](int i) { return *std::launder(reinterpret_cast<T*>(room_ + sizeof(T) * static_cast<std::size_t>(i))); }
    const T& operator[](int i) const
    {
        return *std::launder(reinterpret_cast<const T*>(room_ + sizeof(T) * static_cast<std::size_t>(i)));
    }
    int size() const { return count_; }

private:
    alignas(T) unsigned char room_[sizeof(T) * N];
    int count_ = 0;
};

}  // namespace run
