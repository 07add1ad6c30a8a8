#pragma once
// A windowed screen on the recording null device, timed by the engine clock,
// for tests and benchmarks that draw the window tree.

#include <memory>

#include "base/TClock.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/null/TNullDisplayDevice.h"

// Sets up a width x height screen clipped to its size; the device the display
// hooks make is stored in `*device` (which must outlive the screen).
inline TRenderer* OpenNullScreen(int width, int height, TNullDisplayDevice** device) {
    ResetDisplayHooks();
    DisplayHooks().createDevice = [device]() -> std::unique_ptr<TDisplayDevice> {
        auto d = std::make_unique<TNullDisplayDevice>();
        *device = d.get();
        return d;
    };
    DisplayHooks().getTimer = [] { return GetEngineTime(); };
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->GetDisplayHandler()->SetDisplay(width, height, false, true, true, false);
    renderer->PushClipRect(TRect(0, 0, width, height));
    return renderer;
}

inline void CloseNullScreen() {
    TRenderer::DestroyInstance();
    ResetDisplayHooks();
}
