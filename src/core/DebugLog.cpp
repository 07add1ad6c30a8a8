// Placeholder until the log lands: formats and drops every line.
#include "core/DebugLog.h"

#include <cstdarg>

void InitLog(const char*) {}

void DebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    TString line = TString::FormatV(format, args);
    va_end(args);
    (void)line;
}

TString GetLogPath() { return TString(); }
