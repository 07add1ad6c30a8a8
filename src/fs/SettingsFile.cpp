/*
 * Copies each child of a parsed XML file's "settings" element into TPlatform's configuration; the
 * tree is dropped on return.
 */
#include "fs/SettingsFile.h"

#include "base/TPlatform.h"
#include "fs/TXmlNode.h"

void LoadSettingsFile(const TString& path) {
    TXmlNode root;
    if (!root.LoadFile(path)) return;
    const TXmlNode* settings = root.FindChild("settings");
    if (!settings) return;
    for (const TXmlNode* child : settings->Children()) TPlatform::SetConfig(child->GetName(), child->GetText());
}
