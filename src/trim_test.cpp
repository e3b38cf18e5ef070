#include "trim.h"

#include <gtest/gtest.h>

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    const struct {
        std::string_view in, want;
    } cases[] = {
        {"", ""},
        {" \t\n\v\f\r", ""},
        {"  a b  ", "a b"},
        {"\xC2\x85"
         "a"
         "\xC2\xA0",
         "a"}, // next line, no-break space
        {"\xE1\x9A\x80"
         "a"
         "\xE3\x80\x80",
         "a"}, // ogham space mark, ideographic space
        {"\xE2\x80\x80\xE2\x80\x8A"
         "a"
         "\xE2\x80\xA8",
         "a"}, // U+2000, U+200A, U+2028
        {"\xE2\x80\xA9\xE2\x80\xAF"
         "a"
         "\xE2\x81\x9F",
         "a"},                          // U+2029, U+202F, U+205F
        {"a\xC2\xA0 b", "a\xC2\xA0 b"}, // inner white space stays
        {"\xE2\x80\x8B"
         "a",
         "\xE2\x80\x8B"
         "a"}, // zero-width space is no white space
        {"\xE1\xA0\x8E"
         "a",
         "\xE1\xA0\x8E"
         "a"},                                       // nor is the Mongolian vowel separator
        {" \xA0 a", "\xA0 a"},                       // a lone continuation byte stops the trim
        {"a \xC2", "a \xC2"},                        // so does a truncated sequence
        {"a\xE2\x80\xA0\xA0 ", "a\xE2\x80\xA0\xA0"}, // and a byte too many after one
        {"\xC0\xA0"
         "a",
         "\xC0\xA0"
         "a"}, // an overlong blank is not a blank
        // Characters that share a white-space character's first two bytes are kept.
        {"\xE1\x9A\x81"
         "a",
         "\xE1\x9A\x81"
         "a"}, // U+1681, next to U+1680
        {"\xE2\x81\xA0"
         "a",
         "\xE2\x81\xA0"
         "a"},                              // U+2060, next to U+205F
        {"a\xE3\x80\x81", "a\xE3\x80\x81"}, // U+3001, next to U+3000
        // A sequence is read only as far as the text goes, not into what follows it.
        {std::string_view("\xC2\xA0", 1), "\xC2"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(trim(c.in), c.want) << testing::PrintToString(std::string(c.in));
        EXPECT_EQ(trimmed(std::string(c.in)), c.want) << testing::PrintToString(std::string(c.in));
    }
}
