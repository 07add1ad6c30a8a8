/*
 * Holds the table of callbacks through which display code reaches the rest of the program. The
 * table is filled with working defaults on first use, and callers replace entries through the
 * reference they get. Time queries and device error reports go through whichever hooks are
 * current.
 */
#include "platform/TDisplayHooks.h"

#include "core/DebugLog.h"
#include "core/TMemoryTextureData.h"
#include "core/TPlatform.h"
#include "core/TTexture.h"
#include "platform/TGLDisplayDevice.h"

namespace {

void Defaults(TDisplayHooks& h) {
    // Starting from a fresh object also clears any hook that is not set below.
    h = TDisplayHooks();
    h.getTimer = [] { return uint32_t(TPlatform::GetTimer()); };
    // With no platform instance, the program counts as being in the foreground.
    h.isForeground = [] { return !TPlatform::GetInstance() || TPlatform::GetInstance()->IsForeground(); };
    h.isMoviePlaying = [] { return false; };
    h.invalidate = [] {};
    h.messageBox = [](const char* caption, const char* text, unsigned) { DebugLog("%s: %s", caption, text); };
    h.reportOutOfVideoMemory = [] {};
    h.describeTexture = [](const TTexture& t, TTextureSurface& out) {
        out = TTextureSurface();
        out.width = int(t.GetWidth());
        out.height = int(t.GetHeight());
        out.plainSurface = t.IsPlainSurface();
        out.hasAlpha = t.HasAlpha();
        // Data of another type, or none, leaves the surface null, so the result is false although
        // the size and flags are filled in.
        if (const auto* owner = dynamic_cast<const TDeviceTextureOwner*>(t.GetData()))
            out.surface = owner->GetDeviceTexture();
        return out.surface != nullptr;
    };
    h.deviceWroteTexture = [](const TTexture& t) {
        if (auto* data = dynamic_cast<TMemoryTextureData*>(t.GetData())) data->MarkDeviceWrote();
    };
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

// The defaults are written into the existing table, so references obtained earlier stay valid.
void ResetDisplayHooks() { Defaults(DisplayHooks()); }

uint32_t DisplayTime() { return DisplayHooks().getTimer(); }

void ReportDeviceError(int result, const char* file, int line) {
    if (result == kDeviceOutOfVideoMemory) DisplayHooks().reportOutOfVideoMemory();
    DebugLog("DX Error: %s (0x%x), File %s, Line %d", "", unsigned(result), file, line);
}
