// The distribution name: the same for any chunking, a trimmed piece of one line of the
// input, and only ever found after "PRETTY_NAME".
#include <string>

#include "fuzz.h"
#include "probes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string name = parseRelease(chunked(text, data[0]));
    REQUIRE(name == parseRelease(textSource(text)));
    REQUIRE(isTrimmed(name));
    REQUIRE(name.find('\n') == std::string::npos);
    if (!name.empty()) {
        REQUIRE(text.find(name) != std::string_view::npos);
        REQUIRE(text.find("PRETTY_NAME") != std::string_view::npos);
    }
    return 0;
}
