// The demo level's stocking and soothing stations, run from its script over
// the demo pictures: cups positions, radius, bottles, and the angel caller's
// chime animation.

#include <fstream>
#include <sstream>

#include "game/spa/stations/AngelCaller.h"
#include "game/spa/stations/JacuzziBottle.h"
#include "game/spa/stations/StationFoodTable.h"
#include "game/spa/stations/StationIncense.h"
#include "game/spa/stations/StationJacuzzi.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TScript.h"
#include "script/TLuaBinding.h"
#include "tests/game/spa/stations/StockStationSupport.h"

namespace stationtest {
namespace {

using namespace QVR::Tovereld2;

// Hands the station host to code that knows just the spa host. The pointer is null until the
// fixture sets it.
class StationSpaHost : public spatest::FakeSpaHost {
public:
    StationHost* stations = nullptr;
    StationHost* GetStationHost() override { return stations; }
};

// Lets Lua scripts build real stations against the recording host `stock`. The constructor
// registers the creators, Copy brings in the shipped assets, and Find picks out what a script has
// made.
class DemoStockStationsTest : public StockStationTest {
protected:
    DemoStockStationsTest() {
        host.stations = &stock;
        // Nodes by id with their positions, such as 12 at (550, 600). They must exist before a
        // script places a station on one.
        stock.nodes = {{12, TVec3(550, 600, 1)}, {26, TVec3(400, 450, 1)}, {24, TVec3(700, 450, 1)},
                       {11, TVec3(850, 450, 1)}};
        // The string is the name a script calls. All five must be registered before RunScript, or
        // the call would hit a nil value.
        TLuaBindings::Function(L, "StationFoodTable", &StationFoodTable::CreateFromScript);
        TLuaBindings::Function(L, "StationIncense", &StationIncense::CreateFromScript);
        TLuaBindings::Function(L, "AngelCaller", &AngelCaller::CreateFromScript);
        TLuaBindings::Function(L, "StationJacuzzi", &StationJacuzzi::CreateFromScript);
        TLuaBindings::Function(L, "JacuzziBottle", &JacuzziBottle::CreateFromScript);
    }
    // This body runs before `host` and the base class are destroyed, so the stations still have
    // their hosts while they are deleted.
    ~DemoStockStationsTest() override {
        // The stations the script made belong to the level.
        for (Station* s : stock.stations) delete s;
    }

    // Copies a shipped asset into the test's own assets under the same name. The ASSERT leaves
    // just this function on a missing or empty file: the test is marked as failed but goes on.
    void Copy(const std::string& name) {
        // Binary mode matters because pictures are copied too, and text mode could change their
        // bytes on Windows.
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        ASSERT_FALSE(bytes.str().empty()) << name << " is missing: run tools/stationart";
        WriteAsset(name, bytes.str());
    }

    // Returns the first station of the class, or null if there is none, so callers check the
    // result before using it. The static_cast relies on the IsA test before it.
    template <class T>
    T* Find() {
        for (Station* s : stock.stations)
            if (s->IsA(T::ClassId())) return static_cast<T*>(s);
        return nullptr;
    }

    StationSpaHost host;
};

TEST_F(DemoStockStationsTest, ScriptPlacesTheStationsAndABottleOfEachType) {
    Copy("level/demo/stockstations.lua");
    for (const char* type : {"foodtable", "incense", "angelcaller", "jacuzzi"}) Copy(std::string("common/stations/") + type + "/1.png");
    // The angel caller is for sale: not owned yet, its picture is "0".
    Copy("common/stations/angelcaller/0.xml");
    Copy("common/stations/angelcaller/0_anim.png");
    Copy("common/stations/jacuzzi/1_empty.png");
    Copy("common/stations/jacuzzi/shadow.png");
    Copy("common/stations/foodtable/shadow_tea.png");
    // The files really are spelled "traetment_", and Copy fails on a name that differs.
    for (const char* b : {"bubbles", "rose", "salt"}) Copy(std::string("common/stations/jacuzzi/traetment_") + b + ".png");
    // Stops here on a script error, with the log in the message, since the rest uses the stations
    // the script made.
    ASSERT_TRUE(script->RunScript("level/demo/stockstations.lua")) << log.Text();

    auto* table = Find<StationFoodTable>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetCupPositions().size(), 6u) << "room for two rows of three";
    // The host must know the same table that the script created.
    EXPECT_EQ(stock.foodTable, table);
    auto* incense = Find<StationIncense>();
    ASSERT_TRUE(incense);
    EXPECT_EQ(incense->GetRelaxingRadius(), 200.0f);
    auto* jacuzzi = Find<StationJacuzzi>();
    ASSERT_TRUE(jacuzzi);
    // Needed before the comparison, where two null textures would also count as equal.
    ASSERT_TRUE(jacuzzi->GetSprite()->GetTexture());
    EXPECT_EQ(jacuzzi->GetSprite()->GetTexture(), TTexture::Get("common/stations/jacuzzi/1_empty")) << "starts empty";

    auto* caller = Find<AngelCaller>();
    ASSERT_TRUE(caller);
    ASSERT_TRUE(caller->GetAnimatedSprite()->GetTexture());
    caller->StartChime(0);
    EXPECT_FALSE(caller->GetAnimatedSprite()->IsDead(-1)) << "DoAnim plays";

    // The loop indexes up to 2, so a shorter list has to end the test first.
    ASSERT_EQ(stock.bottles.size(), 3u);
    for (int type = 0; type < 3; ++type) {
        // The bottles must come in the order of their types: 0, 1, 2.
        EXPECT_EQ(stock.bottles[static_cast<size_t>(type)]->GetType(), type);
        EXPECT_TRUE(stock.bottles[static_cast<size_t>(type)]->GetSprite()->GetTexture());
        EXPECT_TRUE(stock.bottles[static_cast<size_t>(type)]->GetShadowSprite());
    }
    EXPECT_EQ(JacuzziBottle::GetCost(1), 10.0f);
}

TEST_F(DemoStockStationsTest, BottleParticlesObeyTheSwitchesAndTheJacuzziPulses) {
    Copy("particlesystems/sparkle.png");
    for (const char* name : {"common/stations/jacuzzi/bubbles_particles.lua",
                             "common/stations/jacuzzi/rose_particles.lua",
                             "common/stations/jacuzzi/salt_particles.lua"}) {
        SCOPED_TRACE(name);
        Copy(name);
        // A new system for each script, so no particles or switches carry over from the one
        // before.
        TLuaParticleSystem ps;
        ASSERT_TRUE(ps.Load(name));
        // Five steps of 100 give the system time to emit before it is switched off.
        for (int i = 0; i < 5; ++i) ps.Update(100);
        EXPECT_GT(ps.GetParticleCount(), 0u);
        // Both switches are turned off from outside, through the script's globals. After that the
        // system should run dry.
        ps.GetScript()->DoLuaString("gActive = false");
        ps.GetScript()->DoLuaString("continueWave = false");
        // Gives living particles up to 40 steps of 100 to die and stops early when they have. The
        // limit keeps a system that never ends from hanging the test.
        for (int i = 0; i < 40 && !ps.IsDone(); ++i) ps.Update(100);
        EXPECT_TRUE(ps.IsDone());
    }

    Copy("common/stations/jacuzzi/animations.lua");
    Copy("common/stations/jacuzzi/1_empty.png");
    auto* jacuzzi = new StationJacuzzi(&stock);  // the level's, deleted with it
    jacuzzi->SetUpgradeState(1);
    jacuzzi->PlayNeedsSetupEffect();
    EXPECT_TRUE(jacuzzi->IsPulsePlaying());
    // No pulse that ends after a few updates would outlast these hundred.
    for (int i = 0; i < 100; ++i) jacuzzi->Update();
    EXPECT_TRUE(jacuzzi->IsPulsePlaying()) << "for ever";
}

}  // namespace
}  // namespace stationtest
