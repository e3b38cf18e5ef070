/*
 * Runs the processor line parser over texts held in memory, so the results do not depend on the
 * machine's own /proc/cpuinfo.
 */
#include "probes.h"

#include <gtest/gtest.h>

TEST(Cpu, FirstModelNameAfterItsFirstColon) {
    const struct {
        std::string in, want;
    } cases[] = {
        // On x86 a "model" line comes first, and is no model name.
        {"processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 142\n"
         "model name\t: Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz\nmodel name\t: second\n",
         "Intel(R) Core(TM) i7-8565U CPU @ 1.80GHz"},
        {"model name \t :  Weird: Model: X \n", "Weird: Model: X"},
        {"model name without colon\nmodel name: later\n", "later"},
        {"model name:\n", ""},
        {"model names: plural\n", "plural"},
        {"Model name: caps\n", ""},
        {"processor : 0\nBogoMIPS : 48.00\n", ""},
        {"", ""},
    };
    // A matching line without a colon is passed over, but "model name:" ends the search with an
    // empty value. The failing input is printed escaped.
    for (const auto &c : cases) {
        EXPECT_EQ(parseCpuinfo(textSource(c.in)), c.want) << testing::PrintToString(c.in);
    }
}
