#include "fileio.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

int openRead(const char *path) {
    int fd = -1;
    do {
        // O_NONBLOCK so that opening a FIFO nobody writes to returns at once; the
        // descriptor is made blocking again before any read.
        fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 && fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

long readSome(int fd, char *buf, std::size_t len) {
    for (;;) {
        const ssize_t n = read(fd, buf, len);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

Source fdSource(int fd) {
    return [fd](char *buf, std::size_t len) { return readSome(fd, buf, len); };
}

bool readAll(int fd, std::string &out) {
    struct stat st = {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Room for the whole file at once, so that large art is never moved while it is
        // read; no more than its blocks hold, since a sparse file claims far more.
        const off_t held = std::min<off_t>(st.st_size, st.st_blocks * 512);
        if (held > 0) {
            out.reserve(out.size() + static_cast<std::size_t>(held));
        }
    }
    std::array<char, 65536> buf; // NOLINT: only what read() filled is used
    for (;;) {
        const long n = readSome(fd, buf.data(), buf.size());
        if (n <= 0) {
            return n == 0;
        }
        out.append(buf.data(), static_cast<std::size_t>(n));
    }
}

bool readFile(const char *path, std::string &out) {
    const int fd = openRead(path);
    if (fd < 0) {
        return false;
    }
    bool ok = false;
    try {
        ok = readAll(fd, out);
    } catch (const std::bad_alloc &) {
        // Too large to hold in memory: a read that failed, like any other.
        std::string().swap(out);
    }
    close(fd);
    return ok;
}

std::optional<std::string> parseFile(const char *path, std::string (*parse)(const Source &)) {
    const int fd = openRead(path);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string parsed = parse(fdSource(fd));
    close(fd); // read-only: nothing to lose if this fails
    return parsed;
}
