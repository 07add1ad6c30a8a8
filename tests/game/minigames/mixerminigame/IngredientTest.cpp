// The spoons: handed out only for wanted colours, mixed in the jars, judged
// on the slots, returned from bare table; the fades and the tutorial and
// reminder ids of each moment.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/minigames/mixerminigame/Ingredient.h"
#include "game/minigames/mixerminigame/IngredientDispenser.h"
#include "game/minigames/mixerminigame/MixingTool.h"
#include "game/minigames/mixerminigame/MixingWheel.h"
#include "game/minigames/mixerminigame/Slot.h"
#include "game/minigames/mixerminigame/WheelContainer.h"
#include "game/minigames/mixerminigame/WheelSet.h"
#include "game/spa/props/ParticleColor.h"
#include "gui/TWindow.h"
#include "tests/game/minigames/mixerminigame/MixerTestSupport.h"

using namespace QVR::MixerMinigame;
using Events = std::vector<std::string>;

// Puts the jars and a dispenser on a fake host whose event log is the main thing checked. The
// helpers hand out a spoon, force its colour and drop it at a chosen point. Most of them clear the
// log, so a test compares only what its own last action caused.
class IngredientTest : public mixertest::MixerTest {
protected:
    // The pictures are registered before the tool and the dispenser are built, because their sizes
    // drive the geometry: a 96 x 80 jar gets the hotspot (48, 0), the middle of its top edge.
    IngredientTest() {
        auto size = [&](const char* name, unsigned w, unsigned h) {
            host.textures[name] = RecordingTexture::Make(&host.draws, name, w, h);
        };
        size(Jar::kJarTexture, 96, 80);
        size(Ingredient::kSpoonTexture, 100, 48);
        size(Ingredient::kContentTexture, 36, 18);
        size("slot", 48, 48);
        // Jars hang from (100, 500), (250, 500), (400, 500): centres 40 lower.
        tool = std::make_unique<MixingTool>(&host, 100, 500, 150);
        dispenser = new IngredientDispenser(&host, tool.get(), TVec3(0, 0, 1));
        dispenser->SetPosition(TVec3(700, 600, 1));
    }

    // One wheel at (300, 200) with n slots on a ring of 80.
    void Wheel(int n) {
        // The ring of 80 is the radius of 100 less the slotOffset of 20. The speedIncrement of
        // 0.01 is the step that SlotDrops checks.
        auto table = Table("{ x = 300, y = 200, radius = 100, scale = 100, slotOffset = 20, slotCount = " +
                           std::to_string(n) + ", speed = 0.01, speedIncrement = 0.01, maxSpeed = 1,"
                           " slotTexture = 'slot' }");
        host.wheels.CreateWheel(table.get());
        host.wheels.AddToLayer();
        host.mainLayer.UpdateTree();  // the slots learn where they are
    }
    MixingWheel& FirstWheel() { return *host.wheels.GetWheels().at(0); }

    // The dispenser draws the colour at random, so a test that needs a certain one forces it here.
    // Null comes back when nothing is handed out, as without a wheel. The last clear removes the
    // entries of the hand-out itself.
    Ingredient* Hand(const char* colour) {
        host.events.clear();
        dispenser->NewIngredient();
        Ingredient* spoon = dispenser->GetCurrentIngredient();
        if (spoon && colour) spoon->SetColour(colour);
        host.events.clear();
        return spoon;
    }
    // Drops the spoon with its content centred on (x, y).
    static void DropAt(Ingredient* spoon, float x, float y) {
        // The content sits 20 left of and 12 below the spoon's position, and this undoes that
        // shift. For a drop at (100, 540) the spoon is placed at (120, 528).
        spoon->SetPosition(TVec3(x + 20, y - 12, 1));
        spoon->OnDrop(TPoint{static_cast<int>(x), static_cast<int>(y)});
    }
    // Jar 1, for example, is hit at (250, 540): 100 + 150 across, and half the jar's height of 80
    // below its hanging point at 500.
    void DropOnJar(Ingredient* spoon, int jar) { DropAt(spoon, 100.0f + 150 * jar, 540); }
    // Takes the slot's world position at the moment of the drop, since the slot rides on a wheel.
    void DropOnSlot(Ingredient* spoon, Slot* slot) { DropAt(spoon, slot->GetWorldX(), slot->GetWorldY()); }
    void Frames(int n, int ms = 8) {
        for (int i = 0; i < n; ++i) {
            // The clock moves first so that the update sees the new time; Flush then finishes what
            // the update queued.
            timer.Advance(ms);
            host.mainLayer.UpdateTree();
            host.Flush();
        }
    }
    // A spoon of a mixed colour, mixed in the jars.
    Ingredient* Mixed(const TString& colour) {
        // Tries each base colour in each jar and plays the first pair that gives the wanted mix.
        // For green, red fails in all three jars, and yellow fails in the first two and fits the
        // blue one. The spoon returned is still the one in hand.
        for (const char* base : {"red", "yellow", "blue"})
            for (int jar = 0; jar < 3; ++jar) {
                TString out;
                if (!host.colours.Mix(base, tool->jars[jar]->GetColour(), &out) || !(out == colour)) continue;
                Ingredient* spoon = Hand(base);
                spoon->SetColour(base);
                DropOnJar(spoon, jar);
                host.events.clear();
                return spoon;
            }
        // Reached for a colour that no two of these bases make, such as pink, which needs white.
        // Callers have to check for null.
        return nullptr;
    }

    // Declared before the tool, so it is destroyed after it; the tool was given its address.
    mixertest::FakeHost host;
    std::unique_ptr<MixingTool> tool;
    IngredientDispenser* dispenser = nullptr;  // the layer's
};

TEST_F(IngredientTest, JarsAndDispenserStandWhereTheTablesSay) {
    ASSERT_EQ(tool->jars.size(), 3u);
    const char* colours[] = {"red", "yellow", "blue"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tool->jars[i]->GetPosition(), TVec3(100.0f + 150 * i, 500, 1));
        EXPECT_EQ(tool->jars[i]->GetParent(), &host.mainLayer);
        EXPECT_EQ(tool->jars[i]->GetColour(), TString(colours[i]));
        EXPECT_EQ(tool->jars[i]->GetHotspot(), TVec2(48, 0));
    }
    // A colour that is not a base one is refused and the jar keeps the colour it had.
    tool->jars[0]->SetColour("orange");  // not a base colour
    EXPECT_EQ(tool->jars[0]->GetColour(), TString("red"));
    EXPECT_EQ(dispenser->GetParent(), &host.mainLayer);
    EXPECT_EQ(host.glowSize, 12);
    EXPECT_EQ(host.glowStrength, 4.0f);
    EXPECT_EQ(host.glowPasses, 1);
    EXPECT_EQ(host.glowColour, TVec4(1, 1, 1, 1));
    // Building the dispenser has already asked for glows, so only the increase is checked.
    const int asks = host.glowAsks;
    dispenser->RefreshGlow();
    EXPECT_EQ(host.glowAsks, asks + 1);
}

TEST_F(IngredientTest, NoWheelNoSpoon) {
    dispenser->NewIngredient();
    EXPECT_EQ(dispenser->GetCurrentIngredient(), nullptr);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(IngredientTest, HandedOutSpoonsFadeInAndCanMakeAWantedColour) {
    Wheel(3);
    // The colour is random, so one spoon would prove little. Each round ends by giving the spoon
    // up, which leaves the hand empty for the next.
    for (int i = 0; i < 20; ++i) {
        host.events.clear();
        dispenser->NewIngredient();
        Ingredient* spoon = dispenser->GetCurrentIngredient();
        ASSERT_NE(spoon, nullptr);
        EXPECT_EQ(host.events, (Events{"r30", "t57*"}));
        EXPECT_EQ(spoon->GetPosition(), TVec3(700, 600, 1));
        // GetMixedColours leaves black out, so a spoon counts as useful only through a real mix,
        // and one wanted mix is enough.
        bool useful = false;
        for (const TString& mixed : host.colours.GetMixedColours(spoon->GetColour()))
            useful = useful || host.wheels.WantsColour(mixed);
        EXPECT_TRUE(useful) << spoon->GetColour().CStr();
        dispenser->DropIngredient();
        // Flush takes the spoon off its parent but must not delete it, as the checks below still
        // read it.
        host.Flush();
        EXPECT_EQ(dispenser->GetCurrentIngredient(), nullptr);
        EXPECT_FALSE(spoon->IsSpriteVisible());
        EXPECT_EQ(spoon->GetParent(), nullptr) << "removed from the activity";
    }
    Ingredient* spoon = Hand(nullptr);
    EXPECT_EQ(spoon->GetSprite()->params.colour.w, 0.0f);
    // Half opacity after 250 ms means a fade of 500 ms. The next 300 ms pass its end at 550, and
    // the value must stop at 1.
    Frames(1, 250);
    EXPECT_FLOAT_EQ(spoon->GetSprite()->params.colour.w, 0.5f);
    Frames(1, 300);
    EXPECT_EQ(spoon->GetSprite()->params.colour.w, 1.0f);
}

TEST_F(IngredientTest, WhiteOnlyWhileALightColourIsWanted) {
    Wheel(1);
    host.colours.AddWhite();
    Slot* slot = FirstWheel().GetSlots()[0];
    auto want = [&](const char* colour) {
        // The wheel set keeps its own list of wanted colours, so the slot and the list are changed
        // together. The old colour is removed first, while the slot can still name it.
        host.wheels.RemoveWanted(slot->GetWantedColour());
        slot->SetWantedColour(colour);
        host.wheels.AddWanted(colour);
    };
    want("orange");
    int white = 0;
    for (int i = 0; i < 40; ++i) {
        // Asks for spoon after spoon without dropping any; the new one takes the place of the
        // current one.
        dispenser->NewIngredient();
        white += dispenser->GetCurrentIngredient()->GetColour() == TString("white");
    }
    EXPECT_EQ(white, 0);
    for (const char* light : {"pink", "lightYellow", "lightBlue"}) {
        want(light);
        white = 0;
        for (int i = 0; i < 40; ++i) {
            dispenser->NewIngredient();
            const TString c = dispenser->GetCurrentIngredient()->GetColour();
            white += c == TString("white");
            EXPECT_TRUE(c == TString("white") || host.wheels.WantsColour(light)) << c.CStr();
        }
        // The draw is random, so the test asks only that white turns up at all.
        EXPECT_GT(white, 0) << light;
    }
}

TEST_F(IngredientTest, MixingInTheJars) {
    Wheel(3);
    // Red in the red jar: black; it fades out over a second and a new spoon comes.
    Ingredient* spoon = Hand("red");
    spoon->SetColour("red");
    DropOnJar(spoon, 0);
    EXPECT_EQ(spoon->GetColour(), TString("black"));
    EXPECT_EQ(spoon->GetContent()->GetSprite()->params.colour, TVec4(0, 0, 0, 1));
    // The last two entries are those of a hand-out: the next spoon comes within the same drop,
    // before the black one has faded.
    EXPECT_EQ(host.events, (Events{"r31", "t60", "t62", "t87", "r26", "r33", "r30", "t57*"}));
    EXPECT_NE(dispenser->GetCurrentIngredient(), spoon);
    // The drop itself put the spoon at (120, 528), so this shows that mixing moved it.
    EXPECT_EQ(spoon->GetPosition(), TVec3(100, 540, 1)) << "in the jar, by the spoon offset";
    EXPECT_FALSE(spoon->IsInputEnabled());
    Frames(1, 500);
    EXPECT_FLOAT_EQ(spoon->GetSprite()->params.colour.w, 0.5f);
    // Half faded, it must still be in the layer, or the rest of the fade would not be seen.
    EXPECT_EQ(spoon->GetParent(), &host.mainLayer);
    Frames(1, 500);
    EXPECT_EQ(spoon->GetParent(), nullptr) << "gone after a second";
    EXPECT_NE(std::find(host.particlesRemoved.begin(), host.particlesRemoved.end(), spoon->GetMixParticles()),
              host.particlesRemoved.end())
        << "its effects leave the activity with it";

    // Red in yellow: orange, with its colour in the mixing particles.
    spoon = Hand("red");
    spoon->SetColour("red");
    DropOnJar(spoon, 1);
    EXPECT_EQ(spoon->GetColour(), TString("orange"));
    // No hand-out entries here, because a good mix stays in hand to be taken to a slot.
    EXPECT_EQ(host.events, (Events{"r31", "t60", "r27", "r32", "t61"}));
    TVec4 orange;
    ASSERT_TRUE(host.colours.GetMixedRgba("orange", &orange));
    EXPECT_EQ(spoon->GetMixInitialColour().GetColor(), orange);
    // The same colour with alpha 0, so the particles fade out without changing hue.
    EXPECT_EQ(spoon->GetMixFinalColour().GetColor(), TVec4(orange.x, orange.y, orange.z, 0));
    EXPECT_EQ(dispenser->GetCurrentIngredient(), spoon);
    // Orange in any jar: black.
    for (int jar = 0; jar < 3; ++jar) {
        // A black spoon is spent, so each jar needs a freshly mixed one.
        Ingredient* orangeSpoon = Mixed("orange");
        ASSERT_NE(orangeSpoon, nullptr);
        DropOnJar(orangeSpoon, jar);
        EXPECT_EQ(orangeSpoon->GetColour(), TString("black")) << jar;
    }
}

TEST_F(IngredientTest, SlotDrops) {
    Wheel(3);
    MixingWheel& wheel = FirstWheel();
    Slot* slot0 = wheel.GetSlots()[0];
    Slot* slot1 = wheel.GetSlots()[1];
    WheelContainer& container = *host.wheels.GetContainers()[0];

    // A base colour is always wrong; it empties the whole wheel.
    slot1->Fill();
    // Keeps the wanted list in step with the slot filled by hand: 3 - 1 = 2 colours are left. The
    // count of 3 after the wrong drop then shows that the emptied slot wants a colour again.
    host.wheels.RemoveWanted(slot1->GetWantedColour());
    Ingredient* spoon = Hand("blue");
    spoon->SetColour("blue");
    DropOnSlot(spoon, slot0);
    EXPECT_EQ(host.events, (Events{"r31", "r33", "t60", "t62", "t86", "r28", "r30", "t57*"}));
    EXPECT_FALSE(slot1->IsFilled());
    EXPECT_EQ(host.wheels.GetWanted().size(), 3u);
    // Hidden at once, unlike the spoon that turns black in a jar, which fades over a second.
    EXPECT_FALSE(spoon->IsSpriteVisible());
    EXPECT_FALSE(spoon->IsInputEnabled());
    EXPECT_NE(dispenser->GetCurrentIngredient(), spoon);
    EXPECT_EQ(host.bottles, 0);

    // Right colours fill and speed up; the last produces and refills.
    for (int i = 0; i < 3; ++i) {
        Slot* slot = wheel.GetSlots()[i];
        Ingredient* right = Mixed(slot->GetWantedColour());
        ASSERT_NE(right, nullptr) << slot->GetWantedColour().CStr();
        // Read just before the drop, because the new target is expected one speedIncrement above
        // the current speed.
        const float speed = container.GetCurrentSpeed();
        DropOnSlot(right, slot);
        Events expected{"r31", "r33", "t62", "t63", "clock", "r29", "r30", "t57*"};
        EXPECT_EQ(host.events, expected) << i;
        // The third drop completes the wheel, which empties its slots in the same call, so there
        // is no filled slot left to see.
        if (i < 2) {
            EXPECT_TRUE(slot->IsFilled());
            EXPECT_FLOAT_EQ(container.GetTargetSpeed(), speed + 0.01f);
        }
        EXPECT_EQ(right->GetSlotInitialColour().GetColor(), TVec4(1, 1, 1, 1));
    }
    EXPECT_EQ(host.bottles, 1);
    EXPECT_FALSE(wheel.IsComplete());
    for (Slot* slot : wheel.GetSlots()) EXPECT_FALSE(slot->IsFilled());
    // The refilled wheel has put three colours back on the wanted list.
    EXPECT_EQ(host.wheels.GetWanted().size(), 3u);
}

TEST_F(IngredientTest, ASlotDropIsTriedOnTheJarsToo) {
    Wheel(1);
    Slot* slot = FirstWheel().GetSlots()[0];
    // The red jar under the slot.
    tool->jars[0]->SetPosition(TVec3(slot->GetWorldX(), slot->GetWorldY() - 40, 1));
    Ingredient* spoon = Hand("yellow");
    spoon->SetColour("yellow");
    DropOnSlot(spoon, slot);
    // The first eight entries are those of a wrong slot drop, the next five those of a good mix.
    // One drop is judged on the slots first and then tried on the jars, where yellow in red gives
    // orange.
    EXPECT_EQ(host.events, (Events{"r31", "r33", "t60", "t62", "t86", "r28", "r30", "t57*", "r31", "t60", "r27",
                                   "r32", "t61"}));
    EXPECT_EQ(spoon->GetColour(), TString("orange"));
}

TEST_F(IngredientTest, BareTableReturnsToThePickUpPoint) {
    Wheel(2);
    Ingredient* spoon = Hand("red");
    const TPoint grab{700, 600};
    spoon->BeginDrag(grab);
    EXPECT_EQ(host.events, (Events{"t58", "t59"}));
    // Drops the pick-up entries, so the next comparison holds only the return.
    host.events.clear();
    DropAt(spoon, 900, 100);
    // The offset is 0: back exactly on the dispenser.
    EXPECT_EQ(spoon->GetPosition(), TVec3(700, 600, 1));
    EXPECT_EQ(host.events, (Events{"t60", "t57"}));
    EXPECT_TRUE(spoon->IsSpriteVisible());

    // With an offset the spoon goes back there, and no event.
    IngredientDispenser* offset = new IngredientDispenser(&host, tool.get(), TVec3(0, -80, 1));
    offset->SetPosition(TVec3(700, 600, 1));
    offset->NewIngredient();
    spoon = offset->GetCurrentIngredient();
    // The pick-up point is the dispenser's position plus the offset: 600 - 80 = 520.
    spoon->BeginDrag(TPoint{700, 520});
    host.events.clear();
    DropAt(spoon, 900, 100);
    EXPECT_EQ(spoon->GetPosition(), TVec3(700, 520, 1));
    // Without an offset the spoon lands on the dispenser's own position and 57 is logged; here it
    // rests 80 pixels away. Only that entry is ruled out, not others.
    EXPECT_TRUE(std::find(host.events.begin(), host.events.end(), "t57") == host.events.end());
}

TEST_F(IngredientTest, TheDropPointIsThePointerOnTheContentElseItsCentre) {
    Wheel(1);
    Ingredient* spoon = Hand("red");
    spoon->SetPosition(TVec3(520, 288, 1));  // content centred at (500, 300)
    // The content is 36 x 18, so around (500, 300) it reaches 518 across and 309 down. The point
    // (510, 305) lies on it and is kept, while (10, 10) misses and gives way to the centre.
    const TPoint on = spoon->DropPoint(TPoint{510, 305});
    EXPECT_EQ(on.x, 510);
    EXPECT_EQ(on.y, 305);
    const TPoint off = spoon->DropPoint(TPoint{10, 10});
    EXPECT_EQ(off.x, 500);
    EXPECT_EQ(off.y, 300);
}
