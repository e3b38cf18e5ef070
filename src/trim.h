#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Byte length of the white-space character that starts `s`, or 0. White space is
// Unicode's, read as UTF-8; a byte that is not valid UTF-8 is never white space.
std::size_t leadingSpace(std::string_view s);

// Byte length of the white-space character that ends `s`, or 0.
std::size_t trailingSpace(std::string_view s);

// `s` without white space at either end; inner white space stays.
std::string_view trim(std::string_view s);

// `s` trimmed where it lies, without a copy.
std::string trimmed(std::string s);
