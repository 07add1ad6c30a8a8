#pragma once
// Hands web addresses to a browser without a shell: the address is always
// one argument of its own, and only http, https and mailto addresses go out.

#include <functional>

// True for "http://", "https://" and "mailto:" addresses (any case) without
// control characters.
bool IsOpenableUrl(const char* url);

// Starts `program` (searched in PATH) with `url` as its only argument, or,
// with no program, the desktop's handler for the address. True when started.
using UrlLauncher = std::function<bool(const char* program, const char* url)>;
bool LaunchUrl(const char* program, const char* url);
// Replaces the launcher (tests); an empty function restores the real one.
void SetUrlLauncher(UrlLauncher launcher);
