#include "shell.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fileio.h"

extern char **environ;

namespace {

bool isExecutableFile(const std::string &path) {
    struct stat st = {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

void closePair(const std::array<int, 2> &fds) {
    close(fds[0]);
    close(fds[1]);
}

// What the output pipe's buffer is asked to hold, so that a child writing much is blocked,
// and we are woken, fewer times: Linux lets anyone have up to /proc/sys/fs/pipe-max-size,
// 1 MiB unless the administrator changed it.
constexpr int pipeBytes = 1 << 20;

// How far ahead of the output the string's room is opened (and zeroed, which std::string
// cannot skip) for reads: at most this much of it is left unused at the end.
constexpr std::size_t readAhead = 65536;

// The capacity a string of `capacity` grows to: twice as much, so that output of any size
// is moved only a few times, and at least a page, but never past `most`.
std::size_t grownCapacity(std::size_t capacity, std::size_t most) {
    return capacity > most / 2 ? most : std::max<std::size_t>(4096, 2 * capacity);
}

// Output past this much is given `largeRoom` at once. Each move to a larger room copies the
// whole output into pages never touched before, and the kernel's first touch of a page
// costs more than the copy; room never written costs address space, not memory, but for
// the rest of the last huge page written (adviseHugePages).
constexpr std::size_t largeOutput = std::size_t{1} << 20;
constexpr std::size_t largeRoom = std::size_t{1} << 30;

// Asks for the whole pages inside `room` to be backed by transparent huge pages, so that
// filling it takes one page fault per huge page (2 MiB on x86) rather than one per page.
// Advice only: a kernel with them turned off, or one that refuses, leaves the room as it
// was. The last huge page touched may hold up to one huge page of room not yet written.
void adviseHugePages(char *room, std::size_t size) {
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) {
        return;
    }
    const auto pageBytes = static_cast<std::size_t>(page);
    const std::size_t past = reinterpret_cast<std::uintptr_t>(room) % pageBytes;
    const std::size_t skip = past == 0 ? 0 : pageBytes - past;
    if (size < skip + pageBytes) {
        return;
    }
    const std::size_t whole = (size - skip) / pageBytes * pageBytes;
    static_cast<void>(madvise(room + skip, whole, MADV_HUGEPAGE));
}

// Gives `out` `largeRoom` at once; false where that is refused (a limit on the address
// space, a small machine's overcommit rule).
bool reserveLargeRoom(std::string &out) {
    try {
        out.reserve(largeRoom);
    } catch (const std::bad_alloc &) {
        return false;
    }
    adviseHugePages(out.data(), out.capacity());
    return true;
}

// Grows `out` to hold at least `want` bytes: to `largeRoom` once the output is large,
// where the address space and the kernel allow it, else by doubling, which asks for no
// more than the output needs.
void growRoom(std::string &out, std::size_t want, std::size_t most) {
    if (want > largeOutput && want < largeRoom && largeRoom <= most && reserveLargeRoom(out)) {
        return;
    }
    out.reserve(std::max(want, grownCapacity(out.capacity(), most)));
}

// Reads from `fd` straight into `out`, of which the first `filled` bytes are output and the
// rest is room opened for reads, kept at `readAhead` bytes or more. What read() returned,
// or -2 once more would come than a string can hold.
long readInto(int fd, std::string &out, std::size_t &filled) {
    const std::size_t most = out.max_size();
    if (filled == most) {
        std::array<char, 1> probe{};
        return readSome(fd, probe.data(), probe.size()) > 0 ? -2 : 0;
    }
    const std::size_t want = filled + std::min(readAhead, most - filled);
    if (want > out.capacity()) {
        growRoom(out, want, most);
    }
    if (want > out.size()) {
        out.resize(want); // zeroes only what was not opened before
    }
    const long n = readSome(fd, out.data() + filled, out.size() - filled);
    if (n > 0) {
        filled += static_cast<std::size_t>(n);
    }
    return n;
}

// Reads both pipes as they fill, so that a child writing much to one never blocks on it,
// until each has reached its end or failed a read, or poll fails; false, the rest left
// unread, once the output would grow past what a string can hold. Standard error is read
// into a buffer of its own and thrown away.
bool drain(int outFd, int errFd, std::string &out) {
    std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
    std::array<char, 65536> discard; // NOLINT: what read() fills is never looked at
    std::size_t filled = out.size();
    int live = 2;
    while (live > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (pollfd &p : fds) {
            if (p.fd < 0 || p.revents == 0) {
                continue;
            }
            const long n = p.fd == outFd ? readInto(p.fd, out, filled)
                                         : readSome(p.fd, discard.data(), discard.size());
            if (n == -2) {
                return false;
            }
            if (n <= 0) {
                p.fd = -1; // poll passes over negative descriptors
                --live;
            }
        }
    }
    out.resize(filled);
    return true;
}

// An input that is at its end at once, for the child: the null device, or where the root
// has none (a bare chroot or container), the read end of a pipe whose write end is closed
// already; -1 if neither can be had.
int emptyInput() {
    const int null = openRead("/dev/null");
    if (null >= 0) {
        return null;
    }
    std::array<int, 2> fds{};
    if (pipe2(fds.data(), O_CLOEXEC) != 0) {
        return -1;
    }
    close(fds[1]);
    return fds[0];
}

// Starts sh on `inFd` and the pipes' write ends; -1 if it could not be started. The child
// gets `inFd` as input, the pipes as output and error, no other descriptor, an empty
// signal mask and every signal at its default, SIGPIPE among them though we ignore it.
// All but glibc's own two: sigfillset leaves its reserved signals 32 and 33 out of the
// set, and glibc 2.36 (Debian 12) then sets them to SIG_IGN in the child, as it does for
// every internal signal it blocks; glibc 2.41 (Debian 13) resets them to their default.
pid_t spawnShell(const std::string &sh, const char *command, int inFd, int outFd, int errFd) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return -1;
    }
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    // The input was opened before the pipes, and each read end before its write end, so
    // no descriptor is replaced before it is copied: the input may be 1 or 2, but goes
    // first; the output's write end is 2 when we were started with standard output and
    // error closed, and descriptor 1 is made from it before 2 is replaced; the error's is
    // above 2. An input that is already 0 loses only its close-on-exec flag.
    const bool ready =
        posix_spawn_file_actions_adddup2(&actions, inFd, STDIN_FILENO) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO) == 0 &&
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
        posix_spawnattr_setsigdefault(&attr, &all) == 0 &&
        posix_spawnattr_setsigmask(&attr, &none) == 0 &&
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
    char arg0[] = "sh";
    char arg1[] = "-c";
    char *argv[] = {arg0, arg1, const_cast<char *>(command), nullptr};
    pid_t pid = -1;
    if (!ready || posix_spawn(&pid, sh.c_str(), &actions, &attr, argv, environ) != 0) {
        pid = -1;
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace

std::string lookPath(const char *pathVar, std::string_view name,
                     const std::function<bool(const std::string &)> &isExecutable) {
    if (pathVar == nullptr || *pathVar == '\0') {
        return "";
    }
    std::string_view rest = pathVar;
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        const std::string dir = entry.empty() ? std::string(".") : std::string(entry);
        std::string candidate = dir + "/" + std::string(name);
        if (isExecutable(candidate)) {
            // Never run a shell that the current directory could have planted.
            return dir.front() == '/' ? candidate : "";
        }
        if (colon == std::string_view::npos) {
            return "";
        }
        rest.remove_prefix(colon + 1);
    }
}

bool exitedCleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

ShellRun runShell(const char *command) {
    ShellRun run;
    const std::string sh = lookPath(std::getenv("PATH"), "sh", isExecutableFile);
    if (sh.empty()) {
        return run;
    }
    const int inFd = emptyInput();
    if (inFd < 0) {
        return run;
    }
    std::array<int, 2> outPipe{};
    std::array<int, 2> errPipe{};
    if (pipe2(outPipe.data(), O_CLOEXEC) != 0) {
        close(inFd);
        return run;
    }
    if (pipe2(errPipe.data(), O_CLOEXEC) != 0) {
        close(inFd);
        closePair(outPipe);
        return run;
    }
    // A smaller buffer only costs more wake-ups, so a refusal is no failure.
    static_cast<void>(fcntl(outPipe[0], F_SETPIPE_SZ, pipeBytes));
    const pid_t pid = spawnShell(sh, command, inFd, outPipe[1], errPipe[1]);
    // Only the child may hold the write ends, or the pipes would never end.
    close(inFd);
    close(outPipe[1]);
    close(errPipe[1]);
    bool tooLarge = false;
    if (pid > 0) {
        try {
            tooLarge = !drain(outPipe[0], errPipe[0], run.out);
        } catch (const std::bad_alloc &) {
            tooLarge = true;
        }
        if (tooLarge) {
            // More output than a string or memory holds: the run fails, and what came is
            // let go. With the pipes closed, the child's next write fails (SIGPIPE ends it
            // unless it ignores that signal); it is then waited for.
            std::string().swap(run.out);
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    if (pid <= 0) {
        return run;
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // cppcheck 2.22 misses the assignment in the catch above and calls this always true.
    // cppcheck-suppress knownConditionTrueFalse
    run.ok = !tooLarge && waited == pid && exitedCleanly(status);
    return run;
}
