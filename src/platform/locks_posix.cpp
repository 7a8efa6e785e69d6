// Locks and syncs on POSIX. DOS's "deny read and write" sharing mode
// becomes an exclusive, non-blocking flock(2) on the open descriptor: a
// second holder is refused at once instead of waited for.
#include "platform/posix_io.h"

#include <sys/file.h>
#if defined(__linux__) && __has_include(<linux/io_uring.h>)
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#if defined(__NR_io_uring_setup) && defined(__NR_io_uring_enter) && defined(IORING_FEAT_SINGLE_MMAP)
#define PLORGRAF_IO_URING 1
#endif
#endif

namespace platform {
namespace posix {

bool lockExclusive(int fd)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// (A network file system may refuse to lock a directory at all.)
bool locksNothing(int error)
{
    return error == EBADF || error == ENOLCK || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

bool syncFile(int fd)
{
    return fsync(fd) == 0;
}

void startSyncing(int fd)
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Waited for in syncFile(); a failure shows there.
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

#ifdef PLORGRAF_IO_URING

namespace {

// One io_uring, made for one batch of syncs and let go after it: its
// submission and completion rings in one mapping, its entries in another.
class SyncRing {
public:
    bool set(unsigned entries)
    {
        io_uring_params p = {};
        fd_ = static_cast<int>(syscall(__NR_io_uring_setup, entries, &p));
        if (fd_ < 0 || !(p.features & IORING_FEAT_SINGLE_MMAP))
            return false;
        params_ = p;
        ringBytes_ = p.sq_off.array + p.sq_entries * sizeof(unsigned);
        const std::size_t cq = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
        ringBytes_ = cq > ringBytes_ ? cq : ringBytes_;
        entryBytes_ = p.sq_entries * sizeof(io_uring_sqe);
        ring_ = static_cast<char*>(mmap(nullptr, ringBytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                                        fd_, IORING_OFF_SQ_RING));
        entries_ = static_cast<io_uring_sqe*>(mmap(nullptr, entryBytes_, PROT_READ | PROT_WRITE,
                                                    MAP_SHARED | MAP_POPULATE, fd_, IORING_OFF_SQES));
        return ring_ != MAP_FAILED && entries_ != MAP_FAILED && p.sq_entries >= entries;
    }
    ~SyncRing()
    {
        if (entries_ != MAP_FAILED)
            munmap(entries_, entryBytes_);
        if (ring_ != MAP_FAILED)
            munmap(ring_, ringBytes_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    // fsync of each of fds, submitted at once and waited for: false when
    // the ring failed (nothing is known then); else error[i] the errno of
    // fds[i]'s sync, 0 when it is on the disk.
    bool syncEach(const int* fds, unsigned n, int* error)
    {
        unsigned* array = word<unsigned>(params_.sq_off.array);
        const unsigned tail = *word<unsigned>(params_.sq_off.tail);
        const unsigned mask = *word<unsigned>(params_.sq_off.ring_mask);
        for (unsigned i = 0; i < n; ++i) {
            const unsigned at = (tail + i) & mask;
            entries_[at] = io_uring_sqe{};
            entries_[at].opcode = IORING_OP_FSYNC;
            entries_[at].fd = fds[i];
            entries_[at].user_data = i;
            array[at] = at;
        }
        __atomic_store_n(word<unsigned>(params_.sq_off.tail), tail + n, __ATOMIC_RELEASE);
        if (syscall(__NR_io_uring_enter, fd_, n, n, IORING_ENTER_GETEVENTS, nullptr, 0) != static_cast<long>(n))
            return false;
        const io_uring_cqe* done = word<const io_uring_cqe>(params_.cq_off.cqes);
        for (unsigned seen = 0; seen < n;) {
            const unsigned head = *word<unsigned>(params_.cq_off.head);
            if (head == __atomic_load_n(word<unsigned>(params_.cq_off.tail), __ATOMIC_ACQUIRE)) {
                if (syscall(__NR_io_uring_enter, fd_, 0, 1, IORING_ENTER_GETEVENTS, nullptr, 0) < 0 && errno != EINTR)
                    return false;
                continue;
            }
            const io_uring_cqe& c = done[head & *word<unsigned>(params_.cq_off.ring_mask)];
            if (c.user_data < n)
                error[c.user_data] = c.res < 0 ? -c.res : 0;
            __atomic_store_n(word<unsigned>(params_.cq_off.head), head + 1, __ATOMIC_RELEASE);
            ++seen;
        }
        return true;
    }

private:
    template <class T>
    T* word(unsigned offset)
    {
        return reinterpret_cast<T*>(ring_ + offset);
    }

    int fd_ = -1;
    io_uring_params params_ = {};
    char* ring_ = static_cast<char*>(MAP_FAILED);
    io_uring_sqe* entries_ = static_cast<io_uring_sqe*>(MAP_FAILED);
    std::size_t ringBytes_ = 0;
    std::size_t entryBytes_ = 0;
};

}  // namespace

bool syncTogether(const int* fds, unsigned n, int* error)
{
    for (unsigned i = 0; i < n; ++i)
        error[i] = 0;
    SyncRing ring;
    return ring.set(n) && ring.syncEach(fds, n, error);
}

#else

bool syncTogether(const int*, unsigned, int*)
{
    return false;
}

#endif

}  // namespace posix
}  // namespace platform
