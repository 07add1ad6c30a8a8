#pragma once
// The engine's particle functors and the table that maps the names particle
// scripts use to their creators.

#include <cstdint>

#include "graphics/TParticleFunction.h"

#define QVR_PARTICLE_FUNCTOR(Name)                                                                    \
public:                                                                                              \
    static TParticleFunction* Create();                                                              \
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&Name::Create); }                  \
    const char* GetClassName() const override { return #Name; }                                      \
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TParticleFunction::IsKindOf(id); } \
    uint8_t GetResultSize(uint8_t count, const uint8_t* sizes) override;                             \
    bool Evaluate(TParticleView* view, TParticleContext* ctx) override;

class FAssign : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FAssign) };
class FTimeScale : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FTimeScale) };
class FExpire : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FExpire) };
class FAge : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FAge) };
class FVec : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FVec) };
class FAdd : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FAdd) };
class FSub : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FSub) };
class FMul : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FMul) };
class FDiv : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FDiv) };
class FUnm : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FUnm) };
class FLt : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FLt) };
class FLe : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FLe) };
class FDistance : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FDistance) };
class FDebug : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FDebug) };
class FAlpha : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FAlpha) };
class FVIndex : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FVIndex) };
class FIndex : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FIndex) };
class FNewIndex : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FNewIndex) };
class FRange : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FRange) };
class FPick : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FPick) };
class FFade : public TParticleFunction { QVR_PARTICLE_FUNCTOR(FFade) };
class F2dRadius : public TParticleFunction { QVR_PARTICLE_FUNCTOR(F2dRadius) };
class F2dRotation : public TParticleFunction { QVR_PARTICLE_FUNCTOR(F2dRotation) };

// Cycles count per instance, across all particles of all passes.
class FOpenCycle : public TParticleFunction {
    QVR_PARTICLE_FUNCTOR(FOpenCycle)
public:
    // The value at this instance's current step between from and to over
    // `steps' steps; then the step advances.
    float Advance(float from, float to, float steps, bool closed);

protected:
    bool Step(TParticleContext* ctx, bool closed);
    int mCounter = 0;
};
class FClosedCycle : public FOpenCycle {
public:
    static TParticleFunction* Create();
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&FClosedCycle::Create); }
    const char* GetClassName() const override { return "FClosedCycle"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TParticleFunction::IsKindOf(id); }
    bool Evaluate(TParticleView* view, TParticleContext* ctx) override;
};

// A constant: a float or a 2-, 3- or 4-float vector.
template <int N>
class FPush : public TParticleFunction {
public:
    explicit FPush(const float* values) {
        for (int i = 0; i < N; ++i) mValue[i] = values[i];
    }
    uint8_t GetResultSize(uint8_t, const uint8_t*) override { return N; }
    bool Evaluate(TParticleView*, TParticleContext* ctx) override { return ctx->Push(mValue, N); }
    const float* GetValue() const { return mValue; }

private:
    float mValue[N];
};

// Reads a particle attribute, or runs a functor the game registered, from a
// member handle: signed 16-bit base in the low half, 16-bit size in the high.
class FGetParticleParam : public TParticleFunction {
public:
    explicit FGetParticleParam(uint32_t handle) : mHandle(handle) {}
    uint8_t GetResultSize(uint8_t count, const uint8_t* sizes) override;
    bool Evaluate(TParticleView* view, TParticleContext* ctx) override;
    uint32_t GetHandle() const { return mHandle; }

    static uint32_t MakeHandle(int base, int size) {
        return (uint32_t(uint16_t(int16_t(base)))) | (uint32_t(uint16_t(size)) << 16);
    }
    static int HandleBase(uint32_t handle) { return int16_t(uint16_t(handle & 0xFFFF)); }
    static int HandleSize(uint32_t handle) { return int(handle >> 16); }

private:
    uint32_t mHandle;
};

struct TParticleOperator {
    const char* name;
    TParticleCreator create;
};
// The operators of the node tree ("assign", "add" ...), then the sixteen
// expression builders in the order scripts get them defined.
extern const TParticleOperator kParticleOperators[11];
extern const TParticleOperator kParticleBuilders[16];
