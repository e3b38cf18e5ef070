// Trim against a decoder of its own: the result is a slice of the input, everything cut
// off is Unicode white space, and nothing white is left at either end.
#include <optional>
#include <string>

#include "fuzz.h"

namespace {

// The code point that starts `s` and its length in bytes, if `s` starts with valid UTF-8.
std::optional<std::pair<char32_t, std::size_t>> decode(std::string_view s) {
    if (s.empty()) {
        return std::nullopt;
    }
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    std::size_t len = 0;
    char32_t cp = 0;
    if (b(0) < 0x80) {
        return std::pair{char32_t{b(0)}, std::size_t{1}};
    }
    if (b(0) >= 0xC2 && b(0) < 0xE0) {
        len = 2;
        cp = b(0) & 0x1FU;
    } else if (b(0) >= 0xE0 && b(0) < 0xF0) {
        len = 3;
        cp = b(0) & 0x0FU;
    } else if (b(0) >= 0xF0 && b(0) < 0xF5) {
        len = 4;
        cp = b(0) & 0x07U;
    } else {
        return std::nullopt;
    }
    if (s.size() < len) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < len; ++i) {
        if ((b(i) & 0xC0U) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6U) | (b(i) & 0x3FU);
    }
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    return std::pair{cp, len};
}

// Unicode's White_Space property.
bool isWhite(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::size_t modelLeadingSpace(std::string_view s) {
    const auto cp = decode(s);
    return cp && isWhite(cp->first) ? cp->second : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (std::size_t i = 0; i < text.size(); ++i) {
        REQUIRE(leadingSpace(text.substr(i)) == modelLeadingSpace(text.substr(i)));
    }

    const std::string_view kept = trim(text);
    REQUIRE(isSliceOf(kept, text));
    REQUIRE(isTrimmed(kept));
    REQUIRE(trim(kept) == kept);
    REQUIRE(trimmed(std::string(text)) == kept);
    // What was cut off at the front is white space, character by character.
    std::string_view front = text;
    while (front.data() < kept.data()) {
        const std::size_t n = modelLeadingSpace(front);
        REQUIRE(n > 0);
        front.remove_prefix(n);
    }
    REQUIRE(front.data() == kept.data());
    // And so is what was cut off at the back, read forwards.
    std::string_view back =
        text.substr(static_cast<std::size_t>(kept.data() - text.data()) + kept.size());
    while (!back.empty() && !kept.empty()) {
        const std::size_t n = modelLeadingSpace(back);
        REQUIRE(n > 0);
        back.remove_prefix(n);
    }
    return 0;
}
