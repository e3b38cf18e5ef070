// Preloaded by lib.sh into every run of a case: the files that the card opens at fixed
// paths are opened from the case's folder instead, named by FIXTURE_ROOT, so that
// /etc/os-release is $FIXTURE_ROOT/etc/os-release; one missing there is missing for the
// card. Every other path, and every path when FIXTURE_ROOT is not set, is passed through
// untouched. Only opens through the C library's open and openat calls are redirected.
// Each program that loads the shim adds its name to $FIXTURE_ROOT/loaded, so that a case
// can tell a card that read the fixtures from one that never loaded the shim (one linked
// statically). Under an emulator, where FIXTURE_CARD_ONLY is set, the shim takes itself out
// of LD_PRELOAD: the card's children are programs of this machine, which cannot load it.
#include "shim.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <unistd.h>

// The fixed paths the card reads; /dev/null, which it gives its commands as standard input,
// is one too, so that a case can take it away.
static const char *const redirected[] = {"/etc/os-release", "/proc/meminfo", "/proc/cpuinfo",
                                         "/dev/null"};

// The path to open for `path`: `buf` holding the fixture's path, or `path` itself. NULL with
// ENAMETOOLONG where the fixture's path does not fit.
static const char *fixturePath(const char *path, char *buf, size_t size) {
    const char *root = getenv("FIXTURE_ROOT");
    if (root == NULL || path == NULL) {
        return path;
    }
    for (size_t i = 0; i < sizeof redirected / sizeof redirected[0]; ++i) {
        if (strcmp(path, redirected[i]) == 0) {
            const int len = snprintf(buf, size, "%s%s", root, path);
            if (len < 0 || (size_t)len >= size) {
                errno = ENAMETOOLONG;
                return NULL;
            }
            return buf;
        }
    }
    return path;
}

typedef int OpenFn(const char *, int, ...);
typedef int OpenatFn(int, const char *, int, ...);

// The mode is read only where the flags say that a file may be made, as open itself does.
static mode_t modeOf(int flags, va_list ap) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(ap, mode_t) : 0;
}

static int openVia(const char *name, const char *path, int flags, mode_t mode) {
    char buf[PATH_MAX];
    OpenFn *real = NULL;
    const char *target = fixturePath(path, buf, sizeof buf);
    if (target == NULL || !findNext(name, &real, sizeof real)) {
        return -1;
    }
    return real(target, flags, mode);
}

static int openatVia(const char *name, int dir, const char *path, int flags, mode_t mode) {
    char buf[PATH_MAX];
    OpenatFn *real = NULL;
    const char *target = fixturePath(path, buf, sizeof buf);
    if (target == NULL || !findNext(name, &real, sizeof real)) {
        return -1;
    }
    return real(dir, target, flags, mode);
}

// The names a program may open by, as the C library's headers choose: open64 for 64-bit
// offsets on a 32-bit machine, the _2 forms from a fortified build. Given by assembler
// names, since the headers may redirect the C names.
int openShim(const char *path, int flags, ...) __asm__("open");
int open64Shim(const char *path, int flags, ...) __asm__("open64");
int openatShim(int dir, const char *path, int flags, ...) __asm__("openat");
int openat64Shim(int dir, const char *path, int flags, ...) __asm__("openat64");
int openChkShim(const char *path, int flags) __asm__("__open_2");
int open64ChkShim(const char *path, int flags) __asm__("__open64_2");
int openatChkShim(int dir, const char *path, int flags) __asm__("__openat_2");
int openat64ChkShim(int dir, const char *path, int flags) __asm__("__openat64_2");

#define OPEN_SHIM(shim, name)                                                                      \
    int shim(const char *path, int flags, ...) {                                                   \
        va_list ap;                                                                                \
        va_start(ap, flags);                                                                       \
        const mode_t mode = modeOf(flags, ap);                                                     \
        va_end(ap);                                                                                \
        return openVia(name, path, flags, mode);                                                   \
    }
#define OPENAT_SHIM(shim, name)                                                                    \
    int shim(int dir, const char *path, int flags, ...) {                                          \
        va_list ap;                                                                                \
        va_start(ap, flags);                                                                       \
        const mode_t mode = modeOf(flags, ap);                                                     \
        va_end(ap);                                                                                \
        return openatVia(name, dir, path, flags, mode);                                            \
    }
OPEN_SHIM(openShim, "open")
OPEN_SHIM(open64Shim, "open64")
OPENAT_SHIM(openatShim, "openat")
OPENAT_SHIM(openat64Shim, "openat64")

// The _2 forms take no mode: they are called only for flags that make no file.
int openChkShim(const char *path, int flags) { return openVia("open", path, flags, 0); }
int open64ChkShim(const char *path, int flags) { return openVia("open64", path, flags, 0); }
int openatChkShim(int dir, const char *path, int flags) {
    return openatVia("openat", dir, path, flags, 0);
}
int openat64ChkShim(int dir, const char *path, int flags) {
    return openatVia("openat64", dir, path, flags, 0);
}

__attribute__((constructor)) static void loaded(void) {
    const char *root = getenv("FIXTURE_ROOT");
    char log[PATH_MAX];
    OpenFn *real = NULL;
    if (root != NULL && snprintf(log, sizeof log, "%s/loaded", root) < (int)sizeof log &&
        findNext("open", &real, sizeof real)) {
        const int fd = real(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            (void)dprintf(fd, "%s\n", program_invocation_short_name);
            close(fd);
        }
    }
    if (getenv("FIXTURE_CARD_ONLY") != NULL) {
        unpreload();
    }
}
