#pragma once
// Tests on a real OpenGL display: the renderer opens its window and makes a
// GL device through the display hooks; pixels are read back from it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/opengl/TGLDisplayDevice.h"

class GLDisplayFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "these tests need an X display: " << SDL_GetError();
    }
    // Video stays up to the end: closing the display unloads the GL driver,
    // whose own allocations then show as leaks without a module name.

    // A windowed display of w x h through the renderer, on a GL device kept
    // in `device`.
    void OpenDisplay(int w, int h) {
        DisplayHooks().createDevice = [this]() -> std::unique_ptr<TDisplayDevice> {
            auto d = std::make_unique<TGLDisplayDevice>();
            device = d.get();
            return d;
        };
        renderer = TRenderer::GetInstance();
        handler = renderer->GetDisplayHandler();
        handler->SetDisplay(w, h, false, true, true, false);
    }

    uint32_t Pixel(int x, int y) {
        uint32_t p = 0;
        EXPECT_EQ(device->ReadBackBuffer(x, y, 1, 1, &p, 1), kDeviceOk);
        return p;
    }

    TGLDisplayDevice* device = nullptr;
    TRenderer* renderer = nullptr;
    TDxDisplayHandler* handler = nullptr;
};
