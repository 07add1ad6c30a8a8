#pragma once
// Test programs that link LogCapture.cpp are built with the engine's log
// function wrapped (see the area's CMakeLists.txt): every line also lands here.

#include <functional>
#include <string>
#include <vector>

std::vector<std::string> CapturedLog();
void ClearCapturedLog();
// True when some captured line equals text.
bool LogHas(const std::string& text);
// Called with every line as it is logged, before the log file is written
// (empty: none). Lets a test see the state of the world at that moment.
void SetLogObserver(std::function<void(const std::string&)> observer);
