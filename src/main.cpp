#include <array>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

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

// Errors are not looked at: there is nowhere to report them, and the exit status stays 0.
void put(std::string_view text) {
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), stdout));
}

// The art of the distribution's family, read below the current directory.
std::string getAscii() {
    const Family family = distFamily(getDist());
    for (const Logo &logo : logos) {
        if (logo.family == family) {
            // Bytes, not characters: the art is passed on untouched.
            std::string content;
            if (!readFile(logo.path, content)) {
                return logo.fallback;
            }
            return content;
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
    // Fully buffered even on a terminal, in a buffer that holds a whole card of usual size.
    static std::array<char, 65536> outBuffer;
    static_cast<void>(std::setvbuf(stdout, outBuffer.data(), _IOFBF, outBuffer.size()));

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

    // Everything goes through stdout's buffer, the close-failure line of the release file
    // too, so that line lands in its place, and a card that fits the buffer leaves in one
    // write; a larger one leaves in several.
    put(logoColour);
    put(getAscii());
    put(reset);
    put("\n---------------------------\n");
    for (const Info &row : stats) {
        put("> ");
        put(labelColour);
        put(row.Label);
        put(reset);
        put(": ");
        put(row.Value);
        put("\n");
    }
    static_cast<void>(std::fflush(stdout));
    return 0;
}
