/*
 * Tests a cheat switch kept in a process-wide singleton, so state outlives each test and the first
 * one must begin and end with cheats off and unavailable.
 */
#include <gtest/gtest.h>

#include "base/TEvent.h"
#include "game/core/object/CheatMode.h"

using QVR::Core::CheatMode;

TEST(CheatMode, ToggleNeedsCheatsToBeAvailable) {
    CheatMode& cheats = CheatMode::Instance();
    EXPECT_FALSE(cheats.IsActive());
    EXPECT_FALSE(cheats.IsAvailable());
    // An odd number of calls: if they weren't ignored, the switch would end up on, whereas two
    // would cancel out unnoticed.
    cheats.Toggle();
    cheats.Toggle();
    cheats.Toggle();
    EXPECT_FALSE(cheats.IsActive());

    cheats.SetAvailable(true);
    cheats.Toggle();
    EXPECT_TRUE(cheats.IsActive());
    cheats.Toggle();
    EXPECT_FALSE(cheats.IsActive());
    // Leaves the switch on, so an ignored toggle below reads true and a working one false.
    cheats.Toggle();
    // Withdrawing availability freezes the switch where it is.
    cheats.SetAvailable(false);
    cheats.Toggle();
    EXPECT_TRUE(cheats.IsActive());

    // Put the singleton back as the next test expects it.
    cheats.SetAvailable(true);
    cheats.Toggle();
    cheats.SetAvailable(false);
    EXPECT_FALSE(cheats.IsActive());
}

TEST(CheatMode, ToggleKeyIsCapitalCWithShiftAndCtrl) {
    struct Case {
        int character, flags;
        bool toggles;
    };
    // Shift and Ctrl must both be set; Alt or the extended flag on top changes nothing.
    const Case cases[] = {
        {'C', kEventShift | kEventCtrl, true},
        {'C', kEventShift | kEventCtrl | kEventAlt, true},
        {'C', kEventShift | kEventCtrl | kEventExtended, true},
        {'C', kEventShift, false},
        {'C', kEventCtrl, false},
        {'C', 0, false},
        {'c', kEventShift | kEventCtrl, false},
        {'D', kEventShift | kEventCtrl, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheatMode::IsToggleKey(c.character, c.flags), c.toggles) << char(c.character) << " " << c.flags;
}
