#include <array>
#include <csignal>
#include <string>
#include <unistd.h>

#include "fileio.h"
#include "probes.h"

namespace {

struct Info {
    std::string Label;
    std::string Value;
};

struct Logo {
    Family family;
    const char *path;
    const char *fallback;
};

constexpr Logo logos[] = {
    {Family::Arch, "ascii/arch.txt", "no ascii, but thats arch btw\n"},
    {Family::Debian, "ascii/debian.txt", "no ascii, but thats necrokall\n"},
    {Family::NixOS, "ascii/nix.txt", "no ascii, but thats NIX POBEDA\n"},
};

constexpr const char *logoColour = "\x1b[94m";
constexpr const char *labelColour = "\x1b[1;32m";
constexpr const char *reset = "\x1b[0m";

// The art of the distribution's family, read below the current directory.
std::string getAscii() {
    const Family family = distFamily(getDist());
    for (const Logo &logo : logos) {
        if (logo.family == family) {
            // Bytes, not characters: the art is passed on untouched.
            std::string content;
            return readFile(logo.path, content) ? content : logo.fallback;
        }
    }
    return "unknown";
}

} // namespace

int main() {
    // A reader that goes away early must not change the exit status, and a parent that
    // ignores SIGCHLD must not take the children's exit statuses from us.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    static_cast<void>(std::signal(SIGCHLD, SIG_DFL));

    // Braced lists are evaluated in order, so the probes run top to bottom.
    const std::array<Info, 7> stats{{
        {"distro", getDist()},
        {"packages", getPkgs()},
        {"kernel", getKernel()},
        {"hostname", getHostname()},
        {"memory", getRam()},
        {"cpu", getCpu()},
        {"gpu", getGpu()},
    }};

    // The colour goes out before the logo is loaded, so that anything the loading prints
    // lands after it.
    writeAll(STDOUT_FILENO, logoColour);
    std::string report = getAscii();
    report += reset;
    report += "\n---------------------------\n";
    for (const Info &row : stats) {
        report += "> ";
        report += labelColour;
        report += row.Label;
        report += reset;
        report += ": ";
        report += row.Value;
        report += '\n';
    }
    writeAll(STDOUT_FILENO, report);
    return 0;
}
