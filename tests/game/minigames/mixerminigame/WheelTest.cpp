// Wheels built by "CreateWheel": the slots on their ring, the shared list of
// wanted colours, the speeds in radians per update and the refills.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/minigames/mixerminigame/MixingWheel.h"
#include "support/LogCapture.h"
#include "game/minigames/mixerminigame/Slot.h"
#include "game/minigames/mixerminigame/WheelContainer.h"
#include "game/minigames/mixerminigame/WheelSet.h"
#include "tests/game/minigames/mixerminigame/MixerTestSupport.h"

using namespace QVR::MixerMinigame;

namespace {

// Counts entries instead of asking for mere presence: the list holds one entry per wanting slot,
// so a colour two slots want is there twice, which WantsColour can't tell from once.
long CountOf(const WheelSet& wheels, const TString& name) {
    return std::count(wheels.GetWanted().begin(), wheels.GetWanted().end(), name);
}

}  // namespace

class WheelTest : public mixertest::MixerTest {
protected:
    // A wheel from Lua table text (the keys of "CreateWheel").
    void Create(const std::string& keys) {
        // The braces turn the bare keys into a Lua table constructor, so a key left out of the
        // text is simply absent from the table.
        auto table = Table("{" + keys + "}");
        wheels.CreateWheel(table.get());
    }
    // n updates, 16 ms apart on the modal clock.
    void Frames(int n) {
        // The clock moves before the update, so each update finds 16 ms gone by. Only what hangs
        // on the main layer is updated: a test that wants its wheels to turn must call AddToLayer
        // first.
        for (int i = 0; i < n; ++i) {
            timer.Advance(16);
            host.mainLayer.UpdateTree();
        }
    }
    // at() throws on a missing index, so a wheel that was not made fails the test instead of
    // reading past the end.
    WheelContainer& Container(size_t i = 0) { return *wheels.GetContainers().at(i); }

    mixertest::FakeHost host;
    // A set of its own beside the one inside the host: GetWheelSet() hands out host.wheels, not
    // this one. It is declared after the host it points to, so it is built later and destroyed
    // first.
    WheelSet wheels{&host};
};

// With these keys a slot's distance is radius less slotOffset, 100 - 20 = 80, and the wheel's
// scale 100 / 50 = 2. The huge acceleration has the wheel at its full 0.1 from the first update
// on.
TEST_F(WheelTest, SlotsSitEvenlyOnTheRingAndFollowTheTurn) {
    Create("x = 300, y = 200, radius = 100, scale = 50, slotOffset = 20, slotCount = 4, speed = 0.1, "
           "maxSpeed = 1, acceleration = 1000, texture = 'w', slotTexture = 's'");
    ASSERT_EQ(wheels.GetWheels().size(), 1u);
    MixingWheel& wheel = *wheels.GetWheels()[0];
    ASSERT_EQ(wheel.GetSlots().size(), 4u);
    EXPECT_EQ(Container().GetPosition(), TVec3(300, 200, 1));
    // The wheel first, then its slots, all children of the container.
    ASSERT_EQ(Container().GetChildCount(), 5u);
    EXPECT_EQ(Container().GetChild(0), &wheel);
    EXPECT_FLOAT_EQ(wheel.GetSprite()->params.matrix[0].x, 2.0f);  // radius / scale
    for (int i = 0; i < 4; ++i) {
        Slot* slot = wheel.GetSlots()[i];
        EXPECT_EQ(Container().GetChild(i + 1), slot);
        // The short 6.28318 matters: EXPECT_FLOAT_EQ allows four units in the last place, and a
        // more exact two pi would put slot 1 about 1.3e-6 away from 1.570795, outside that margin.
        const float angle = static_cast<float>(i) * (6.28318f / 4.0f);
        EXPECT_FLOAT_EQ(slot->GetAngle(), angle);
        EXPECT_FLOAT_EQ(slot->GetDistance(), 80.0f);
        // Positions are local to the container, so its 300, 200 is not in them. The tolerance is
        // absolute because sine and cosine come near zero at the quarter turns, where a relative
        // one would allow almost nothing.
        EXPECT_NEAR(slot->GetPosition().x, std::cos(angle) * 80.0f, 1e-4);
        EXPECT_NEAR(slot->GetPosition().y, std::sin(angle) * 80.0f, 1e-4);
        EXPECT_FALSE(slot->IsFilled());
        EXPECT_FALSE(slot->GetGlow()->IsVisible());
    }
    // The slot pictures and the glow of the slot picture, once per slot.
    EXPECT_EQ(host.textureAsks["s"], 4);
    // The host counts requests, not pictures made: it keeps one picture per name, yet four slots
    // asking for it still count as four.
    EXPECT_EQ(host.textureAsks["w"], 1);
    EXPECT_EQ(host.textureAsks[Slot::kCorrectTexture], 4);

    wheels.AddToLayer();
    ASSERT_EQ(host.mainLayer.GetChildCount(), 1u);
    Frames(3);
    EXPECT_FLOAT_EQ(Container().GetAngle(), 0.3f);
    Slot* second = wheel.GetSlots()[1];
    // The container's turn and the slot's place on the ring add up: 0.3 + 1.570795 = 1.870795 rad,
    // which puts the second slot at about (276.4, 276.4) on the screen.
    const float a = Container().GetAngle() + second->GetAngle();
    EXPECT_NEAR(second->GetWorldX(), 300 + std::cos(a) * 80, 1e-3);
    EXPECT_NEAR(second->GetWorldY(), 200 + std::sin(a) * 80, 1e-3);
}

TEST_F(WheelTest, SlotLooksAndGlowFollowTheFill) {
    Create("radius = 10, scale = 1, slotCount = 2, slotTexture = 's'");
    // One glow per slot from the cache: of the slot picture, size 6, pale
    // yellow, strength 7, one pass.
    EXPECT_EQ(host.glowAsks, 2);
    // Shared pointers compare by address, so this wants the very picture the slot shows, not one
    // like it.
    EXPECT_EQ(host.glowSource, host.textures["s"]);
    EXPECT_EQ(host.glowSize, 6);
    EXPECT_EQ(host.glowColour, TVec4(1.0f, 1.0f, 0.75f, 1.0f));
    EXPECT_EQ(host.glowStrength, 7.0f);
    EXPECT_EQ(host.glowPasses, 1);

    Slot& slot = *wheels.GetWheels()[0]->GetSlots()[0];
    EXPECT_EQ(slot.GetGlow()->GetTexture(), host.glow);
    EXPECT_EQ(slot.GetGlow()->GetParent(), slot.GetSprite().get());
    TVec4 rgba;
    // The expected tint is looked up by the colour the slot was dealt, so the test does not depend
    // on which one the generator picked.
    ASSERT_TRUE(host.colours.GetMixedRgba(slot.GetWantedColour(), &rgba));
    EXPECT_EQ(slot.GetPaint()->GetSprite()->params.colour, rgba) << "the paint shows the wanted colour";
    EXPECT_EQ(slot.GetSprite()->GetTexture(), host.textures["s"]);
    EXPECT_EQ(slot.GetPaint()->GetSprite()->GetTexture(), host.textures[Slot::kEmptyPaintTexture]);

    slot.Fill();
    EXPECT_TRUE(slot.IsFilled());
    EXPECT_TRUE(slot.GetGlow()->IsVisible());
    EXPECT_EQ(slot.GetSprite()->GetTexture(), host.textures[Slot::kCorrectTexture]);
    EXPECT_EQ(slot.GetPaint()->GetSprite()->GetTexture(), host.textures[Slot::kFullPaintTexture]);
    slot.Empty();
    EXPECT_FALSE(slot.IsFilled());
    EXPECT_FALSE(slot.GetGlow()->IsVisible());
    EXPECT_EQ(slot.GetSprite()->GetTexture(), host.textures["s"]);

    // An unknown colour leaves the tint as it was.
    slot.SetWantedColour("mauve");
    // The name is taken even when the table has no mix for it, so the wanted name and the tint
    // shown can differ.
    EXPECT_EQ(slot.GetWantedColour(), TString("mauve"));
    EXPECT_EQ(slot.GetPaint()->GetSprite()->params.colour, rgba);
}

TEST_F(WheelTest, MissingSlotPictureMakesNoGlow) {
    Create("radius = 10, scale = 1, slotCount = 1, slotTexture = 'missing'");
    EXPECT_EQ(host.glowAsks, 0);
    EXPECT_EQ(wheels.GetWheels()[0]->GetSlots()[0]->GetGlow()->GetTexture(), nullptr);
}

TEST_F(WheelTest, TwoSlotsWantingOneColourListItTwiceAndAFillRemovesOne) {
    // Six slots over three wanted colours: some colour is wanted twice.
    Create("radius = 10, scale = 1, slotCount = 6");
    ASSERT_EQ(wheels.GetWanted().size(), 6u);
    MixingWheel& wheel = *wheels.GetWheels()[0];
    // Ends as the last slot whose colour occurs at least twice; six slots over three colours
    // guarantee one.
    Slot* twice = nullptr;
    for (Slot* slot : wheel.GetSlots()) {
        EXPECT_NE(slot->GetWantedColour(), TString("black"));
        const long n = std::count_if(wheel.GetSlots().begin(), wheel.GetSlots().end(),
                                     [&](Slot* s) { return s->GetWantedColour() == slot->GetWantedColour(); });
        EXPECT_EQ(CountOf(wheels, slot->GetWantedColour()), n);
        if (n >= 2) twice = slot;
    }
    ASSERT_NE(twice, nullptr);
    const TString colour = twice->GetWantedColour();
    const long before = CountOf(wheels, colour);
    twice->Fill();
    // Filling a slot leaves the shared list alone; the caller has to take the colour off. Had Fill
    // done so too, the count would drop by two.
    wheels.RemoveWanted(colour);
    EXPECT_EQ(CountOf(wheels, colour), before - 1);
    EXPECT_TRUE(wheels.WantsColour(colour));

    // A refill empties every slot and lists each new colour once per slot.
    wheel.Refill(wheels);
    // Five entries were left after the removal, so a refill that only added its six would give
    // eleven: the wheel's old entries have to go first.
    EXPECT_EQ(wheels.GetWanted().size(), 6u);
    for (Slot* slot : wheel.GetSlots()) {
        EXPECT_FALSE(slot->IsFilled());
        EXPECT_NE(slot->GetWantedColour(), TString("black"));
    }
    EXPECT_FALSE(wheel.IsComplete());
    for (Slot* slot : wheel.GetSlots()) slot->Fill();
    EXPECT_TRUE(wheel.IsComplete());
}

TEST_F(WheelTest, RefillsNeverWantBlackAlsoWithWhite) {
    // Added before the wheel is made, so that the first colours dealt already come from the larger
    // table.
    host.colours.AddWhite();
    Create("radius = 10, scale = 1, slotCount = 8");
    MixingWheel& wheel = *wheels.GetWheels()[0];
    // Fifty refills of eight slots make 400 picks; the generator's fixed seed makes them the same
    // on each run.
    for (int round = 0; round < 50; ++round) {
        wheel.Refill(wheels);
        ASSERT_EQ(wheels.GetWanted().size(), 8u);
        EXPECT_FALSE(wheels.WantsColour("black"));
    }
}

TEST_F(WheelTest, ResetEmptiesTheListRefillsEveryWheelAndSnapsToBaseSpeed) {
    Create("radius = 10, scale = 1, slotCount = 3, speed = 0.05, maxSpeed = 1, speedIncrement = 0.1, "
           "acceleration = 1000");
    Create("radius = 10, scale = 1, slotCount = 2, speed = 0.02, maxSpeed = 1, acceleration = 1000");
    wheels.AddToLayer();
    Frames(1);
    // Raises the target from 0.05 to 0.15; the current speed follows only at the next update,
    // hence the frame after it.
    Container(0).IncreaseSpeed();
    Frames(1);
    EXPECT_FLOAT_EQ(Container(0).GetCurrentSpeed(), 0.15f);
    wheels.GetWheels()[0]->GetSlots()[0]->Fill();
    wheels.RemoveWanted(wheels.GetWheels()[0]->GetSlots()[0]->GetWantedColour());

    wheels.Reset();
    // Three slots and two: the four entries left after the removal are replaced, not added to.
    EXPECT_EQ(wheels.GetWanted().size(), 5u);
    for (MixingWheel* wheel : wheels.GetWheels())
        for (Slot* slot : wheel->GetSlots()) EXPECT_FALSE(slot->IsFilled());
    Frames(1);
    EXPECT_FLOAT_EQ(Container(0).GetCurrentSpeed(), 0.05f) << "snaps down at the next update";
    EXPECT_FLOAT_EQ(Container(1).GetCurrentSpeed(), 0.02f);
}

TEST_F(WheelTest, AccelerationZeroNeverTurns) {
    // The speed gained per update is acceleration times elapsed time, so zero adds nothing and the
    // 0.2 is never reached, however long it runs.
    Create("radius = 10, scale = 1, slotCount = 1, speed = 0.2, maxSpeed = 1, acceleration = 0");
    wheels.AddToLayer();
    Frames(100);
    Container().IncreaseSpeed();
    Frames(100);
    EXPECT_EQ(Container().GetCurrentSpeed(), 0.0f);
    EXPECT_EQ(Container().GetAngle(), 0.0f);
}

TEST_F(WheelTest, SpeedClimbsPerSecondButNeverPassesTheMaximum) {
    Create("radius = 10, scale = 1, slotCount = 1, speed = 0.1, maxSpeed = 0.3, speedIncrement = 0.08, "
           "acceleration = 0.5");
    wheels.AddToLayer();
    WheelContainer& c = Container();
    // Reset the frame clock, then 16 ms: 0.5 per second gives 0.008.
    Frames(1);
    const float after = c.GetCurrentSpeed();
    Frames(1);
    EXPECT_NEAR(c.GetCurrentSpeed() - after, 0.008f, 1e-5);
    // From rest to 0.1 in steps of 0.008 takes about 13 updates, so 200 leave plenty of room.
    Frames(200);
    EXPECT_FLOAT_EQ(c.GetCurrentSpeed(), 0.1f);
    EXPECT_FALSE(c.IsAccelerating());
    // The targets go 0.18, 0.26 and then, as 0.34 would be too fast, the speed stops at 0.3. One
    // increment needs 10 updates, so 30 are enough to settle before the next.
    for (int i = 0; i < 20; ++i) {
        c.IncreaseSpeed();
        Frames(30);
        EXPECT_LE(c.GetCurrentSpeed(), 0.3f);
    }
    EXPECT_FLOAT_EQ(c.GetCurrentSpeed(), 0.3f);
    EXPECT_GT(c.GetTargetSpeed(), 0.3f - 1e-6f);

    c.ResetSpeed();
    // One update is enough only because slowing down ignores the acceleration: in steps of 0.008
    // the way from 0.3 to 0.1 would take 25.
    Frames(1);
    EXPECT_FLOAT_EQ(c.GetCurrentSpeed(), 0.1f) << "ResetSpeed snaps down to the base";
    EXPECT_FLOAT_EQ(c.GetBaseSpeed(), 0.1f);
}

TEST_F(WheelTest, CreateWheelRefusesScaleZeroAndNoSlots) {
    // Besides plain zeros: 0.9 holds no whole slot, and the last case leaves scale out altogether.
    // The scale divides the radius, so a wheel can't do without it.
    const std::string cases[] = {
        "radius = 10, scale = 0, slotCount = 3",
        "radius = 10, scale = 1, slotCount = 0",
        "radius = 10, scale = 1, slotCount = 0.9",
        "radius = 10, scale = 1, slotCount = -2",
        "radius = 10, slotCount = 3",
    };
    for (const std::string& keys : cases) {
        // Cleared for each case, so that the message found below can't be left over from the one
        // before.
        ClearCapturedLog();
        Create(keys);
        EXPECT_TRUE(wheels.GetContainers().empty()) << keys;
        const auto lines = CapturedLog();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("no wheel made") != std::string::npos; }))
            << keys;
    }
    EXPECT_TRUE(wheels.GetWheels().empty());
    EXPECT_TRUE(wheels.GetWanted().empty());
    // A good table still works after the refusals, so it was the keys that were refused and the
    // set remains usable.
    Create("radius = 10, scale = 1, slotCount = 1");
    EXPECT_EQ(wheels.GetContainers().size(), 1u);
}

TEST_F(WheelTest, DrawnWheelTurnsWithItsSlotsInTheirWantedColours) {
    Create("x = 300, y = 200, radius = 100, scale = 50, slotOffset = 20, slotCount = 3, speed = 0.5, maxSpeed = 1,"
           " acceleration = 1000, texture = 'w', slotTexture = 's'");
    wheels.AddToLayer();
    Frames(2);
    // Leaves just the one drawing pass below in the record, so the counts are per pass.
    host.draws.clear();
    host.mainLayer.Draw(TDrawParams());

    // The wheel: scaled by radius / scale, turned by the container's angle.
    std::vector<RecordedDraw> wheel, paints, slots;
    // Sorted by picture name but kept in drawing order, which lets the loop below pair the i-th
    // draw with the i-th slot.
    for (const RecordedDraw& d : host.draws) {
        if (d.name == "w") wheel.push_back(d);
        if (d.name == Slot::kEmptyPaintTexture) paints.push_back(d);
        if (d.name == "s") slots.push_back(d);
    }
    ASSERT_EQ(wheel.size(), 1u);
    const float angle = Container().GetAngle();
    EXPECT_FLOAT_EQ(angle, 1.0f);
    // Two updates at 0.5 make 1 rad, so the first matrix column is about (1.08, 1.68): the scale
    // of 2 and the turn together.
    EXPECT_NEAR(wheel[0].params.matrix[0].x, 2.0f * std::cos(angle), 1e-4);
    EXPECT_NEAR(wheel[0].params.matrix[0].y, 2.0f * std::sin(angle), 1e-4);
    EXPECT_EQ(wheel[0].params.GetPosition(), TVec2(300, 200));

    // Each slot and its paint where the slot's screen position says, the
    // paint tinted with the colour the slot wants.
    ASSERT_EQ(slots.size(), 3u);
    ASSERT_EQ(paints.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Slot& slot = *wheels.GetWheels()[0]->GetSlots()[i];
        EXPECT_NEAR(slots[i].params.GetPosition().x, slot.GetWorldX(), 1e-3);
        EXPECT_NEAR(slots[i].params.GetPosition().y, slot.GetWorldY(), 1e-3);
        EXPECT_NEAR(paints[i].params.GetPosition().x, slot.GetWorldX(), 1e-3);
        TVec4 rgba;
        ASSERT_TRUE(host.colours.GetMixedRgba(slot.GetWantedColour(), &rgba));
        EXPECT_EQ(paints[i].params.colour, rgba);
    }
}
