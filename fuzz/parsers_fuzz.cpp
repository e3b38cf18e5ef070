// Feeds arbitrary bytes to every parser and checks what must hold whatever the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lines.h"
#include "probes.h"
#include "trim.h"

namespace {

// Aborts rather than using assert, so the checks hold in builds with NDEBUG too.
void require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// Splits the input into chunks of varying size, to cross the reader's buffer boundaries.
Source chunked(std::string_view text, std::uint8_t step) {
    return [text, step](char *buf, std::size_t len) mutable -> long {
        // The + 1 makes a step of 0 hand out one byte and 255 hand out 256; a return of 0 thus
        // means the text is used up, as with read().
        const std::size_t n = std::min({len, text.size(), std::size_t{step} + 1});
        text.copy(buf, n);
        text.remove_prefix(n);
        return static_cast<long>(n);
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte sets the chunk size and the rest is the text, so a one-byte input tests empty
    // text.
    const std::uint8_t step = data[0];
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);

    std::string joined;
    forEachLine(chunked(text, step), [&](std::string_view line) {
        require(line.size() < maxLineBytes && line.find('\n') == std::string_view::npos);
        joined.append(line);
        return true;
    });
    // Line feeds are dropped and nothing is added: "a\nb" joins to 2 bytes out of 3.
    require(joined.size() <= text.size());

    const std::string_view trimmed = trim(text);
    require(leadingSpace(trimmed) == 0 && trailingSpace(trimmed) == 0);
    require(trim(trimmed) == trimmed);

    const std::string clean = cleanGpuString(text);
    require(clean.find_first_of("[]\n") == std::string::npos);
    require(clean.find("  ") == std::string::npos && trim(clean) == clean);
    // The result is not looked at; the call only has to return.
    gpuFromListing(text);

    // Each parser gets a source of its own, since reading uses one up. The ending must be there
    // even when the text holds no memory figures.
    require(parseMeminfo(chunked(text, step)).ends_with(" MiB available)"));
    parseCpuinfo(chunked(text, step));
    parseRelease(chunked(text, step));
    return 0;
}
