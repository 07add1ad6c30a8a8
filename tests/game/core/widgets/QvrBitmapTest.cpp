// The framework bitmap: plain and animated pictures, recoloured copies, its
// keys, and the enter and loop animations sharing the one sprite.

#include <fstream>
#include <iterator>
#include <string>

#include "game/core/tweening/Animator.h"
#include "game/core/widgets/QvrBitmap.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TTexture.h"
#include "support/AssetOverlay.h"
#include "support/TexturePixels.h"
#include "FrameworkWidgetTest.h"

using QVR::Core::QvrBitmap;

namespace {

// Each test builds a bitmap from the text of a Lua table and then checks the sprite, texture, size
// and animators that came out of it. The constructor first puts a red 60 by 30 picture and the two
// files of the walking animation where the picture names can find them. Bitmap() then adds the
// keys of one case to a shared name and position. Animations move only through Tick, so the frame
// numbers expected after it are exact.
class QvrBitmapTest : public FrameworkWidgetTest {
protected:
    QvrBitmapTest() {
        PutPng("pic/red", 60, 30, 0xFFFF0000u);
        for (const char* name : {"anims/walk.xml", "anims/walk.png"}) {
            std::ifstream in(std::string(testassets::kEngineDemo) + "/" + name, std::ios::binary);
            PutFile(name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    // The keys are pasted in straight after y = 10, so a non-empty string has to begin with a
    // comma.
    QvrBitmap* Bitmap(const std::string& keys) { return Make<QvrBitmap>("{name = 'bmp', x = 10, y = 10" + keys + "}"); }
};

TEST_F(QvrBitmapTest, AnimatedPicturesPlayDoAnim) {
    QvrBitmap* walk = Bitmap(", image = 'anims/walk.xml'");
    ASSERT_NE(walk->GetSprite(), nullptr);
    EXPECT_NE(walk->GetSprite()->GetAnimatedTexture(), nullptr);
    EXPECT_TRUE(walk->GetSprite()->IsPlaying(0));

    QvrBitmap* still = Bitmap(", image = 'pic/red'");
    EXPECT_FALSE(still->GetSprite()->IsPlaying(0));
    EXPECT_EQ(still->Width(), 60) << "sized to the picture";
    EXPECT_EQ(still->Height(), 30);

    // A recoloured copy is drawn; the animation still runs.
    QvrBitmap* tinted = Bitmap(", image = 'anims/walk.xml', imageData = {colormatrix = {brightness = 0.5}}");
    // The sprite's own texture is a plain one here, so IsPlaying below shows that the animation
    // does not depend on the texture being drawn.
    EXPECT_EQ(TAnimatedTexture::FromAsset(tinted->GetSprite()->GetTexture().get()), nullptr);
    EXPECT_TRUE(tinted->GetSprite()->IsPlaying(0));
}

TEST_F(QvrBitmapTest, ImageDataRecoloursACopy) {
    QvrBitmap* b = Bitmap(", image = 'pic/red', imageData = {colormatrix = {saturation = 0}}");
    std::shared_ptr<TTexture> cached = TTexture::Get("pic/red");
    std::shared_ptr<TTexture> shown = b->GetSprite()->GetTexture();
    ASSERT_NE(shown, cached);
    // The source pixel has 255 in its red byte and 0 in its blue one. Equal bytes therefore prove
    // the recolouring, and the check against 0 rules out plain black.
    const uint32_t grey = texpx::At(*shown, 5, 5);
    EXPECT_EQ((grey >> 16) & 255, grey & 255);
    EXPECT_NE(grey & 255, 0u);
    EXPECT_EQ(texpx::At(*cached, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(b->Width(), 60);
}

TEST_F(QvrBitmapTest, KeysShapeTheSprite) {
    QvrBitmap* b = Bitmap(", image = 'pic/red', alpha = 0.5, tint = {1, 0, 0, 1}, scale = 2,"
                          " positionMatrix = {x = 4, y = 6}");
    // This is a reference to the live parameters, so the check after SetPosition sees the new
    // matrix without fetching it again.
    const TDrawParams& p = b->GetSprite()->params;
    EXPECT_FLOAT_EQ(p.alpha, 0.5f);
    EXPECT_EQ(p.colour, TVec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(p.matrix[0].x, 2);
    // The x and y of positionMatrix win over the 10, 10 that Bitmap() writes, and the scale of 2
    // does not multiply them.
    EXPECT_EQ(p.matrix[2], TVec3(4, 6, 1));
    EXPECT_EQ(b->Width(), 120) << "the size follows the scale";
    EXPECT_EQ(b->Height(), 60);
    b->SetPosition(TVec3(20, 30, 1));
    EXPECT_EQ(p.matrix[2], TVec3(20, 30, 1));

    QvrBitmap* empty = Bitmap(", w = 40, h = 20");
    EXPECT_EQ(empty->GetSprite(), nullptr) << "no image, no sprite";
    EXPECT_EQ(empty->Width(), 40);
    // Nothing is compared after this: ticking and drawing a bitmap without a sprite only has to
    // come through.
    Tick(empty, 2);
    Frame();
}

TEST_F(QvrBitmapTest, LoopRunsDuringTheEnterDelayAndPausesWhileTheEnterPlays) {
    QvrBitmap* b = Bitmap(", image = 'pic/red', delay = 2,"
                          " enteranimation = {keyframes = {{index = 0, alpha = 0}, {index = 4, alpha = 1}}},"
                          " loopanimation = {keyframes = {{index = 0, x = 0}, {index = 20, x = 20}}}");
    const auto* loop = b->GetAnimations().GetLoopAnimator();
    const auto* enter = b->GetAnimations().GetEnterAnimator();
    EXPECT_FALSE(b->GetSprite()->IsVisible());
    EXPECT_FALSE(b->GetAnimations().IsLoopStarted());
    Tick(b, 2);
    EXPECT_TRUE(b->GetAnimations().IsLoopStarted()) << "looping while still hidden";
    EXPECT_EQ(loop->GetCurrentFrame(), 2);
    EXPECT_FALSE(b->GetSprite()->IsVisible());
    Tick(b);
    EXPECT_TRUE(b->GetSprite()->IsVisible()) << "the delay of 2 ends on tick 3";
    EXPECT_TRUE(enter->IsPlaying());
    Tick(b, 3);
    EXPECT_EQ(loop->GetCurrentFrame(), 2) << "paused while the enter animation plays";
    // The limit of 10 makes an animation that never ends fail the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 10 && enter->IsPlaying(); ++i) Tick(b);
    ASSERT_FALSE(enter->IsPlaying());
    EXPECT_EQ(loop->GetCurrentFrame(), 3) << "on again in the tick the enter animation ends";
    Tick(b);
    EXPECT_EQ(loop->GetCurrentFrame(), 4);
    EXPECT_EQ(loop->GetRepeatCount(), 0) << "for ever";
}

}  // namespace
