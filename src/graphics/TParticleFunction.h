#pragma once
// Particle functors: the operations of compiled particle expressions. A
// stream of instructions in postfix order runs over one particle with a small
// scratch stack of float vectors; each functor takes its arguments from the
// top of the stack and overwrites them with its result.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/TString.h"

class MersenneTwister;
class TParticleFunction;

using TClassId = const void*;
// Makes a new functor of one class.
using TParticleCreator = TParticleFunction* (*)();

// A list of float vectors in one float block: slot i has sizes[i] floats from
// data[offsets[i]].
struct TParticleRegisters {
    static constexpr int kMaxSlots = 255;

    float* data = nullptr;
    uint8_t* sizes = nullptr;
    int32_t offsets[kMaxSlots + 1] = {};
    int32_t count = 0;
    int32_t capacity = 0;  // floats that data holds
};

// The particle being processed: its attributes are the slots.
struct TParticleView : TParticleRegisters {
    uint32_t elapsedMs = 0;  // 0 while the initialisation stream runs
    bool alive = true;
};

// Copies n floats; the ranges may overlap. Values of up to four floats, the
// common case, are copied without a call.
inline void CopyParticleFloats(float* out, const float* in, int n) {
    switch (n) {
        case 4: {
            const float a = in[0], b = in[1], c = in[2], d = in[3];
            out[0] = a, out[1] = b, out[2] = c, out[3] = d;
            return;
        }
        case 3: {
            const float a = in[0], b = in[1], c = in[2];
            out[0] = a, out[1] = b, out[2] = c;
            return;
        }
        case 2: {
            const float a = in[0], b = in[1];
            out[0] = a, out[1] = b;
            return;
        }
        case 1: out[0] = in[0]; return;
        default:
            if (n > 0) std::memmove(out, in, sizeof(float) * static_cast<size_t>(n));
    }
}

// The scratch stack of one pass: 255 slots over 1020 floats.
struct TParticleScratch {
    static constexpr int kFloats = 1020;

    TParticleScratch();
    TParticleRegisters regs;
    uint8_t sizes[TParticleRegisters::kMaxSlots] = {};
    float data[kFloats] = {};
};

struct TParticleContext {
    // Functors published by the game, addressed 1-based by handles.
    TParticleFunction* const* registered = nullptr;
    int registeredCount = 0;

    TParticleRegisters* stack = nullptr;
    // Slot numbers, 0 to 255 (held as int for speed).
    int base = 0;      // slot of the current instruction's first argument
    int top = 0;       // slots in use
    int argCount = 0;  // arguments of the current instruction
    bool overflowed = false;  // a push found the stack full

    TParticleFunction* GetRegistered(int number) const;  // 1-based; null when out of range

    // Argument i of the current instruction.
    const float* Arg(int i) const { return stack->data + stack->offsets[base + i]; }
    int ArgSize(int i) const { return stack->sizes[base + i]; }
    // The stack float at an offset from argument i's start; 0 past the block.
    float ArgFloat(int i, int k) const {
        const int at = stack->offsets[base + i] + k;
        return at >= 0 && at < stack->capacity ? stack->data[at] : 0.0f;
    }

    // Writes n floats at base (they may overlap the arguments) and advances
    // base past them. False, leaving everything as it was, when the stack is full.
    bool Push(const float* values, int n) {
        const int start = stack->offsets[base];
        if (base >= TParticleRegisters::kMaxSlots || n < 0 || start + n > stack->capacity) {
            overflowed = true;
            return false;
        }
        stack->sizes[base] = static_cast<uint8_t>(n);
        stack->offsets[base + 1] = start + n;
        stack->count = base + 1;
        CopyParticleFloats(stack->data + start, values, n);
        ++base;
        top = base;
        return true;
    }
};

class TParticleFunction {
public:
    static TClassId ClassId();
    virtual const char* GetClassName() const { return "TParticleFunction"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual ~TParticleFunction() = default;
    virtual void Hook() {}
    // Floats of the result for the given argument sizes, as far as the
    // compiler can tell.
    virtual uint8_t GetResultSize(uint8_t count, const uint8_t* sizes) = 0;
    // False when the arguments do not have the shape this functor needs.
    virtual bool Evaluate(TParticleView* view, TParticleContext* ctx) = 0;

    const TString& GetName() const { return mName; }
    void SetName(const TString& name) { mName = name; }

    // Logs a failure of this functor once, so a broken statement does not
    // write a line for every particle of every frame.
    void ReportOnce(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    TString mName;
    bool mReported = false;
};

// One element of an instruction stream.
struct TParticleInstruction {
    std::shared_ptr<TParticleFunction> functor;
    uint8_t argCount = 0;
    uint8_t sizes[3] = {};  // argument sizes, for up to three arguments
    uint8_t poolIndex = 0;  // else where they lie in the system's size pool
};

// Runs a stream over the particle in view with a fresh scratch stack; stops
// at the first instruction that fails and then returns false.
bool RunParticleStream(const std::vector<TParticleInstruction>& stream, TParticleView& view,
                       TParticleContext& ctx);

// Particle view slots from attribute sizes: offsets are their running sums.
// False when there are more attributes than slots.
bool BuildParticleView(TParticleView& view, const std::vector<uint8_t>& attributeSizes, int recordFloats);

// The random generator every particle system and functor draws from. It exists
// while a particle system does (AcquireParticleRandom/ReleaseParticleRandom);
// ParticleRandom() makes an unseeded one when none exists.
MersenneTwister& ParticleRandom();
// True for the first user, who seeds it.
bool AcquireParticleRandom();
void ReleaseParticleRandom();

// Truncation toward zero; NaN and values out of the int range give INT_MIN,
// which every range check refuses.
inline int TruncateToInt(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return -2147483647 - 1;
    return static_cast<int>(v);
}
