// The processor line: the same for any chunking, a trimmed piece of one line of the
// input, found only after "model name" and a colon.
#include <string>

#include "fuzz.h"
#include "probes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string cpu = parseCpuinfo(chunked(text, data[0]));
    REQUIRE(cpu == parseCpuinfo(textSource(text)));
    REQUIRE(isTrimmed(cpu));
    REQUIRE(cpu.find('\n') == std::string::npos);
    if (!cpu.empty()) {
        REQUIRE(text.find(cpu) != std::string_view::npos);
        REQUIRE(text.find("model name") != std::string_view::npos);
        REQUIRE(text.find(':') != std::string_view::npos);
    }
    return 0;
}
