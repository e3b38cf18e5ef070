#include "trim.h"

namespace {

bool isAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::size_t leadingSpace(std::string_view s) {
    if (s.empty()) {
        return 0;
    }
    const auto at = [&](std::size_t i) -> unsigned char {
        return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
    };
    if (isAsciiSpace(at(0))) {
        return 1;
    }
    switch (at(0)) {
    case 0xC2: // U+0085 next line, U+00A0 no-break space
        return at(1) == 0x85 || at(1) == 0xA0 ? 2 : 0;
    case 0xE1: // U+1680 ogham space mark
        return at(1) == 0x9A && at(2) == 0x80 ? 3 : 0;
    case 0xE2:
        if (at(1) == 0x80) { // U+2000-U+200A, U+2028, U+2029, U+202F
            const unsigned char c = at(2);
            return (c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF ? 3 : 0;
        }
        return at(1) == 0x81 && at(2) == 0x9F ? 3 : 0; // U+205F
    case 0xE3:                                         // U+3000 ideographic space
        return at(1) == 0x80 && at(2) == 0x80 ? 3 : 0;
    default:
        return 0;
    }
}

std::size_t trailingSpace(std::string_view s) {
    // Every white-space encoding starts with a lead byte and goes on with continuation
    // bytes, so a suffix that reads as one is exactly the last character of `s`.
    for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
        if (leadingSpace(s.substr(s.size() - len)) == len) {
            return len;
        }
    }
    return 0;
}

std::string_view trim(std::string_view s) {
    for (std::size_t n = leadingSpace(s); n > 0; n = leadingSpace(s)) {
        s.remove_prefix(n);
    }
    for (std::size_t n = trailingSpace(s); n > 0; n = trailingSpace(s)) {
        s.remove_suffix(n);
    }
    return s;
}

std::string trimmed(std::string s) {
    const std::string_view kept = trim(s);
    const auto start = static_cast<std::size_t>(kept.data() - s.data());
    s.erase(start + kept.size());
    s.erase(0, start);
    return s;
}
