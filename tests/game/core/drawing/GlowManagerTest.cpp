// The glow cache: one glow per source picture until the display is restored.

#include <gtest/gtest.h>

#include <string>

#include "base/TMath.h"
#include "fs/FileIndex.h"
#include "game/core/drawing/GlowManager.h"
#include "graphics/TTexture.h"
#include "support/EncodedPng.h"
#include "support/PlatformFixture.h"
#include "support/TexturePixels.h"

using QVR::Core::Texture::GlowManager;

namespace {

// Offers a small picture under a file name: 16 x 8, its left half opaque and its right half fully
// transparent.
class GlowCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        png = EncodedPng(16, 8, [](int x, int) { return x < 8 ? 0xFF102030u : 0u; });
        // The encoded bytes sit in a member, so they stay valid until TearDown takes the file away
        // again.
        RegisterMemoryFile("glowtest/half.png", png.data(), unsigned(png.size()));
    }
    void TearDown() override { RegisterMemoryFile("glowtest/half.png", nullptr, 0); }

    std::string png;
    const TVec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};
};

TEST_F(GlowCacheTest, FirstGlowStaysUntilARestore) {
    GlowManager glows;
    auto source = TTexture::Get("glowtest/half.png");
    ASSERT_TRUE(source);
    // The glow is wider than its picture by the second argument times the last on each side: 16 +
    // 2 x 2 x 1 = 20 here, and 16 + 2 x 6 x 3 = 52 further down.
    auto first = glows.GetGlow(source, 2, red, 1.0f, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 20u);
    EXPECT_EQ(texpx::At(*first, 0, 0) & 0xFFFFFFu, 0xFF0000u);

    // Only the picture is looked up. Whoever asks first settles size and colour, and later callers
    // get that same glow whatever they pass.
    EXPECT_EQ(glows.GetGlow(source, 6, blue, 3.0f, 3), first) << "other parameters, same picture";
    EXPECT_EQ(glows.GetCount(), 1u);

    // Run is what the restore list calls: it empties the cache and returns true to stay on the
    // list. The test still holds the first glow, so the new one cannot reuse its address and the
    // comparison below is sound.
    EXPECT_TRUE(glows.Run()) << "stays registered";
    EXPECT_EQ(glows.GetCount(), 0u);
    auto second = glows.GetGlow(source, 6, blue, 3.0f, 3);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetWidth(), 16u + 2 * 18);
    EXPECT_EQ(texpx::At(*second, 0, 0) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_FALSE(glows.GetGlow(nullptr, 1, red, 1, 1));
}

TEST_F(GlowCacheTest, PicturesWithoutAFileAreToldApart) {
    GlowManager glows;
    // These textures have no file name to be known by, so a cache keyed on the name alone would
    // mix them up.
    auto a = texpx::Make(4, 4, 0xFF000000u), b = texpx::Make(6, 6, 0xFF000000u);
    auto glowA = glows.GetGlow(a, 1, red, 1, 1);
    auto glowB = glows.GetGlow(b, 1, red, 1, 1);
    ASSERT_TRUE(glowA && glowB);
    EXPECT_EQ(glowA->GetWidth(), 6u);
    EXPECT_EQ(glowB->GetWidth(), 8u) << "not the other render target's glow";
    EXPECT_EQ(glows.GetGlow(a, 3, blue, 1, 1), glowA);
    // The new texture may get the address of the freed one. An entry matched by address alone
    // would then hand out the old glow, 8 wide, instead of 2 + 2 = 4.
    b.reset();
    auto c = texpx::Make(2, 2, 0xFF000000u);
    EXPECT_EQ(glows.GetGlow(c, 1, red, 1, 1)->GetWidth(), 4u);
    EXPECT_EQ(glows.GetCount(), 2u) << "the glow of a picture that is gone is dropped";
}

TEST_F(GlowCacheTest, AFailedGlowIsEmptyAndNotRetried) {
    GlowManager glows;
    auto big = texpx::Make(100, 100, 0xFF000000u);
    // This would need 100 + 2 x 100 x 50 = 10100 pixels across. The failure is stored as an entry
    // of its own, so it counts as 1.
    EXPECT_FALSE(glows.GetGlow(big, 100, red, 1, 50));
    EXPECT_EQ(glows.GetCount(), 1u);
    // These values would work, as the last line shows, but the stored failure answers first.
    EXPECT_FALSE(glows.GetGlow(big, 1, red, 1, 1)) << "until a restore";
    glows.Run();
    EXPECT_TRUE(glows.GetGlow(big, 1, red, 1, 1));
}

class GlowRestoreTest : public platform_test::PlatformFixture {};

TEST_F(GlowRestoreTest, RestoreListEmptiesTheCacheForTheManagersLifetime) {
    Start();
    TTaskList& restore = platform->GetRestoreTaskList();
    // Counts are compared with the starting number, since the platform may have tasks of its own
    // on the list.
    const int before = restore.Count();
    {
        GlowManager glows;
        EXPECT_EQ(restore.Count(), before + 1);
        auto source = texpx::Make(4, 4, 0xFF000000u);
        glows.GetGlow(source, 1, TVec4(1, 1, 1, 1), 1, 1);
        // Running the whole list, not the manager directly, proves that the constructor registered
        // it.
        restore.Run(0);
        EXPECT_EQ(glows.GetCount(), 0u);
        EXPECT_TRUE(restore.Contains(&glows));
    }
    EXPECT_EQ(restore.Count(), before) << "the destructor takes it off the list";
}

}  // namespace
