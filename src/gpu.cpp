#include <algorithm>

#include "probes.h"
#include "shell.h"
#include "trim.h"

namespace {

// On each line, drops the text from its first opening parenthesis to the last closing one
// after it, both included, with whatever lies between them; a line without such a pair is
// kept whole.
std::string dropParenthesised(std::string_view s) {
    std::string res;
    res.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t lineEnd = std::min(s.find('\n', i), s.size());
        const std::string_view line = s.substr(i, lineEnd - i);
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
            // Nothing to drop on this line.
            res.append(s.substr(i, lineEnd + 1 - i));
            i = lineEnd + 1;
            continue;
        }
        res.append(line.substr(0, open));
        i += close + 1;
    }
    return res;
}

std::string dropWord(std::string_view s, std::string_view word) {
    std::string res;
    for (std::size_t at = s.find(word); at != std::string_view::npos; at = s.find(word)) {
        res.append(s.substr(0, at));
        s.remove_prefix(at + word.size());
    }
    res.append(s);
    return res;
}

// The pieces between runs of white space, joined by single blanks.
std::string foldSpace(std::string_view s) {
    std::string res;
    for (s = trim(s); !s.empty(); s = trim(s)) {
        std::size_t len = 0;
        while (len < s.size() && leadingSpace(s.substr(len)) == 0) {
            ++len;
        }
        if (!res.empty()) {
            res += ' ';
        }
        res.append(s.substr(0, len));
        s.remove_prefix(len);
    }
    return res;
}

// grep matches "VGA" or "3D" anywhere in a line, sound cards and storage among them; only a
// line whose class, before its first ": ", is a display class names an adapter.
bool isDisplayClass(std::string_view deviceClass) {
    return (deviceClass.find("VGA") != std::string_view::npos ||
            deviceClass.find("3D") != std::string_view::npos) &&
           deviceClass.find("Non-VGA unclassified device") == std::string_view::npos;
}

} // namespace

std::string cleanGpuString(std::string_view raw) {
    std::string res = dropParenthesised(raw);
    res = dropWord(res, "Corporation");
    std::erase_if(res, [](char c) { return c == '[' || c == ']'; });
    return foldSpace(res);
}

std::string gpuFromListing(std::string_view listing) {
    if (listing.find(": ") == std::string_view::npos) {
        return "GPU not found";
    }
    // With several adapters, the first one listed is named.
    for (std::size_t at = 0; at < listing.size();) {
        const std::size_t lineEnd = listing.find('\n', at);
        const std::size_t next = lineEnd == std::string_view::npos ? listing.size() : lineEnd + 1;
        // The line feed goes with the description; cleaning folds it away.
        const std::string_view line = listing.substr(at, next - at);
        at = next;
        const std::size_t sep = line.find(": ");
        if (sep == std::string_view::npos || !isDisplayClass(line.substr(0, sep))) {
            continue;
        }
        const std::string_view description = line.substr(sep + 2);
        return cleanGpuString(description.substr(0, description.find(": ")));
    }
    return "Unknown GPU";
}

std::string getGpu() {
    const ShellRun lspci = runShell("lspci | grep -E 'VGA|3D'");
    if (!lspci.ok) {
        return "Unknown GPU";
    }
    return gpuFromListing(lspci.out);
}
