// A level script of two generators over a hole (tests/data/factoryholes)
// run by the activity: its ingredients fall into the hole, the same way on
// every run.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/minigames/spatreatmentfactory/Hole.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"
#include "tests/game/minigames/spatreatmentfactory/FactoryTestSupport.h"

using namespace QVR::SpaTreatmentFactory;

namespace {

// Plays a Lua level of generators and a hole frame by frame and compares two runs exit by exit.
// Play loads the script, starts a new host and repeats one fixed frame order, while the host notes
// an exit whenever an ingredient is handed to RemoveEntity. The clock goes back to 0 at the start
// of a run, so both runs see the same times. The test checks totals and positions on the first
// trace and then expects the second to be equal to it.
std::string ReadTestLevel(const std::string& name) {
    std::ifstream in(std::string(QVR_TEST_DATA_DIR) + "/factoryholes/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Notes where and when each ingredient left.
class DemoTracingHost : public factorytest::HostOf<TreatmentFactoryMiniGame> {
public:
    void RemoveEntity(QVR::Core::Entity* entity) override {
        if (const auto* ing = QVR::Core::GameCast<Ingredient>(entity)) {
            const TVec2 at = ing->GetLastPosition();
            trace.push_back({frame, ing->GetType(), at.x, at.y});
        }
        // The ingredient is read before the base class handles the removal, so the trace does not
        // depend on its state afterwards.
        HostOf::RemoveEntity(entity);
    }
    void TutorialEvent(int event) override { events.push_back(event); }
    struct Exit {
        int frame, type;
        float x, y;
        // Positions are compared exactly, with no tolerance, so a run that drifts by one float
        // step counts as different.
        bool operator==(const Exit& o) const { return frame == o.frame && type == o.type && x == o.x && y == o.y; }
    };
    std::vector<Exit> trace;
    std::vector<int> events;
    // Advanced by the loop in Play, so an exit carries the index of the frame in which it
    // happened.
    int frame = 0;
};

}  // namespace

class FactoryDemoTest : public factorytest::FactoryTest {
protected:
    // Runs the sublevel for `frames` 8 ms frames and answers the trace.
    std::vector<DemoTracingHost::Exit> Play(int frames, int* swallowed) {
        timer.Set(0);
        Push("run");
        DemoTracingHost host;
        const std::string level = ReadTestLevel("treatmentfactory_holes.lua");
        // A file that cannot be opened gives an empty string and no error, so it is caught here
        // and not as a puzzling count further down.
        EXPECT_FALSE(level.empty());
        EXPECT_EQ(script->DoLuaString(level.c_str()), 0);
        EXPECT_EQ(host.GetIngredientGenerators().size(), 2u);
        EXPECT_EQ(host.GetHoles().size(), 1u);
        host.Start();
        EXPECT_TRUE(host.GetPieceArea().Contains(0, 700));
        EXPECT_FALSE(host.GetPieceArea().Contains(0, 600));
        for (host.frame = 0; host.frame < frames; ++host.frame) {
            // The clock moves before the frame's work, so the first frame already runs at 8 ms;
            // 2400 frames cover 19.2 seconds.
            timer.Advance(8);
            host.Flush();
            host.root.UpdateTree();
            host.UpdateFactory();
        }
        *swallowed = host.GetHoles().empty() ? 0 : host.GetHoles()[0]->GetSwallowed();
        EXPECT_TRUE(host.events.empty()) << "not a tutorial";
        for (IngredientGenerator* g : host.GetIngredientGenerators()) {
            EXPECT_EQ(g->GetDropped().size(), 25u);
            // A slot stays in the list after its ingredient is gone and turns null, so 25 null
            // slots mean 25 drops with none left on the field.
            for (Ingredient* ing : g->GetDropped()) EXPECT_EQ(ing, nullptr);
        }
        return host.trace;
    }
};

TEST_F(FactoryDemoTest, IngredientsFallIntoTheHoleTheSameWayEachRun) {
    int swallowed = 0;
    const auto first = Play(2400, &swallowed);
    // Fewer than the 50 exits, because a hole stops counting at 26; the trace shows how many
    // really left.
    EXPECT_EQ(swallowed, 26);
    ASSERT_EQ(first.size(), 50u);
    int types[2] = {0, 0};
    for (const auto& exit : first) {
        // Caught by the hole's sensor (y 580 to 630), not below the screen.
        EXPECT_GT(exit.y, 540.0f);
        EXPECT_LT(exit.y, 640.0f);
        EXPECT_GT(exit.x, 420.0f);
        EXPECT_LT(exit.x, 604.0f);
        // Stops the test on another value, since the type is the index into the two counters.
        ASSERT_TRUE(exit.type == 0 || exit.type == 1);
        ++types[exit.type];
    }
    EXPECT_EQ(types[0], 25);
    EXPECT_EQ(types[1], 25);

    const auto second = Play(2400, &swallowed);
    EXPECT_TRUE(first == second);
}
