// libFuzzer target: XML documents, plain or packed ("ZXML"), through the
// block reader, the byte-at-a-time reader, the writer and the string-table
// scan, which reads the same files its own way.
#include <cstddef>
#include <cstdint>

#include "fs/TStringTable.h"
#include "fs/TXmlNode.h"
#include "support/FuzzSupport.h"

namespace {

void Walk(TXmlNode& node, int depth) {
    TString name, value;
    node.BeginAttributes();
    while (node.NextAttribute(name, value)) node.GetAttribute(value, name);
    for (TXmlNode* child : node.Children()) {
        if (depth < 8) Walk(*child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    {
        TXmlNode root;
        if (root.Parse(text, size)) {
            Walk(root, 0);
            for (TXmlNode* child : root.Children()) {
                // What the writer makes of it must read again, under the
                // same name. (A name cut to nothing by a zero byte is written
                // as a document's, without a name.)
                const TString written = child->ToString();
                TXmlNode again;
                if (!again.Parse(written.CStr(), static_cast<size_t>(written.Length()))) __builtin_trap();
                if (!child->GetName().IsEmpty() &&
                    (again.Children().empty() || again.Children().front()->GetName().View() != child->GetName().View()))
                    __builtin_trap();
            }
        }
    }
    {
        TGetCharString source(text, size);
        TXmlNode root;
        root.ParseContent(source);
    }
    {
        fuzzsupport::MemoryFileScope file("fuzz/strings.xml", data, size);
        TStringTable table;
        table.Load("fuzz/strings.xml");
        for (const auto& [label, unused] : table.Labels()) table.GetString(label, "one", "two");
    }
    return 0;
}
