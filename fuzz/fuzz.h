#pragma once
// What the fuzz targets share: a check that stops the run, and a source that hands its
// text out in chunks of a size the input chooses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lines.h"
#include "trim.h"

#define REQUIRE(cond)                                                                              \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            static_cast<void>(std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond));     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Hands `text` out `step` + 1 bytes at a time, to cross the reader's buffer boundaries; a
// read error stands in for the bytes from `failAt` on.
inline Source chunked(std::string_view text, std::uint8_t step,
                      std::size_t failAt = std::string_view::npos) {
    return [text, step, failAt, pos = std::size_t{0}](char *buf, std::size_t len) mutable -> long {
        if (pos >= failAt) {
            return -1;
        }
        const std::size_t n = std::min(
            {len, text.size() - pos, std::size_t{step} + 1, failAt - std::min(failAt, pos)});
        text.copy(buf, n, pos);
        pos += n;
        return static_cast<long>(n);
    };
}

// Whether `part` lies inside `whole`'s bytes, not merely equals some piece of it.
inline bool isSliceOf(std::string_view part, std::string_view whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

// A trimmed value: nothing white at either end.
inline bool isTrimmed(std::string_view s) { return leadingSpace(s) == 0 && trailingSpace(s) == 0; }

// Splits a fuzz input into a chunk size (its first byte) and a text (the rest), and parses
// the text both in chunks and whole, which must agree. Nothing for an empty input.
inline std::optional<std::pair<std::string_view, std::string>>
parseBothWays(const std::uint8_t *data, std::size_t size, std::string (*parse)(const Source &)) {
    if (size < 1) {
        return std::nullopt;
    }
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::string parsed = parse(chunked(text, data[0]));
    REQUIRE(parsed == parse(textSource(text)));
    return std::pair{text, std::move(parsed)};
}

// A value taken from one line of `text`: trimmed, without a line feed, and when it is not
// empty, a piece of the text, which then also holds `key`.
inline void requireLinePiece(std::string_view text, std::string_view value, std::string_view key) {
    REQUIRE(isTrimmed(value));
    REQUIRE(value.find('\n') == std::string_view::npos);
    if (!value.empty()) {
        REQUIRE(text.find(value) != std::string_view::npos);
        REQUIRE(text.find(key) != std::string_view::npos);
    }
}
