/*
 * Finds the processor's name in cpuinfo text: the trimmed rest of the first "model name" line that
 * has a colon.
 */
#include "fileio.h"
#include "probes.h"
#include "trim.h"

std::string parseCpuinfo(const Source &cpuinfo) {
    std::string cpu;
    forEachLine(cpuinfo, [&](std::string_view line) {
        if (!line.starts_with("model name")) {
            return true;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return true;
        }
        // Only the first colon splits: the model name may hold more.
        cpu = trim(line.substr(colon + 1));
        return false;
    });
    return cpu;
}

// "error" means the file could not be opened; a file without a model name gives an empty string.
std::string getCpu() { return parseFile("/proc/cpuinfo", parseCpuinfo).value_or("error"); }
