#include "fileio.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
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
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // Room for the whole file at once, so that large art is never moved while it is
        // read; capped, since a sparse file may claim far more than it holds.
        out.reserve(out.size() +
                    std::min(static_cast<std::size_t>(st.st_size), std::size_t{1} << 28));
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
    const bool ok = readAll(fd, out);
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
