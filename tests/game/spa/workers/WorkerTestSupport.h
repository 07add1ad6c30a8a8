/*
 * The code sets up a small world in which a worker can walk, wait and work without the real game.
 * The fixture publishes one navigation graph and one level before a test runs and withdraws both
 * afterwards. A test hires a worker, sends it messages directly and steps the clock; what the
 * level and the stations see goes into one shared trace, so the order of events across them can be
 * compared. Node positions are held twice, in the graph and in the level's table, and the two must
 * agree. The level's answers come from public fields that a test may change between steps.
 */
#pragma once
// Workers under test: a level that answers from tables, stations that record
// what reaches them (and answer as each test says), a four-node navigation
// graph along the x axis and a stepped screen clock.

#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

#include "game/core/navigation/CurrentNavGraph.h"
#include "game/core/navigation/NavGraph.h"
#include "game/core/navigation/WalkController.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/GarmentRecord.h"
#include "game/spa/workers/Staff.h"
#include "game/spa/workers/Veza.h"
#include "game/spa/workers/WorkerLevel.h"
#include "game/spa/workers/WorkerStates.h"
#include "graphics/TAnimatedTexture.h"
#include "support/StationTestSupport.h"

namespace workertest {

using namespace stationtest;
using QVR::Core::GarmentList;
using QVR::Core::GarmentRecord;
using QVR::Core::GraphNavigation::GraphEdge;
using QVR::Core::GraphNavigation::NavGraph;
using QVR::Core::GraphNavigation::NavGraphNode;
using QVR::Tovereld2::FoodHelper;
using QVR::Tovereld2::GameUserData;
using QVR::Tovereld2::Janitor;
using QVR::Tovereld2::MassageHelper;
using QVR::Tovereld2::Veza;
using QVR::Tovereld2::Worker;
using QVR::Tovereld2::WorkerIdle;
using QVR::Tovereld2::WorkerLevel;
using QVR::Tovereld2::WorkerWaitingToWork;
using QVR::Tovereld2::WorkerWalking;
using QVR::Tovereld2::WorkerWorking;

class FakeWorkerLevel : public WorkerLevel {
public:
    explicit FakeWorkerLevel(Trace* trace) : mTrace(trace) {}

    std::set<std::string> animated;  // names that have animations
    bool anyAnimation = false;         // every name is looked up
    std::map<int, TVec3> nodes;
    // Scripted values leave from the front, one per call and without a range check. With {0.25,
    // 0.75} two calls return these and the third is the first draw from the generator.
    std::deque<double> randoms;  // then the seeded generator
    // The fixed seed gives each new level the same sequence, so a test without scripted values
    // still repeats exactly.
    std::mt19937 generator{5489u};
    GarmentList garments;
    GameUserData userData;
    Station* foodTable = nullptr;
    bool restartPending = false;
    TVec3 janitorEntry{500, 40, 1};

    std::shared_ptr<TTexture> GetTexture(const TString&) override { return nullptr; }
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) override {
        // A name that is not listed gets null before the texture lookup, so a test needs no asset
        // files for pictures it leaves out.
        if (!anyAnimation && !animated.count(name.CStr())) return nullptr;
        return TAnimatedTexture::Get(name);
    }
    std::shared_ptr<TAnimatedTexture> GetHeroineTexture() override {
        return GetAnimatedTexture("common/characters/veza/veza");
    }
    bool GetNodePosition(int node, TVec3* position) override {
        auto it = nodes.find(node);
        // An unknown node leaves *position as the caller had it.
        if (it == nodes.end()) return false;
        *position = it->second;
        return true;
    }
    void SetVeza(Veza* v) override { Made("veza", v); }
    void SetFoodHelper(FoodHelper* h) override { Made("food helper", h); }
    void SetMassageHelper(MassageHelper* h) override { Made("massage helper", h); }
    void SetJanitor(Janitor* j) override { Made("janitor", j); }
    Station* GetFoodTable() override { return foodTable; }
    TVec3 GetJanitorEntryPoint() override { return janitorEntry; }
    bool IsRestartPending() override { return restartPending; }
    double RandomReal53() override {
        if (!randoms.empty()) {
            const double r = randoms.front();
            randoms.pop_front();
            return r;
        }
        return std::generate_canonical<double, 53>(generator);
    }
    const GarmentList* GetGarmentList() override { return &garments; }
    const GameUserData* GetUserData() override { return &userData; }

    // Declared after the tables, so these workers are destroyed first, while the tables still
    // exist.
    std::vector<std::unique_ptr<Worker>> made;

private:
    // Takes ownership: the worker must come from new and be handed over once. One held by the
    // pointer that Hire returns must not be passed here, or it would be deleted twice.
    void Made(const std::string& what, Worker* w) {
        mTrace->Add("level takes " + what);
        made.emplace_back(w);
    }
    Trace* mTrace;
};

// A station that records the messages it gets and lets the test answer.
class RecStation : public TestStation {
public:
    RecStation(StationHost* host, Trace* trace, int kind, const char* name, TVec3 workerAt)
        : TestStation(host, trace, Kind(kind), name), workerAt(workerAt), mTrace(trace), mName(name) {}

    TVec3 workerAt;
    std::function<void(int code, Entity* sender)> answer;

    TVec3 GetWorkerPosition() override { return workerAt; }
    // The message is recorded before the answer runs, so whatever the answer sends shows up after
    // it in the trace. The base class's handling is not called, and every message is reported as
    // taken.
    bool HandleMessage(const EntityMessage& m) override {
        mTrace->Add(MessageLine(*mTrace, mName, m));
        if (answer) answer(m.message, static_cast<Entity*>(m.sender));
        return true;
    }

private:
    // Static because it supplies an argument for the base constructor, at a time when no member of
    // this class exists yet.
    static KindFlags Kind(int kind) {
        KindFlags f;
        f.kind = kind;
        return f;
    }
    Trace* mTrace;
    std::string mName;
};

class WorkerTest : public StationTest {
protected:
    WorkerTest() : level(&trace) {
        // The source lambda captures nothing and reads the static pointer, so that pointer is set
        // first. One fixture can be alive at a time.
        gGraph = &graph;
        QVR::Core::SetNavGraphSource([] { return gGraph; });
        // Four nodes along the x axis, 100 apart, in a line.
        const TVec3 points[] = {{0, 0, 1}, {100, 0, 1}, {200, 0, 1}, {300, 0, 1}};
        // The index the graph hands out must equal i, because the level's table and the edges
        // below both count nodes by i.
        for (int i = 0; i < 4; ++i) {
            graph.AddNode(NavGraphNode(graph.GetNextNodeIndex(), points[i]));
            level.nodes[i] = points[i];
        }
        // Each of the three gaps gets an edge in both directions, so a worker can walk back as
        // well as forth.
        for (int i = 0; i < 3; ++i) {
            graph.AddEdge(GraphEdge(i, i + 1, 1));
            graph.AddEdge(GraphEdge(i + 1, i, 1));
        }
        WorkerLevel::Set(&level);
    }
    // Runs before the members are destroyed, so no global still points at the graph or the level
    // when they go.
    ~WorkerTest() override {
        WorkerLevel::Set(nullptr);
        QVR::Core::SetNavGraphSource(nullptr);
        gGraph = nullptr;
    }

    // An animated texture with the character animations.
    void PutAnimations(const std::string& name, int w = 40, int h = 80) {
        static const char* const kNames[] = {"Static", "SideR", "SideL", "Front", "Back", "Working",
                                             "Charge", "Idle",  "Idle1", "Idle2", "Advice"};
        std::string xml = "<sequence name=\"t\"><img name=\"pic.png\"/><framelist>";
        for (size_t i = 0; i < std::size(kNames); ++i)
            xml += "<frame x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"/>";
        xml += "</framelist><script>\n";
        // Script frames count from one: "Static" shows frame 1 and "Advice" frame 11. All frames
        // cut the same rectangle, so the frame number is what tells them apart.
        for (size_t i = 0; i < std::size(kNames); ++i)
            xml += std::string("function ") + kNames[i] + "() frames{" + std::to_string(i + 1) +
                   "}; pause(100000) end\n";
        xml += "</script></sequence>";
        // "common/characters/veza/veza" gives "common/characters/veza/". Without a slash, rfind
        // returns npos, adding one wraps to zero and the folder is empty. Names in one folder
        // share pic.png, so the last call sets its size.
        const std::string folder = name.substr(0, name.rfind('/') + 1);
        WriteAsset(folder + "pic.png", EncodedPng(w, h, 0xFF808080u));
        WriteAsset(name + ".xml", xml);
        level.animated.insert(name);
    }

    std::unique_ptr<RecStation> MakeAt(int kind, const char* name, int node) {
        // The node must be in the table already, as operator[] would add a zero position for a new
        // number.
        return std::make_unique<RecStation>(&host, &trace, kind, name, level.nodes[node]);
    }
    // A worker velocity of 200 px/s and frames of 125 ms: steps of 25 px.
    template <class T>
    std::unique_ptr<T> Hire(const char* name) {
        auto w = std::make_unique<T>(&level);
        trace.names[static_cast<Entity*>(w.get())] = name;
        w->SetVelocity(TVec3(200, 200, 1));
        return w;
    }
    // A message from a station (or any entity) to the worker.
    static bool Tell(Worker* w, Entity* from, int code, intptr_t extra = 0) {
        // Calls the worker directly, so its reaction is complete when this returns.
        return w->HandleMessage(EntityMessage{code, 0, extra, from, w});
    }
    void Frame(Worker* w, unsigned ms = 125) {
        // The clock moves before the update, so the worker sees the new time in this very frame.
        timer.Advance(ms);
        w->Update();
    }
    void Frames(Worker* w, int n) {
        for (int i = 0; i < n; ++i) Frame(w);
    }
    static bool In(Worker* w, const QVR::Core::State<Worker>& state) { return w->GetStateMachine().IsInState(state); }
    // The ids keep the order of the requests and compare directly with Id of a station.
    static std::vector<intptr_t> Queue(Worker* w) {
        std::vector<intptr_t> ids;
        for (const auto* r : w->GetWalkController().GetRequests()) ids.push_back(r->id);
        return ids;
    }
    static intptr_t Id(Station* s) { return Worker::RequestId(s); }

    NavGraph graph{true};
    FakeWorkerLevel level;
    static inline NavGraph* gGraph = nullptr;
};

}  // namespace workertest
