// Station clicks that read the pictures' alpha, on the OpenGL display
// device: the register's tutorial press, and the demo level's stations made
// by its script over the demo pictures and configuration, serving a
// scripted customer's whole visit from the incoming changing room to the
// register.

#include <SDL.h>

#include <fstream>
#include <set>
#include <sstream>

#include "game/spa/stations/StationCashRegister.h"
#include "game/spa/stations/StationChangingRoomIn.h"
#include "game/spa/stations/StationChangingRoomOut.h"
#include "game/spa/stations/StationConfigReader.h"
#include "game/spa/stations/StationRadio.h"
#include "game/spa/stations/StationRestRoom.h"
#include "game/spa/stations/StationShiatsuMat.h"
#include "game/spa/stations/StationShower.h"
#include "game/spa/stations/StationWaitingChair.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "script/TLuaBinding.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using namespace QVR::Tovereld2;

// The OpenGL display for as long as it lives.
struct GlDisplay {
    // The hooks are cleared first, because a reset after the assignment would drop the device
    // maker. Factory and device maker are both in place before the renderer is asked for.
    GlDisplay() {
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        DisplayHooks().createDevice = []() -> std::unique_ptr<TDisplayDevice> {
            return std::make_unique<TGLDisplayDevice>();
        };
        TRenderer::GetInstance()->GetDisplayHandler()->SetDisplay(320, 240, false, true, true, false);
    }
    ~GlDisplay() {
        // The renderer goes first, while the factory and the hooks it was set up with are still
        // installed.
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
    }
};

class GlStationTest : public StationTest {
protected:
    static void SetUpTestSuite() {
        // Runs once per suite, before the first fixture opens a display. SDL returns zero on
        // success.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "these tests need an X display: " << SDL_GetError();
    }
    // Built after the StationTest base and destroyed before it. Members of derived fixtures go
    // earlier still, so their stations are deleted while the renderer exists.
    GlDisplay display;
};

// A file that cannot be opened gives an empty string, not an error, so callers that need the file
// must check. Binary mode keeps picture bytes unchanged.
std::string ReadDemo(const std::string& name) {
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int SetStationConfigurationForDemo(lua_State* L) {
    // Trims the stack to the first argument, so that the configuration table is on top when
    // TLuaTable is made. The function leaves no results for Lua.
    lua_settop(L, 1);
    TLuaTable table(L);
    ReadStationConfiguration(table);
    return 0;
}

// The level: it keeps what the script made and deletes it at the end.
class DemoHost : public FakeHost {
public:
    using FakeHost::FakeHost;
    ~DemoHost() override {
        // A station may be in both lists. Collecting the pointers as Entity* in a set leaves one
        // entry for each object, so each is deleted once.
        std::set<Entity*> all(entities.begin(), entities.end());
        for (Station* s : stations) all.insert(s);
        for (Entity* e : all) delete e;
    }
    bool AddEntity(Entity* entity) override {
        entities.push_back(entity);
        return true;
    }
    // Matches the destructor above, which deletes what was added.
    bool OwnsEntities() override { return true; }
};

// A customer that keeps its bill: each service adds the station's price.
class VisitingCustomer : public FakeCustomer {
public:
    using FakeCustomer::FakeCustomer;
    float bill = 0;
    float paid = 0;
    bool HandleMessage(const EntityMessage& m) override {
        // The base class goes first, so the message is handled as for any fake customer before the
        // bill changes.
        FakeCustomer::HandleMessage(m);
        if (m.message != 3) return true;
        // The sender is held as an Entity, so the cast passes through Entity* before it goes down
        // to Station*.
        auto* station = static_cast<Station*>(static_cast<Entity*>(m.sender));
        bill += station->GetPrice();
        // The register's own price is already in the bill at this point, so paid is the total of
        // the whole visit.
        if (station->GetKind() == Station::kCashRegister) paid = bill;
        return true;
    }
};

class DemoSpaStationsTest : public GlStationTest {
protected:
    DemoSpaStationsTest() : level(&trace), customer(&trace, "c"), heroine(&trace, "veza", true) {
        // The configuration tables are shared by all tests and the demo script overwrites them.
        // The copies are kept in the order of kStationConfigTables, which the destructor relies on
        // to put each one back.
        for (const char* name : kStationConfigTables) saved.push_back(*StationKindConfig::ForTable(name));
        for (const char* type : {"waitingchair", "changingroomin", "changingroomout", "shower", "shiatsumat",
                                 "cashregister", "cashregisterslot", "radio"})
            for (const char* part : {"1", "shadow"}) Demo(std::string("common/stations/") + type + "/" + part + ".png");
        // Robe pictures are copied for counts 3 and 2 only, as the visit takes one robe. A test
        // that takes more needs more pictures here.
        for (const char* name : {"changingroomin/1_robes_3", "changingroomin/1_robes_2", "changingroomin/1_door_open",
                                 "changingroomin/1_door_closed", "changingroomout/1_door_open",
                                 "changingroomout/1_door_closed", "shower/shadow_basic", "radio/1_speakers_"})
            Demo(std::string("common/stations/") + name + ".png");
        Demo("test/restroom.png");
        // The demo graph's nodes.
        const std::string graph = ReadDemo("level/demo/navgraph.xml");
        int index = 0;
        // The nodes are found by text search, so X must be the first attribute and Y must follow
        // it. The offsets 9 and 3 are the lengths of the two search strings, and stof stops at the
        // closing quote. Nodes are numbered from zero in file order.
        for (size_t at = graph.find("<Node X=\""); at != std::string::npos; at = graph.find("<Node X=\"", at + 1)) {
            const float x = std::stof(graph.substr(at + 9));
            const float y = std::stof(graph.substr(graph.find("Y=\"", at) + 3));
            level.nodes[index++] = TVec3(x, y, 1);
        }
        level.heroine = &heroine;
        // The level becomes current before any script runs, so that stations made by a script have
        // a host.
        StationHost::SetCurrent(&level);
        lua_register(L, "SetStationConfiguration", &SetStationConfigurationForDemo);
        TLuaBindings::Function(L, "StationWaitingChair", &StationWaitingChair::CreateFromScript);
        TLuaBindings::Function(L, "StationCashRegister", &StationCashRegister::CreateFromScript);
        TLuaBindings::Function(L, "StationChangingRoomIn", &StationChangingRoomIn::CreateFromScript);
        TLuaBindings::Function(L, "StationChangingRoomOut", &StationChangingRoomOut::CreateFromScript);
        TLuaBindings::Function(L, "StationShower", &StationShower::CreateFromScript);
        TLuaBindings::Function(L, "StationShiatsuMat", &StationShiatsuMat::CreateFromScript);
        TLuaBindings::Function(L, "StationRadio", &StationRadio::CreateFromScript);
        TLuaBindings::Function(L, "StationRestRoom", &StationRestRoom::CreateFromScript);
    }
    ~DemoSpaStationsTest() override {
        // The level is withdrawn here and deletes its stations later, when the members are
        // destroyed.
        StationHost::SetCurrent(nullptr);
        for (size_t i = 0; i < saved.size(); ++i) *StationKindConfig::ForTable(kStationConfigTables[i]) = saved[i];
    }

    void Demo(const std::string& name) {
        const std::string bytes = ReadDemo(name);
        // A failed ASSERT leaves only this helper. The constructor carries on with the next
        // picture, and the failure is reported with the file's name.
        ASSERT_FALSE(bytes.empty()) << name;
        WriteAsset(name, bytes);
    }
    template <class T>
    T* Find() {
        // Returns the first match in the order of the list, so with two waiting chairs it finds
        // the earlier one. Null means the script made none.
        for (Station* s : level.stations)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    // The customer is served at the station and walks away.
    void Visit(Station* s, const char* name) {
        // The name is entered before the message is sent, so the lines this causes can show it.
        // The customer's 5 begins the visit; the test sends the customer's 2 itself once the
        // service is over.
        trace.names[static_cast<Entity*>(s)] = name;
        From(s, &customer, 5);
    }
    void Finish(Station* s) {
        // One past the duration, so the timer has run out when the station updates.
        timer.Advance(s->GetTimerDuration() + 1);
        s->Update();
    }
    // A click on the station's picture; the heroine walks there.
    void Click(Station* s) {
        const TVec3 p = s->GetPosition();
        // The point lies 5 pixels above the station's position and has to meet an opaque pixel of
        // the demo picture. The heroine's 1 follows only if the click was taken.
        ASSERT_TRUE(s->OnMouseDownOwn(TPoint{static_cast<int>(p.x), static_cast<int>(p.y) - 5}));
        From(s, &heroine, 1);
    }

    std::vector<StationKindConfig> saved;
    DemoHost level;
    VisitingCustomer customer;
    FakeWorker heroine;
};

TEST_F(DemoSpaStationsTest, AScriptedCustomerIsServedFromEntranceToPayment) {
    // The configuration runs first, so the stations made by the second script find their values in
    // place.
    Run(ReadDemo("level/stationconfiguration.lua").c_str());
    Run(ReadDemo("level/demo/basicstations.lua").c_str());
    // Nine stations (two waiting chairs) and the register's five slots.
    EXPECT_EQ(level.stations.size(), 14u);
    auto* in = Find<StationChangingRoomIn>();
    auto* shower = Find<StationShower>();
    auto* mat = Find<StationShiatsuMat>();
    auto* out = Find<StationChangingRoomOut>();
    auto* reg = Find<StationCashRegister>();
    ASSERT_TRUE(in && shower && mat && out && reg);
    EXPECT_EQ(level.cashRegister, reg);
    EXPECT_NE(level.restRoom, nullptr);
    EXPECT_EQ(in->GetRobes(), 3);
    // The script makes five slots, yet the count in use is 2.
    EXPECT_EQ(reg->GetSlotCount(), 2);
    EXPECT_EQ(reg->GetSlot(0)->GetPosition(), level.nodes[31]);
    EXPECT_EQ(Find<StationRadio>()->GetSpeakers()->GetPosition(), level.nodes[15]);

    // Changing rooms and shower work without the heroine: visit, then let the time run out. The
    // mat and the register also need a click in between, which is why "veza<0" appears for these
    // two alone.
    Visit(in, "in");
    Finish(in);
    From(in, &customer, 2);
    Visit(shower, "shower");
    Finish(shower);
    From(shower, &customer, 2);
    Visit(mat, "mat");
    Click(mat);
    Finish(mat);
    From(mat, &customer, 2);
    Visit(out, "out");
    Finish(out);
    From(out, &customer, 2);
    // With nobody at the register, the queue sends the customer to the register itself and not to
    // a slot.
    ASSERT_EQ(reg->GetQueueTarget(), reg);
    Visit(reg, "reg");
    Click(reg);
    Finish(reg);

    // A line reads receiver, message code, sender: "c<3 mat" is message 3 from the mat to the
    // customer. The order counts, for instance the heroine's 5 at the mat comes before the
    // customer's 3.
    const Lines expected{
        "tutorial 3 in", "c<2 in",     "c<3 in",         "c<2 shower", "c<3 shower",     "veza<0 mat",
        "c<2 mat",       "veza<5 mat", "c<3 mat",        "veza<4 mat", "c<2 out",        "c<3 out",
        "tutorial 32 reg", "veza<0 reg", "veza<7 reg",   "c<11 reg",   "c<2 reg",        "veza<2 reg",
        "tutorial 33 reg", "c<3 reg",  "veza<4 reg",     "reminder 23 reg", "tutorial 27 reg"};
    Lines got;
    // Lines that begin with "green" are left out of the comparison; all others must match exactly.
    for (const std::string& line : trace.Take())
        if (line.rfind("green", 0) != 0) got.push_back(line);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(in->GetRobes(), 2);
    // Only the mat charges: its configured 10 at level 1.
    EXPECT_FLOAT_EQ(customer.paid, 10.0f);
    EXPECT_TRUE(customer.figureHidden == false);
}

// The register's press in and out of tutorials.
class RegisterPressTest : public GlStationTest {
protected:
    RegisterPressTest() : saved(*StationKindConfig::ForTable("StationCashRegister")), worker(&trace, "veza", true) {}
    // The capacity is written to the shared table, so the saved copy goes back after each test.
    ~RegisterPressTest() override { *StationKindConfig::ForTable("StationCashRegister") = saved; }
    void SetCapacity(int baseCapacity) {
        StationKindConfig::ForTable("StationCashRegister")
            ->SetBaseConfiguration(1000, 0, 0, 0, static_cast<uint16_t>(baseCapacity), 0, 0, TVec3(0, 0, 1),
                                   TVec3(0, 0, 1), 0);
    }

    StationKindConfig saved;
    FakeWorker worker;
};

TEST_F(RegisterPressTest, TutorialOfTheSecondLevelWaitsForTheCustomersClick) {
    PutPicture("common/stations/cashregister/1", 40, 40);
    // Set before any register is made, so each row's register is built with it.
    SetCapacity(2);
    host.heroine = &worker;
    // Ten pixels above the register's position, inside the 40 by 40 picture.
    const TPoint inside{0, -10};
    struct Row {
        bool tutorial;
        bool recorded;
        int level;
        bool clicked;
        bool sent;
    };
    // The press is held back in a tutorial at level 1, which is the second level as levels count
    // from zero. There it needs both the activity info and a customer who was clicked: row two
    // lacks the click and row five the info. Outside a tutorial, or at level 0, it goes through
    // without a click.
    const Row rows[] = {
        {false, false, 1, false, true},  {true, true, 1, false, false}, {true, true, 1, true, true},
        {true, true, 0, false, true},    {true, false, 1, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.tutorial) + std::to_string(r.recorded) + std::to_string(r.level) +
                     std::to_string(r.clicked));
        host.tutorial = r.tutorial;
        host.hasActivityInfo = r.recorded;
        host.level = r.level;
        host.sublevel = 0;
        // A new register for each row, so no earlier press or customer carries over.
        StationCashRegister reg(&host);
        trace.names[static_cast<Entity*>(&reg)] = "reg";
        FakeCustomer c(&trace, "c");
        c.clicked = r.clicked;
        From(&reg, &c, 5);
        // Drops the lines from the customer's arrival, so the check below sees only what the press
        // sends.
        trace.Take();
        EXPECT_EQ(reg.OnMouseDownOwn(inside), r.sent);
        EXPECT_EQ(trace.Take(), r.sent ? Lines{"veza<0 reg"} : Lines{});
    }
}

}  // namespace
}  // namespace stationtest
