#pragma once
// What the mixer's wheels and slots need of the running mixer activity: its
// pictures, the game's glow cache and random generator, the colour table
// and the main layer. The activity implements it; tests give a fake.

#include <cstdint>
#include <memory>

#include "base/TMath.h"

class MersenneTwister;
class TString;
class TTexture;

namespace QVR::Core {
class Entity;
}

namespace QVR::MixerMinigame {

class ColorTable;

class MixerHost {
public:
    virtual ~MixerHost() = default;

    // A picture of the activity's asset map; empty when it has none.
    virtual std::shared_ptr<TTexture> GetMixerTexture(const TString& name) const = 0;
    // The game object's cached glow of the picture; empty without one.
    virtual std::shared_ptr<TTexture> GetMixerGlow(const std::shared_ptr<TTexture>& source, uint8_t size,
                                                   const TVec4& colour, float strength, uint8_t passes) = 0;
    virtual ColorTable& GetColours() = 0;
    // The game's generator.
    virtual MersenneTwister& GetRandom() = 0;
    // Into the main layer, which owns it from then on.
    virtual void AddToMainLayer(Core::Entity* entity) = 0;
};

}  // namespace QVR::MixerMinigame
