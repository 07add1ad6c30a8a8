/*
 * Checks the two bands that fill the space beside a 4:3 picture. The fixture starts the file
 * system on a chosen assets folder, so that one test finds the band picture and the other does
 * not. WidescreenBorders has its picture and both sets of draw parameters ready once it is
 * constructed with an offset. Textures are kept in memory, so the tests need no display.
 */
#include <gtest/gtest.h>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "game/core/display/WidescreenBorders.h"
#include "graphics/TMemoryTextureData.h"
#include "graphics/TTexture.h"
#include "support/VfsFixture.h"

using QVR::Core::WidescreenBorders;

namespace {

class BordersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file system, settings and asset kinds are shared by the whole program, so they are
        // emptied before the texture kinds are registered, and again in TearDown.
        ShutdownFileSystem();
        TPlatform::ClearConfig();
        TAssetMap::ClearKindsForTest();
        TTexture::RegisterAssetKinds();
        SetTextureDataFactory([] { return std::make_unique<TMemoryTextureData>(); });
    }
    void UseAssets(const std::string& folder) {
        TFileSystemSetup setup;
        setup.assetsFolder = folder.c_str();
        setup.userFolder = (tmp / "user").c_str();
        setup.exclusionFolder = tmp.Path().c_str();
        InitFileSystem(setup);
    }
    void TearDown() override {
        ShutdownFileSystem();
        SetTextureDataFactory(nullptr);
        TAssetMap::ClearKindsForTest();
        TPlatform::ClearConfig();
    }
    vfstest::TempFolder tmp;
    vfstest::LogCapture log;
    TAssetManager assets;
};

TEST_F(BordersTest, BandsCoverTheFreePixelsOnEachSideAndTheRightOneIsMirrored) {
    UseAssets(QVR_ASSETS_DIR);
    WidescreenBorders borders(128);
    ASSERT_TRUE(borders.GetTexture());
    const float width = static_cast<float>(borders.GetTexture()->GetWidth());
    // A band is one pixel wider than the offset, 128 + 1 = 129, and the picture is stretched
    // across to that width; the right band therefore starts at 1024 - 129 = 895.
    const float factor = 129.0f / width;
    const TDrawParams& left = borders.GetLeft();
    const TDrawParams& right = borders.GetRight();
    EXPECT_FLOAT_EQ(left.matrix[0].x, factor);
    EXPECT_FLOAT_EQ(left.matrix[1].y, 1.0f);
    EXPECT_FLOAT_EQ(left.GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(right.matrix[0].x, factor);
    EXPECT_FLOAT_EQ(right.GetPosition().x, 895.0f);
    EXPECT_FLOAT_EQ(right.GetPosition().y, 0.0f);
    EXPECT_EQ(left.flags, TDrawParams::kRegistration);
    EXPECT_EQ(right.flags, TDrawParams::kRegistration | TDrawParams::kFlipHorizontal);
    // Band width in screen pixels: the texture width times the factor.
    EXPECT_FLOAT_EQ(width * right.matrix[0].x + right.GetPosition().x, 1024.0f);
    EXPECT_FLOAT_EQ(left.alpha, 1.0f);
}

TEST_F(BordersTest, WithoutThePictureNothingIsDrawn) {
    tmp.MakeFolder("empty");
    UseAssets(tmp / "empty");
    WidescreenBorders borders(128);
    EXPECT_FALSE(borders.GetTexture());
    borders.Draw();  // no picture, no renderer: nothing happens
}

}  // namespace
