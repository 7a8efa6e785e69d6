/* The benchmark's baseline: the least a program can do to put PLORGRAF's
 * three bulletins in place the way PLORGRAF does. It writes the same bytes
 * (bulletins.h, made by run.sh from a real run) with stdio and does the
 * same file operations in the same order:
 *
 *   for each bulletin: open its directory, create an unnamed file there
 *     (O_TMPFILE; where that is not supported, a file with a fresh name)
 *     and give it a stdio stream;
 *   write every bulletin's bytes (fwrite, fflush);
 *   for each: fsync the file, link it to a temporary name, fclose;
 *   for each: rename the temporary name over the bulletin;
 *   for each: fsync the directory, close it.
 *
 * It reads no configuration and no score file, and it neither holds the old
 * bulletin (flock) nor copies its owner and mode: what it costs beyond an
 * empty program is the C library's stdio and the bulletins' file work.
 * Built with -DBASELINE_NO_SYNC it leaves out both fsyncs, which shows what
 * the syncs cost.
 *
 * Any failure ends it with status 1, so the benchmark cannot time a run
 * that did less. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "bulletins.h"

struct bulletin {
    const char *name;
    const unsigned char *bytes;
    unsigned int size;
    int dir;
    FILE *file;
    char temp[64];
};

static int fail(const char *what, const char *name)
{
    fprintf(stderr, "baseline: %s %s failed\n", what, name);
    return 1;
}

static int sync_fd(int fd)
{
#ifdef BASELINE_NO_SYNC
    (void)fd;
    return 0;
#else
    return fsync(fd);
#endif
}

int main(void)
{
    struct bulletin b[3] = {
        {"SCORES.ANS", SCORES_ANS, SCORES_ANS_len, -1, NULL, ""},
        {"SCORES.TXT", SCORES_TXT, SCORES_TXT_len, -1, NULL, ""},
        {"SCORES.RIP", SCORES_RIP, SCORES_RIP_len, -1, NULL, ""},
    };
    const long pid = (long)getpid();
    int i;

    for (i = 0; i < 3; ++i) {
        int fd = -1;
        b[i].dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (b[i].dir < 0)
            return fail("open directory for", b[i].name);
        snprintf(b[i].temp, sizeof b[i].temp, ".%s.baseline-%ld", b[i].name, pid);
#ifdef O_TMPFILE
        fd = openat(b[i].dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
        if (fd < 0) {
            fd = openat(b[i].dir, b[i].temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0)
                return fail("create", b[i].temp);
        } else {
            b[i].temp[0] = '\0'; /* unnamed until it is linked */
        }
        b[i].file = fdopen(fd, "wb");
        if (b[i].file == NULL)
            return fail("fdopen for", b[i].name);
    }
    for (i = 0; i < 3; ++i) {
        if (fwrite(b[i].bytes, 1, b[i].size, b[i].file) != b[i].size)
            return fail("write", b[i].name);
    }
    for (i = 0; i < 3; ++i) {
        if (fflush(b[i].file) != 0)
            return fail("flush", b[i].name);
    }
    for (i = 0; i < 3; ++i) {
        const int fd = fileno(b[i].file);
        if (sync_fd(fd) != 0)
            return fail("fsync", b[i].name);
        if (b[i].temp[0] == '\0') {
            snprintf(b[i].temp, sizeof b[i].temp, ".%s.baseline-%ld", b[i].name, pid);
            if (linkat(fd, "", b[i].dir, b[i].temp, AT_EMPTY_PATH) != 0) {
                char proc[64];
                snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
                if (linkat(AT_FDCWD, proc, b[i].dir, b[i].temp, AT_SYMLINK_FOLLOW) != 0)
                    return fail("link", b[i].temp);
            }
        }
        if (fclose(b[i].file) != 0)
            return fail("close", b[i].name);
    }
    for (i = 0; i < 3; ++i) {
        if (renameat(b[i].dir, b[i].temp, b[i].dir, b[i].name) != 0)
            return fail("rename over", b[i].name);
    }
    for (i = 0; i < 3; ++i) {
        if (sync_fd(b[i].dir) != 0)
            return fail("fsync of the directory of", b[i].name);
        close(b[i].dir);
    }
    return 0;
}
