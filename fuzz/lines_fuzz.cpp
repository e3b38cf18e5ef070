// The line reader against a plain model of its rules, over any chunking and any point of
// failure.
// max_len: 140000, for inputs beyond the 64 KiB line limit (fuzz/run.sh reads it).
#include <string>
#include <vector>

#include "fuzz.h"

namespace {

// Split at line feeds, one carriage return dropped at a line's end, an empty tail is no
// line, and a line of maxLineBytes or more ends the input before it.
std::vector<std::string> modelLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (line.size() >= maxLineBytes) {
            break;
        }
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        if (nl == std::string_view::npos) {
            break;
        }
        text.remove_prefix(nl + 1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::uint8_t step = data[0];
    const std::string_view text(reinterpret_cast<const char *>(data) + 3, size - 3);
    // Odd second byte: the source fails part way; the third byte says after how many lines
    // the reader is told to stop.
    const std::size_t failAt = data[1] % 2 != 0 ? (std::size_t{data[1]} * 613) % (text.size() + 1)
                                                : std::string_view::npos;
    const std::size_t stopAfter = data[2] == 0 ? SIZE_MAX : data[2];

    std::vector<std::string> expected = modelLines(text.substr(0, failAt));
    if (expected.size() > stopAfter) {
        expected.resize(stopAfter);
    }
    std::vector<std::string> got;
    forEachLine(chunked(text, step, failAt), [&](std::string_view line) {
        REQUIRE(line.size() < maxLineBytes);
        got.emplace_back(line);
        return got.size() < stopAfter;
    });
    REQUIRE(got == expected);
    return 0;
}
