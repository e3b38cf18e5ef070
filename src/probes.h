#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lines.h"

// The probes: each yields a display string and never fails. A file that cannot be opened
// or a command that fails gives a fixed text of the probe's own, except in the package
// count, which is whatever its command printed; a release file without a name, or a
// cpuinfo without a model name, gives an empty string.
std::string getDist();
std::string getPkgs();
std::string getKernel();
std::string getHostname();
std::string getRam();
std::string getCpu();
std::string getGpu();

// The distribution family, decided by the start of the distribution name.
enum class Family : std::uint8_t { None, Arch, Debian, NixOS };
Family distFamily(std::string_view name);

// The pure pieces behind the probes: text in, value out.
std::string parseRelease(const Source &release);
std::string parseMeminfo(const Source &meminfo);
std::string parseCpuinfo(const Source &cpuinfo);
std::string gpuFromListing(std::string_view listing);
std::string cleanGpuString(std::string_view raw);
