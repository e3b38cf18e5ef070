// The memory text: the same for any chunking, and always the result format with three
// plain integers, the used figure being total minus available.
// max_len: 140000, for inputs beyond the 64 KiB line limit (fuzz/run.sh reads it).
#include <charconv>
#include <string>

#include "fuzz.h"
#include "probes.h"

namespace {

// Reads a plain signed decimal (no "+", no leading zeros unless it is 0) from the front.
bool readInt(std::string_view &s, std::int64_t &value) {
    const char *end = s.data() + s.size();
    // The end goes with it, so no terminator is needed.
    // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage)
    const std::from_chars_result r = std::from_chars(s.data(), end, value);
    if (r.ec != std::errc{} || s.starts_with("-0") ||
        (s.starts_with('0') && r.ptr - s.data() > 1)) {
        return false;
    }
    s.remove_prefix(static_cast<std::size_t>(r.ptr - s.data()));
    return true;
}

bool expect(std::string_view &s, std::string_view word) {
    if (!s.starts_with(word)) {
        return false;
    }
    s.remove_prefix(word.size());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto run = parseBothWays(data, size, parseMeminfo);
    if (!run) {
        return 0;
    }
    const auto &[text, ram] = *run;

    std::string_view rest = ram;
    std::int64_t usedMB = 0;
    std::int64_t totalMB = 0;
    std::int64_t availableMB = 0;
    REQUIRE(readInt(rest, usedMB) && expect(rest, " / ") && readInt(rest, totalMB) &&
            expect(rest, " MiB (") && readInt(rest, availableMB) &&
            expect(rest, " MiB available)") && rest.empty());
    REQUIRE(usedMB == totalMB - availableMB);
    // Mebibytes from 64-bit kibibytes.
    REQUIRE(totalMB <= INT64_MAX / 1024 && totalMB >= INT64_MIN / 1024);
    REQUIRE(availableMB <= INT64_MAX / 1024 && availableMB >= INT64_MIN / 1024);
    if (text.find("MemTotal:") == std::string_view::npos) {
        REQUIRE(totalMB == 0);
    }
    if (text.find("MemAvailable:") == std::string_view::npos) {
        REQUIRE(availableMB == 0);
    }
    return 0;
}
