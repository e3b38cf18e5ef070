#include "fileio.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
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

std::size_t readAhead(std::int64_t size, std::int64_t blocks, std::size_t room) {
    if (size <= 0 || blocks <= 0) {
        return 0;
    }
    // Compared before multiplying, which cannot then overflow.
    const std::int64_t held = blocks > size / 512 ? size : blocks * 512;
    return static_cast<std::uint64_t>(held) > room ? room : static_cast<std::size_t>(held);
}

bool appendWithin(std::string &out, const char *data, std::size_t len, std::size_t most) {
    if (out.size() > most || len > most - out.size()) {
        return false;
    }
    out.append(data, len);
    return true;
}

bool readAll(int fd, std::string &out, std::size_t most) {
    struct stat st = {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && out.size() <= most) {
        // Room for the whole file at once, so that a file no larger than its size says is
        // read without the string being moved; a sparse file gets no more than its blocks
        // hold.
        const std::size_t ahead = readAhead(st.st_size, st.st_blocks, most - out.size());
        if (ahead > 0) {
            out.reserve(out.size() + ahead);
        }
    }
    std::array<char, 65536> buf; // NOLINT: only what read() filled is used
    for (;;) {
        const long n = readSome(fd, buf.data(), buf.size());
        if (n <= 0) {
            return n == 0;
        }
        if (!appendWithin(out, buf.data(), static_cast<std::size_t>(n), most)) {
            return false;
        }
    }
}

bool readFile(const char *path, std::string &out) {
    const int fd = openRead(path);
    if (fd < 0) {
        return false;
    }
    bool ok = false;
    try {
        ok = readAll(fd, out, out.max_size());
    } catch (const std::bad_alloc &) {
        ok = false; // too large to hold in memory: a read that failed, like any other
    }
    if (!ok) {
        std::string().swap(out);
    }
    close(fd);
    return ok;
}

std::optional<std::string> parseFile(const char *path, std::string (*parse)(const Source &),
                                     int *closeError) {
    const int fd = openRead(path);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string parsed = parse(fdSource(fd));
    // Not retried on EINTR: on Linux the descriptor is gone whatever close returns.
    const int closed = close(fd);
    if (closeError != nullptr) {
        *closeError = closed == 0 ? 0 : errno;
    }
    return parsed;
}
