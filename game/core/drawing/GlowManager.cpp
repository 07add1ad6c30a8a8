#include "game/core/drawing/GlowManager.h"

#include "base/TPlatform.h"
#include "game/core/drawing/TextureManager.h"
#include "graphics/TTexture.h"

namespace QVR::Core::Texture {

GlowManager::GlowManager() {
    if (TPlatform* platform = TPlatform::GetInstance()) {
        platform->AddRestoreTask(this);
        mRegistered = true;
    }
}

GlowManager::~GlowManager() {
    if (mRegistered) {
        if (TPlatform* platform = TPlatform::GetInstance()) platform->RemoveRestoreTask(this);
    }
    mGlows.clear();
}

std::shared_ptr<TTexture> GlowManager::GetGlow(const std::shared_ptr<TTexture>& source, uint8_t blurSize,
                                               const TVec4& colour, float strength, uint8_t quality) {
    if (!source) return nullptr;
    // Render targets and other pictures without a file all have the source
    // name ".": they are cached by identity instead, so one never gets
    // another's glow.
    TString key = source->GetSourceName();
    const bool unnamed = key == TString(".");
    if (unnamed) key = TString::Format("<unnamed %p>", static_cast<const void*>(source.get()));

    auto it = mGlows.find(key);
    if (it != mGlows.end() && (!unnamed || it->second.unnamedSource.lock() == source)) return it->second.glow;

    if (unnamed) {
        // Glows of pictures that are gone can never be asked for again.
        std::erase_if(mGlows, [](const auto& item) { return item.second.unnamed && item.second.unnamedSource.expired(); });
    }
    Entry entry;
    const TRect whole(0, 0, int(source->GetWidth()), int(source->GetHeight()));
    // A failed glow is kept too (empty), so it is not retried every frame.
    entry.glow = TextureManager::Instance().CreateGlowTexture(source.get(), whole, blurSize, colour, strength, quality);
    entry.blurSize = blurSize;
    entry.colour = colour;
    entry.strength = strength;
    entry.quality = quality;
    entry.unnamed = unnamed;
    if (unnamed) entry.unnamedSource = source;
    std::shared_ptr<TTexture> glow = entry.glow;
    mGlows[key] = std::move(entry);
    return glow;
}

bool GlowManager::Run() {
    mGlows.clear();
    return true;
}

}  // namespace QVR::Core::Texture
