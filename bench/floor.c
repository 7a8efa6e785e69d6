/* The benchmark's floor: the bare durable steps of putting PLORGRAF's three
 * bulletins in place, and nothing else. It writes the same bytes
 * (bulletins.h, made by run.sh from a real run) with one write each:
 *
 *   open the directory once;
 *   for each bulletin: an unnamed file there (O_TMPFILE), its bytes in one
 *     write, its way to the disk started (sync_file_range);
 *   for each: fsync, a temporary name (linkat), close;
 *   for each: rename the temporary name over the bulletin;
 *   one fsync of the directory.
 *
 * No configuration, no score file, no lock, no owner or mode copied, no
 * fallback for a file system without unnamed files (it fails there): no
 * program that keeps the bulletins' guarantees can make fewer calls.
 * Any failure ends it with status 1. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "bulletins.h"

struct bulletin {
    const char *name;
    const unsigned char *bytes;
    unsigned int size;
    int fd;
    char temp[32];
};

static int fail(const char *what, const char *name)
{
    fprintf(stderr, "floor: %s %s failed\n", what, name);
    return 1;
}

int main(void)
{
    struct bulletin b[3] = {
        {"SCORES.ANS", SCORES_ANS, SCORES_ANS_len, -1, ".floor-ans"},
        {"SCORES.TXT", SCORES_TXT, SCORES_TXT_len, -1, ".floor-txt"},
        {"SCORES.RIP", SCORES_RIP, SCORES_RIP_len, -1, ".floor-rip"},
    };
    const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int i;

    if (dir < 0)
        return fail("open", "the directory");
    for (i = 0; i < 3; ++i) {
        b[i].fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (b[i].fd < 0)
            return fail("O_TMPFILE for", b[i].name);
        if (write(b[i].fd, b[i].bytes, b[i].size) != (ssize_t)b[i].size)
            return fail("write", b[i].name);
        sync_file_range(b[i].fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    for (i = 0; i < 3; ++i) {
        if (fsync(b[i].fd) != 0)
            return fail("fsync", b[i].name);
        if (linkat(b[i].fd, "", dir, b[i].temp, AT_EMPTY_PATH) != 0)
            return fail("link", b[i].temp);
        if (close(b[i].fd) != 0)
            return fail("close", b[i].name);
    }
    for (i = 0; i < 3; ++i) {
        if (renameat(dir, b[i].temp, dir, b[i].name) != 0)
            return fail("rename over", b[i].name);
    }
    if (fsync(dir) != 0)
        return fail("fsync of", "the directory");
    return 0;
}
