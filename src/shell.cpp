#include "shell.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fileio.h"

extern char **environ;

namespace {

// The vfork child runs on this process's stack: a sanitizer's bookkeeping must not run
// there, and would see a stack it does not know.
#if defined(__clang__) || defined(__GNUC__)
#define NO_SANITIZE __attribute__((no_sanitize("address", "undefined")))
#else
#define NO_SANITIZE
#endif

bool isExecutableFile(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

void closePair(const std::array<int, 2> &fds) {
    close(fds[0]);
    close(fds[1]);
}

// Reads both pipes as they fill, so that a child writing much to one never blocks on it,
// until both reach their end.
void drain(int outFd, int errFd, std::string &out) {
    std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
    std::array<char, 65536> buf; // NOLINT: only what read() filled is used
    int live = 2;
    while (live > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (pollfd &p : fds) {
            if (p.fd < 0 || p.revents == 0) {
                continue;
            }
            const long n = readSome(p.fd, buf.data(), buf.size());
            if (n > 0 && p.fd == outFd) {
                out.append(buf.data(), static_cast<std::size_t>(n));
            } else if (n <= 0) {
                p.fd = -1; // poll passes over negative descriptors
                --live;
            }
        }
    }
}

// Puts `fd` on `target` for the child, keeping it open across exec.
void moveTo(int fd, int target) {
    if (fd == target) {
        fcntl(fd, F_SETFD, 0);
    } else {
        dup2(fd, target);
    }
}

// The child's side of the spawn: between vfork and exec only raw system calls, since the
// child still runs on this process's memory.
[[noreturn]] NO_SANITIZE void execShell(const char *sh, char *const argv[], int outFd, int errFd) {
    // Straight to the kernel: the C library refuses to touch the signals it keeps for
    // itself, and would leave them ignored. All zeros means the default action, no flags
    // and an empty mask, whatever the architecture's layout of the structure.
    const std::array<unsigned long, 8> dfl{};
    for (int sig = 1; sig < _NSIG; ++sig) {
        syscall(SYS_rt_sigaction, sig, dfl.data(), nullptr, _NSIG / 8);
    }
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0) {
        _exit(127);
    }
    moveTo(null, STDIN_FILENO);
    moveTo(outFd, STDOUT_FILENO);
    moveTo(errFd, STDERR_FILENO);
    if (syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, 0) != 0) { // before Linux 5.9
        for (int fd = STDERR_FILENO + 1; fd < 65536; ++fd) {
            close(fd);
        }
    }
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, dfl.data(), nullptr, _NSIG / 8);
    execve(sh, argv, environ);
    _exit(127); // seen by the parent as a failed run
}

// Starts sh on the pipes' write ends; -1 if it could not be started.
NO_SANITIZE pid_t spawnShell(const std::string &sh, const char *command, int outFd, int errFd) {
    char arg0[] = "sh";
    char arg1[] = "-c";
    char *argv[] = {arg0, arg1, const_cast<char *>(command), nullptr};
    // Blocked until the child has reset every disposition, so that no handler of ours
    // can run in it; the child unblocks them itself.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    // vfork, not fork: nothing is copied, and the child only execs or exits.
    const pid_t pid = vfork(); // NOLINT(clang-analyzer-security.insecureAPI.vfork)
    if (pid == 0) {
        // The child runs raw system calls only.
        execShell(sh.c_str(), argv, outFd, errFd); // NOLINT(clang-analyzer-unix.Vfork)
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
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
    std::array<int, 2> outPipe{};
    std::array<int, 2> errPipe{};
    if (pipe2(outPipe.data(), O_CLOEXEC) != 0) {
        return run;
    }
    if (pipe2(errPipe.data(), O_CLOEXEC) != 0) {
        closePair(outPipe);
        return run;
    }
    const pid_t pid = spawnShell(sh, command, outPipe[1], errPipe[1]);
    // Only the child may hold the write ends, or the pipes would never end.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid > 0) {
        drain(outPipe[0], errPipe[0], run.out);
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
    run.ok = waited == pid && exitedCleanly(status);
    return run;
}
