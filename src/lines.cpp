#include "lines.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>

namespace {

std::string_view dropCR(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

void forEachLine(const Source &read, const LineFn &onLine) {
    // The buffer is sized for the longest line allowed and its line feed; left
    // uninitialised, since only what was read into it is ever looked at.
    const std::unique_ptr<char[]> data(new char[maxLineBytes]);
    const std::span<char> buf(data.get(), maxLineBytes);
    std::size_t start = 0;   // first byte of the current line
    std::size_t scanned = 0; // bytes up to here hold no line feed
    std::size_t end = 0;     // end of the data read so far
    for (;;) {
        const void *nl = std::memchr(buf.data() + scanned, '\n', end - scanned);
        if (nl != nullptr) {
            const auto at = static_cast<std::size_t>(static_cast<const char *>(nl) - buf.data());
            if (!onLine(dropCR({buf.data() + start, at - start}))) {
                return;
            }
            start = scanned = at + 1;
            continue;
        }
        scanned = end;
        if (end - start == buf.size()) {
            return; // over-long line
        }
        if (end == buf.size()) {
            std::memmove(buf.data(), buf.data() + start, end - start);
            end -= start;
            scanned = end;
            start = 0;
        }
        const long n = read(buf.data() + end, buf.size() - end);
        if (n <= 0) {
            if (end > start) {
                onLine(dropCR({buf.data() + start, end - start}));
            }
            return;
        }
        end += static_cast<std::size_t>(n);
    }
}

Source textSource(std::string_view text) {
    return [text](char *buf, std::size_t len) mutable -> long {
        const std::size_t n = std::min(len, text.size());
        if (n > 0) {
            std::memcpy(buf, text.data(), n);
        }
        text.remove_prefix(n);
        return static_cast<long>(n);
    };
}
