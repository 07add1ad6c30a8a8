#pragma once
// The level's colour functors: each hands one RGBA colour, set by the game,
// to the particle scripts that use it ("initialColor", "finalColor"). The
// game owns them; a particle system only borrows them.

#include "base/TMath.h"
#include "graphics/TParticleFunction.h"

namespace QVR::Tovereld2 {

class ParticleColor : public TParticleFunction {
public:
    static TParticleFunction* Create();
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&ParticleColor::Create); }
    const char* GetClassName() const override { return "ParticleColor"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TParticleFunction::IsKindOf(id); }
    uint8_t GetResultSize(uint8_t count, const uint8_t* sizes) override;
    // Pushes the colour as one 4-float value.
    bool Evaluate(TParticleView* view, TParticleContext* ctx) override;

    void SetColor(const TVec4& color) { mColor = color; }
    const TVec4& GetColor() const { return mColor; }

private:
    // Untouched, a colour is white and fully transparent: a particle script
    // run before the game sets it shows nothing.
    TVec4 mColor{1, 1, 1, 0};
};

class ParticleInitialColor : public ParticleColor {
public:
    static TParticleFunction* Create();
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&ParticleInitialColor::Create); }
    const char* GetClassName() const override { return "ParticleInitialColor"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TParticleFunction::IsKindOf(id); }
};

class ParticleFinalColor : public ParticleColor {
public:
    static TParticleFunction* Create();
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&ParticleFinalColor::Create); }
    const char* GetClassName() const override { return "ParticleFinalColor"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TParticleFunction::IsKindOf(id); }
};

}  // namespace QVR::Tovereld2
