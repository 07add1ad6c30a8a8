/*
 * Each wrapped log call is formatted once, stored under a mutex, shown to the observer and then
 * passed to the real function. Lines pile up until ClearCapturedLog, and readers work on a copy.
 */
#include "support/LogCapture.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {
std::mutex gMutex;
std::vector<std::string> gLines;
std::function<void(const std::string&)> gObserver;
}  // namespace

// The linker's --wrap sends calls of DebugLog(const char*, ...) here.
extern "C" void __real__Z8DebugLogPKcz(const char* format, ...);

extern "C" void __wrap__Z8DebugLogPKcz(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) vsnprintf(line.data(), size_t(n) + 1, format, args);
    va_end(args);
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gLines.push_back(line);
        // Copied so that it runs with the mutex free: an observer that calls LogHas would
        // otherwise deadlock on it.
        observer = gObserver;
    }
    if (observer) observer(line);
    // The line is already formatted, so it goes through "%s"; a percent sign in it would otherwise
    // be read as a conversion.
    __real__Z8DebugLogPKcz("%s", line.c_str());
}

std::vector<std::string> CapturedLog() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gLines;
}

void ClearCapturedLog() {
    std::lock_guard<std::mutex> lock(gMutex);
    gLines.clear();
}

bool LogHas(const std::string& text) {
    const auto lines = CapturedLog();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

void SetLogObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard<std::mutex> lock(gMutex);
    gObserver = std::move(observer);
}
