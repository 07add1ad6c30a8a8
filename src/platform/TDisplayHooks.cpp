#include "platform/TDisplayHooks.h"

#include <chrono>

#include "core/DebugLog.h"
#include "platform/TGLDisplayDevice.h"

namespace {

uint32_t SteadyMilliseconds() {
    static const auto start = std::chrono::steady_clock::now();
    return uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void Defaults(TDisplayHooks& h) {
    h = TDisplayHooks();
    h.getTimer = SteadyMilliseconds;
    h.isForeground = [] { return true; };
    h.isMoviePlaying = [] { return false; };
    h.invalidate = [] {};
    h.messageBox = [](const char* caption, const char* text, unsigned) { DebugLog("%s: %s", caption, text); };
    h.reportOutOfVideoMemory = [] {};
    h.describeTexture = [](const TTexture&, TTextureSurface&) { return false; };
    h.deviceWroteTexture = [](const TTexture&) {};
    h.releaseAssets = [] {};
    h.restoreAssets = [] {};
    h.createDevice = []() -> std::unique_ptr<TDisplayDevice> { return std::make_unique<TGLDisplayDevice>(); };
}

}  // namespace

TDisplayHooks& DisplayHooks() {
    static TDisplayHooks hooks = [] {
        TDisplayHooks h;
        Defaults(h);
        return h;
    }();
    return hooks;
}

void ResetDisplayHooks() { Defaults(DisplayHooks()); }

uint32_t DisplayTime() { return DisplayHooks().getTimer(); }

void ReportDeviceError(int result, const char* file, int line) {
    if (result == kDeviceOutOfVideoMemory) DisplayHooks().reportOutOfVideoMemory();
    DebugLog("DX Error: %s (0x%x), File %s, Line %d", "", unsigned(result), file, line);
}
