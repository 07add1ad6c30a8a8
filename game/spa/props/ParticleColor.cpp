#include "game/spa/props/ParticleColor.h"

namespace QVR::Tovereld2 {

TParticleFunction* ParticleColor::Create() { return new ParticleColor(); }
TParticleFunction* ParticleInitialColor::Create() { return new ParticleInitialColor(); }
TParticleFunction* ParticleFinalColor::Create() { return new ParticleFinalColor(); }

// The compiler cannot index the colour: scripts use it whole.
uint8_t ParticleColor::GetResultSize(uint8_t, const uint8_t*) { return 0; }

bool ParticleColor::Evaluate(TParticleView*, TParticleContext* ctx) {
    const float rgba[4] = {mColor.x, mColor.y, mColor.z, mColor.w};
    return ctx->Push(rgba, 4);
}

}  // namespace QVR::Tovereld2
