#pragma once
// The display settings file "common:display.xml": the element "Settings"
// with the attribute "LowMemoryVideo", written "1" once the video memory ran
// out so that later runs start in the low-memory mode at once.

#include "base/TString.h"

// False when the file cannot be read or has no "Settings" element (nothing
// is known then); otherwise *lowMemoryVideo := the attribute's integer value
// is not 0.
bool ReadDisplaySettings(const TString& path, bool* lowMemoryVideo);
// Writes the file with "LowMemoryVideo" set; false when it cannot be written.
bool WriteLowMemoryDisplaySettings(const TString& path);
