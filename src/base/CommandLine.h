#pragma once
// The engine's command line: one string, searched for switches anywhere in
// it, as the program was handed it.

#include "base/TString.h"

// The process-wide command line (empty until start-up stores it).
void SetProcessCommandLine(const TString& commandLine);
const TString& GetProcessCommandLine();

// Joins the program arguments (without the program name) with blanks. A
// switch argument "-name=value" whose value holds a blank gets the value
// quoted, so "-wd=" reads it whole.
TString BuildCommandLine(int argc, const char* const* argv);

// Plain, case-sensitive substring test.
bool HasSwitch(const TString& commandLine, const char* name);

// "options=": stores each key=value pair after the first "options=" in the
// settings store. Pairs are joined by '&', or by a blank when no '&' follows.
void ApplyOptionsSwitch(const TString& commandLine);

// "-wd=": the folder after the switch, quoted ("...") or up to the first
// blank. False when the switch is absent.
bool ParseWorkingFolder(const TString& commandLine, TString* folder);

// The text after a switch up to the first blank; false when absent.
bool ParseSwitchWord(const TString& commandLine, const char* name, TString* word);
