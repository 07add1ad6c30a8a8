// libFuzzer target: the settings file "::assets/settings.xml". Every child
// of its "settings" element must become the setting of its name with its
// text, the last one of a name winning.
#include <cstddef>
#include <cstdint>
#include <set>

#include "base/TPlatform.h"
#include "fs/SettingsFile.h"
#include "fs/TXmlNode.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::MemoryFileScope file("fuzz/settings.xml", data, size);
    TPlatform::ClearConfig();
    LoadSettingsFile("fuzz/settings.xml");

    TXmlNode document;
    if (!document.LoadFile("fuzz/settings.xml")) return 0;
    const TXmlNode* settings = document.FindChild("settings");
    if (!settings) return 0;
    std::set<TString> seen;
    const auto& children = settings->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const TXmlNode& child = **it;
        if (!seen.insert(child.GetName()).second) continue;
        if (TPlatform::GetConfig(child.GetName(), "\x01unset").View() != child.GetText().View()) __builtin_trap();
    }
    TPlatform::ClearConfig();
    return 0;
}
