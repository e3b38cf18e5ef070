// The distribution name: the same for any chunking, a trimmed piece of one line of the
// input, and only ever found after "PRETTY_NAME".
// max_len: 140000, for inputs beyond the 64 KiB line limit (fuzz/run.sh reads it).
#include "fuzz.h"
#include "probes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto run = parseBothWays(data, size, parseRelease);
    if (!run) {
        return 0;
    }
    const auto &[text, name] = *run;
    requireLinePiece(text, name, "PRETTY_NAME");
    return 0;
}
