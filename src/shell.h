#pragma once

#include <functional>
#include <string>
#include <string_view>

// What a command run through the shell left behind.
struct ShellRun {
    std::string out; // standard output, all of it, even when the run failed
    bool ok = false; // sh was found and started, exited with status 0, and its output fit
                     // in a string and in memory
};

// Runs `sh -c command`, with sh looked up through PATH. The child inherits the environment
// and working directory, reads the null device (on a root that has none, a pipe already at
// its end), and starts with every signal at its default (glibc's reserved 32 and 33
// excepted: glibc 2.36 leaves them ignored, 2.41 resets them), an empty signal mask and no
// descriptor above 2. Its standard error is read and thrown away.
ShellRun runShell(const char *command);

// The absolute path of the first `name` found through `pathVar`, or "" when there is none
// or the first one lies in a relative directory (an empty entry meaning the current one).
std::string lookPath(const char *pathVar, std::string_view name,
                     const std::function<bool(const std::string &)> &isExecutable);

// Whether a wait status tells of a normal exit with status 0.
bool exitedCleanly(int status);
