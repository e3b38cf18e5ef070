// The adapter name: no brackets or line feeds are left, words are parted by single blanks,
// and nothing is ever added to the text; only a display class names an adapter.
#include <string>

#include "fuzz.h"
#include "probes.h"

namespace {

// Words parted by exactly one ASCII blank, with nothing white at either end.
bool isFolded(std::string_view s) {
    if (!isTrimmed(s)) {
        return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::size_t n = leadingSpace(s.substr(i));
        if (n > 0 && (s[i] != ' ' || leadingSpace(s.substr(i + 1)) > 0)) {
            return false;
        }
    }
    return true;
}

std::string withoutWhite(std::string_view s) {
    std::string res;
    while (!s.empty()) {
        const std::size_t n = leadingSpace(s);
        if (n == 0) {
            res += s.front();
        }
        s.remove_prefix(n == 0 ? 1 : n);
    }
    return res;
}

void checkCleaned(std::string_view raw, const std::string &clean) {
    REQUIRE(clean.find_first_of("[]\n") == std::string::npos);
    REQUIRE(isFolded(clean));
    REQUIRE(clean.size() <= raw.size());
    // Without brackets, parentheses or "Corporation", only the white space changes.
    if (raw.find_first_of("[]()") == std::string_view::npos &&
        raw.find("Corporation") == std::string_view::npos) {
        REQUIRE(withoutWhite(raw) == withoutWhite(clean));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    checkCleaned(text, cleanGpuString(text));
    // The adapter named is the description of the first line whose class, before its first
    // ": ", is a display class: after that ": ", up to a further ": " or the line's end.
    if (text.find(": ") == std::string_view::npos) {
        REQUIRE(gpuFromListing(text) == "GPU not found");
        return 0;
    }
    std::string want = "Unknown GPU";
    for (std::string_view rest = text; !rest.empty();) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        const std::string_view deviceClass = line.substr(0, line.find(": "));
        if (deviceClass.size() == line.size() ||
            deviceClass.find("Non-VGA unclassified device") != std::string_view::npos) {
            continue;
        }
        if (deviceClass.find("VGA") != std::string_view::npos ||
            deviceClass.find("3D") != std::string_view::npos) {
            const std::string_view description = line.substr(deviceClass.size() + 2);
            want = cleanGpuString(description.substr(0, description.find(": ")));
            break;
        }
    }
    REQUIRE(gpuFromListing(text) == want);
    return 0;
}
