/*
 * Checks how forEachLine splits bytes into lines, and when it stops. linesOf gathers what the
 * callback receives, while the sources vary: text handed over in large pieces or byte by byte, one
 * that fails after its first read, and one that never ends. Expected lines are written out in
 * full, so a lost, merged or extra line shows up.
 */
#include "lines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const Source &src) {
    std::vector<std::string> lines;
    forEachLine(src, [&](std::string_view line) {
        // The view points into forEachLine's own buffer, which is refilled and then freed, so each
        // line has to be copied.
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

// Hands out the text a byte at a time, to cross every buffer boundary.
Source trickle(std::string text) {
    // The position lives in the closure, hence `mutable`: each call hands out the next byte, and 0
    // once the text is used up.
    return [text, at = std::size_t{0}](char *buf, std::size_t len) mutable -> long {
        if (at == text.size() || len == 0) {
            return 0;
        }
        buf[0] = text[at++];
        return 1;
    };
}

using Lines = std::vector<std::string>;

} // namespace

TEST(Lines, SplitsAtLineFeedsAndDropsOneCarriageReturn) {
    const struct {
        std::string in;
        Lines want;
    } cases[] = {
        {"", {}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\n\nb", {"a", "", "", "b"}}, // empty lines count, and so does a last line
        {"\n", {""}},
        {"a\r\nb\r", {"a", "b"}},
        {"a\r\r\n", {"a\r"}},
        {"\r", {""}},
        {"a\rb\n", {"a\rb"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(linesOf(textSource(c.in)), c.want) << testing::PrintToString(c.in);
        // Byte by byte, a carriage return and its line feed arrive in separate reads, and must
        // still be dropped together.
        EXPECT_EQ(linesOf(trickle(c.in)), c.want) << testing::PrintToString(c.in);
    }
}

TEST(Lines, AnOverLongLineEndsTheReading) {
    // Written out, so that a changed limit cannot carry its test along.
    const std::string longest(65535, 'x');
    // The buffer holds 65536 bytes: 65535 and a line feed just fit, while 65536 without one fill
    // it and end the reading.
    const std::string tooLong(65536, 'x');
    const struct {
        std::string in;
        Lines want;
    } cases[] = {
        {"a\n" + longest + "\nb\n", {"a", longest, "b"}},
        {"a\n" + longest, {"a", longest}},
        {"a\n" + tooLong + "\nb\n", {"a"}},
        {"a\n" + tooLong, {"a"}},
        {"a\n" + longest + "\r\nb\n", {"a"}}, // the carriage return counts toward the length
    };
    for (const auto &c : cases) {
        EXPECT_EQ(linesOf(textSource(c.in)), c.want);
    }
    // Many lines that together far exceed the buffer.
    std::string many;
    // These lines come to 208890 bytes, over three buffers' worth, so unfinished lines must be
    // moved to the front between reads.
    for (int i = 0; i < 20000; ++i) {
        many += "line " + std::to_string(i) + "\n";
    }
    const Lines got = linesOf(textSource(many));
    ASSERT_EQ(got.size(), 20000U);
    EXPECT_EQ(got.back(), "line 19999");
}

TEST(Lines, AReadErrorEndsTheInputWhereItStands) {
    int calls = 0;
    const Source failing = [&](char *buf, std::size_t) -> long {
        // The first call gives "a\nb" and the next fails; the unfinished "b" still counts as a
        // line.
        if (calls++ > 0) {
            return -1;
        }
        std::string_view("a\nb").copy(buf, 3);
        return 3;
    };
    EXPECT_EQ(linesOf(failing), (Lines{"a", "b"}));
}

TEST(Lines, StopsWhenAsked) {
    int reads = 0;
    const Source endless = [&](char *buf, std::size_t) -> long {
        ++reads;
        buf[0] = '\n';
        return 1;
    };
    int seen = 0;
    forEachLine(endless, [&](std::string_view) { return ++seen < 3; });
    EXPECT_EQ(seen, 3);
    // Each read yields one line, so a fourth read would mean that reading went on after the
    // callback returned false.
    EXPECT_EQ(reads, 3);
}
