#pragma once

#include <optional>
#include <string>

#include "lines.h"

// Opens `path` for reading, or returns -1. Never blocks on a FIFO without a writer.
int openRead(const char *path);

// Reads up to `len` bytes, retrying interrupted reads; -1 on error.
long readSome(int fd, char *buf, std::size_t len);

// A source reading the descriptor to its end.
Source fdSource(int fd);

// Appends everything up to the end of `fd` to `out`; false on a read error.
bool readAll(int fd, std::string &out);

// Reads the whole file at `path`; false if it cannot be opened or read, or is too large
// to hold in memory.
bool readFile(const char *path, std::string &out);

// Hands the file at `path` to `parse` and closes it; nothing if it cannot be opened. When
// `closeError` is given, it is set to the error of a failed close, else to 0.
std::optional<std::string> parseFile(const char *path, std::string (*parse)(const Source &),
                                     int *closeError = nullptr);
