#pragma once
// Test programs that link LogCapture.cpp are built with the engine's log
// function wrapped (see the area's CMakeLists.txt): every line also lands here.

#include <string>
#include <vector>

std::vector<std::string> CapturedLog();
void ClearCapturedLog();
// True when some captured line equals text.
bool LogHas(const std::string& text);
