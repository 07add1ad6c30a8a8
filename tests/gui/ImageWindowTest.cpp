// The image window: sizes with scale and rotation, rounding, autoscale, the
// opaque flag, masks and flips.

#include "gui/TImage.h"
#include "support/WidgetTestSupport.h"

namespace {

class ImageWindowTest : public WidgetTest {
protected:
    ImageWindowTest() {
        PutOpaquePng("pic/100x50", 100, 50);
        // The left half is solid and the right half fully transparent, while the mask below is
        // white on the left and black on the right. Single pixels on either side are enough to
        // tell the halves apart.
        PutPng("pic/holes", 100, 50, [](int x, int) { return x < 50 ? 0xFF336699u : 0x00000000u; });
        PutPng("pic/mask", 100, 50, [](int x, int) { return x < 50 ? 0xFFFFFFFFu : 0xFF000000u; });
    }
};

TEST_F(ImageWindowTest, SizeFollowsScaleAndQuarterTurn) {
    struct Case {
        const char* table;
        int width, height;
    };
    // Sizes are rounded to the nearest pixel: at 0.333 the sides 33.3 and 16.65 become 33 and 17,
    // and at 0.335 the width 33.5 goes up to 34. With an image, w and h from the table are
    // ignored.
    const Case cases[] = {
        {"{image='pic/100x50'}", 100, 50},
        {"{image='pic/100x50', scale=1.5}", 150, 75},
        {"{image='pic/100x50', scale=1.5, rotate=true}", 75, 150},
        {"{image='pic/100x50', scale=0.333}", 33, 17},
        {"{image='pic/100x50', scale=0.335}", 34, 17},
        {"{image='pic/100x50', w=300, h=10}", 100, 50},
        {"{w=300, h=10}", 300, 10},
    };
    for (const Case& c : cases) {
        TImage* image = Make<TImage>(c.table);
        EXPECT_EQ(image->Width(), c.width) << c.table;
        EXPECT_EQ(image->Height(), c.height) << c.table;
    }
    TImage* turned = Make<TImage>("{image='pic/100x50'}");
    turned->SetRotate(true);
    EXPECT_EQ(turned->Width(), 50);
    EXPECT_EQ(turned->Height(), 100);
}

TEST_F(ImageWindowTest, AutoscaleFitsTheDisplay) {
    EXPECT_FLOAT_EQ(TImage::AutoScale(800, 600, 1024, 768), 1.28f);
    EXPECT_FLOAT_EQ(TImage::AutoScale(1024, 768, 800, 600), 0.78125f);
    // An empty picture has no ratio to work with and gets a scale of 1.
    EXPECT_FLOAT_EQ(TImage::AutoScale(0, 0, 800, 600), 1.0f);
    EXPECT_FLOAT_EQ(TImage::AutoScale(100, 50, 200, 50), 2.0f) << "no vertical gain: the horizontal ratio";

    // On a 200 x 150 display the picture's ratios are 2 across and 3 down, and the larger one
    // wins. A scale given in the table takes precedence over autoscale.
    WidgetServices().displaySize = [](int* w, int* h) { *w = 200, *h = 150; };
    struct Case {
        const char* table;
        float scale;
    };
    const Case cases[] = {
        {"{image='pic/100x50', autoscale=true}", 3.0f},
        {"{image='pic/100x50', autoscale=true, scale=0.5}", 0.5f},
        {"{image='pic/100x50'}", 1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Make<TImage>(c.table)->GetScale(), c.scale) << c.table;
}

TEST_F(ImageWindowTest, OpaqueUnlessTransparencyIsAskedFor) {
    auto opaque = [](TWindow* w) { return (w->GetFlags() & TWindow::kOpaque) != 0; };
    TImage* plain = Make<TImage>("{image='pic/holes'}");
    // The flag follows the alpha key and not the pixels, so a picture with real holes still counts
    // as opaque here.
    EXPECT_TRUE(opaque(plain)) << "without \"alpha\" the picture counts as opaque";
    TImage* alpha = Make<TImage>("{image='pic/100x50', alpha=true}");
    EXPECT_FALSE(opaque(alpha));
    EXPECT_TRUE(alpha->GetTexture()->HasAlpha()) << "loaded with an alpha channel";

    TImage* solid = Make<TImage>("{image='pic/100x50'}");
    ASSERT_FALSE(solid->GetTexture()->HasAlpha());
    solid->SetAlpha(0.5f);
    EXPECT_FALSE(opaque(solid));
    // Full opacity brings the flag back only if the texture itself has no alpha channel, which the
    // last check shows.
    solid->SetAlpha(1.0f);
    EXPECT_TRUE(opaque(solid));
    alpha->SetAlpha(1.0f);
    EXPECT_FALSE(opaque(alpha)) << "its texture has alpha";
}

TEST_F(ImageWindowTest, MaskBecomesTheAlphaChannel) {
    TImage* masked = Make<TImage>("{image='pic/100x50', mask='pic/mask.png'}");
    ASSERT_TRUE(masked->GetTexture());
    EXPECT_TRUE(masked->GetTexture()->HasAlpha());
    uint32_t* px = nullptr;
    int pitch = 0;
    ASSERT_TRUE(masked->GetTexture()->Lock(&px, &pitch));
    // Both pixels are in the first row, so the pitch is not needed. The top byte is alpha: column
    // 10 lies under the white half of the mask and column 90 under the black half.
    EXPECT_EQ(px[10] >> 24, 0xFFu);
    EXPECT_EQ(px[90] >> 24, 0x00u);
    masked->GetTexture()->Unlock();
}

TEST_F(ImageWindowTest, FlipsAndTurnComeFromTheKeys) {
    TImage* image = Make<TImage>("{image='pic/100x50', hflip=true, vflip=true}");
    // The horizontal flip is 1 and the vertical one 2, so both give 3. SetFlip replaces the whole
    // value instead of adding to it.
    EXPECT_EQ(image->GetFlip(), 3);
    EXPECT_FALSE(image->IsRotated());
    image->SetFlip(2);
    EXPECT_EQ(image->GetFlip(), 2);
    EXPECT_TRUE(Make<TImage>("{image='pic/100x50', rotate=true}")->IsRotated());
}

TEST_F(ImageWindowTest, AFullScreenImageCoversItsLevel) {
    PutPng("pic/full", 640, 480);
    Make<TImage>("{image='pic/full'}");
    EXPECT_EQ(dialog->CoveringCount(), 1u);
    EXPECT_TRUE(dialog->GetFlags() & TWindow::kOpaque);
    Make<TImage>("{image='pic/full', alpha=true}");
    EXPECT_EQ(dialog->CoveringCount(), 1u) << "a transparent one does not";
}

TEST_F(ImageWindowTest, ScriptsLoadImagesByPath) {
    TImage* image = Make<TImage>("{w=10, h=10}");
    EXPECT_FALSE(image->HasImage());
    // The size from the table gives way to the picture's own, 100 times 2.
    image->SetImage("pic/100x50", 2.0f);
    EXPECT_TRUE(image->HasImage());
    EXPECT_EQ(image->Width(), 200);
}

}  // namespace
