#include "shell.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

TEST(Shell, LooksUpTheFirstShellOnThePath) {
    const std::set<std::string> present = {"/usr/bin/sh", "/bin/sh", "./sh", "rel/sh", "/x/sh"};
    const auto isExec = [&](const std::string &p) { return present.count(p) > 0; };
    const struct {
        const char *path{};
        std::string want;
    } cases[] = {
        {"/usr/bin:/bin", "/usr/bin/sh"},
        {"/nowhere:/bin", "/bin/sh"},
        {"/x", "/x/sh"},
        {"/nowhere:", ""}, // an empty entry is the current directory, which has one
        {":/bin", ""},
        {"/nowhere::/bin", ""},
        {"rel:/bin", ""}, // a match in a relative directory fails
        {"relnone:/bin", "/bin/sh"},
        {"/nowhere", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(lookPath(c.path, "sh", isExec), c.want) << (c.path ? c.path : "(unset)");
    }
}

TEST(Shell, OnlyAZeroExitStatusSucceeds) {
    EXPECT_TRUE(exitedCleanly(0));
    EXPECT_FALSE(exitedCleanly(1 << 8));
    EXPECT_FALSE(exitedCleanly(SIGKILL));
    EXPECT_FALSE(exitedCleanly(SIGSEGV | 0x80)); // with a core dump
}

namespace {

ShellRun runWithPath(const char *path, const char *command) {
    const char *old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    if (path) {
        setenv("PATH", path, 1);
    } else {
        unsetenv("PATH");
    }
    ShellRun run = runShell(command);
    setenv("PATH", saved.c_str(), 1);
    return run;
}

} // namespace

TEST(Shell, CollectsOutputAndStatus) {
    const struct {
        const char *command{};
        std::string out;
        bool ok{};
    } cases[] = {
        {"printf ' a b \\n'", " a b \n", true},
        {"printf partial; exit 3", "partial", false},
        {"printf before; kill -9 $$", "before", false},
        {"cat && printf done", "done", true},                   // standard input is empty
        {"printf x; echo oops >&2", "x", true},                 // standard error is not kept
        {"head -c 3000000 /dev/zero >&2; printf y", "y", true}, // nor does it block
        {"exec 2>&-; sleep 0.2; echo x", "x\n", true},          // nor does its end end the output
        {"printf '%s' \"$0\"", "sh", true},
    };
    for (const auto &c : cases) {
        const ShellRun run = runShell(c.command);
        EXPECT_EQ(run.out, c.out) << c.command;
        EXPECT_EQ(run.ok, c.ok) << c.command;
    }
    EXPECT_EQ(runShell("head -c 5000000 /dev/zero").out.size(), 5000000U);
}

TEST(Shell, FailsWithoutAShellOnThePath) {
    EXPECT_FALSE(runWithPath(nullptr, "true").ok);
    EXPECT_FALSE(runWithPath("", "true").ok);
    EXPECT_FALSE(runWithPath("/nonexistent", "true").ok);
}

// ctest already runs us on the null device; a pipe with something in it shows whether the
// child is handed its own.
TEST(Shell, TheChildReadsTheNullDeviceWhateverOursIs) {
    std::array<int, 2> pipeFds{};
    ASSERT_EQ(pipe2(pipeFds.data(), O_CLOEXEC), 0);
    ASSERT_EQ(write(pipeFds[1], "ours\n", 5), 5);
    close(pipeFds[1]);
    const int savedIn = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    ASSERT_GE(savedIn, 0);
    ASSERT_EQ(dup2(pipeFds[0], STDIN_FILENO), STDIN_FILENO);
    close(pipeFds[0]);

    const ShellRun read = runShell("cat; readlink /proc/self/fd/0");

    dup2(savedIn, STDIN_FILENO);
    close(savedIn);
    EXPECT_EQ(read.out, "/dev/null\n");
    EXPECT_TRUE(read.ok);
}

namespace {

// Bit n - 1 of a mask in /proc/PID/status stands for signal n.
std::uint64_t signalBit(int sig) { return std::uint64_t{1} << (sig - 1); }

// The C library's own signals (thread cancellation and set*id) as a child found ignoring
// `ignored` sees them, which it may find ignored after posix_spawn whatever we ask: glibc
// 2.36 leaves them so, 2.41 resets them. Natively they are 32 and 33. qemu-user hands a
// foreign program host real-time signals of its own choosing (34 and 35 in qemu 7.2, 37
// and 38 in qemu 10), so there they are the pair from the lowest real-time one ignored.
std::uint64_t glibcReservedSignals(std::uint64_t ignored) {
#ifdef HOSTCARD_EMULATED
    const std::uint64_t realTime = ignored & ~(signalBit(32) - 1);
    const std::uint64_t lowest = realTime & (~realTime + 1);
    return lowest | (lowest << 1);
#else
    static_cast<void>(ignored);
    return signalBit(32) | signalBit(33);
#endif
}

// The hexadecimal mask of a "Name:\tHEX" line of a status text; nullopt if it is missing.
std::optional<std::uint64_t> statusMask(const std::string &status, const std::string &name) {
    const std::size_t at = status.find(name + ":\t");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::stoull(status.substr(at + name.size() + 2, 16), nullptr, 16);
}

} // namespace

TEST(Shell, TheChildStartsClean) {
    // Whatever this process blocks, ignores or leaves open.
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    sigset_t old;
    ASSERT_EQ(sigprocmask(SIG_BLOCK, &block, &old), 0);
    const auto oldTerm = std::signal(SIGTERM, SIG_IGN);
    const int leaked = open("/dev/null", O_RDONLY); // without O_CLOEXEC on purpose
    ASSERT_GE(leaked, 0);

    // The shell's parent is this process.
    const ShellRun parent = runShell("cat /proc/$PPID/status");
    // exec, since dash empties the mask of every child it forks, which would hide the one
    // it was given.
    const ShellRun child = runShell("exec cat /proc/self/status");
    const ShellRun fds = runShell("ls /proc/self/fd");
    const ShellRun in = runShell("readlink /proc/self/fd/0");

    close(leaked);
    static_cast<void>(std::signal(SIGTERM, oldTerm));
    sigprocmask(SIG_SETMASK, &old, nullptr);

    // What the child must not inherit is really there in the parent; a missing line fails.
    EXPECT_NE(statusMask(parent.out, "SigBlk").value_or(0) & signalBit(SIGUSR1), 0U);
    EXPECT_NE(statusMask(parent.out, "SigIgn").value_or(0) & signalBit(SIGTERM), 0U);
    // Nothing blocked, nothing ignored but what the C library keeps for itself.
    const std::uint64_t missing = ~std::uint64_t{0};
    EXPECT_EQ(statusMask(child.out, "SigBlk").value_or(missing), 0U);
    const std::uint64_t ignored = statusMask(child.out, "SigIgn").value_or(missing);
    EXPECT_EQ(ignored & ~glibcReservedSignals(ignored), 0U) << std::hex << ignored;
    // ls itself opens the directory it lists, as descriptor 3.
    EXPECT_EQ(fds.out, "0\n1\n2\n3\n");
    EXPECT_EQ(in.out, "/dev/null\n");
}
