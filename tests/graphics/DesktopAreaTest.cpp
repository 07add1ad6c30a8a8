#include <gtest/gtest.h>

#include "graphics/DesktopArea.h"

namespace {

// Full screen shows the 4:3 picture as large as the desktop takes it,
// centred, with bands beside it or above and below it.
TEST(FitPicture, KeepsThePicturesShapeCentred) {
    const struct {
        int w, h;
        TRect shown;
    } cases[] = {
        {1920, 1080, TRect(240, 0, 1680, 1080)},
        {2560, 1440, TRect(320, 0, 2240, 1440)},
        {1366, 768, TRect(171, 0, 1195, 768)},
        {1280, 1024, TRect(0, 32, 1280, 992)},  // narrower than 4:3
        {1024, 768, TRect(0, 0, 1024, 768)},
        {800, 600, TRect(0, 0, 800, 600)},
        {0, 600, TRect()},
    };
    for (const auto& c : cases) EXPECT_EQ(FitPicture(1024, 768, c.w, c.h), c.shown) << c.w << "x" << c.h;
}

// A point of the window lands on the picture's pixel under it; the bands
// lie outside the picture.
TEST(AreaPointToPicture, GivesThePixelUnderThePoint) {
    const TRect shown(240, 0, 1680, 1080);  // 1024 x 768 at 1.40625
    const struct {
        int x, y, px, py;
    } cases[] = {
        {240, 0, 0, 0},         {1679, 1079, 1023, 767}, {960, 540, 512, 384},
        {241, 1, 1, 1},         {242, 2, 1, 1},          {239, 540, -1, 384},
        {0, 540, -171, 384},    {1680, 540, 1024, 384},
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        AreaPointToPicture(shown, 1024, 768, x, y);
        EXPECT_EQ(x, c.px) << c.x << "," << c.y;
        EXPECT_EQ(y, c.py) << c.x << "," << c.y;
    }
}

}  // namespace
