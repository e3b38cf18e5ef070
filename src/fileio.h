#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lines.h"

// Opens `path` for reading, or returns -1. Never blocks on a FIFO without a writer.
int openRead(const char *path);

// Reads up to `len` bytes, retrying interrupted reads; -1 on error.
long readSome(int fd, char *buf, std::size_t len);

// A source reading the descriptor to its end.
Source fdSource(int fd);

// How much to reserve for reading a regular file of `size` bytes in `blocks` blocks of 512
// bytes into a string with room for `room` more: no more than its blocks hold, since a
// sparse file claims far more, and no more than the room.
std::size_t readAhead(std::int64_t size, std::int64_t blocks, std::size_t room);

// Appends `len` bytes from `data` to `out`, unless that would take it past `most` bytes;
// false then, with `out` as it was.
bool appendWithin(std::string &out, const char *data, std::size_t len, std::size_t most);

// Appends everything up to the end of `fd` to `out`; false on a read error, or once `out`
// would grow past `most` bytes, with what was read until then left in `out`.
bool readAll(int fd, std::string &out, std::size_t most);

// Appends the whole file at `path` to `out`. False, with `out` untouched, if the file cannot
// be opened; false, with `out` emptied, if it cannot be read or is too large to hold in a
// string or in memory.
bool readFile(const char *path, std::string &out);

// Hands the file at `path` to `parse` and closes it; nothing if it cannot be opened, and
// `closeError` is then not written. Once the file was opened and `closeError` is given, it
// is set to the error of a failed close, else to 0.
std::optional<std::string> parseFile(const char *path, std::string (*parse)(const Source &),
                                     int *closeError = nullptr);
