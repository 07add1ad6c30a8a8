/*
 * Records calls in a log and checks that the lines read back from it are what printf gives for the
 * same format and arguments. One helper hands its variadic arguments to the log as a va_list, the
 * other formats them at once with vsnprintf, and the first test runs both over a range of
 * conversions. The second test covers what the log keeps between records: text whose source is
 * gone, reads that come before further records, and a clear.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/null/TCallLog.h"

namespace {

// The attribute lets the compiler check the arguments against the format; it sits on a declaration
// of its own because GCC does not accept it there on a definition.
void Add(TCallLog& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Add(TCallLog& log, const char* format, ...) {
    va_list args;
    va_start(args, format);
    log.Add(format, args);
    va_end(args);
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    // Longer output would be cut at 511 characters, so lines compared through this helper must
    // stay below that.
    char buf[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    return buf;
}

}  // namespace

// Each line reads as printf would have written it when the call was recorded.
TEST(TCallLogTest, LinesReadAsPrintfWroteThem) {
    TCallLog log;
    std::vector<std::string> expected;
// Two statements that each evaluate the arguments, so the arguments must have no side effects.
#define BOTH(...)                              \
    Add(log, __VA_ARGS__);                     \
    expected.push_back(Printf(__VA_ARGS__))
    BOTH("BeginScene");
    BOTH("CreateDisplay %dx%d %s %d flags %u", 800, -600, "windowed", 32, 4000000000u);
    BOTH("Clear %u %08X %g", 3u, 0xFF00007Fu, 1.0);
    BOTH("Clear %u %08X %g", 0u, 0x7u, 0.25);
    BOTH("%5d|%-5d|%05d|%+d|%x|%X|%o|%c%c", 3, 3, 42, 5, 255, 3054u, 8u, 'H', 'i');
    BOTH("%.3f %10.2f %-10.1f| %e %.2E %G", 3.14159, 2.5, 1.25, 12345.6789, 0.00012, 1e20);
    BOTH("%ld %lu %lld %llu %zu %hd", -5L, 6UL, -7LL, 8ULL, size_t(9), short(-3));
    BOTH("100%% %s%%", "done");
    BOTH("%8s|%-8s|%.2s", "ab", "cd", "efgh");
    BOTH("trailing %d", 7);
#undef BOTH
    const std::string longText(300, 'x');
    Add(log, "long %s end", longText.c_str());
    expected.push_back("long " + longText + " end");
    EXPECT_EQ(log.size(), expected.size());
    EXPECT_EQ(log, expected);
}

// A text argument may be a temporary; reads may come between records; clear
// starts over.
TEST(TCallLogTest, KeepsTextAndReadsBetweenRecords) {
    TCallLog log;
    EXPECT_TRUE(log.empty());
    {
        // The source text is overwritten and destroyed before the first read, so the line is right
        // only if the log took the characters during Add.
        std::string temporary = "first";
        Add(log, "SetStage %s", temporary.c_str());
        temporary.assign("overwritten");
    }
    EXPECT_EQ(log.front(), "SetStage first");
    Add(log, "Draw %d", 1);
    Add(log, "Draw %d", 2);
    EXPECT_EQ(log.back(), "Draw 2");
    EXPECT_EQ(log[1], "Draw 1");
    std::vector<std::string> seen(log.begin(), log.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"SetStage first", "Draw 1", "Draw 2"}));
    log.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.begin(), log.end());
    Add(log, "Present");
    EXPECT_EQ(log, std::vector<std::string>{"Present"});
}
