// The played demo sublevel, headless on 8 ms frames with a fixed seed: the
// player lays a ramp and a belt, the first basket parks, fills, scores once
// and leaves, the field clears; at the end the rewards go into the record.
// A second run goes the same way.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fs/TStringTable.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/minigames/spatreatmentfactory/Basket.h"
#include "game/minigames/spatreatmentfactory/BasketManager.h"
#include "game/minigames/spatreatmentfactory/ConveyorBeltGenerator.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/PlanePieceGenerator.h"
#include "game/minigames/spatreatmentfactory/WndTreatmentFactoryStats.h"
#include "game/spa/windows/WndLevelSelectorX.h"
#include "tests/game/minigames/spatreatmentfactory/FactoryTestSupport.h"

using namespace QVR::SpaTreatmentFactory;

namespace {

std::string ReadAsset(const std::string& name) {
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo pictures' sizes, as the art tool paints them.
void DemoPictures(factorytest::PlayHost& host) {
    const std::string t = "level/treatmentfactory/textures/";
    for (int i = 0; i < 4; ++i) {
        host.sizes[t + "ingredient" + std::to_string(i)] = {12, 12};
        host.sizes[t + "generator" + std::to_string(i)] = {64, 64};
    }
    for (int i = 0; i < 3; ++i) host.sizes[t + "bottle" + std::to_string(i)] = {120, 90};
    host.sizes[t + "basket"] = {120, 90};
    host.sizes[t + "box_treatment"] = {40, 40};
    host.sizes[t + "ramp"] = {150, 50};
    host.sizes[t + "stock_ramps"] = {64, 64};
    host.sizes[t + "stock_belts"] = {64, 64};
    host.sizes[t + "stock_belts_left"] = {64, 64};
}

struct Outcome {
    std::vector<std::pair<int, float>> scores;  // frame, score
    int completedAt = -1, leftAt = -1, clearedAt = -1;
    uint32_t chocolate = 0;
    std::vector<float> exits;  // x, y of each removed ingredient
    bool operator==(const Outcome& o) const {
        return scores == o.scores && completedAt == o.completedAt && leftAt == o.leftAt &&
               clearedAt == o.clearedAt && chocolate == o.chocolate && exits == o.exits;
    }
};

class PlayTracingHost : public factorytest::PlayHost {
public:
    void RemoveEntity(QVR::Core::Entity* entity) override {
        if (const auto* ing = QVR::Core::GameCast<Ingredient>(entity)) {
            exits.push_back(ing->GetLastPosition().x);
            exits.push_back(ing->GetLastPosition().y);
        }
        PlayHost::RemoveEntity(entity);
    }
    std::vector<float> exits;
};

}  // namespace

class FactoryPlayDemoTest : public factorytest::FactoryTest {
protected:
    void Drag(PlayTracingHost& host, const TPoint& from, const TPoint& to) {
        host.root.OnMouseDown(from);
        host.root.OnMouseMove(to);
        host.root.UpdateTree();
        host.root.OnMouseUp(to);
    }

    Outcome Play(uint8_t* record) {
        timer.Set(0);
        Push("run");
        PlayTracingHost host;
        DemoPictures(host);
        const std::string level = ReadAsset("level/treatmentfactory/treatmentfactory2.lua");
        EXPECT_EQ(script->DoLuaString(level.c_str()), 0);
        host.Start();
        host.OnPlayStart();
        BasketManager* line = host.GetBasketManager();
        EXPECT_NE(line, nullptr);
        if (!line) return {};
        PlanePieceGenerator* ramps = host.GetPieceGenerators()[0];
        ConveyorBeltGenerator* belts = host.GetBeltGenerators()[0];
        Basket* first = line->GetBaskets()[0];
        EXPECT_EQ(first->GetTreatment(), 0u);
        EXPECT_TRUE(host.GetIngredientGenerators()[0]->IsWorking());

        Drag(host, {150, 720}, {240, 300});
        Drag(host, {60, 720}, {320, 460});
        EXPECT_EQ(ramps->GetTaken(), 1);
        EXPECT_EQ(belts->GetTaken(), 1);
        EXPECT_EQ(QVR::Core::DraggableEntity::GetDragged(), nullptr);

        Outcome out;
        float score = 0.0f;
        for (int frame = 0; frame < 2500; ++frame) {
            timer.Advance(8);
            host.Frame();
            if (host.score != score) {
                score = host.score;
                out.scores.push_back({frame, score});
            }
            // The first basket is deleted once it has left.
            if (out.leftAt < 0 && out.completedAt < 0 && first->IsBottleShown()) out.completedAt = frame;
            if (out.leftAt < 0 && first->IsRemoved()) {
                out.leftAt = frame;
                EXPECT_NE(line->GetBaskets()[0], first);
                EXPECT_EQ(line->GetBaskets()[0]->GetTreatment(), 0u) << "the third combination";
                EXPECT_TRUE(host.GetIngredientGenerators()[1]->IsWorking())
                    << "the second basket still waits for its ingredients after the clearing";
                for (Ingredient* ing : host.GetIngredientGenerators()[0]->GetDropped()) {
                    if (ing) {
                        EXPECT_TRUE(ing->IsInactive());
                    }
                }
            }
            if (out.leftAt >= 0 && out.clearedAt < 0 && ramps->GetTaken() == 0 && belts->GetTaken() == 0)
                out.clearedAt = frame;
        }
        out.chocolate = host.GetTreatmentCount(0);
        EXPECT_EQ(host.GetResult(), 5);
        float best = 0.0f;
        host.ApplyRewardsToRecord(host.GetResult(), &best, record, 0);
        out.exits = host.exits;
        return out;
    }
};

TEST_F(FactoryPlayDemoTest, ARampAndABeltFillTheFirstBasketTheSameWayEachRun) {
    uint8_t record[TreatmentFactoryMiniGame::kRecordSize] = {};
    const Outcome first = Play(record);
    ASSERT_GE(first.completedAt, 0) << "the basket was filled";
    ASSERT_EQ(first.scores.size(), 1u) << "scored once";
    EXPECT_EQ(first.scores[0].second, 1.0f);
    EXPECT_LE(first.scores[0].first, first.completedAt) << "scored while still accepting";
    EXPECT_GT(first.leftAt, first.completedAt);
    EXPECT_GT(first.clearedAt, first.leftAt) << "the ramp and the belt slid off and went back";
    EXPECT_EQ(first.chocolate, 1u);
    uint32_t stock;
    int32_t flag;
    std::memcpy(&stock, record + TreatmentFactoryMiniGame::kStockOffset, 4);
    std::memcpy(&flag, record + TreatmentFactoryMiniGame::kNewFlagOffset, 4);
    EXPECT_EQ(stock, 1u);
    EXPECT_EQ(flag, 1);
    float best;
    std::memcpy(&best, record + TreatmentFactoryMiniGame::kBestScoreOffset, 4);
    EXPECT_EQ(best, 1.0f);

    uint8_t again[TreatmentFactoryMiniGame::kRecordSize] = {};
    const Outcome second = Play(again);
    EXPECT_TRUE(first == second);
}

// Each round makes only what the results of the levels that play it show
// (the rows follow the highest level reached): a basket of a treatment
// whose row is hidden would add stock that the results never told of.
TEST_F(FactoryPlayDemoTest, EveryRoundMakesOnlyWhatTheResultsOfItsLevelsShow) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Push("run");
        factorytest::PlayHost host;
        DemoPictures(host);
        const std::string level = ReadAsset("level/treatmentfactory/treatmentfactory" + std::to_string(round) + ".lua");
        ASSERT_EQ(script->DoLuaString(level.c_str()), 0);
        ASSERT_NE(host.GetBasketManager(), nullptr);
        const std::vector<uint32_t>& treatments = host.GetBasketManager()->GetSettings().treatments;
        ASSERT_FALSE(treatments.empty());
        int levels = 0;
        for (int at = 0; at < QVR::Core::WndLevelSelectorX::kLevelCount; ++at) {
            if (QVR::Core::WndLevelSelectorX::MinigameSublevelAt("TreatmentFactoryMiniGame", at) != round - 1) continue;
            ++levels;
            for (uint32_t t : treatments)
                EXPECT_TRUE(WndTreatmentFactoryStats::ShowsRow(static_cast<int>(t), at))
                    << "played on level " << at + 1 << ", it makes treatment " << t << ", whose row is hidden there";
        }
        EXPECT_GT(levels, 0) << "no level plays it";
    }
}

// The third level's introduction, read just before the factory's first
// round, says where that round hands out its belts: the boxes in the column
// on the left (the tray along the bottom is the later rounds').
TEST_F(FactoryPlayDemoTest, TheIntroductionSaysWhereTheFirstRoundHandsOutItsBelts) {
    PutFile("shipped.xml", ReadAsset("strings.xml"));
    TStringTable shipped;
    ASSERT_TRUE(shipped.Load("shipped.xml"));
    ASSERT_NE(ReadAsset("stories/intro3.lua").find("story_intro3_howto"), std::string::npos);
    const std::string howto = shipped.GetString("story_intro3_howto").CStr();
    const std::string first = howto.substr(0, howto.find('.'));
    EXPECT_NE(first.find("on the left"), std::string::npos) << howto;
    EXPECT_EQ(first.find("bottom"), std::string::npos) << howto;

    Push("run");
    factorytest::PlayHost host;
    DemoPictures(host);
    ASSERT_EQ(script->DoLuaString(ReadAsset("level/treatmentfactory/treatmentfactory1.lua").c_str()), 0);
    ASSERT_FALSE(host.GetBeltGenerators().empty());
    EXPECT_TRUE(host.GetPieceGenerators().empty()) << "belts only";
    for (ConveyorBeltGenerator* box : host.GetBeltGenerators()) EXPECT_LT(box->GetPosition().x, 200.0f);
}

// The tutorial sublevel: the hole fills, the player lays the two belts on
// their shadows, the parked basket fills with 15 of each and the tutorial
// ends.
TEST_F(FactoryPlayDemoTest, TheTutorialSublevelCanBeFinished) {
    timer.Set(0);
    Push("run");
    PlayTracingHost host;
    DemoPictures(host);
    host.sizes["level/treatmentfactory/textures/belt_shadow"] = {250, 25};
    host.tutorial = true;
    const std::string level = ReadAsset("level/treatmentfactory/treatmentfactory1.lua");
    ASSERT_EQ(script->DoLuaString(level.c_str()), 0);
    ASSERT_EQ(script->DoLuaString(ReadAsset("scripts/activities/activityinitialization.lua").c_str()), 0);
    auto sub = Lua("treatmentFactory.sub1");
    host.ReadTutorialTable(sub.get());
    ASSERT_EQ(host.GetBeltTargets().size(), 2u);
    ASSERT_EQ(host.GetBeltGenerators().size(), 5u);
    host.ReadPieceArea();
    host.OnTutorialStart();

    int frame = 0;
    auto runUntil = [&](int event, int limit) {
        for (; frame < limit; ++frame) {
            timer.Advance(8);
            host.Frame();
            if (std::find(host.events.begin(), host.events.end(), event) != host.events.end()) return true;
        }
        return false;
    };
    ASSERT_TRUE(runUntil(66, 3000)) << "the hole filled";
    const TVec3 first = host.GetBeltTargets()[0], second = host.GetBeltTargets()[1];
    auto at = [](const TVec3& p) { return TPoint{static_cast<int>(p.x), static_cast<int>(p.y)}; };
    Drag(host, at(host.GetBeltGenerators()[3]->GetPosition()), at(first));
    Drag(host, at(host.GetBeltGenerators()[4]->GetPosition()), at(second));
    EXPECT_EQ(host.GetTutorialStep(), 2);
    ASSERT_TRUE(runUntil(74, frame + 6000)) << "the basket filled";
    EXPECT_EQ(host.tutorialEnds, 1);
    EXPECT_EQ(host.events, (std::vector<int>{64, 65, 66, 68, 69, 73, 67, 70, 71, 73, 71, 74}));
}

// The tutorial's arrows stand at fixed screen points: while the hole fills
// they show the fourth belt box and the first belt's place, then the fifth
// box and the second belt's place. Each must point down at what it names:
// its x over the thing, the thing's top edge just under the arrow's tip.
TEST_F(FactoryPlayDemoTest, TheTutorialArrowsPointAtTheBoxesAndTheBeltPlaces) {
    Push("run");
    factorytest::PlayHost host;
    DemoPictures(host);
    host.tutorial = true;
    ASSERT_EQ(script->DoLuaString(ReadAsset("level/treatmentfactory/treatmentfactory1.lua").c_str()), 0);
    ASSERT_EQ(script->DoLuaString(ReadAsset("scripts/activities/activityinitialization.lua").c_str()), 0);
    auto sub = Lua("treatmentFactory.sub1");
    host.ReadTutorialTable(sub.get());
    ASSERT_EQ(host.GetBeltTargets().size(), 2u);
    ASSERT_EQ(host.GetBeltGenerators().size(), 5u);

    struct Thing {
        const char* name;
        TVec3 centre;
        float width, height;
        TVec2 arrow;
    };
    const float beltWidth = static_cast<float>(host.GetBeltGenerators()[3]->GetParams().width);
    const float beltHeight = static_cast<float>(host.GetBeltGenerators()[3]->GetParams().height);
    const Thing things[] = {
        {"fourth belt box", host.GetBeltGenerators()[3]->GetPosition(), 64, 64, {59, 483}},
        {"fifth belt box", host.GetBeltGenerators()[4]->GetPosition(), 64, 64, {59, 559}},
        {"first belt place", host.GetBeltTargets()[0], beltWidth, beltHeight, {704, 240}},
        {"second belt place", host.GetBeltTargets()[1], beltWidth, beltHeight, {450, 240}},
    };
    for (const Thing& t : things) {
        SCOPED_TRACE(t.name);
        EXPECT_GT(t.arrow.x, t.centre.x - t.width / 2);
        EXPECT_LT(t.arrow.x, t.centre.x + t.width / 2);
        // The tip hovers 40 to 56 pixels above its point.
        const float top = t.centre.y - t.height / 2;
        EXPECT_GE(top, t.arrow.y - 45);
        EXPECT_LE(top, t.arrow.y + 15);
    }
}
