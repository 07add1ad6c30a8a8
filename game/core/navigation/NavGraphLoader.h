#pragma once
// Fills a navigation graph from an XML document (plain or "ZXML"): any root
// element holding "Nodes" (one child per node, attributes X, Y, Z) and
// "Edges" (one child per one-way edge, attributes From, To and a whole-number
// Cost); either may be missing. Nodes are numbered on from the graph's next
// free index, in file order.

#include "base/TString.h"

namespace QVR::Core::GraphNavigation {

class NavGraph;

class NavGraphLoader {
public:
    // False, logged, and the graph unchanged when the file is missing or
    // unreadable or has neither "Nodes" nor "Edges". Edges naming a node
    // that does not exist are skipped and logged.
    static bool Load(const TString& path, NavGraph& graph);
};

}  // namespace QVR::Core::GraphNavigation
