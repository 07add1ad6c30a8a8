// The truck on a small city: speed-up, load and score, crashes, turning at
// block centres, walls and edges, the shake and the start countdown.

#include "game/minigames/deliverytruck/Truck.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TruckTestSupport.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/ItemPlacement.h"
#include "game/minigames/deliverytruck/Obstacle.h"
#include "game/minigames/deliverytruck/ObstacleManager.h"
#include "game/minigames/deliverytruck/TeaPack.h"
#include "game/minigames/deliverytruck/TeaPackManager.h"
#include "game/minigames/deliverytruck/TruckHost.h"
#include "game/minigames/deliverytruck/TruckList.h"
#include "support/LogCapture.h"
#include "support/WindowTestSupport.h"

using namespace QVR::SpaDeliveryTruck;

namespace {

// Screen directions with y growing downwards. The z of 1 matters in comparisons: reversing
// multiplies the whole vector by -1, so a truck reversed from kRight has (-1, 0, -1), which is not
// kLeft.
const TVec3 kRight(1, 0, 1), kLeft(-1, 0, 1), kUp(0, -1, 1), kDown(0, 1, 1);

// The city's host with 32-pixel truck pictures, plus the activity's side of
// the truck: items of one city, a score, crashes and the hooks it was called
// with.
class FakeTruckHost : public trucktest::FakeHost, public TruckHost {
public:
    FakeTruckHost() {
        for (const char* name : {"truck_01", "truck_02", "truck_03", "truck_04"})
            textures[trucktest::kTextures + name] =
                RecordingTexture::Make(&draws, trucktest::kTextures + name, 32, 32);
    }

    // Before MakeCity there are no managers and the lists are empty. The two Remove calls below
    // have no such check and need the managers in place.
    std::vector<TeaPack*> GetTeaPacks() override { return packs ? packs->GetItems() : std::vector<TeaPack*>(); }
    std::vector<Obstacle*> GetObstacles() override {
        return obstacles ? obstacles->GetItems() : std::vector<Obstacle*>();
    }
    void RemoveTeaPack(TeaPack* pack) override { packs->Remove(pack); }
    void RemoveObstacle(Obstacle* obstacle) override { obstacles->Remove(obstacle); }
    void AddScore(float amount) override { score.Add(amount); }
    void SubtractScore(float amount) override { score.Subtract(amount); }
    void CountCrash() override { ++crashes; }
    void OnTruckEntersBlock() override { hooks.push_back("enter"); }
    void OnTeaPackCollected() override { hooks.push_back("tea"); }
    // Returning true keeps the final block for the tutorial, so that no rebuild follows.
    bool OnFinalBlockReached() override {
        hooks.push_back("final");
        return tutorialTakesFinal;
    }
    void RebuildCity(uint32_t load, float speed) override {
        // The speed is cut to a whole number to give a plain string such as "rebuild 7 100".
        hooks.push_back("rebuild " + std::to_string(load) + " " + std::to_string(static_cast<int>(speed)));
        // The new city's items are what the activity hands out from now on:
        // one lies right under the old truck.
        if (onRebuild) onRebuild();
    }
    // No sound is ever found, so the truck runs silently here.
    std::shared_ptr<TSound> GetSound(const TString&) override { return nullptr; }

    QVR::Core::ScoreCounter score{nullptr};
    std::unique_ptr<TeaPackManager> packs;
    std::unique_ptr<ObstacleManager> obstacles;
    int crashes = 0;
    bool tutorialTakesFinal = false;
    std::vector<std::string> hooks;
    std::function<void()> onRebuild;
};

// Holds one city with its item managers and one truck. A test calls MakeCity first, then
// MakeTruck, then either calls single truck methods directly or uses Go and the Step helpers to
// run frames on the test timer.
class TruckTest : public WindowTest {
protected:
    TruckTest() {
        // The clock starts well away from 0 because a start time of 0 stands for a countdown that
        // has not begun.
        timer.Set(10000);
        screen->GetClock().Start();
        ClearCapturedLog();
    }
    ~TruckTest() override {
        // The managers were made with a pointer to the city. The city is declared after the host
        // and so is destroyed before it; without these resets the managers would outlive it.
        host.packs.reset();
        host.obstacles.reset();
    }

    // rows x columns blocks of 48 pixels from (100, 100).
    void MakeCity(int rows, int columns, TVec3 initial, TVec3 final, std::vector<TVec3> walls = {}) {
        // Cells travel as (row, column, 1), so x is the row here, while positions in pixels have x
        // to the right. A second call replaces the city, so a new MakeTruck has to follow it.
        city = std::make_unique<City>(&host, TVec3(rows, columns, 1), TVec3(100, 100, 1), initial, final, 0);
        city->SetNonPassableBlocks(walls, nullptr);
        host.packs = std::make_unique<TeaPackManager>(city.get());
        host.obstacles = std::make_unique<ObstacleManager>(city.get());
    }
    Truck* MakeTruck(TVec3 direction, uint32_t load = 0, float speed = 100) {
        // The city is the parent and owns the truck; the fixture keeps a plain pointer and must
        // not delete it.
        truck = new Truck(Truck::kTextureBase, city.get(), direction, load, &host);
        truck->SetSpeed(speed);
        return truck;
    }
    void Go() {
        // Sets the truck off without the start countdown. Resetting the frame clock keeps time
        // that passed before this call out of the first frame.
        truck->SetMoving(true);
        truck->ResetFrameClock();
    }
    void Step(unsigned ms) {
        // The time must move before Update, which measures the frame from it. At the default speed
        // of 100 pixels a second, 8 ms are 0.8 pixels.
        timer.Advance(ms);
        truck->Update();
    }
    // Frames of 8 ms until the condition holds; false after `limit` frames.
    template <class F>
    bool StepUntil(F done, int limit = 2000) {
        // The condition is tested before each frame, so one that already holds moves nothing. The
        // default limit is 16 seconds of game time, or 1600 pixels at speed 100.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step(8);
        }
        return done();
    }
    // Repeated calls add to the packs already there, even on the same cell.
    void AddPack(TVec3 cell, float power, bool advanced = false) {
        ItemPlacement p;
        p.Add(cell, "", false, power, advanced);
        host.packs->CreateTeaPacks(p);
    }
    void AddObstacle(TVec3 cell, float power, bool permanent = false) {
        ItemPlacement p;
        p.Add(cell, "", permanent, power, false);
        host.obstacles->CreateObstacles(p);
    }
    TVec3 Centre(int r, int c) const { return city->GetBlock(r, c)->GetPosition(); }

    FakeTruckHost host;
    std::unique_ptr<City> city;
    Truck* truck = nullptr;  // a child of the city
};

}  // namespace

TEST_F(TruckTest, StartsOnTheInitialBlockFacingItsDirection) {
    MakeCity(3, 5, TVec3(1, 2, 1), TVec3(2, 4, 1), {TVec3(0, 0, 1)});
    MakeTruck(kDown, 4);
    EXPECT_STREQ(truck->GetClassName(), "Truck");
    EXPECT_EQ(truck->GetParent(), city.get());
    EXPECT_EQ(truck->GetPosition(), Centre(1, 2));
    EXPECT_EQ(truck->GetVelocity(), kDown);
    EXPECT_EQ(host.TextureOf(truck), "truck_03");
    EXPECT_EQ(truck->GetLoad(), 4u);
    EXPECT_FALSE(truck->IsMoving());
    EXPECT_FALSE(truck->IsArmed());
    // A pending turn with x and y of 0 means that none is waiting.
    EXPECT_EQ(truck->GetPendingTurn(), TVec3(0, 0, 1));
}

TEST_F(TruckTest, PicturePerDirection) {
    MakeCity(1, 3, TVec3(0, 0, 1), TVec3(0, 2, 1));
    MakeTruck(kRight);
    // The order counts: the last two directions have no picture of their own and must still show
    // truck_03 from the case before them.
    const struct {
        TVec3 direction;
        const char* picture;
    } cases[] = {
        {kUp, "truck_02"},          {kDown, "truck_03"},        {kLeft, "truck_04"},
        {kRight, "truck_01"},       {TVec3(0, 1, -1), "truck_03"},  // reversed: x and y decide
        {TVec3(1, 1, 1), "truck_03"},                                // no picture: the last stays
        {TVec3(0, 0, 0), "truck_03"},
    };
    for (const auto& c : cases) {
        truck->Turn(c.direction);
        EXPECT_EQ(host.TextureOf(truck), c.picture) << c.direction.x << ", " << c.direction.y;
        EXPECT_EQ(truck->GetVelocity(), c.direction);
    }
    truck->Turn(kRight);
    // The whole vector is negated, z too, yet the picture is the one for left.
    truck->Reverse();
    EXPECT_EQ(truck->GetVelocity(), TVec3(-1, 0, -1));
    EXPECT_EQ(host.TextureOf(truck), "truck_04");
}

TEST_F(TruckTest, TeaPacksRaiseLoadScoreAndSpeedOnePerFrame) {
    MakeCity(1, 3, TVec3(0, 0, 1), TVec3(0, 2, 1));
    MakeTruck(kRight, 0, 100);
    truck->SetSpeedIncrease(20);
    truck->SetMaxSpeed(140);
    // Both packs lie on the truck's own cell, so it can collect without driving. The first adds 2
    // to load and score and lifts the speed from 100 to 120; the second adds 1.
    AddPack(TVec3(0, 0, 1), 2.9f);
    AddPack(TVec3(0, 0, 1), 1.0f, true);

    truck->CollectTeaPacks();
    EXPECT_EQ(truck->GetLoad(), 2u) << "the power is truncated";
    EXPECT_EQ(host.score.GetScore(), 2.0f);
    EXPECT_EQ(truck->GetSpeed(), 120.0f);
    EXPECT_EQ(host.packs->GetItems().size(), 1u) << "one pack per frame";
    EXPECT_EQ(host.hooks, std::vector<std::string>{"tea"});
    ASSERT_EQ(host.particleRuns.size(), 1u);
    EXPECT_EQ(host.particleRuns[0].script, "level/deliverytruck/particles/particle_crash.lua");
    EXPECT_TRUE(host.particleRuns[0].reset);
    EXPECT_EQ(host.particleRuns[0].position, truck->GetPosition());

    // 140 is not below the maximum: the speed stays.
    truck->CollectTeaPacks();
    EXPECT_EQ(truck->GetLoad(), 3u);
    EXPECT_EQ(host.score.GetScore(), 3.0f);
    EXPECT_EQ(truck->GetSpeed(), 120.0f);
    EXPECT_TRUE(host.packs->GetItems().empty());

    truck->CollectTeaPacks();
    EXPECT_EQ(truck->GetLoad(), 3u) << "nothing left to pick";
}

TEST_F(TruckTest, ObstaclesTakeLoadAndScoreAndShake) {
    MakeCity(1, 3, TVec3(0, 0, 1), TVec3(0, 2, 1));
    MakeTruck(kRight, 3);
    // The first obstacle's power of 5 exceeds both the score of 2 and the load of 3. The load is
    // unsigned, so it has to stop at 0 instead of wrapping round.
    host.score.Add(2);
    AddObstacle(TVec3(0, 0, 1), 5);
    AddObstacle(TVec3(0, 0, 1), 1);

    truck->HitObstacles();
    EXPECT_EQ(truck->GetLoad(), 0u);
    EXPECT_EQ(host.score.GetScore(), 0.0f) << "not below 0";
    EXPECT_EQ(host.crashes, 1);
    EXPECT_EQ(host.obstacles->GetItems().size(), 1u) << "a plain obstacle goes when hit, one per call";
    EXPECT_TRUE(truck->IsBuzzing());
    ASSERT_EQ(host.particleRuns.size(), 1u);
    EXPECT_EQ(host.particleRuns[0].script, "level/deliverytruck/particles/stars_particles.lua");
    EXPECT_FALSE(host.particleRuns[0].reset) << "the first stars run without a reset";

    // Still shaking: no new stars.
    truck->HitObstacles();
    EXPECT_EQ(host.crashes, 2);
    EXPECT_EQ(host.particleRuns.size(), 1u);
    // Ending the shake by hand lets the next hit start stars again, this time with a reset.
    truck->StopBuzz();
    AddObstacle(TVec3(0, 0, 1), 1);
    truck->HitObstacles();
    ASSERT_EQ(host.particleRuns.size(), 2u);
    EXPECT_TRUE(host.particleRuns[1].reset);
}

TEST_F(TruckTest, APermanentObstacleIsHitOncePerOverlappingBlock) {
    MakeCity(1, 3, TVec3(0, 0, 1), TVec3(0, 2, 1));
    MakeTruck(kRight, 10);
    // The truck never gets moving in this test, yet Update still checks for hits. Each hit takes
    // 2: the load goes from 10 to 8 to 6 in the first frame, and the obstacle stays.
    AddObstacle(TVec3(0, 1, 1), 2, true);
    // Half way between blocks 0 and 1: both overlap, and the obstacle does.
    truck->SetPosition(Centre(0, 0) + TVec3(24, 0, 0));
    truck->Update();
    EXPECT_EQ(host.crashes, 2);
    EXPECT_EQ(truck->GetLoad(), 6u);
    EXPECT_EQ(host.obstacles->GetItems().size(), 1u);
    // On block 1's centre only that block overlaps.
    truck->SetPosition(Centre(0, 1));
    truck->Update();
    EXPECT_EQ(host.crashes, 3);
}

TEST_F(TruckTest, StopArrowOrNoneLetsItPassStraight) {
    MakeCity(1, 5, TVec3(0, 0, 1), TVec3(0, 4, 1));
    MakeTruck(kRight);
    // The zero vector is the stop arrow; blocks 2 and 3 are given no arrow. None of them may turn
    // the truck or shift it off its line, which the unchanged y shows.
    city->GetBlock(0, 1)->SetArrow(TVec3(0, 0, 0));
    Go();
    ASSERT_TRUE(StepUntil([&] { return truck->GetPosition().x > Centre(0, 3).x; }));
    EXPECT_EQ(truck->GetVelocity(), kRight);
    EXPECT_EQ(truck->GetPosition().y, Centre(0, 0).y);
    EXPECT_EQ(truck->GetLastBlock(), city->GetBlock(0, 3));
    // Entered blocks 1, 2 and 3 (the start was never approached).
    EXPECT_EQ(host.hooks, (std::vector<std::string>{"enter", "enter", "enter"}));
}

TEST_F(TruckTest, ABackwardArrowReversesAtTheCentre) {
    MakeCity(1, 5, TVec3(0, 0, 1), TVec3(0, 4, 1));
    MakeTruck(kRight);
    city->GetBlock(0, 2)->SetArrow(kLeft);
    Go();
    ASSERT_TRUE(StepUntil([&] { return truck->GetVelocity() != kRight; }));
    // Exactly kLeft with z 1: the velocity comes from the arrow. A bounce would have left z at -1.
    EXPECT_EQ(truck->GetVelocity(), kLeft);
    EXPECT_EQ(truck->GetLastBlock(), city->GetBlock(0, 2));
    // The turn happens in the frame that passes the centre, so the truck is on it or a little
    // beyond, never short of it.
    EXPECT_GE(truck->GetPosition().x, Centre(0, 2).x);
    EXPECT_LT(truck->GetPosition().x, Centre(0, 2).x + 30);
    // On its way back it passes block 1 straight.
    ASSERT_TRUE(StepUntil([&] { return truck->GetPosition().x < Centre(0, 1).x - 5; }));
    EXPECT_EQ(truck->GetVelocity(), kLeft);
}

TEST_F(TruckTest, TurnsWithin30PixelsOfTheCentreOnly) {
    // The truck starts 5 pixels before the centre, so the jumps end 15, 29 and 31 pixels past it,
    // on both sides of the limit of 30.
    const struct {
        float jump;  // pixels moved in the frame that passes the centre
        bool turns;
    } cases[] = {{20, true}, {34, true}, {36, false}};
    for (const auto& c : cases) {
        MakeCity(3, 3, TVec3(1, 0, 1), TVec3(2, 2, 1));
        // At 1000 pixels a second one millisecond is one pixel, so the jump can be passed to Step
        // as milliseconds.
        MakeTruck(kRight, 0, 1000);
        city->GetBlock(1, 1)->SetArrow(kDown);
        const TVec3 centre = Centre(1, 1);
        truck->SetPosition(centre - TVec3(5, 0, 0));
        Go();
        truck->Update();  // no time: it enters block (1, 1)
        ASSERT_EQ(truck->GetApproachBlock(), city->GetBlock(1, 1));
        Step(static_cast<unsigned>(c.jump));
        const float past = c.jump - 5;
        if (c.turns) {
            EXPECT_EQ(truck->GetVelocity(), kDown) << c.jump;
            // Onto the centre line, the distance kept.
            EXPECT_EQ(truck->GetPosition(), TVec3(centre.x, centre.y - past, 1)) << c.jump;
        } else {
            EXPECT_EQ(truck->GetVelocity(), kRight) << c.jump;
            EXPECT_EQ(truck->GetPosition(), TVec3(centre.x + past, centre.y, 1)) << c.jump;
        }
        // Turned or not, the block counts as passed and is no longer the one being approached, so
        // a missed turn is not made up later.
        EXPECT_EQ(truck->GetLastBlock(), city->GetBlock(1, 1)) << c.jump;
        EXPECT_NE(truck->GetApproachBlock(), city->GetBlock(1, 1)) << c.jump;
    }
}

TEST_F(TruckTest, TheLastBlocksArrowBeforeAWallActsOnTheWayBack) {
    MakeCity(3, 5, TVec3(1, 0, 1), TVec3(2, 4, 1), {TVec3(1, 3, 1)});
    MakeTruck(kRight);
    Go();
    // The last block changes only when the centre is passed, so from here block (1, 2) lies behind
    // the truck.
    ASSERT_TRUE(StepUntil([&] { return truck->GetLastBlock() == city->GetBlock(1, 2); }));
    // Painted after the truck passed the centre: it only counts on the way back.
    city->GetBlock(1, 2)->SetArrow(kDown);
    ASSERT_TRUE(StepUntil([&] { return truck->GetVelocity() != kRight; }));
    EXPECT_EQ(truck->GetVelocity(), TVec3(-1, 0, -1)) << "bounced off the wall";
    // A bounce keeps the old direction as the pending turn until the truck is back over a block
    // centre.
    EXPECT_EQ(truck->GetPendingTurn(), kRight);
    // Pushed 4 pixels clear of the wall's edge.
    EXPECT_EQ(truck->GetPosition().x, Centre(1, 3).x - (16 + 4 + 24));
    ASSERT_TRUE(StepUntil([&] { return truck->GetVelocity() == kDown; }));
    // The turn puts the truck exactly on the column's centre line, while y may be off by the
    // distance it had gone past the centre.
    EXPECT_EQ(truck->GetPosition().x, Centre(1, 2).x);
    EXPECT_NEAR(truck->GetPosition().y, Centre(1, 2).y, 30);
}

TEST_F(TruckTest, AnArrowThatKeepsTheOldWayDoesNotSendItBackIntoTheWall) {
    MakeCity(3, 5, TVec3(1, 0, 1), TVec3(2, 4, 1), {TVec3(1, 3, 1)});
    MakeTruck(kRight);
    // On the way in this arrow agrees with the travel, so the truck drives on into the wall at (1,
    // 3).
    city->GetBlock(1, 2)->SetArrow(kRight);
    Go();
    ASSERT_TRUE(StepUntil([&] { return truck->GetVelocity() != kRight; }));
    // Back over block 2 whose arrow points at the wall: the pending turn is
    // dropped and the truck goes on its reversed way.
    ASSERT_TRUE(StepUntil([&] { return truck->GetPosition().x < Centre(1, 1).x; }));
    // The z of -1 left by the bounce shows that no arrow has set the velocity since.
    EXPECT_EQ(truck->GetVelocity(), TVec3(-1, 0, -1));
    EXPECT_EQ(truck->GetPendingTurn(), TVec3(0, 0, 1));
}

TEST_F(TruckTest, EdgeCorrectionsReverse) {
    MakeCity(3, 3, TVec3(1, 1, 1), TVec3(2, 2, 1));
    MakeTruck(kRight);
    const City::Bounds b = city->GetCityBounds();
    // Half of the 32-pixel truck must stay inside, so the centre is put back 16 pixels from the
    // edge it ran over. At left + 10 it sticks out by 6 and moves to left + 16; at bottom + 40 it
    // is wholly outside and still comes back to bottom - 16. The other axis is untouched.
    const struct {
        TVec3 velocity;
        TVec3 position;
        TVec3 corrected;
    } cases[] = {
        {kLeft, TVec3(b.left + 10, 172, 1), TVec3(b.left + 16, 172, 1)},
        {kRight, TVec3(b.right - 3, 172, 1), TVec3(b.right - 16, 172, 1)},
        {kUp, TVec3(148, b.top, 1), TVec3(148, b.top + 16, 1)},
        {kDown, TVec3(148, b.bottom + 40, 1), TVec3(148, b.bottom - 16, 1)},
    };
    for (const auto& c : cases) {
        // Each case needs its velocity set anew because the one before left it reversed.
        truck->Turn(c.velocity);
        truck->SetPosition(c.position);
        truck->KeepInsideCity();
        EXPECT_EQ(truck->GetPosition(), c.corrected) << c.velocity.x << ", " << c.velocity.y;
        EXPECT_EQ(truck->GetVelocity(), c.velocity * -1.0f);
        EXPECT_EQ(truck->GetPendingTurn(), c.velocity);
    }
    // Inside: nothing.
    truck->Turn(kUp);
    truck->SetPosition(Centre(1, 1));
    truck->KeepInsideCity();
    EXPECT_EQ(truck->GetVelocity(), kUp);
}

TEST_F(TruckTest, FourBuzzStepsAddUpToNothing) {
    MakeCity(1, 3, TVec3(0, 0, 1), TVec3(0, 2, 1));
    MakeTruck(kRight, 5);
    // The delay is in seconds and the clock in milliseconds: 0.05 is 50 ms, so the 51 ms advances
    // below go just past it.
    truck->SetBuzzingDelay(0.05f);
    truck->SetBuzzingOffset(3);
    AddObstacle(TVec3(0, 0, 1), 1);
    truck->HitObstacles();
    ASSERT_TRUE(truck->IsBuzzing());
    const TVec3 start = truck->GetPosition();
    truck->Buzz();
    EXPECT_EQ(truck->GetPosition(), start) << "not before the delay";
    // Sideways to travel to the right: along y.
    const float expected[] = {3, 0, -3, 0};
    for (int i = 0; i < 4; ++i) {
        timer.Advance(51);
        truck->Buzz();
        EXPECT_EQ(truck->GetPosition(), start + TVec3(0, expected[i], 0)) << i;
    }
    EXPECT_FALSE(truck->IsBuzzing());
    EXPECT_EQ(truck->GetBuzzStep(), 0);
    // A finished shake stays finished, even when the delay has passed once more.
    timer.Advance(51);
    truck->Buzz();
    EXPECT_EQ(truck->GetPosition(), start);
}

TEST_F(TruckTest, ArmStartDelayHoldAndRestart) {
    MakeCity(1, 5, TVec3(0, 0, 1), TVec3(0, 4, 1));
    MakeTruck(kRight);
    // Two seconds on a clock that stands at 10000: 12000 is still waiting and 12001 starts the
    // truck.
    truck->SetStartDelay(2.0f);
    truck->ArmStart();
    EXPECT_TRUE(truck->IsArmed());
    EXPECT_EQ(truck->GetStartTime(), 10000.0f);
    Step(1000);
    EXPECT_FALSE(truck->IsMoving());
    Step(1000);
    EXPECT_FALSE(truck->IsMoving()) << "exactly the delay is not past it";
    const TVec3 before = truck->GetPosition();
    Step(1);
    EXPECT_TRUE(truck->IsMoving());
    // The starting frame moves by the frame measured before the start; the
    // next one by the time since the start.
    EXPECT_NEAR(truck->GetPosition().x, before.x + 0.1f, 1e-3);
    // 100 ms at speed 100 are 10 pixels, on top of the 0.1 from the starting frame.
    Step(100);
    EXPECT_NEAR(truck->GetPosition().x, before.x + 10.1f, 1e-3);

    // Held, then armed again: the delay passed long ago, it goes at once.
    truck->SetMoving(false);
    truck->SetArmed(false);
    Step(100);
    EXPECT_FALSE(truck->IsMoving());
    truck->ArmStart();
    EXPECT_TRUE(truck->IsMoving());

    // A cleared start time arms the countdown afresh.
    truck->SetMoving(false);
    truck->SetStartTime(0);
    truck->ArmStart();
    EXPECT_FALSE(truck->IsMoving());
    EXPECT_TRUE(truck->IsArmed());
    // The new countdown began at 12201. After 1500 ms the truck is held, and ArmStart inside the
    // delay neither starts nor arms it. After 600 more, 2100 ms have passed, but only the next
    // ArmStart sets it moving.
    Step(1500);
    EXPECT_FALSE(truck->IsMoving());
    truck->SetArmed(false);
    truck->ArmStart();
    EXPECT_FALSE(truck->IsMoving()) << "held inside the delay: nothing";
    Step(600);
    EXPECT_FALSE(truck->IsMoving()) << "not armed: no countdown";
    truck->ArmStart();
    EXPECT_TRUE(truck->IsMoving());
}

TEST_F(TruckTest, TheFinalBlockRebuildsAndTheOldTruckStopsAtOnce) {
    MakeCity(1, 4, TVec3(0, 0, 1), TVec3(0, 3, 1));
    MakeTruck(kRight, 7, 100);
    // The new city's pack lies under the old truck: it must stay.
    host.onRebuild = [this] { AddPack(TVec3(0, 3, 1), 3); };
    Go();
    // The condition is looked at after whole frames. The final call and the rebuild fall into one
    // Update, and anything the truck collected after them in that frame would show as a later
    // hook.
    ASSERT_TRUE(StepUntil([&] { return !host.hooks.empty() && host.hooks.back() != "enter"; }));
    EXPECT_EQ(host.hooks.back(), "rebuild 7 100");
    EXPECT_EQ(host.hooks[host.hooks.size() - 2], "final");
    // The pack's power of 3 would have made this 10, had the old truck gone on with its frame
    // after the rebuild.
    EXPECT_EQ(truck->GetLoad(), 7u);
    EXPECT_EQ(host.packs->GetItems().size(), 1u);
    EXPECT_EQ(host.score.GetScore(), 0.0f);
}

TEST_F(TruckTest, TheTutorialKeepsTheFinalBlock) {
    MakeCity(1, 4, TVec3(0, 0, 1), TVec3(0, 3, 1));
    MakeTruck(kRight, 1);
    host.tutorialTakesFinal = true;
    Go();
    // Without a rebuild the truck drives on and passes the final block's centre like any other.
    ASSERT_TRUE(StepUntil([&] { return truck->GetLastBlock() == city->GetBlock(0, 3); }));
    EXPECT_EQ(host.hooks.back(), "final");
    // rfind from position 0 gives 0 only when the hook begins with the word.
    for (const std::string& hook : host.hooks) EXPECT_NE(hook.rfind("rebuild", 0), 0u);
}

TEST_F(TruckTest, FirstLockedBlocksAreEnteredSilently) {
    MakeCity(1, 5, TVec3(0, 0, 1), TVec3(0, 4, 1));
    MakeTruck(kRight);
    city->GetBlock(0, 1)->SetFirstLock(true);
    city->GetBlock(0, 3)->SetFirstLock(true);
    Go();
    ASSERT_TRUE(StepUntil([&] { return truck->GetLastBlock() == city->GetBlock(0, 3); }));
    // Of blocks 1, 2 and 3 only the unlocked block 2 reports. The locked ones still count as
    // passed, or the loop above would never see block 3 as the last.
    EXPECT_EQ(host.hooks, std::vector<std::string>{"enter"});
}

TEST_F(TruckTest, TheListMakesTrucksOnItsCityAndQuietsThem) {
    MakeCity(1, 3, TVec3(0, 0, 1), TVec3(0, 2, 1));
    TruckList list(city.get(), &host);
    Truck* made = list.CreateTruck(kLeft, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParent(), city.get());
    EXPECT_EQ(host.TextureOf(made), "truck_04");
    AddObstacle(TVec3(0, 0, 1), 1);
    // The hit sets the crash stars going, so that Clear has particles to take away.
    made->HitObstacles();
    list.Clear();
    EXPECT_TRUE(list.GetTrucks().empty());
    EXPECT_EQ(made->GetParent(), city.get()) << "the city still owns it";
    ASSERT_EQ(host.particlesRemoved.size(), 1u);
    EXPECT_EQ(host.particlesRemoved[0], made->GetCrashParticles());

    // Without a city the list makes no truck: it returns null and logs instead of failing later.
    TruckList none(nullptr, &host);
    EXPECT_EQ(none.CreateTruck(kLeft, 0), nullptr);
    EXPECT_FALSE(CapturedLog().empty());
}
