/*
 * Reads and writes the one remembered setting, whether to start in low-memory video mode, as an
 * attribute in a small XML file.
 */
#include "graphics/DisplaySettingsFile.h"

#include <unistd.h>

#include "fs/FileIndex.h"
#include "fs/FilePlaces.h"
#include "fs/TXmlNode.h"

bool ReadDisplaySettings(const TString& path, bool* lowMemoryVideo) {
    TXmlNode document;
    // Both early returns leave *lowMemoryVideo untouched, so the caller's default stands.
    if (!document.LoadFile(path)) return false;
    const TXmlNode* settings = document.FindChild("Settings");
    if (!settings) return false;
    TString value;
    settings->GetAttribute(value, "LowMemoryVideo");
    *lowMemoryVideo = value.ToInt() != 0;
    return true;
}

bool WriteLowMemoryDisplaySettings(const TString& path) {
    TXmlNode settings("Settings");
    settings.SetAttribute("LowMemoryVideo", "1");
    const TString text = settings.ToString();
    // Made new beside the player's saves: a link in its place is never
    // followed out of the folder.
    const TString real = ResolvePath(path, false);
    const int fd = real.IsEmpty() ? -1 : CreateOwnFile(real, 0644);
    if (fd < 0) return false;
    // A short write counts as failure.
    const bool written = write(fd, text.CStr(), static_cast<size_t>(text.Length())) == text.Length();
    // close comes first in the condition so that the descriptor is released even when the write
    // failed; its own error also fails the call.
    return close(fd) == 0 && written;
}
