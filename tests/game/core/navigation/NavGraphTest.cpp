/*
 * Checks how the navigation graph stores nodes and edges, how files are turned into them, and
 * which routes come out. Nodes go in before edges, since an edge is dropped unless both its ends
 * are valid nodes at that moment. The loader tests write small XML files to a temporary folder,
 * load them and compare the graph through EdgeDump and Path; refusals and skipped edges are looked
 * up in the captured log. The last test expects the same graph from a plain and a packed file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/navigation/NavGraph.h"
#include "game/core/navigation/NavGraphLoader.h"
#include "game/core/navigation/ShortestPathSearch.h"
#include "support/VfsFixture.h"

using namespace QVR::Core::GraphNavigation;

namespace {

// (From, To, Cost) of every stored edge, node by node.
std::vector<std::vector<double>> EdgeDump(const NavGraph& graph) {
    // Edges come out grouped by their From node and, within a node, in the order they were added,
    // so expected dumps depend on both. In an undirected graph each link shows up twice, once from
    // either end.
    std::vector<std::vector<double>> out;
    for (int i = 0; i < graph.GetNodeCount(); ++i)
        for (const GraphEdge& e : graph.GetEdges(i)) out.push_back({double(e.From), double(e.To), e.Cost});
    return out;
}

// A result of one element means either that source and target are the same or that no route
// exists, so {0} for a search from 1 to 0 reads as unreachable.
std::vector<int> Path(const NavGraph& graph, int from, int to) {
    return ShortestPathSearch(graph, from, to).GetPathToTarget();
}

TEST(NavGraphTest, AddNodeAppendsOrOverwritesItsSlot) {
    NavGraph graph(true);
    EXPECT_EQ(graph.AddNode(NavGraphNode(0, {1, 2, 1})), 0);
    EXPECT_EQ(graph.AddNode(NavGraphNode(1, {3, 4, 1})), 1);
    // An index of an existing slot overwrites it and answers the next index.
    EXPECT_EQ(graph.AddNode(NavGraphNode(0, {9, 9, 1})), 2);
    EXPECT_EQ(graph.GetNodeCount(), 2);
    EXPECT_EQ(graph.GetNode(0).position, TVec3(9, 9, 1));
    // Any index past the end appends; a negative one appends an invalid node
    // instead of writing before the table.
    EXPECT_EQ(graph.AddNode(NavGraphNode(7, {5, 5, 1})), 2);
    EXPECT_EQ(graph.AddNode(NavGraphNode(-1, {6, 6, 1})), 3);
    // The node given index -1 still takes slot 3 and counts, so the next index is 4; only its
    // stored index marks it as no node.
    EXPECT_EQ(graph.GetNodeCount(), 4);
    EXPECT_EQ(graph.GetNextNodeIndex(), 4);
    EXPECT_EQ(graph.GetNode(3).index, -1);
}

// Node 3 has a slot but is no node, and 4 and -1 have no slot at all, so the four edges touching
// them must vanish. That leaves 0 -> 1 and 1 -> 2, to which the undirected graph adds 1 -> 0 and 2
// -> 1 at the same costs.
TEST(NavGraphTest, AddEdgeSkipsDuplicatesBadNodesAndMirrorsInAnUndirectedGraph) {
    for (bool digraph : {true, false}) {
        NavGraph graph(digraph);
        for (int i = 0; i < 3; ++i) graph.AddNode(NavGraphNode(i, {float(i), 0, 1}));
        graph.AddNode(NavGraphNode(-1, {}));  // node 3, invalid
        graph.AddEdge(GraphEdge(0, 1, 2));
        graph.AddEdge(GraphEdge(0, 1, 5));  // duplicate: the first stays
        graph.AddEdge(GraphEdge(1, 2, 1));
        graph.AddEdge(GraphEdge(0, 3, 1));
        graph.AddEdge(GraphEdge(3, 0, 1));
        graph.AddEdge(GraphEdge(0, 4, 1));
        graph.AddEdge(GraphEdge(-1, 0, 1));
        if (digraph) {
            EXPECT_EQ(EdgeDump(graph), (std::vector<std::vector<double>>{{0, 1, 2}, {1, 2, 1}}));
        } else {
            EXPECT_EQ(EdgeDump(graph), (std::vector<std::vector<double>>{{0, 1, 2}, {1, 0, 2}, {1, 2, 1}, {2, 1, 1}}));
        }
    }
}

// Overwriting a node's slot keeps its edges but changes their lengths, seen from both ends. With
// node 3 at (0, 50), the way 0 -> 3 -> 2 is about 50 + 41 = 91 long, against 20 over node 1.
TEST(NavGraphTest, MovingANodeRemeasuresItsEdges) {
    NavGraph graph(false);
    for (const TVec3& p : {TVec3(0, 0, 1), TVec3(10, 0, 1), TVec3(10, 10, 1), TVec3(0, 50, 1)})
        graph.AddNode(NavGraphNode(graph.GetNextNodeIndex(), p));
    for (const GraphEdge& e : {GraphEdge(0, 1, 1), GraphEdge(1, 2, 1), GraphEdge(0, 3, 1), GraphEdge(3, 2, 1)})
        graph.AddEdge(e);
    EXPECT_EQ(graph.GetEdgeLengths(0), (std::vector<float>{10, 50}));
    EXPECT_EQ(Path(graph, 0, 2), (std::vector<int>{0, 1, 2}));
    graph.AddNode(NavGraphNode(3, {0, 10, 1}));
    EXPECT_EQ(graph.GetEdgeLengths(0), (std::vector<float>{10, 10}));
    EXPECT_EQ(graph.GetEdgeLengths(2), (std::vector<float>{10, 10}));  // 2 -> 1 and 2 -> 3
    // At (0, 10) both ways were 20 long, a tie. At (1, 9) each leg to node 3 is the root of 82,
    // about 9.06, so the way over it costs 18.1 and wins in either direction.
    graph.AddNode(NavGraphNode(3, {1, 9, 1}));
    EXPECT_EQ(Path(graph, 0, 2), (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(Path(graph, 2, 0), (std::vector<int>{2, 3, 0}));
}

TEST(NavGraphTest, NearestNodeTakesTheLowerIndexOnATieAndFailsOnAnEmptyGraph) {
    NavGraph graph(true);
    EXPECT_EQ(graph.NearestNode({0, 0, 1}), -1);
    graph.AddNode(NavGraphNode(0, {10, 0, 1}));
    graph.AddNode(NavGraphNode(1, {0, 10, 1}));
    graph.AddNode(NavGraphNode(2, {-10, 0, 1}));
    graph.AddNode(NavGraphNode(3, {0, 50, 3}));
    graph.AddNode(NavGraphNode(4, {0, 51, 1}));
    EXPECT_EQ(graph.NearestNode({0, 0, 1}), 0);   // 0, 1 and 2 are 10 away
    // Nodes 1 and 2 are both the root of 82 away and node 0 the root of 122, so the lower of the
    // tied indices wins even when it is not the first in the table.
    EXPECT_EQ(graph.NearestNode({-1, 1, 1}), 1);  // 1 and 2 tie again
    EXPECT_EQ(graph.NearestNode({-6, 0, 1}), 2);
    // z counts in the distance.
    EXPECT_EQ(graph.NearestNode({0, 50, 1}), 4);
    EXPECT_EQ(graph.NearestNode({0, 50, 3}), 3);
    // Nothing within reach still answers a node.
    EXPECT_EQ(graph.NearestNode({1e8f, 0, 1}), 0);
}

class NavGraphLoaderTest : public ::testing::Test {
protected:
    TString Write(const std::string& name, const std::string& text) {
        tmp.Write(name, text);
        return ("::" + (tmp / name)).c_str();
    }
    static std::string Doc(const std::string& nodes, const std::string& edges) {
        return R"(<?xml version="1.0"?><Graph><Nodes>)" + nodes + "</Nodes><Edges>" + edges + "</Edges></Graph>";
    }

    vfstest::TempFolder tmp;
    vfstest::LogCapture log;
};

TEST_F(NavGraphLoaderTest, CommentsAreNeitherNodesNorEdges) {
    const TString path = Write("c.xml", Doc(R"(<Node X="1" Y="2"/> <!-- 0 door --> <Node X="3" Y="4"/> <!-- 1 exit -->)",
                                            R"(<!-- both ways --><Edge From="0" To="1"/><Edge From="1" To="0"/>)"));
    NavGraph graph(true);
    ASSERT_TRUE(NavGraphLoader::Load(path, graph));
    ASSERT_EQ(graph.GetNodeCount(), 2);
    EXPECT_EQ(graph.GetNode(1).position, TVec3(3, 4, 1));
    EXPECT_EQ(graph.GetEdges(0).size(), 1u);
}

// Elements count by their place under Nodes or Edges, not by name: N, Node and P all make nodes, E
// and Edge both make edges. A missing or unreadable X or Y reads 0, so "abc" gives 0 and a bare
// Node lands on (0, 0, 1).
TEST_F(NavGraphLoaderTest, ReadsNodesAndEdgesAsTheFileGivesThem) {
    const TString path = Write("g.xml", Doc(R"(<N X="10" Y="20" Z="0"/><Node X="30.5" Y="-4"/>)"
                                            R"(<P X="1e2" Y="abc" Z="2"/><Node/>)",
                                            R"(<E From="0" To="1" Cost="2.5"/><E From="1" To="2"/>)"
                                            R"(<Edge From="0" To="1" Cost="7"/><E From="2" To="3" Cost="3"/>)"));
    NavGraph graph(true);
    ASSERT_TRUE(NavGraphLoader::Load(path, graph));
    ASSERT_EQ(graph.GetNodeCount(), 4);
    EXPECT_EQ(graph.GetNode(0).position, TVec3(10, 20, 1));     // Z "0" reads 1
    EXPECT_EQ(graph.GetNode(1).position, TVec3(30.5f, -4, 1));  // no Z reads 1
    EXPECT_EQ(graph.GetNode(2).position, TVec3(100, 0, 2));
    EXPECT_EQ(graph.GetNode(3).position, TVec3(0, 0, 1));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(graph.GetNode(i).index, i);
    // Cost is a whole number ("2.5" reads 2, none reads 0); the second 0 -> 1
    // is dropped; edges are one-way.
    EXPECT_EQ(EdgeDump(graph), (std::vector<std::vector<double>>{{0, 1, 2}, {1, 2, 0}, {2, 3, 3}}));
    EXPECT_EQ(Path(graph, 0, 3), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Path(graph, 1, 0), (std::vector<int>{0}));
}

// Loading adds to the graph instead of replacing it, so the nodes of b.xml become 2 and 3. Its
// edge 1 -> 2 starts at a node from a.xml and joins the two halves; without it there would be no
// route from 0 to 3.
TEST_F(NavGraphLoaderTest, ASecondFileNumbersItsNodesOn) {
    NavGraph graph(true);
    ASSERT_TRUE(NavGraphLoader::Load(
        Write("a.xml", Doc(R"(<N X="0"/><N X="10"/>)", R"(<E From="0" To="1" Cost="1"/>)")), graph));
    // The second file's edges name nodes by their index in the whole graph.
    ASSERT_TRUE(NavGraphLoader::Load(
        Write("b.xml", Doc(R"(<N X="20"/><N X="30"/>)",
                           R"(<E From="1" To="2" Cost="1"/><E From="2" To="3" Cost="1"/>)")),
        graph));
    ASSERT_EQ(graph.GetNodeCount(), 4);
    EXPECT_EQ(graph.GetNode(2).position.x, 20);
    EXPECT_EQ(graph.GetNode(3).index, 3);
    EXPECT_EQ(Path(graph, 0, 3), (std::vector<int>{0, 1, 2, 3}));
}

// A file may give only nodes, or only edges between nodes already there.
TEST_F(NavGraphLoaderTest, EitherPartMayBeMissing) {
    NavGraph graph(true);
    ASSERT_TRUE(NavGraphLoader::Load(Write("nodes.xml", R"(<Graph><Nodes><N X="5"/><N X="9" Y="2"/></Nodes></Graph>)"),
                                     graph));
    ASSERT_EQ(graph.GetNodeCount(), 2);
    EXPECT_EQ(graph.GetNode(1).position, TVec3(9, 2, 1));
    EXPECT_TRUE(EdgeDump(graph).empty());
    ASSERT_TRUE(NavGraphLoader::Load(
        Write("edges.xml", R"(<Graph><Edges><E From="0" To="1" Cost="1"/><E From="1" To="5" Cost="1"/></Edges></Graph>)"),
        graph));
    EXPECT_EQ(graph.GetNodeCount(), 2);
    EXPECT_EQ(EdgeDump(graph), (std::vector<std::vector<double>>{{0, 1, 1}}));
    EXPECT_EQ(Path(graph, 0, 1), (std::vector<int>{0, 1}));
    EXPECT_FALSE(log.Contains("has neither")) << "neither file is refused";
}

TEST_F(NavGraphLoaderTest, RefusesMissingAndEmptyFilesAndSkipsEdgesToNoNode) {
    NavGraph graph(true);
    // This node shows that a refused file leaves the graph as it was. It is also the node 0 that
    // the edges of bad.xml refer to, while that file's own node gets index 1.
    graph.AddNode(NavGraphNode(0, {1, 1, 1}));
    struct Case {
        const char* name;
        std::string text;
    };
    // An empty text and a root with neither list are refused with the same message. In nested.xml
    // both lists exist, but inside Outer they lie one level too deep to be found.
    const Case refused[] = {
        {"empty.xml", ""},
        {"other.xml", R"(<Graph><Points><N X="5"/></Points></Graph>)"},
        {"nested.xml", "<Outer><Graph><Nodes/><Edges/></Graph></Outer>"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(NavGraphLoader::Load(Write(c.name, c.text), graph)) << c.name;
        EXPECT_TRUE(log.Contains(std::string(c.name) + "\" has neither \"Nodes\" nor \"Edges\"")) << c.name;
    }
    EXPECT_FALSE(NavGraphLoader::Load(("::" + (tmp / "none.xml")).c_str(), graph));
    EXPECT_TRUE(log.Contains("NavGraphLoader: cannot read"));
    EXPECT_EQ(graph.GetNodeCount(), 1);
    EXPECT_TRUE(EdgeDump(graph).empty());

    EXPECT_TRUE(NavGraphLoader::Load(Write("bad.xml", Doc(R"(<N X="2"/>)", R"(<E From="0" To="1" Cost="1"/>)"
                                                                          R"(<E From="1" To="2" Cost="1"/>)"
                                                                          R"(<E From="-1" To="0" Cost="1"/>)"
                                                                          R"(<E From="1" To="0" Cost="1"/>)")),
                                     graph));
    EXPECT_EQ(EdgeDump(graph), (std::vector<std::vector<double>>{{0, 1, 1}, {1, 0, 1}}));
    // The message counts edges from 0: edge 1 is 1 -> 2, the second in the file, and there is no
    // node 2. Such an edge is skipped without failing the load.
    EXPECT_TRUE(log.Contains("edge 1 of"));
    EXPECT_TRUE(log.Contains("joins -1 to 0, which is no node; skipped"));
}

TEST(NavGraphDemoTest, ThePackedCopyLoadsTheSameGraph) {
    NavGraph plain(true), packed(true);
    ASSERT_TRUE(NavGraphLoader::Load(("::" + std::string(QVR_TEST_DATA_DIR) + "/navigation/floor.xml").c_str(), plain));
    ASSERT_TRUE(NavGraphLoader::Load(("::" + std::string(QVR_TEST_DATA_DIR) + "/navigation/floor.zxml").c_str(), packed));
    // The first four bytes show that the second file really is packed; otherwise the comparisons
    // below could match one plain file against another.
    ASSERT_EQ(vfstest::ReadFile(std::string(QVR_TEST_DATA_DIR) + "/navigation/floor.zxml").substr(0, 4), "ZXML");
    ASSERT_EQ(plain.GetNodeCount(), 10);
    ASSERT_EQ(packed.GetNodeCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(plain.GetNode(i).position, packed.GetNode(i).position) << i;
    EXPECT_EQ(EdgeDump(plain), EdgeDump(packed));
    for (const auto& edge : EdgeDump(plain)) EXPECT_EQ(edge[2], 1.0);
    EXPECT_EQ(plain.GetNode(5).position.z, 1.0f);  // written Z="0"

    // The one-way shortcut 1 -> 5 is taken out and not back; node 9 has a
    // way out and none in.
    EXPECT_EQ(Path(plain, 0, 6), (std::vector<int>{0, 1, 5, 6}));
    EXPECT_EQ(Path(plain, 5, 1), (std::vector<int>{5, 2, 1}));
    EXPECT_EQ(Path(plain, 0, 9), (std::vector<int>{9}));
    EXPECT_EQ(Path(plain, 9, 8), (std::vector<int>{9, 4, 7, 8}));
}

}  // namespace
