// The test programs' leak check against a GL driver that SDL unloads when
// its video ends: a block allocated with the driver's code on the stack
// stays covered by the suppressions, whichever driver is installed, and a
// leak of ours is still reported. Runs the probe program
// (probe/GlLeakProbe.cpp) on the display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/WaitFor.h"

namespace {

struct ProbeRun {
    int status = -1;
    std::string output;
};

ProbeRun RunProbe(const std::string& arguments) {
    ProbeRun run;
    const std::string probe = "'" + qvrtest::InBuild(QVR_GL_LEAK_PROBE) + "' " + arguments;
    FILE* pipe = popen((testwait::WithDeadline(probe) + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(LeakCheckTest, TheUnloadedGLDriverStaysNamedAndALeakOfOursIsReported) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "a build without the leak checker";
#endif
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    const char* options = std::getenv("LSAN_OPTIONS");
    if (!options || std::string(options).find("suppressions=") == std::string::npos)
        GTEST_SKIP() << "the suppressions come with the tests' environment (ctest)";

    // A block kept while the driver's code was on the stack: the
    // suppressions name the driver, so nothing is reported.
    const ProbeRun driver = RunProbe("");
    // A display that is there but cannot be opened is a failure, not a pass.
    ASSERT_NE(driver.status, 2) << "cannot open the X display\n" << driver.output;
    ASSERT_NE(driver.status, 3) << "no GL context, or the driver never called back\n" << driver.output;
    EXPECT_EQ(driver.status, 0) << "the driver's block was reported\n" << driver.output;
    EXPECT_EQ(driver.output.find("<unknown module>"), std::string::npos) << driver.output;

    // A block of ours beside it is reported, by our frame's name.
    const ProbeRun ours = RunProbe("--ours");
    EXPECT_NE(ours.status, 0) << ours.output;
    EXPECT_NE(ours.output.find("Direct leak of 4242 byte(s)"), std::string::npos) << ours.output;
    EXPECT_NE(ours.output.find("LeakForTheCheck"), std::string::npos) << "our frame named\n" << ours.output;
    EXPECT_EQ(ours.output.find("1234 byte(s)"), std::string::npos) << ours.output;
}

}  // namespace
