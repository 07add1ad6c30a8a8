#pragma once
// The engine log: "logfile.txt" in the user data folder, printf-style lines.
// Safe to call from any thread: each line is written whole.

#include "base/TString.h"

// The previous run's log, beside "logfile.txt".
inline constexpr char kPreviousLogName[] = "logfile.previous.txt";

// Sets up the log in a folder (null: no log; "": no folder for it, the lines
// go to standard error). An old log file becomes the previous run's log,
// replacing the one there.
void InitLog(const char* folder);
// Appends one line: local time, ": ", the formatted message.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The current log path ("" before InitLog).
TString GetLogPath();
