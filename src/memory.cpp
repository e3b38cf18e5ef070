#include <cstdint>
#include <optional>

#include "fileio.h"
#include "probes.h"
#include "trim.h"

namespace {

// Length of the run of white space (line feeds excepted) at the start of `s`.
std::size_t spaceRun(std::string_view s) {
    std::size_t len = 0;
    for (std::size_t n = leadingSpace(s); n > 0 && s[len] != '\n';
         n = leadingSpace(s.substr(len))) {
        len += n;
    }
    return len;
}

// The number in a line of the form "<key> <number> kB": `key` at the start, then at least
// one white-space character other than a line feed (Unicode's, so a no-break space counts),
// then an optional sign and at least one ASCII digit, the value fitting in a signed 64-bit
// integer; no number otherwise. Nothing after the digits is looked at, so another unit
// still gives the number.
std::optional<std::int64_t> scanKb(std::string_view line, std::string_view key) {
    if (!line.starts_with(key)) {
        return std::nullopt;
    }
    line.remove_prefix(key.size());
    // The blank after the key wants at least one white-space character.
    const std::size_t blank = spaceRun(line);
    if (blank == 0) {
        return std::nullopt;
    }
    line.remove_prefix(blank);
    bool negative = false;
    if (!line.empty() && (line[0] == '+' || line[0] == '-')) {
        negative = line[0] == '-';
        line.remove_prefix(1);
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && line[digits] >= '0' && line[digits] <= '9'; ++digits) {
        const auto digit = static_cast<std::uint64_t>(line[digits] - '0');
        if (value > (limit - digit) / 10) {
            return std::nullopt; // does not fit in 64 bits
        }
        value = value * 10 + digit;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

} // namespace

std::string parseMeminfo(const Source &meminfo) {
    std::int64_t total = 0;
    std::int64_t available = 0;
    forEachLine(meminfo, [&](std::string_view line) {
        if (line.starts_with("MemTotal:")) {
            total = scanKb(line, "MemTotal:").value_or(total);
        } else if (line.starts_with("MemAvailable:")) {
            available = scanKb(line, "MemAvailable:").value_or(available);
        }
        return true;
    });
    const std::int64_t totalMB = total / 1024;
    const std::int64_t availableMB = available / 1024;
    // From the truncated figures, so that the three numbers always add up.
    const std::int64_t usedMB = totalMB - availableMB;
    const std::string ram = std::to_string(usedMB) + " / " + std::to_string(totalMB) + " MiB (" +
                            std::to_string(availableMB) + " MiB available)";
    return std::string(trim(ram));
}

std::string getRam() { return parseFile("/proc/meminfo", parseMeminfo).value_or("error"); }
