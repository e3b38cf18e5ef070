// The processor line: the same for any chunking, a trimmed piece of one line of the
// input, found only after "model name" and a colon.
// max_len: 140000, for inputs beyond the 64 KiB line limit (fuzz/run.sh reads it).
#include "fuzz.h"
#include "probes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto run = parseBothWays(data, size, parseCpuinfo);
    if (!run) {
        return 0;
    }
    const auto &[text, cpu] = *run;
    requireLinePiece(text, cpu, "model name");
    REQUIRE(cpu.empty() || text.find(':') != std::string_view::npos);
    return 0;
}
