#include "game/core/screens/WatermarkText.h"

#include "fs/TXmlNode.h"

namespace QVR::Core {

TString ReadWatermark(const TString& path) {
    TXmlNode document;
    if (!document.LoadFile(path)) return TString();
    // The document node holds the top-level items; declarations and comments
    // among them are not the root.
    const TXmlNode* root = nullptr;
    for (const TXmlNode* item : document.Children()) {
        const TString& name = item->GetName();
        if (name.IsEmpty() || name.CharAt(0) == '?' || name.CharAt(0) == '!') continue;
        root = item;
        break;
    }
    if (!root || !root->HasChildren()) return TString();
    const TXmlNode* mark = root->FindChild("QVR");
    return mark ? mark->GetText() : TString();
}

const TString& WatermarkText() {
    static const TString text = ReadWatermark("__qvr/watermark.xml");
    return text;
}

}  // namespace QVR::Core
