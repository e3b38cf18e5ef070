#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// A byte source: fills `buf` with up to `len` bytes and returns how many, 0 at the end,
// or a negative number on a read error.
using Source = std::function<long(char *buf, std::size_t len)>;

// Called for each line; returning false stops the reading.
using LineFn = std::function<bool(std::string_view line)>;

// Lines must be shorter than this, not counting their line feed.
constexpr std::size_t maxLineBytes = 65536;

// Splits the source's bytes into lines at line feeds, dropping one carriage return at a
// line's end. A read error or an over-long line ends the reading quietly, as if the input
// ended there (an over-long line is not passed on).
void forEachLine(const Source &read, const LineFn &onLine);

// A source over text held in memory.
Source textSource(std::string_view text);
