/*
 * Formats failure reports for the debug log, putting an empty string in place of a null message or
 * file.
 */
#include "base/TFailure.h"

#include "base/DebugLog.h"

void TFailure::Report(const char* message, int line, const char* file) {
    DebugLog("%s(%d): %s", file ? file : "", line, message ? message : "");
}

void TFailure::Report(const char* message) { DebugLog("%s", message ? message : ""); }

TFailure* TFailure::Get() {
    static TFailure instance;
    return &instance;
}
