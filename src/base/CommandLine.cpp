/*
 * Keeps the process command line as one string and picks switches out of it by substring search.
 * BuildCommandLine joins the arguments and quotes values with blanks, which ParseWorkingFolder
 * undoes; the other parsers stop at a blank. ApplyOptionsSwitch passes its pairs on to the
 * settings store. The parsers work on the string they are given, while IsHarnessMode reads the
 * stored one and so is false until start-up has set it.
 */
#include "base/CommandLine.h"

#include <cstring>

#include "base/TPlatform.h"

namespace {

TString& CommandLineStore() {
    static TString commandLine;
    return commandLine;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Stops at the terminator when no blank follows, so the result can be dereferenced and its
// distance from s is the word's length.
const char* FindBlank(const char* s) {
    while (*s && !IsBlank(*s)) ++s;
    return s;
}

}  // namespace

void SetProcessCommandLine(const TString& commandLine) { CommandLineStore() = commandLine; }

const TString& GetProcessCommandLine() { return CommandLineStore(); }

TString BuildCommandLine(int argc, const char* const* argv) {
    TString line;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (i > 1) line += ' ';
        const char* eq = strchr(arg, '=');
        const bool hasBlank = *FindBlank(arg) != '\0';
        // The argument -wd=/my games becomes -wd="/my games"; a value that already starts with a
        // quote is left as it is.
        if (arg[0] == '-' && eq && hasBlank && eq[1] != '"') {
            line.Append(arg, static_cast<int>(eq - arg + 1));
            line += '"';
            line += eq + 1;
            line += '"';
        } else {
            line += arg;
        }
    }
    return line;
}

bool HasSwitch(const TString& commandLine, const char* name) { return strstr(commandLine.CStr(), name) != nullptr; }

void ApplyOptionsSwitch(const TString& commandLine) {
    const char* start = strstr(commandLine.CStr(), "options=");
    if (!start) return;
    const char* rest = start + 8;
    while (*rest && !IsBlank(*rest)) {
        const char* eq = strchr(rest, '=');
        if (!eq) return;
        const TString key(rest, static_cast<int>(eq - rest));
        rest = eq + 1;
        const char* end = strchr(rest, '&');
        // With "options=a=1&b=2 -x", a ends at the '&' and b, with no '&' after it, at the blank.
        // The loop then reaches "-x", finds no '=' and returns.
        if (!end) end = FindBlank(rest);
        const TString value(rest, static_cast<int>(end - rest));
        // Steps over the separator but never past the terminator.
        rest = *end ? end + 1 : end;
        TPlatform::SetConfig(key, value);
    }
}

bool ParseWorkingFolder(const TString& commandLine, TString* folder) {
    const char* start = strstr(commandLine.CStr(), "-wd=");
    if (!start) return false;
    const char* text = start + 4;
    if (*text == '"') {
        ++text;
        // Without a closing quote the folder is the whole rest of the line.
        const char* close = strchr(text, '"');
        *folder = close ? TString(text, static_cast<int>(close - text)) : TString(text);
    } else {
        *folder = TString(text, static_cast<int>(FindBlank(text) - text));
    }
    return true;
}

bool ParseSwitchWord(const TString& commandLine, const char* name, TString* word) {
    const char* start = strstr(commandLine.CStr(), name);
    if (!start) return false;
    const char* text = start + strlen(name);
    *word = TString(text, static_cast<int>(FindBlank(text) - text));
    return true;
}

bool IsHarnessMode() { return HasSwitch(GetProcessCommandLine(), "-pq="); }
