#pragma once
// One glow texture per source picture, built on first request and kept
// until the display device has been restored. The game object owns it; it
// sits on the platform's restore list for its lifetime, so it must go
// before the platform does (whose list deletes the tasks still listed).

#include <cstdint>
#include <map>
#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "base/TTaskList.h"

class TTexture;

namespace QVR::Core::Texture {

class GlowManager : public TTask {
public:
    GlowManager();
    ~GlowManager() override;
    GlowManager(const GlowManager&) = delete;
    GlowManager& operator=(const GlowManager&) = delete;

    // The cached glow of the source's picture, whatever parameters are asked
    // for now; on a miss a glow of the whole picture with these parameters.
    // Null for a null source or when no glow could be made.
    std::shared_ptr<TTexture> GetGlow(const std::shared_ptr<TTexture>& source, uint8_t blurSize, const TVec4& colour,
                                      float strength, uint8_t quality);

    bool IsReady(int) override { return true; }
    // After a display restore: forgets every glow; stays registered.
    bool Run() override;

    size_t GetCount() const { return mGlows.size(); }

private:
    struct Entry {
        std::shared_ptr<TTexture> glow;
        uint8_t blurSize = 0;
        TVec4 colour;
        float strength = 0;
        uint8_t quality = 0;
        // Pictures without a file name are told apart by identity.
        bool unnamed = false;
        std::weak_ptr<TTexture> unnamedSource;
    };

    std::map<TString, Entry> mGlows;
    bool mRegistered = false;
};

}  // namespace QVR::Core::Texture
