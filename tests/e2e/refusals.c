// Preloaded by refusals.sh into the binary under test: the refusal named by REFUSE, which the
// kernel may give a command run, made as the kernel makes it; every other call is passed
// through untouched.
//   pipe_size  F_SETPIPE_SZ fails with EPERM, as it does for an ordinary user who asks for
//              more than /proc/sys/fs/pipe-max-size;
//   poll       poll fails with ENOMEM, as Linux's does without memory for its table, on
//              every call but the first whose first open descriptor is the same pipe: so the
//              first output of a command has been read into its room before a poll fails.
// Each refusal, and the shim's loading, adds a line to the file named by REFUSALS_LOG, so
// that the script can tell a refusal that the card lived with from one never made.
#include "shim.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void note(const char *line) {
    const char *log = getenv("REFUSALS_LOG");
    if (log == NULL) {
        return;
    }
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        (void)dprintf(fd, "%s\n", line);
        close(fd);
    }
}

static int refusing(const char *what) {
    const char *refuse = getenv("REFUSE");
    return refuse != NULL && strcmp(refuse, what) == 0;
}

typedef int FcntlFn(int, int, ...);

// fcntl's third argument, where it has one, is an int or a pointer, which glibc's own
// fcntl passes on as a pointer too.
static int refuseFcntl(const char *name, int fd, int cmd, void *arg) {
    if (cmd == F_SETPIPE_SZ && refusing("pipe_size")) {
        note("refused F_SETPIPE_SZ");
        errno = EPERM;
        return -1;
    }
    FcntlFn *real = NULL;
    return findNext(name, &real, sizeof real) ? real(fd, cmd, arg) : -1;
}

// The names a program may call fcntl by, as the C library's headers choose: fcntl64 since
// glibc 2.28, __fcntl_time64 in a 32-bit program built for 64-bit times. Given by assembler
// names, since the headers may redirect the C names.
int fcntlShim(int fd, int cmd, ...) __asm__("fcntl");
int fcntl64Shim(int fd, int cmd, ...) __asm__("fcntl64");
int fcntlTime64Shim(int fd, int cmd, ...) __asm__("__fcntl_time64");

#define FCNTL_SHIM(shim, name)                                                                     \
    int shim(int fd, int cmd, ...) {                                                               \
        va_list ap;                                                                                \
        va_start(ap, cmd);                                                                         \
        void *arg = va_arg(ap, void *);                                                            \
        va_end(ap);                                                                                \
        return refuseFcntl(name, fd, cmd, arg);                                                    \
    }
FCNTL_SHIM(fcntlShim, "fcntl")
FCNTL_SHIM(fcntl64Shim, "fcntl64")
FCNTL_SHIM(fcntlTime64Shim, "__fcntl_time64")

// Whether this poll is to fail: one whose first open descriptor is the pipe that the last
// one's was.
static int refusePoll(const struct pollfd *fds, nfds_t count) {
    static int seen = 0;
    static dev_t lastDev;
    static ino_t lastIno;
    if (!refusing("poll")) {
        return 0;
    }
    nfds_t i = 0;
    while (i < count && fds[i].fd < 0) {
        ++i;
    }
    struct stat st;
    if (i == count || fstat(fds[i].fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        return 0;
    }
    if (seen && st.st_dev == lastDev && st.st_ino == lastIno) {
        note("refused poll");
        errno = ENOMEM;
        return 1;
    }
    seen = 1;
    lastDev = st.st_dev;
    lastIno = st.st_ino;
    return 0;
}

typedef int PollFn(struct pollfd *, nfds_t, int);
typedef int PollChkFn(struct pollfd *, nfds_t, int, size_t);

int pollShim(struct pollfd *fds, nfds_t count, int timeout) __asm__("poll");
int pollShim(struct pollfd *fds, nfds_t count, int timeout) {
    PollFn *real = NULL;
    if (refusePoll(fds, count) || !findNext("poll", &real, sizeof real)) {
        return -1;
    }
    return real(fds, count, timeout);
}

// What a fortified build calls instead of poll.
int pollChkShim(struct pollfd *fds, nfds_t count, int timeout, size_t size) __asm__("__poll_chk");
int pollChkShim(struct pollfd *fds, nfds_t count, int timeout, size_t size) {
    PollChkFn *real = NULL;
    if (refusePoll(fds, count) || !findNext("__poll_chk", &real, sizeof real)) {
        return -1;
    }
    return real(fds, count, timeout, size);
}

// Notes the name of each program that loads the shim, so that the script can tell a binary
// that never loaded it from one that lived with its refusals. Keeps the shim out of the
// binary's children: under an emulator they are programs of this machine, which cannot
// load it.
__attribute__((constructor)) static void loaded(void) {
    char line[256];
    (void)snprintf(line, sizeof line, "loaded %s", program_invocation_short_name);
    note(line);
    unpreload();
}
