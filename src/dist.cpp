#include <cstdio>
#include <cstring>
#include <optional>

#include "fileio.h"
#include "probes.h"
#include "trim.h"

namespace {

std::string_view stripQuotes(std::string_view s) {
    while (!s.empty() && s.front() == '"') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == '"') {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

Family distFamily(std::string_view name) {
    if (name.starts_with("Arch")) {
        return Family::Arch;
    }
    if (name.starts_with("Debian")) {
        return Family::Debian;
    }
    if (name.starts_with("NixOS")) {
        return Family::NixOS;
    }
    return Family::None;
}

std::string parseRelease(const Source &release) {
    std::string dist;
    forEachLine(release, [&](std::string_view t) {
        if (!t.starts_with("PRETTY_NAME")) {
            return true;
        }
        // "PRETTY_NAMEx..." is not an assignment, but it is taken whole all the same.
        if (t.starts_with("PRETTY_NAME=")) {
            t.remove_prefix(12);
        }
        // Quotes go before white space: a blank after the closing quote keeps that quote.
        dist = stripQuotes(t);
        return false;
    });
    return std::string(trim(dist));
}

std::string getDist() {
    int closeError = 0;
    std::optional<std::string> dist = parseFile("/etc/os-release", parseRelease, &closeError);
    if (closeError != 0) {
        static_cast<void>(
            std::fprintf(stdout, "Error closing file: %s\n", std::strerror(closeError)));
    }
    return dist.value_or("error");
}
