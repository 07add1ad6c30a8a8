#include "graphics/DisplaySettingsFile.h"

#include "fs/TFile.h"
#include "fs/TXmlNode.h"

bool ReadDisplaySettings(const TString& path, bool* lowMemoryVideo) {
    TXmlNode document;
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
    TFile file;
    return file.Open(path, kFileWriteText) && file.Write(text.CStr(), text.Length()) == text.Length();
}
