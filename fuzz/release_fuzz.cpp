// The distribution name: the same for any chunking, a trimmed piece of one line of the
// input, and only ever found after "PRETTY_NAME".
#include <string>

#include "fuzz.h"
#include "probes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto run = parseBothWays(data, size, parseRelease);
    if (!run) {
        return 0;
    }
    const auto &[text, name] = *run;
    REQUIRE(isTrimmed(name));
    REQUIRE(name.find('\n') == std::string::npos);
    if (!name.empty()) {
        REQUIRE(text.find(name) != std::string_view::npos);
        REQUIRE(text.find("PRETTY_NAME") != std::string_view::npos);
    }
    return 0;
}
