#include "shell.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

TEST(Shell, LooksUpTheFirstShellOnThePath) {
    const std::set<std::string> present = {"/usr/bin/sh", "/bin/sh", "./sh", "rel/sh", "/x/sh"};
    const auto isExec = [&](const std::string &p) { return present.count(p) > 0; };
    const struct {
        const char *path;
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
        const char *command;
        std::string out;
        bool ok;
    } cases[] = {
        {"printf ' a b \\n'", " a b \n", true},
        {"printf partial; exit 3", "partial", false},
        {"printf before; kill -9 $$", "before", false},
        {"cat; printf done", "done", true},                     // standard input is empty
        {"printf x; echo oops >&2", "x", true},                 // standard error is not kept
        {"head -c 3000000 /dev/zero >&2; printf y", "y", true}, // nor does it block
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

    const ShellRun status = runShell("grep -E '^Sig(Blk|Ign)' /proc/self/status");
    const ShellRun fds = runShell("ls /proc/self/fd");
    const ShellRun in = runShell("readlink /proc/self/fd/0");

    close(leaked);
    static_cast<void>(std::signal(SIGTERM, oldTerm));
    sigprocmask(SIG_SETMASK, &old, nullptr);

    // Nothing blocked, nothing ignored but the C library's own 32 and 33, which its
    // posix_spawn always leaves ignored. qemu-user hands a foreign program the host's
    // real-time signals from 34 up, so there its 32 and 33 reach the child as 34 and 35.
#ifdef HOSTCARD_EMULATED
    const char *const ignored = "0000000600000000";
#else
    const char *const ignored = "0000000180000000";
#endif
    EXPECT_EQ(status.out, std::string("SigBlk:\t0000000000000000\nSigIgn:\t") + ignored + "\n");
    // ls itself opens the directory it lists, as descriptor 3.
    EXPECT_EQ(fds.out, "0\n1\n2\n3\n");
    EXPECT_EQ(in.out, "/dev/null\n");
}
