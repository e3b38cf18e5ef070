/*
 * Feeds meminfo text held in memory to parseMeminfo and compares the whole display string. The
 * cases cover rounding, signs, repeated entries, white space after the key and the limits of a
 * 64-bit number. An entry that yields no number leaves its figure as it was, which is 0 at the
 * start.
 */
#include "probes.h"

#include <gtest/gtest.h>

namespace {

// Takes `used` as given rather than computing it, so that each case states the subtraction's
// result itself.
std::string ram(std::int64_t used, std::int64_t total, std::int64_t available) {
    return std::to_string(used) + " / " + std::to_string(total) + " MiB (" +
           std::to_string(available) + " MiB available)";
}

} // namespace

// In the first case 16318480 / 1024 truncates to 15936 and 9876543 / 1024 to 9645, which leaves
// 6291 used; MemFree plays no part. The largest positive value is 9223372036854775807, while a
// minus sign allows one more, so the same digits ending in 8 are refused without the sign and
// accepted with it.
TEST(Memory, FiguresFromTheTwoEntries) {
    const struct {
        std::string in, want;
    } cases[] = {
        {"MemTotal:       16318480 kB\nMemFree: 1 kB\nMemAvailable:    9876543 kB\n",
         ram(6291, 15936, 9645)},
        {"", ram(0, 0, 0)},
        {"MemTotal: 7168 kB\n", ram(7, 7, 0)},
        {"MemTotal: 1023 kB\n", ram(0, 0, 0)},
        {"MemTotal: 2048 kB\nMemAvailable: 1023 kB\n", ram(2, 2, 0)}, // used from truncated figures
        {"MemTotal: 1024 kB\nMemAvailable: 4096 kB\n", ram(-3, 1, 4)},
        {"MemTotal: -2047 kB\n", ram(-1, -1, 0)}, // division truncates toward zero
        {"MemTotal: +3072 kB\n", ram(3, 3, 0)},
        {"MemAvailable: 2048 kB\nMemTotal: 4096 kB\n", ram(2, 4, 2)},
        {"MemTotal: 2048 kB\nMemTotal: 4096 kB\n", ram(4, 4, 0)}, // a later line overwrites
        {"MemTotal: 4096 kB\nMemTotal: none\n", ram(4, 4, 0)},    // unless it yields nothing
        {"MemTotal: 3072 MB\n", ram(3, 3, 0)},                    // the unit is not checked
        {"MemTotal: 3072", ram(3, 3, 0)},
        {"MemTotal:\t \r3072kB\n", ram(3, 3, 0)},
        {"MemTotal:\xC2\xA0"
         "3072 kB\n",
         ram(3, 3, 0)},
        {"MemTotal:3072 kB\n", ram(0, 0, 0)}, // the blank after the key is required
        {"MemTotal:\n", ram(0, 0, 0)},
        {"MemTotal: kB\n", ram(0, 0, 0)},
        {"MemTotal: +-1024 kB\n", ram(0, 0, 0)},
        {"MemTotal: - 1024 kB\n", ram(0, 0, 0)},
        {"MemTotal: 9223372036854775807 kB\n", ram(9007199254740991, 9007199254740991, 0)},
        {"MemTotal: 9223372036854775808 kB\n", ram(0, 0, 0)}, // overflow keeps nothing
        {"MemTotal: -9223372036854775808 kB\n", ram(-9007199254740992, -9007199254740992, 0)},
        {"MemTotal: 00000000000000000000000002048 kB\n", ram(2, 2, 0)},
        {" MemTotal: 2048 kB\n", ram(0, 0, 0)},
        {"MemTotal : 2048 kB\n", ram(0, 0, 0)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parseMeminfo(textSource(c.in)), c.want) << testing::PrintToString(c.in);
    }
}
