/* Runs programs in interleaved rounds and records each run's wall time and
 * peak resident memory:
 *
 *   rounds ROUNDS SEED [-C DIRECTORY] PROGRAM [[-C DIRECTORY] PROGRAM]...
 *
 * Every round runs each PROGRAM once, with no arguments, in an order drawn
 * afresh (from SEED), with standard input and output on /dev/null and the
 * driver's own environment, in the working directory the -C before it
 * names (the driver's own without one); a few rounds first warm
 * the caches and are not recorded. Each recorded run is one line on
 * standard output: round, program index, wall nanoseconds (from before
 * fork to the return of wait4) and ru_maxrss in KiB from wait4. A run that
 * does not exit with status 0 stops everything with status 1.
 *
 * A forked child's peak memory starts from the pages fork copied from the
 * driver, so the driver keeps to a few pages of its own: no stdio streams, no
 * malloc, nothing held per run. The first line, starting with '#', is that
 * floor: the peak of a child that exits without exec. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxPrograms = 32, kWarmupRounds = 5 };

extern char **environ;

static unsigned long long state;

static unsigned long long next_random(void)
{
    /* xorshift64* */
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 2685821657736338717ull;
}

static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000ll + t.tv_nsec;
}

static void say(const char *text)
{
    size_t n = strlen(text);
    while (n > 0) {
        ssize_t w = write(1, text, n);
        if (w <= 0)
            exit(1);
        text += w;
        n -= (size_t)w;
    }
}

static void complain(const char *what, const char *program)
{
    char line[512];
    snprintf(line, sizeof line, "rounds: %s: %s\n", program, what);
    (void)!write(2, line, strlen(line));
    exit(1);
}

/* One run: its wall time in nanoseconds and its peak in KiB. */
static void run_once(const char *program, const char *directory, int null_fd, long long *wall, long *peak)
{
    struct rusage usage;
    int status;
    const long long start = now_ns();
    const pid_t pid = fork();
    if (pid < 0)
        complain("fork failed", program);
    if (pid == 0) {
        char *argv[2];
        argv[0] = (char *)program;
        argv[1] = NULL;
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        if (directory != NULL && chdir(directory) != 0)
            _exit(126);
        execve(program, argv, environ);
        _exit(127);
    }
    if (wait4(pid, &status, 0, &usage) != pid)
        complain("wait4 failed", program);
    *wall = now_ns() - start;
    *peak = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        complain("did not exit with status 0", program);
}

int main(int argc, char **argv)
{
    int order[kMaxPrograms];
    const char *program[kMaxPrograms];
    const char *directory[kMaxPrograms];
    int programs = 0, null_fd, round, i;
    long rounds;
    char line[128];

    for (i = 3; i < argc && programs < kMaxPrograms; ++i) {
        directory[programs] = NULL;
        if (strcmp(argv[i], "-C") == 0 && i + 2 < argc) {
            directory[programs] = argv[i + 1];
            i += 2;
        }
        program[programs++] = argv[i];
    }
    if (argc < 4 || i < argc) {
        say("usage: rounds ROUNDS SEED [-C DIRECTORY] PROGRAM...\n");
        return 2;
    }
    rounds = strtol(argv[1], NULL, 10);
    state = strtoull(argv[2], NULL, 10) * 0x9E3779B97F4A7C15ull | 1;
    null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_fd < 0)
        complain("cannot open", "/dev/null");

    {
        struct rusage usage;
        int status;
        const pid_t pid = fork();
        if (pid == 0)
            _exit(0);
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
            complain("fork failed", argv[0]);
        snprintf(line, sizeof line, "# fork floor %ld KiB\n", usage.ru_maxrss);
        say(line);
    }

    for (i = 0; i < programs; ++i)
        order[i] = i;
    for (round = -kWarmupRounds; round < rounds; ++round) {
        for (i = programs - 1; i > 0; --i) {
            const int j = (int)(next_random() % (unsigned long long)(i + 1));
            const int t = order[i];
            order[i] = order[j];
            order[j] = t;
        }
        for (i = 0; i < programs; ++i) {
            long long wall;
            long peak;
            run_once(program[order[i]], directory[order[i]], null_fd, &wall, &peak);
            if (round >= 0) {
                snprintf(line, sizeof line, "%d\t%d\t%lld\t%ld\n", round, order[i], wall, peak);
                say(line);
            }
        }
    }
    return 0;
}
