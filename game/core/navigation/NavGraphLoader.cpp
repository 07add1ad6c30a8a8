#include "game/core/navigation/NavGraphLoader.h"

#include <cstdlib>

#include "base/DebugLog.h"
#include "fs/TXmlNode.h"
#include "game/core/navigation/NavGraph.h"

namespace QVR::Core::GraphNavigation {

namespace {

// The document's first element; declarations and comments come in as
// children too, named "?xml", "!--" and so on.
const TXmlNode* FirstElement(const TXmlNode& document) {
    for (const TXmlNode* child : document.Children()) {
        const char first = child->GetName().CharAt(0);
        if (first != '?' && first != '!') return child;
    }
    return nullptr;
}

// Comments and declarations are children too; they are neither nodes nor
// edges (a commented graph would number its nodes wrong).
bool IsMarkupOnly(const TXmlNode& item) {
    const TString& name = item.GetName();
    return name.IsEmpty() || name.CharAt(0) == '!' || name.CharAt(0) == '?';
}

float ReadFloat(const TXmlNode& node, const char* name) {
    TString value;
    return static_cast<float>(atof(node.GetAttribute(value, name).CStr()));
}

int ReadInt(const TXmlNode& node, const char* name) {
    TString value;
    return atoi(node.GetAttribute(value, name).CStr());
}

}  // namespace

bool NavGraphLoader::Load(const TString& path, NavGraph& graph) {
    TXmlNode document;
    if (!document.LoadFile(path)) {
        DebugLog("NavGraphLoader: cannot read \"%s\"", path.CStr());
        return false;
    }
    const TXmlNode* root = FirstElement(document);
    const TXmlNode* nodes = root ? root->FindChild("Nodes") : nullptr;
    const TXmlNode* edges = root ? root->FindChild("Edges") : nullptr;
    // Either part may be missing: a file of nodes only, or one of edges
    // joining nodes an earlier file gave.
    if (!nodes && !edges) {
        DebugLog("NavGraphLoader: \"%s\" has neither \"Nodes\" nor \"Edges\"", path.CStr());
        return false;
    }

    if (nodes) {
        for (const TXmlNode* item : nodes->Children()) {
            if (IsMarkupOnly(*item)) continue;
            TVec3 position(ReadFloat(*item, "X"), ReadFloat(*item, "Y"), ReadFloat(*item, "Z"));
            // Floor points sit on the plane z = 1, as sprite positions do.
            if (position.z == 0.0f) position.z = 1.0f;
            graph.AddNode(NavGraphNode(graph.GetNextNodeIndex(), position));
        }
    }
    if (!edges) return true;

    int number = 0;
    for (const TXmlNode* item : edges->Children()) {
        if (IsMarkupOnly(*item)) continue;
        const GraphEdge edge(ReadInt(*item, "From"), ReadInt(*item, "To"), ReadInt(*item, "Cost"));
        if (!graph.IsNode(edge.From) || !graph.IsNode(edge.To))
            DebugLog("NavGraphLoader: edge %d of \"%s\" joins %d to %d, which is no node; skipped", number,
                     path.CStr(), edge.From, edge.To);
        else
            graph.AddEdge(edge);
        ++number;
    }
    return true;
}

}  // namespace QVR::Core::GraphNavigation
