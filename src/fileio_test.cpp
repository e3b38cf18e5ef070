#include "fileio.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

TEST(FileIo, ReadsAheadNoMoreThanTheBlocksOrTheRoomHold) {
    const struct {
        std::int64_t size;
        std::int64_t blocks;
        std::size_t room;
        std::size_t want;
    } cases[] = {
        {4000, 8, 1U << 20, 4000},                // blocks round up to 4096
        {1 << 30, 0, 1U << 20, 0},                // sparse: nothing held
        {1 << 30, 8, 1U << 20, 4096},             // mostly sparse
        {0, 8, 1U << 20, 0},                      // empty, blocks preallocated
        {4, 6291464, 1U << 20, 4},                // 3 GiB preallocated past the end
        {3LL << 30, 6291456, 1U << 30, 1U << 30}, // more than the string has room for
        {100, 1, 0, 0},                           // a string already full
        {-1, 8, 100, 0},
        {INT64_MAX, INT64_MAX, 100, 100},
        {100, INT64_C(1) << 55, 1U << 20, 100}, // the blocks in bytes pass INT64_MAX
    };
    for (const auto &c : cases) {
        EXPECT_EQ(readAhead(c.size, c.blocks, c.room), c.want) << c.size << " " << c.blocks;
    }
}

TEST(FileIo, AppendsOnlyWithinTheLimit) {
    std::string out = "ab";
    EXPECT_TRUE(appendWithin(out, "cde", 3, 5));
    EXPECT_EQ(out, "abcde");
    EXPECT_FALSE(appendWithin(out, "f", 1, 5));
    EXPECT_EQ(out, "abcde");
    EXPECT_TRUE(appendWithin(out, "", 0, 5));
    EXPECT_FALSE(appendWithin(out, "", 0, 4)); // already past it
}

// A file past what the string may hold is a failed read, however far it gets first.
TEST(FileIo, ReadAllStopsAtTheLimit) {
    // Closed however the test ends.
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> owner(std::tmpfile(), &std::fclose);
    std::FILE *file = owner.get();
    ASSERT_NE(file, nullptr);
    const std::string content(200000, 'x');
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
    ASSERT_EQ(std::fflush(file), 0);
    const int fd = fileno(file);
    for (const std::size_t most : {content.size() - 1, std::size_t{70000}, std::size_t{0}}) {
        std::string out;
        ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
        EXPECT_FALSE(readAll(fd, out, most)) << most;
        EXPECT_LE(out.size(), most);
    }
    std::string out = "ab";
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    EXPECT_TRUE(readAll(fd, out, content.size() + 2));
    EXPECT_EQ(out, "ab" + content);
}

// What the string holds after each way out: untouched when the open fails, emptied when a
// read fails, and appended to otherwise.
TEST(FileIo, ReadFileKeepsEmptiesOrAppends) {
    std::string out = "kept";
    EXPECT_FALSE(readFile("/nonexistent/hostcard-test", out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(readFile("/dev/null", out));
    EXPECT_EQ(out, "kept");
    // A directory opens, but reading it fails.
    EXPECT_FALSE(readFile("/", out));
    EXPECT_EQ(out, "");
}

TEST(FileIo, ParseFileSetsTheCloseErrorOnlyForAFileItOpened) {
    const auto parse = [](const Source &) { return std::string("parsed"); };
    int closeError = -1;
    EXPECT_EQ(parseFile("/nonexistent/hostcard-test", parse, &closeError), std::nullopt);
    EXPECT_EQ(closeError, -1);
    EXPECT_EQ(parseFile("/dev/null", parse, &closeError), "parsed");
    EXPECT_EQ(closeError, 0);
}
