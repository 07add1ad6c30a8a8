#include "platform/TDisplayHooks.h"

#include "core/DebugLog.h"
#include "core/TPlatform.h"
#include "platform/TGLDisplayDevice.h"

namespace {

void Defaults(TDisplayHooks& h) {
    h = TDisplayHooks();
    h.getTimer = [] { return uint32_t(TPlatform::GetTimer()); };
    h.isForeground = [] { return !TPlatform::GetInstance() || TPlatform::GetInstance()->IsForeground(); };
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
