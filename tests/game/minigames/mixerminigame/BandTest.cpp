// The conveyor belt: bottles ride to the dispenser with the tiles, are
// filled, fall and bounce onto a stack that starts over after maxBottles;
// tiles wrap past the slide top; the bottle colours and the score per
// bottle by level.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/minigames/mixerminigame/Band.h"
#include "game/minigames/mixerminigame/Bottle.h"
#include "game/minigames/mixerminigame/MixerRewards.h"
#include "game/spa/props/ParticleColor.h"
#include "tests/game/minigames/mixerminigame/MixerTestSupport.h"

using namespace QVR::MixerMinigame;

namespace {

// These state objects are shared by all bottles and hold the tuning values as well as the current
// bounce speed, so what one test sets would otherwise reach the next.
void ResetBottleStates() {
    BottleEmptyState::Instance()->ResetShared();
    BottleFilledState::Instance()->ResetShared();
    BottleFallingState::Instance()->ResetShared();
}

}  // namespace

class BandTest : public mixertest::MixerTest {
protected:
    BandTest() {
        ResetBottleStates();
        // A 40 x 64 bottle, 64 x 20 tiles and a 72 x 480 slide.
        host.textures["bottle"] = RecordingTexture::Make(&host.draws, "bottle", 40, 64);
        host.textures["tile"] = RecordingTexture::Make(&host.draws, "tile", 64, 20);
        host.textures["slide"] = RecordingTexture::Make(&host.draws, "slide", 72, 480);
        settings.bottleTexture = "bottle";
        settings.bottleContentTexture = "content";
        settings.tileTexture = "tile";
        settings.slideTexture = "slide";
        settings.dispenserPos = 60;
        // The slide's position is its centre: 340 less half of its 480 height puts the top at 100.
        settings.slideX = 0;
        settings.slideY = 340;  // top at 100
        settings.slideFinalY = 500;
        settings.conveyorSpeed = 100;
        settings.maxBottles = 3;
        // The same place as dispenserPos, so a bottle arriving on the belt stops exactly where the
        // first one stands from the start.
        BottleEmptyState::Instance()->stopY = 60;
        BottleFilledState::Instance()->fallPosition = 140;
        // y grows downwards, so the negative upSpeed throws a bottle up. slideFinalY is set here
        // as well as in the settings because the state scales its bounce by it, even for a bottle
        // that belongs to no band.
        BottleFallingState* falling = BottleFallingState::Instance();
        falling->acceleration = 1000;
        falling->upSpeed = -200;
        falling->bounceIncrease = 100;
        falling->slideFinalY = 500;
    }
    ~BandTest() override { ResetBottleStates(); }

    Band* Make() { return new Band(&host, settings); }  // the host's layer owns it
    // Moves the time on before each update of the layer, so each update sees ms pass; 125 frames
    // of the default 8 ms make a second.
    void Frames(int n, int ms = 8) {
        for (int i = 0; i < n; ++i) {
            timer.Advance(ms);
            host.mainLayer.UpdateTree();
        }
    }
    static bool In(Bottle* bottle, const QVR::Core::State<Bottle>& state) {
        return bottle->GetStateMachine().IsInState(state);
    }

    mixertest::FakeHost host;
    ConveyorSettings settings;
};

TEST_F(BandTest, StartsWithTilesSlideAndAStatelessBottleAtTheDispenser) {
    Band* band = Make();
    EXPECT_EQ(band->GetParent(), &host.mainLayer);
    ASSERT_EQ(band->GetSegments().size(), 6u);
    // Six tiles of 20 with centres from -10 to 90 cover -20 to 100, which ends exactly at the
    // slide top.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(band->GetSegments()[i]->GetPosition(), TVec3(0, -10.0f + 20 * i, 1));
    EXPECT_EQ(band->GetSlide()->GetPosition(), TVec3(0, 340, 1));
    EXPECT_EQ(band->GetSlideTop(), 100.0f);
    // Half the bottle's height of 64 above 0, so a new bottle starts just out of view.
    EXPECT_EQ(band->GetStartY(), -32.0f);
    ASSERT_EQ(band->GetBottles().size(), 1u);
    Bottle* first = band->GetCurrentBottle();
    EXPECT_EQ(first->GetPosition(), TVec3(0, 60, 1));
    EXPECT_EQ(first->GetTargetY(), 500.0f);
    EXPECT_EQ(first->GetStateMachine().GetCurrentState(), nullptr);
    EXPECT_EQ(band->GetStackCount(), 1u);
}

// The targets follow from the bottle's height: 500, then 500 - 64 = 436, then 372. With maxBottles
// at 3 the fourth goes back to 500.
TEST_F(BandTest, ThreeBottlesStackThenTheStackStartsOverAtTheBottom) {
    Band* band = Make();
    // Starts with the bottle the band already has, so made[0] to made[3] are the ones that get
    // filled and made[4] is the one left waiting at the dispenser.
    std::vector<Bottle*> made{band->GetCurrentBottle()};
    for (int i = 0; i < 4; ++i) {
        // AddBottle fills the waiting bottle and makes the new one current; Advance comes after
        // it, so that the new bottle rides along with the filled one.
        band->AddBottle("bottle", "content");
        band->Advance();
        made.push_back(band->GetCurrentBottle());
        Frames(500);  // 4 s: the new one waits, the filled one rests
        EXPECT_TRUE(In(band->GetCurrentBottle(), *BottleWaitingToBeFilledState::Instance()));
    }
    const float expected[] = {500, 436, 372, 500};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(made[i]->GetTargetY(), expected[i]) << i;
        EXPECT_EQ(made[i]->GetPosition().y, expected[i]) << i;
        EXPECT_TRUE(In(made[i], *BottleStackState::Instance())) << i;
    }
    EXPECT_EQ(made[4]->GetPosition().y, 60.0f);
}

TEST_F(BandTest, NewBottleAndTilesArriveTogetherAndTheMachineStopsThen) {
    Band* band = Make();
    band->AddBottle("bottle", "content");
    Bottle* fresh = band->GetCurrentBottle();
    EXPECT_EQ(fresh->GetPosition(), TVec3(0, -32, 1));
    EXPECT_TRUE(In(fresh, *BottleEmptyState::Instance()));
    band->Advance();
    EXPECT_TRUE(band->IsMachineRunning());
    // 92 px at 100 px/s: 0.92 s, 115 frames.
    int frames = 0;
    // The limit of 1000 frames keeps a bottle that fails to arrive from hanging the test; the
    // check on the count then fails instead.
    while (!In(fresh, *BottleWaitingToBeFilledState::Instance()) && frames < 1000) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 115, 1);
    EXPECT_FALSE(band->IsMachineRunning());
    EXPECT_EQ(fresh->GetPosition().y, 60.0f);
    // The loop ends on the bottle's state alone; one more frame leaves room for the tiles to
    // finish their move.
    Frames(1);
    // Every tile went 92 down; those past the slide top (100) by half a
    // tile came round 120 higher, so the belt stays closed.
    for (int i = 0; i < 6; ++i) {
        // Tile 1 ends at 102, still within 110, and stays; tile 2 would end at 122 and comes round
        // to 2. The six then stand at 82, 102, 2, 22, 42 and 62, again 20 apart.
        const float end = -10.0f + 20 * i + 92;
        EXPECT_FALSE(band->GetSegments()[i]->IsMoving()) << i;
        EXPECT_FLOAT_EQ(band->GetSegments()[i]->GetPosition().y, end > 110 ? end - 120 : end) << i;
    }
    band->StopSound();
    // Has to bring back the state Make left: one bottle at the dispenser, the tiles in their first
    // places and a stack count of 1.
    band->Reset();
    EXPECT_EQ(band->GetBottles().size(), 1u);
    EXPECT_EQ(band->GetCurrentBottle()->GetPosition(), TVec3(0, 60, 1));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(band->GetSegments()[i]->GetPosition(), TVec3(0, -10.0f + 20 * i, 1));
    EXPECT_EQ(band->GetStackCount(), 1u);
}

TEST_F(BandTest, ATilePastTheSlideTopReappearsHigherWithItsRemainingWay) {
    auto texture = RecordingTexture::Make(&host.draws, "t", 64, 20);
    BandSegment segment(texture, 100, 100);
    // The wrap is the slide top plus one tile, 120, and the target moves with the position: 150
    // becomes 30. Without that the tile would travel a whole round too far.
    segment.StartMove(50, 100);  // target 150; wraps once past 110
    timer.Advance(120);          // ResetFrameClock at construction: dt 0.12
    segment.Update();
    // y' = 112 > 100 + 10: 112 - 120 = -8, still 38 to go.
    EXPECT_FLOAT_EQ(segment.GetPosition().y, -8.0f);
    EXPECT_FLOAT_EQ(segment.GetTargetY(), 30.0f);
    EXPECT_TRUE(segment.IsMoving());
    // At 100 px/s this step is worth 40 px with only 38 left, so the tile must stop at 30 instead
    // of running on to 32.
    timer.Advance(400);
    segment.Update();
    EXPECT_FLOAT_EQ(segment.GetPosition().y, 30.0f);
    EXPECT_FALSE(segment.IsMoving());
    segment.Reset();
    EXPECT_EQ(segment.GetPosition(), TVec3(0, 100, 1));
}

TEST_F(BandTest, BounceSpeedsByTargetAndIncrease) {
    Bottle bottle(nullptr, nullptr, nullptr);
    BottleFallingState* falling = BottleFallingState::Instance();
    // A target of 0 or below settles at the first landing.
    for (float target : {0.0f, -10.0f}) {
        // The target has to be set before the change of state, since entering the fall works out
        // the bounce speed from it. By proportion, -10 would give -200 * -10 / 500 = 4, but the
        // expected value is 0 for both targets.
        bottle.SetTargetY(target);
        bottle.SetPosition(TVec3(0, target - 1, 1));
        bottle.SetSpeed(0);
        bottle.GetStateMachine().ChangeState(falling);
        EXPECT_EQ(falling->bounceSpeed, 0.0f);
        Frames(1);
        bottle.Update();
        // A fall of 1 px at 1000 px/s² takes about 45 ms, some six frames, so 20 are ample.
        for (int i = 0; i < 20 && !In(&bottle, *BottleStackState::Instance()); ++i) {
            timer.Advance(8);
            bottle.Update();
        }
        EXPECT_TRUE(In(&bottle, *BottleStackState::Instance())) << target;
        EXPECT_EQ(bottle.GetSpeed(), 0.0f) << target;
        EXPECT_EQ(bottle.GetPosition().y, target);
    }
    // Target 250 of 500 with up speed -200: -100, then -0 away from rest.
    falling->upSpeed = -200;
    // Each landing adds this to the throw: -100 + 40 = -60, then -20. The constructor's 100 would
    // use up the first throw in one step.
    falling->bounceIncrease = 40;
    bottle.SetTargetY(250);
    bottle.SetPosition(TVec3(0, 240, 1));
    bottle.SetSpeed(0);
    bottle.GetStateMachine().ChangeState(falling);
    EXPECT_FLOAT_EQ(falling->bounceSpeed, -100.0f);
    std::vector<float> throws;
    for (int i = 0; i < 2000 && !In(&bottle, *BottleStackState::Instance()); ++i) {
        timer.Advance(8);
        bottle.Update();
        // A landing sets the bottle exactly on its target, so an exact comparison picks out the
        // landing frames, and the speed read there is the new throw.
        if (bottle.GetPosition().y == 250.0f) throws.push_back(bottle.GetSpeed());
    }
    ASSERT_TRUE(In(&bottle, *BottleStackState::Instance()));
    // Each throw up closer to rest: -100, -60, -20, then rest.
    ASSERT_EQ(throws.size(), 3u);
    EXPECT_FLOAT_EQ(throws[0], -100.0f);
    EXPECT_FLOAT_EQ(throws[1], -60.0f);
    EXPECT_FLOAT_EQ(throws[2], -20.0f);
    // The bounce speed is kept in the shared state and not in the bottle, so it must not stay at
    // the last weak throw.
    EXPECT_FLOAT_EQ(falling->bounceSpeed, -200.0f) << "the up speed again, for the next";
}

TEST_F(BandTest, FilledBottlesShowColourZeroBelowLevelFourAndScoreByLevel) {
    host.highestLevel = 3;
    Band* band = Make();
    TVec4 colourZero;
    {
        ColorTable fresh;
        colourZero = fresh.NextBottleColour(3);
    }
    for (int i = 0; i < 3; ++i) {
        // Taken before AddBottle, after which GetCurrentBottle gives the new, empty bottle.
        Bottle* waiting = band->GetCurrentBottle();
        band->AddBottle("bottle", "content");
        EXPECT_EQ(waiting->GetContent()->GetSprite()->params.colour, colourZero) << i;
        EXPECT_TRUE(In(waiting, *BottleFilledState::Instance()));
        EXPECT_EQ(band->GetInitialColour().GetColor(), colourZero);
        // The final colour differs from the initial one only in its alpha of 0, so a fade between
        // them keeps its hue.
        EXPECT_EQ(band->GetFinalColour().GetColor(), TVec4(colourZero.x, colourZero.y, colourZero.z, 0));
    }
    // For the same first argument, levels 3, 5 and 7 give 1, 2 and 3.
    EXPECT_EQ(MixerRewards::BottleScore(1.0f, 5), 2.0f);
    EXPECT_EQ(MixerRewards::BottleScore(1.0f, 3), 1.0f);
    EXPECT_EQ(MixerRewards::BottleScore(1.0f, 7), 3.0f);
}

TEST_F(BandTest, MaxBottlesZeroCountsAsOne) {
    // Set before Make, which hands the settings to the band.
    settings.maxBottles = 0;
    Band* band = Make();
    band->AddBottle("bottle", "content");
    band->AddBottle("bottle", "content");
    // Starts at 1 to leave out the band's own first bottle. A stack of one starts over each time,
    // so the later bottles all aim at the bottom; with a limit of 3 the second would aim at 436.
    for (size_t i = 1; i < band->GetBottles().size(); ++i) EXPECT_EQ(band->GetBottles()[i]->GetTargetY(), 500.0f);
}
