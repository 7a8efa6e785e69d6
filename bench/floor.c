/* The benchmark's floor: the bare durable steps of putting a run's files in
 * place, and nothing else. It writes the same bytes as a real run
 * (outputs.h, made by run.sh from one: the directory and each file's name
 * and bytes) with one write each:
 *
 *   open the directory once;
 *   for each file: an unnamed file there (O_TMPFILE), its bytes in one
 *     write, its way to the disk started (sync_file_range);
 *   for each: fsync, a temporary name (linkat), close;
 *   for each: rename the temporary name over the file;
 *   one fsync of the directory.
 *
 * No configuration, no score file, no lock, no owner or mode copied, no
 * fallback for a file system without unnamed files (it fails there): no
 * program that keeps the bulletins' guarantees can make fewer calls.
 *
 * Built with -DFLOOR_URING, it hands the file syncs to the kernel all at
 * once through io_uring (raw system calls, no liburing) instead of one
 * fsync after another, so that the benchmark shows what submitting them
 * together is worth. Any failure ends it with status 1. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "outputs.h"

#ifdef FLOOR_URING
#include <linux/io_uring.h>
#include <stdatomic.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>

/* Submits an fsync of each of the n descriptors at once and waits for all
 * of them: 0, or -1 when one failed or the kernel has no io_uring. */
static int sync_all(const int *fds, unsigned n)
{
    struct io_uring_params p;
    unsigned i, seen = 0;
    int bad = 0;
    memset(&p, 0, sizeof p);
    const int ring = (int)syscall(__NR_io_uring_setup, 32, &p);
    if (ring < 0 || n > p.sq_entries)
        return -1;
    size_t sq_size = p.sq_off.array + p.sq_entries * sizeof(unsigned);
    const size_t cq_size = p.cq_off.cqes + p.cq_entries * sizeof(struct io_uring_cqe);
    if (cq_size > sq_size)
        sq_size = cq_size;
    char *sq = mmap(NULL, sq_size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, IORING_OFF_SQ_RING);
    struct io_uring_sqe *sqes = mmap(NULL, p.sq_entries * sizeof *sqes, PROT_READ | PROT_WRITE,
                                     MAP_SHARED | MAP_POPULATE, ring, IORING_OFF_SQES);
    if (sq == MAP_FAILED || sqes == MAP_FAILED || !(p.features & IORING_FEAT_SINGLE_MMAP))
        return -1;
    unsigned *array = (unsigned *)(sq + p.sq_off.array);
    const unsigned tail = *(unsigned *)(sq + p.sq_off.tail);
    const unsigned mask = *(unsigned *)(sq + p.sq_off.ring_mask);
    for (i = 0; i < n; ++i) {
        const unsigned at = (tail + i) & mask;
        memset(&sqes[at], 0, sizeof sqes[at]);
        sqes[at].opcode = IORING_OP_FSYNC;
        sqes[at].fd = fds[i];
        array[at] = at;
    }
    atomic_store_explicit((_Atomic unsigned *)(sq + p.sq_off.tail), tail + n, memory_order_release);
    if (syscall(__NR_io_uring_enter, ring, n, n, IORING_ENTER_GETEVENTS, NULL, 0) != (long)n)
        return -1;
    const struct io_uring_cqe *cqes = (const struct io_uring_cqe *)(sq + p.cq_off.cqes);
    while (seen < n) {
        const unsigned head = *(unsigned *)(sq + p.cq_off.head);
        const unsigned ready = atomic_load_explicit((_Atomic unsigned *)(sq + p.cq_off.tail), memory_order_acquire);
        if (head == ready) {
            if (syscall(__NR_io_uring_enter, ring, 0, 1, IORING_ENTER_GETEVENTS, NULL, 0) < 0)
                return -1;
            continue;
        }
        bad |= cqes[head & *(unsigned *)(sq + p.cq_off.ring_mask)].res < 0;
        atomic_store_explicit((_Atomic unsigned *)(sq + p.cq_off.head), head + 1, memory_order_release);
        ++seen;
    }
    close(ring);
    return bad ? -1 : 0;
}
#endif

static int fail(const char *what, const char *name)
{
    fprintf(stderr, "floor: %s %s failed\n", what, name);
    return 1;
}

int main(void)
{
    int fd[FLOOR_OUTPUTS];
    char temp[FLOOR_OUTPUTS][32];
    int i;
    const int dir = open(floor_directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (dir < 0)
        return fail("open", "the directory");
    for (i = 0; i < FLOOR_OUTPUTS; ++i) {
        const struct floor_output *o = &floor_outputs[i];
        fd[i] = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (fd[i] < 0)
            return fail("O_TMPFILE for", o->name);
        if (write(fd[i], o->bytes, o->size) != (ssize_t)o->size)
            return fail("write", o->name);
        sync_file_range(fd[i], 0, 0, SYNC_FILE_RANGE_WRITE);
        snprintf(temp[i], sizeof temp[i], ".floor-%d", i);
    }
#ifdef FLOOR_URING
    if (sync_all(fd, FLOOR_OUTPUTS) != 0)
        return fail("io_uring fsync of", "the files");
#endif
    for (i = 0; i < FLOOR_OUTPUTS; ++i) {
#ifndef FLOOR_URING
        if (fsync(fd[i]) != 0)
            return fail("fsync", floor_outputs[i].name);
#endif
        if (linkat(fd[i], "", dir, temp[i], AT_EMPTY_PATH) != 0)
            return fail("link", temp[i]);
        if (close(fd[i]) != 0)
            return fail("close", floor_outputs[i].name);
    }
    for (i = 0; i < FLOOR_OUTPUTS; ++i) {
        if (renameat(dir, temp[i], dir, floor_outputs[i].name) != 0)
            return fail("rename over", floor_outputs[i].name);
    }
    if (fsync(dir) != 0)
        return fail("fsync of", "the directory");
    return 0;
}
