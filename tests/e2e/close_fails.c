// Preloaded by close_fails.sh into the binary under test: closing the release file releases
// the descriptor and then fails with EIO, as Linux's close does when it reports an I/O
// error; every other close is passed through untouched. The release file is the one that
// the fixture shim opens for /etc/os-release when the descriptor is closed, told by its
// device and inode.
#include "shim.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

static int isReleaseFile(int fd) {
    const char *root = getenv("FIXTURE_ROOT");
    char path[PATH_MAX];
    struct stat opened;
    struct stat release;
    return root != NULL &&
           snprintf(path, sizeof path, "%s/etc/os-release", root) < (int)sizeof path &&
           fstat(fd, &opened) == 0 && stat(path, &release) == 0 &&
           opened.st_dev == release.st_dev && opened.st_ino == release.st_ino;
}

int close(int fd) {
    int (*realClose)(int) = NULL;
    if (!findNext("close", &realClose, sizeof realClose)) {
        return -1;
    }
    const int saved = errno;
    const int release = isReleaseFile(fd);
    errno = saved;
    const int closed = realClose(fd);
    if (!release || closed != 0) {
        return closed;
    }
    errno = EIO;
    return -1;
}

// Adds the name of each program that loads the shim to the file named by CLOSE_FAILS_LOADED,
// so that the script can tell a binary that never loaded it (only its children did) from
// one whose close failure went unreported. Keeps the shim out of the binary's children,
// which close no release file: under an emulator they are programs of this machine, which
// cannot load it.
__attribute__((constructor)) static void loaded(void) {
    const char *mark = getenv("CLOSE_FAILS_LOADED");
    if (mark != NULL) {
        const int fd = open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            (void)dprintf(fd, "%s\n", program_invocation_short_name);
            close(fd);
        }
    }
    unpreload();
}
