/*
 * Counts installed packages with the command that belongs to the distribution's family, and gives
 * "unknown" for a family without a table row.
 */
#include "probes.h"
#include "shell.h"
#include "trim.h"

namespace {

struct PkgCount {
    Family family;
    const char *command;
    const char *suffix;
};

constexpr PkgCount pkgCounts[] = {
    {Family::Arch, "pacman -Qq | wc -l", " (pacman)"},
    {Family::Debian, "dpkg -l | grep ^ii | wc -l", " (apt)"},
    {Family::NixOS, "nix-env -qa --installed | wc -l", " (nix)"},
};

} // namespace

std::string getPkgs() {
    const Family family = distFamily(getDist());
    for (const PkgCount &count : pkgCounts) {
        if (count.family == family) {
            // A failed run is not looked at: whatever came out is the count.
            std::string pkgs = trimmed(runShell(count.command).out);
            // The suffix brings its own blank, so "812\n" becomes "812 (apt)"; if nothing was
            // printed, only the suffix is left.
            pkgs += count.suffix;
            return pkgs;
        }
    }
    return "unknown";
}
