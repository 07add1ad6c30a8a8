#pragma once
// A renderer over the recording null device, on a fake engine clock, with
// stand-in textures the texture hook describes.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "graphics/TDXContext.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/TVertexList.h"
#include "graphics/null/TNullDisplayDevice.h"
#include "support/LogCapture.h"

// Real textures (memory only) whose device surfaces the tests choose: the
// texture hook describes each by its address.
class FakeTextures {
public:
    std::shared_ptr<TTexture> Make(const TTextureSurface& surface) {
        auto t = TTexture::CreateRenderTarget(std::max(1, surface.width), std::max(1, surface.height), surface.hasAlpha);
        mSurfaces[t.get()] = surface;
        return t;
    }
    void Install() {
        DisplayHooks().describeTexture = [this](const TTexture& t, TTextureSurface& out) {
            auto it = mSurfaces.find(&t);
            if (it == mSurfaces.end()) return false;
            out = it->second;
            return true;
        };
    }

private:
    std::map<const TTexture*, TTextureSurface> mSurfaces;
};

class NullDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        ResetDisplayHooks();
        DisplayHooks().createDevice = [this]() -> std::unique_ptr<TDisplayDevice> {
            auto d = std::make_unique<TNullDisplayDevice>();
            Configure(*d);
            device = d.get();
            return d;
        };
        DisplayHooks().getTimer = [this] { return now; };
        InstallSinks();
        textures.Install();
        renderer = TRenderer::GetInstance();
        handler = renderer->GetDisplayHandler();
        handler->SetDisplay(1024, 768, false, true, true, false);
        ASSERT_NE(device, nullptr);
        device->ClearCalls();
        ClearCapturedLog();
    }
    void TearDown() override {
        TRenderer::DestroyInstance();
        ResetDisplayHooks();
        TPlatform::ClearConfig();
    }
    // Lets a test shape the device before the display is set up.
    virtual void Configure(TNullDisplayDevice&) {}

    // Message boxes, exits, quits and sleeps are recorded; the platform is
    // what `env` says.
    void InstallSinks() {
        TDisplayHooks& h = DisplayHooks();
        h.messageBox = [this](const char* caption, const char* text, unsigned flags) {
            boxes.push_back(std::string(caption) + ": " + text);
            boxFlags.push_back(flags);
        };
        h.exitProcess = [this](int code) { exits.push_back(code); };
        h.postQuit = [this] { ++quits; };
        h.sleep = [this](unsigned ms) { slept.push_back(ms); };
        h.environment = [this] { return env; };
        h.isForeground = [this] { return foreground; };
    }

    // A quad of kind-2 vertices covering (x0, y0)-(x1, y1).
    TVertexList Quad(float x0, float y0, float x1, float y1) {
        quad[0] = {x0, y0, 0.1f, 0, 0xFFFFFFFF, 0, 0, 0};
        quad[1] = {x1, y0, 0.1f, 0, 0xFFFFFFFF, 0, 1, 0};
        quad[2] = {x1, y1, 0.1f, 0, 0xFFFFFFFF, 0, 1, 1};
        quad[3] = {x0, y1, 0.1f, 0, 0xFFFFFFFF, 0, 0, 1};
        TVertexList list;
        list.kind = 2;
        list.vertices = quad;
        list.count = 4;
        return list;
    }

    TNullDisplayDevice* device = nullptr;
    TRenderer* renderer = nullptr;
    TDxDisplayHandler* handler = nullptr;
    FakeTextures textures;
    uint32_t now = 1000;
    TDisplayEnvironment env;
    bool foreground = true;
    std::vector<std::string> boxes;
    std::vector<unsigned> boxFlags;
    std::vector<int> exits;
    std::vector<unsigned> slept;
    int quits = 0;
    TLitVertex quad[4];
};
