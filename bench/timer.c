// Times two commands for bench/run.sh where hyperfine is missing: after WARMUP runs of
// each, RUNS runs of each in turn, A then B, every one started with posix_spawnp, its
// output sent to /dev/null, and timed from just before the spawn to the return of wait4 on
// the monotonic clock. Prints the median wall time of A and of B in ms, then the highest
// peak resident set of A's and of B's runs in KiB, as wait4 reports it (the process or the
// largest of its waited-for descendants). Each command is one argument, split at blanks;
// no quoting.
// usage: timer RUNS WARMUP COMMAND-A COMMAND-B
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

enum { maxWords = 64, maxRuns = 10000 };

static void split(char *command, char **argv) {
    int n = 0;
    for (char *word = strtok(command, " "); word != NULL && n < maxWords - 1;
         word = strtok(NULL, " ")) {
        argv[n++] = word;
    }
    argv[n] = NULL;
}

// One run's wall time in ms; its peak resident set, in KiB, raises *peak.
static double runOnce(char **argv, long *peak) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, NULL, argv, environ) != 0) {
        fprintf(stderr, "timer: cannot start %s\n", argv[0]);
        exit(1);
    }
    int status;
    struct rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            perror("timer: wait4");
            exit(1);
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "timer: %s failed\n", argv[0]);
        exit(1);
    }
    if (usage.ru_maxrss > *peak) {
        *peak = usage.ru_maxrss;
    }
    return (double)(end.tv_sec - start.tv_sec) * 1e3 + (double)(end.tv_nsec - start.tv_nsec) / 1e6;
}

static int compare(const void *a, const void *b) {
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static double median(double *v, int n) {
    qsort(v, (size_t)n, sizeof v[0], compare);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char **argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: timer RUNS WARMUP COMMAND-A COMMAND-B\n");
        return 2;
    }
    const int runs = atoi(argv[1]), warmup = atoi(argv[2]);
    if (runs < 1 || runs > maxRuns || warmup < 0) {
        fprintf(stderr, "timer: RUNS from 1 to %d, WARMUP 0 or more\n", maxRuns);
        return 2;
    }
    char *a[maxWords], *b[maxWords];
    split(argv[3], a);
    split(argv[4], b);
    if (a[0] == NULL || b[0] == NULL) {
        fprintf(stderr, "timer: an empty command\n");
        return 2;
    }
    static double timesA[maxRuns], timesB[maxRuns];
    long peakA = 0, peakB = 0, ignored = 0;
    for (int i = 0; i < warmup; ++i) {
        runOnce(a, &ignored);
        runOnce(b, &ignored);
    }
    for (int i = 0; i < runs; ++i) {
        timesA[i] = runOnce(a, &peakA);
        timesB[i] = runOnce(b, &peakB);
    }
    printf("%.4f %.4f %ld %ld\n", median(timesA, runs), median(timesB, runs), peakA, peakB);
    return 0;
}
