// The balloon flight's contacts on the demo pictures: the game's pixel test
// on the OpenGL device sees the opaque rock and ground, not the clear sky
// around them, nor the balloon's clear corners.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "game/core/entities/Entity.h"
#include "game/minigames/balloon/BalloonHitTest.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/GLTestSupport.h"
#include "support/VfsFixture.h"

namespace {

class BalloonPicturesOnGLTest : public GLDisplayFixture {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        OpenDisplay(1024, 768);
        ASSERT_TRUE(handler->CanDraw());
    }
    void TearDown() override {
        for (const std::string& name : mFiles) RegisterMemoryFile(name.c_str(), nullptr, 0);
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }

    // The demo picture as an entity centred at (x, y).
    std::unique_ptr<QVR::Core::Entity> Picture(const std::string& name, float x, float y) {
        mBytes.push_back(vfstest::ReadFile(std::string(QVR_ASSETS_DIR) + "/" + name + ".png"));
        const std::string& bytes = mBytes.back();
        EXPECT_FALSE(bytes.empty()) << name;
        mFiles.push_back(name + ".png");
        RegisterMemoryFile(mFiles.back().c_str(), bytes.data(), unsigned(bytes.size()));
        auto entity = std::make_unique<QVR::Core::Entity>(TSprite::Create(0, TTexture::Get(name.c_str())));
        entity->SetPosition(TVec3(x, y, 1));
        return entity;
    }

private:
    std::vector<std::string> mFiles;
    std::vector<std::string> mBytes;
};

TEST_F(BalloonPicturesOnGLTest, RockAndGroundAreSolidAndTheSkyIsClear) {
    using QVR::SpaBalloon::HitsEntity;
    ASSERT_EQ(QVR::SpaBalloon::GetHitAlphaThreshold(), 255);
    // Tiles as the strip places them: 256 x 160 at (127, 40), 256 x 200 at
    // (127, 668).
    auto top = Picture("level/balloon/textures/tiletop0", 127, 40);
    ASSERT_EQ(top->GetWidth(), 256);
    EXPECT_TRUE(HitsEntity(*top, 10, -30)) << "the rock's top";
    EXPECT_TRUE(HitsEntity(*top, 128, 10));
    EXPECT_FALSE(HitsEntity(*top, 128, 110)) << "the sky below the rock";
    EXPECT_FALSE(HitsEntity(*top, 128, 130)) << "outside the picture";

    auto bottom = Picture("level/balloon/textures/tilebottom1", 127, 668);
    EXPECT_TRUE(HitsEntity(*bottom, 10, 760)) << "deep in the ground";
    EXPECT_FALSE(HitsEntity(*bottom, 10, 580)) << "the sky above the ground";

    // The balloon's envelope is solid, its corners clear: the bird hits the
    // picture, not its rectangle.
    auto balloon = Picture("level/balloon/textures/balloon", 200, 384);
    ASSERT_EQ(balloon->GetWidth(), 64);
    EXPECT_TRUE(HitsEntity(*balloon, 200, 370));
    EXPECT_FALSE(HitsEntity(*balloon, 170, 343)) << "the top-left corner";
}

}  // namespace
