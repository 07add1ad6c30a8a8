#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "base/DebugLog.h"
#include "base/TFailure.h"
#include "support/TempRoot.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string made = testsupport::MakeTempFolder("qvr_logtest_");
        ASSERT_FALSE(made.empty());
        mRoot = made;
        mDir = mRoot / "data";  // not there yet: InitLog creates it
        mFile = mDir / "logfile.txt";
    }
    void TearDown() override {
        InitLog(nullptr);
        fs::remove_all(mRoot);
    }
    fs::path mRoot, mDir, mFile;
};

// Splits "Wed Jun  3 21:49:08 1993: message" into its message; false when the
// line does not start with a time stamp as ctime() writes it.
bool ParseLine(const std::string& line, std::string* message) {
    auto oneOf = [&](size_t at, const std::string& names) {  // names: three letters each
        const size_t pos = names.find(line.substr(at, 3));
        return pos != std::string::npos && pos % 3 == 0;
    };
    auto digits = [&](size_t at, size_t n) {
        for (size_t i = at; i < at + n; ++i)
            if (!isdigit(static_cast<unsigned char>(line[i]))) return false;
        return true;
    };
    const bool ok = line.size() >= 26 && oneOf(0, "SunMonTueWedThuFriSat") && line[3] == ' ' &&
                    oneOf(4, "JanFebMarAprMayJunJulAugSepOctNovDec") && line[7] == ' ' &&
                    (line[8] == ' ' || digits(8, 1)) && digits(9, 1) && line[10] == ' ' && digits(11, 2) &&
                    line[13] == ':' && digits(14, 2) && line[16] == ':' && digits(17, 2) && line[19] == ' ' &&
                    digits(20, 4) && line.compare(24, 2, ": ") == 0;
    if (ok && message) *message = line.substr(26);
    return ok;
}

TEST_F(DebugLogTest, WritesNothingUntilInitAndStartsAFreshFile) {
    DebugLog("before init %d", 1);
    EXPECT_STREQ(GetLogPath().CStr(), "");
    EXPECT_FALSE(fs::exists(mDir));

    InitLog(mDir.c_str());
    EXPECT_EQ(std::string(GetLogPath().CStr()), mFile.string());
    EXPECT_TRUE(fs::is_directory(mDir));
    EXPECT_FALSE(fs::exists(mFile)) << "the first line creates the file";

    DebugLog("hello %s %d", "world", 42);
    DebugLog("second");
    const std::string text = ReadAll(mFile);
    std::istringstream lines(text);
    std::string line;
    std::string message;
    ASSERT_TRUE(std::getline(lines, line));
    ASSERT_TRUE(ParseLine(line, &message)) << line;
    EXPECT_EQ(message, "hello world 42");
    ASSERT_TRUE(std::getline(lines, line));
    ASSERT_TRUE(ParseLine(line, &message)) << line;
    EXPECT_EQ(message, "second");
    EXPECT_EQ(text.back(), '\n');

    // A new run keeps the old log as the previous run's and starts again at
    // offset 0; the run before that goes.
    InitLog(mDir.c_str());
    EXPECT_FALSE(fs::exists(mFile));
    const fs::path previous = mDir / kPreviousLogName;
    EXPECT_EQ(ReadAll(previous), text);
    DebugLog("third");
    EXPECT_EQ(ReadAll(mFile).find("third"), 26u);
    InitLog(mDir.c_str());
    EXPECT_NE(ReadAll(previous).find("third"), std::string::npos);
    EXPECT_EQ(ReadAll(previous).find("hello world"), std::string::npos);

    InitLog(nullptr);
    DebugLog("after the log was switched off");
    EXPECT_STREQ(GetLogPath().CStr(), "");
    EXPECT_EQ(ReadAll(mFile).find("switched off"), std::string::npos);
}

TEST_F(DebugLogTest, WrapsPastTheCapBackToTheMiddleAfterAMarker) {
    const std::string marker = "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";
    InitLog(mDir.c_str());
    DebugLog("a");
    const size_t overhead = fs::file_size(mFile) - 1;  // time stamp, ": ", newline
    // Fill up to exactly 102400 bytes.
    const std::string filler(102400 - 2 * overhead - 1, 'f');
    DebugLog("%s", filler.c_str());
    ASSERT_EQ(fs::file_size(mFile), 102400u);

    DebugLog("at the cap");  // position 102400 is not past the cap
    std::string text = ReadAll(mFile);
    ASSERT_EQ(text.size(), 102400 + overhead + 10);
    EXPECT_EQ(text.substr(102400 + overhead - 3), ": at the cap\n");

    DebugLog("wrapped");
    DebugLog("next");
    text = ReadAll(mFile);
    EXPECT_EQ(text.size(), 102400 + overhead + 10) << "the file does not shrink";
    EXPECT_EQ(text.substr(51200, marker.size()), marker);
    size_t at = 51200 + marker.size();
    EXPECT_TRUE(ParseLine(text.substr(at, overhead + 7 - 1), nullptr)) << text.substr(at, 60);
    EXPECT_EQ(text.substr(at + overhead - 3, 10), ": wrapped\n");
    at += overhead + 7;
    EXPECT_EQ(text.substr(at + overhead - 3, 7), ": next\n") << "lines after the wrap follow on";
    EXPECT_EQ(text.substr(at + overhead + 4, 3), "fff") << "older text beyond stays until overwritten";
}

TEST_F(DebugLogTest, LinesFromTwoThreadsStayWhole) {
    InitLog(mDir.c_str());
    constexpr int kLines = 400;
    auto writer = [](char id) {
        const std::string pad(static_cast<size_t>(20 + id % 7), id);
        for (int i = 0; i < kLines; ++i) DebugLog("thread %c line %d %s end", id, i, pad.c_str());
    };
    std::thread a(writer, 'A'), b(writer, 'B');
    a.join();
    b.join();

    std::istringstream lines(ReadAll(mFile));
    std::string line;
    std::set<std::string> seen;
    while (std::getline(lines, line)) {
        std::string text;
        ASSERT_TRUE(ParseLine(line, &text)) << line;
        char id = 0, id2 = 0;
        int n = -1, used = 0;
        ASSERT_EQ(sscanf(text.c_str(), "thread %c line %d %n", &id, &n, &used), 2) << text;
        const std::string pad = text.substr(static_cast<size_t>(used));
        id2 = pad.empty() ? 0 : pad[0];
        EXPECT_EQ(id2, id) << text;
        EXPECT_EQ(pad, std::string(static_cast<size_t>(20 + id % 7), id) + " end") << text;
        EXPECT_TRUE(seen.insert(text).second) << "duplicate " << text;
    }
    EXPECT_EQ(seen.size(), 2u * kLines);
}

TEST_F(DebugLogTest, FailureReporterPrefixesThePosition) {
    InitLog(mDir.c_str());
    TFailure* failure = TFailure::Get();
    ASSERT_EQ(failure, TFailure::Get());
    failure->Report("bad value", 17, "particles.cpp");
    failure->Report("plain %d");  // a message, never a format
    const std::string text = ReadAll(mFile);
    EXPECT_NE(text.find(": particles.cpp(17): bad value\n"), std::string::npos) << text;
    EXPECT_NE(text.find(": plain %d\n"), std::string::npos) << text;
}

// A data folder that cannot be written must not swallow the reasons why:
// the lines go to standard error, the first one saying so, until the file
// opens again.
TEST_F(DebugLogTest, LinesTheFileCannotTakeGoToStandardError) {
    // A plain file where the folder should be: nothing can be created in it.
    const fs::path blocker = mRoot / "blocker";
    std::ofstream(blocker) << "x";
    InitLog(blocker.c_str());
    testing::internal::CaptureStderr();
    DebugLog("first %d", 1);
    DebugLog("second");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("The log " + (blocker / "logfile.txt").string() + " cannot be opened (Not a directory)"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("cannot be opened"), err.rfind("cannot be opened")) << "said once: " << err;
    EXPECT_NE(err.find(": first 1\n"), std::string::npos) << err;
    EXPECT_NE(err.find(": second\n"), std::string::npos) << err;

    fs::remove(blocker);
    fs::create_directory(blocker);
    testing::internal::CaptureStderr();
    DebugLog("kept");  // the file is tried again with every line
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string text = ReadAll(blocker / "logfile.txt");
    EXPECT_EQ(text.find("first"), std::string::npos);
    EXPECT_EQ(text.find("kept"), 26u);
}

// Nothing that stands where the log and the previous run's log go is
// followed out of the folder or written into: a link is moved or removed,
// never its target touched; a link that comes after the start is refused
// and the lines go to standard error. An empty folder in the previous log's
// place goes; one that holds anything stays, and the lost old log is told.
TEST_F(DebugLogTest, NothingInTheLogsPlacesIsFollowedOrWrittenInto) {
    const fs::path outside = mRoot / "outside.txt";
    const fs::path previous = mDir / kPreviousLogName;
    const struct {
        const char* what;
        std::function<void()> before;  // before the start
        std::function<void()> after;   // after it, before the first line
        bool toFile;                   // the line is in a new log file
        bool previousKept;             // the old log is the previous one
    } cases[] = {
        {"a link at the log",
         [&] {
             fs::remove(mFile);
             fs::create_symlink(outside, mFile);
         },
         [] {}, true, false},
        {"a link at the log after the start", [] {}, [&] { fs::create_symlink(outside, mFile); }, false, true},
        {"a link at the previous log", [&] { fs::create_symlink(outside, previous); }, [] {}, true, true},
        {"an empty folder at the previous log", [&] { fs::create_directory(previous); }, [] {}, true, true},
        {"a folder that holds something at the previous log",
         [&] {
             fs::create_directory(previous);
             std::ofstream(previous / "inside") << "held";
         },
         [] {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        std::ofstream(outside) << "not the game's";
        std::ofstream(mFile) << "the old log";
        c.before();
        InitLog(mDir.c_str());
        c.after();
        testing::internal::CaptureStderr();
        DebugLog("new line");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadAll(outside), "not the game's");
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(mFile)), c.toFile);
        EXPECT_EQ(ReadAll(mFile).find(": new line\n") != std::string::npos, c.toFile) << ReadAll(mFile);
        EXPECT_EQ(err.find(": new line\n") != std::string::npos, !c.toFile) << err;
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(previous)) && ReadAll(previous) == "the old log",
                  c.previousKept);
        if (!c.previousKept && fs::is_directory(previous)) {
            EXPECT_EQ(ReadAll(previous / "inside"), "held");
            EXPECT_NE(ReadAll(mFile).find("The log of the run before could not be kept as " + previous.string()),
                      std::string::npos)
                << ReadAll(mFile);
        }
        InitLog(nullptr);
    }
}

// Without a folder for the log (the data folder could not be had) every
// line goes to standard error; nothing is written anywhere.
TEST_F(DebugLogTest, WithoutAFolderTheLinesGoToStandardError) {
    InitLog("");
    testing::internal::CaptureStderr();
    DebugLog("no folder %d", 7);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(": no folder 7\n"), std::string::npos) << err;
    EXPECT_STREQ(GetLogPath().CStr(), "");
}

// Each outage of the log file says why, not only the first of the run: the
// file that grew past what the system lets it grow takes lines again once
// it may, and a second outage later has its own reason line.
TEST_F(DebugLogTest, EveryOutageOfTheFileSaysWhy) {
    InitLog(mDir.c_str());
    // The limit holds for every file the test writes, standard error's
    // capture among them: the log is made larger than what that takes.
    for (int i = 0; i < 200; ++i) DebugLog("filling the log so that the limit leaves room elsewhere");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the test
    auto limitTo = [&](rlim_t size) {
        struct rlimit limit = saved;
        limit.rlim_cur = size;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    };
    std::string err;
    for (const char* line : {"lost first", "lost second"}) {
        limitTo(static_cast<rlim_t>(fs::file_size(mFile)));
        testing::internal::CaptureStderr();
        DebugLog("%s", line);
        err += testing::internal::GetCapturedStderr();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        DebugLog("back");
    }
    signal(SIGXFSZ, previousHandler);
    size_t reasons = 0;
    for (size_t at = err.find("cannot be written"); at != std::string::npos; at = err.find("cannot be written", at + 1))
        ++reasons;
    EXPECT_EQ(reasons, 2u) << err;
    EXPECT_NE(err.find(": lost second\n"), std::string::npos) << err;
    const std::string text = ReadAll(mFile);
    const size_t first = text.find(": back\n");
    EXPECT_TRUE(first != std::string::npos && text.find(": back\n", first + 1) != std::string::npos)
        << "the lines after each outage are in the file: " << text;
}

}  // namespace
