// The demo assets of the heroine and the staff: their animations, the
// garments list with its pictures, and the demo level's workers at their
// rest nodes.

#include <gtest/gtest.h>

#include "WorkerTestSupport.h"
#include "fs/FileIndex.h"
#include "game/core/navigation/NavGraphLoader.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "graphics/TTexture.h"
#include "script/TScript.h"

namespace workertest {
namespace {

// Runs the real demo assets through the same heroine, staff and constructors, with a fake level
// standing in for the game's. Each test first opens the asset folder, then loads textures, the
// garment script or the navigation graph from it. Lua functions defined by the tests catch the
// calls that the demo scripts make, and the recorded tables are then fed to the C++ side. So a
// change to the scripts, such as the order of garments or a worker's rest node, shows up here as
// different ids or positions.
class WorkerAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TFileSystemSetup files;
        files.assetsFolder = QVR_ASSETS_DIR;
        InitFileSystem(files);
        TTexture::RegisterAssetKinds();
        level.anyAnimation = true;
    }
    void TearDown() override {
        // The global level pointer must be cleared here, because the level it points to is a
        // member that dies with the fixture.
        WorkerLevel::Set(nullptr);
        ShutdownFileSystem();
    }

    // Searches the script's text for the exact header. The brackets matter: "function Idle()" is
    // not found in "function Idle1()". A header with other spacing would count as absent.
    static bool Defines(const std::shared_ptr<TAnimatedTexture> &t, const std::string &name) {
        return std::string(t->GetScript().CStr()).find("function " + name + "()") != std::string::npos;
    }

    Trace trace;
    FakeWorkerLevel level{&trace};
};

TEST_F(WorkerAssetsTest, EveryCharacterHasItsAnimations) {
    const char *const names[] = {"Static",  "SideR",  "SideL", "Front", "Back",
                                 "Working", "Charge", "Idle",  "Idle1", "Idle2"};
    for (const char *character :
         {"common/characters/veza/veza", FoodHelper::kTexture, MassageHelper::kTexture, Janitor::kTexture}) {
        auto t = TAnimatedTexture::Get(character);
        ASSERT_NE(t, nullptr) << character;
        for (const char *n : names) EXPECT_TRUE(Defines(t, n)) << character << " " << n;
    }
    // The loop above has already asserted that the janitor's texture loads.
    EXPECT_TRUE(Defines(TAnimatedTexture::Get(Janitor::kTexture), "Advice"));
}

TEST_F(WorkerAssetsTest, TheDemoGarmentsDressTheHeroine) {
    TScript script;
    // The garment list as the activity reads it.
    ASSERT_EQ(script.DoLuaString("function SetVezasClothes(t) gClothes = t end"), 0);
    ASSERT_TRUE(script.RunScript("level/vezasclothes.lua"));
    std::unique_ptr<TLuaTable> list(script.GetGlobalTable("gClothes"));
    ASSERT_NE(list, nullptr);
    // Lua counts from 1 and the list from 0, so entry 2 gets id 1. The first missing entry ends
    // the loop.
    for (int i = 1;; ++i) {
        std::unique_ptr<TLuaTable> g(list->GetTable(i));
        if (!g) break;
        level.garments.Add(std::make_unique<GarmentRecord>(
            g->GetString("textureName"), static_cast<int>(g->GetNumber("garmentType", -1)),
            static_cast<float>(g->GetNumber("velocityFactor")), g->GetString("entityName"), g->GetBool("default")));
    }
    ASSERT_EQ(level.garments.GetCount(), 17);

    // A fresh record: the defaults, at walking speed 1.
    Veza plain(&level);
    EXPECT_EQ(plain.GetSpeedFactor(), 1.0f);
    for (Veza::Layer l : {Veza::kShoes, Veza::kPants, Veza::kShirt}) EXPECT_NE(plain.GetLayer(l), nullptr) << l;
    EXPECT_EQ(plain.GetLayer(Veza::kRobes), nullptr);  // default robes are not worn

    // Every garment worn has its pictures; each pair of gloves its bonus.
    const char *const gloves[] = {"stoneAndBodyWrap", "stoneMassage", "treatmentChair"};
    // Ids 5 to 7 are the three pairs of gloves, and g - 5 picks their name for the failure
    // message. The record is reset each time, so one pair is worn at once.
    for (int g = 5; g <= 7; ++g) {
        level.userData = GameUserData();
        // Worn, and won before: a locked garment is not put on.
        for (int id : {1, g}) {
            level.userData.garmentWorn[id] = 1;  // a robe and the gloves
            level.userData.garmentUnlocked[id] = 1;
        }
        Veza dressed(&level);
        EXPECT_NE(dressed.GetLayer(Veza::kRobes), nullptr);
        EXPECT_NE(dressed.GetLayer(Veza::kGloves), nullptr) << gloves[g - 5];
        EXPECT_NE(dressed.GetLayer(Veza::kGlovesBack), nullptr) << gloves[g - 5];
        // The default shoes set the factor after the robe, so a robe doesn't change it.
        EXPECT_EQ(dressed.GetSpeedFactor(), 1.0f);
        // The pair with id 7 names the treatment chair, yet its bonus is read at the treatment
        // table.
        EXPECT_GT(dressed.GetGearBonus(g == 7 ? Station::kTreatmentTable : Station::kStoneMassage), 0.0f);
    }
}

TEST_F(WorkerAssetsTest, TheDemoLevelPutsItsWorkersAtTheirRestNodes) {
    NavGraph graph(true);
    ASSERT_TRUE(QVR::Core::GraphNavigation::NavGraphLoader::Load("level/demo/navgraph.xml", graph));
    // The constructors look up rest nodes in the level, so the positions must be copied before the
    // first worker is made.
    for (int i = 0; i < graph.GetNodeCount(); ++i) level.nodes[i] = graph.GetNode(i).position;
    WorkerLevel::Set(&level);
    TScript script;
    // Each constructor call is handed to the registered constructor.
    auto &entries = QVR::Core::ScriptConstructorRegistry::Instance().GetEntries();
    for (const char *name : {"Veza", "FoodHelper", "MassageHelper", "Janitor"}) {
        ASSERT_NE(entries.find(name), entries.end()) << name;
        // Each stub stores its own name and its argument in the next slot of gCalls; gN starts
        // from nil, hence "or 0".
        ASSERT_EQ(script.DoLuaString(
                      (std::string(name) + " = function(t) gN = (gN or 0) + 1 gCalls[gN] = { '" + name + "', t } end")
                          .c_str()),
                  0);
    }
    // Must come before the script runs, as the stubs write into this table.
    ASSERT_EQ(script.DoLuaString("gCalls = {}"), 0);
    ASSERT_TRUE(script.RunScript("level/demo/workers.lua"));
    std::unique_ptr<TLuaTable> calls(script.GetGlobalTable("gCalls"));
    ASSERT_NE(calls, nullptr);
    for (int i = 1;; ++i) {
        std::unique_ptr<TLuaTable> call(calls->GetTable(i));
        if (!call) break;
        std::unique_ptr<TLuaTable> t(call->GetTable(2));
        // Slot 1 is the name and slot 2 the description. The lookup needs no check, since the
        // stubs record just the four names asserted above.
        entries.find(call->GetString(1.0))->second(t.get());
    }
    ASSERT_EQ(level.made.size(), 4u);
    // Rest nodes in the order in which the script creates the workers, the heroine first.
    const int rests[] = {13, 6, 5, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(level.made[static_cast<size_t>(i)]->GetPosition(), graph.GetNode(rests[i]).position) << i;
        EXPECT_EQ(level.made[static_cast<size_t>(i)]->GetRestPosition(), graph.GetNode(rests[i]).position) << i;
    }
    EXPECT_TRUE(level.made[0]->IsHeroine());
}

}  // namespace
}  // namespace workertest
