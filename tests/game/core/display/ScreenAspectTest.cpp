/*
 * Checks how a 4:3 picture is fitted into a desktop of another shape: Compute sets a scale and a
 * side offset and stores both as the saved pair too, Reset goes back to the full layout, and Save
 * copies the current pair over the saved one.
 */
#include <gtest/gtest.h>

#include "game/core/display/ScreenAspect.h"

using QVR::Core::ScreenAspect;

TEST(ScreenAspect, KeepsTheFourByThreePictureCentredOnWideDesktops) {
    struct Case {
        unsigned width, height;
        float scale;
        int offset;
    };
    // The scale is the 4:3 width over the desktop width, cut to two decimals, and the offset is
    // half of what the scale leaves free of 1024: 1366x768 gives 1024 / 1366 = 0.749, so 0.74, and
    // 1024 x 0.26 / 2 = 133.
    const Case cases[] = {
        {1920, 1080, 0.75f, 128},
        {1680, 1050, 0.83f, 87},
        {1366, 768, 0.74f, 133},
        {1280, 1024, 1.0f, 0},  // 5:4 is narrower than 4:3
        {1024, 768, 1.0f, 0},
        {1600, 1200, 1.0f, 0},
        {2560, 1080, 0.56f, 225},
    };
    for (const Case& c : cases) {
        ScreenAspect a;
        a.Compute(c.width, c.height);
        EXPECT_FLOAT_EQ(a.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(a.offset, c.offset) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(a.savedScale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(a.savedOffset, c.offset) << c.width << "x" << c.height;
    }
}

TEST(ScreenAspect, ResetRemembersTheLayoutItLeaves) {
    ScreenAspect a;
    a.Compute(1920, 1080);
    a.Reset();
    EXPECT_FLOAT_EQ(a.scale, 1.0f);
    EXPECT_EQ(a.offset, 0);
    EXPECT_FLOAT_EQ(a.GetSavedScale(), 0.75f);
    EXPECT_EQ(a.GetSavedOffset(), 128);
    a.Save();
    EXPECT_FLOAT_EQ(a.GetSavedScale(), 1.0f);
    EXPECT_EQ(a.GetSavedOffset(), 0);
}

TEST(ScreenAspect, AnEmptyDesktopLeavesTheLayoutAlone) {
    ScreenAspect a;
    a.Compute(1920, 1080);
    // Without a height there is no ratio to take, so both calls must leave the 1920x1080 result in
    // place.
    a.Compute(0, 0);
    a.Compute(1920, 0);
    EXPECT_FLOAT_EQ(a.scale, 0.75f);
    EXPECT_EQ(a.offset, 128);
}
