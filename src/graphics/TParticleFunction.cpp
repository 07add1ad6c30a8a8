/*
 * Evaluates particle expressions as a stack machine and holds the random generator that particle
 * systems share. RunParticleStream resets the context, then lets each functor work on the operands
 * that earlier ones left on the scratch stack. BuildParticleView lays out a record's attributes
 * for those functors.
 */
#include "graphics/TParticleFunction.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"

static void* ParticleFunctionClass() { return nullptr; }

TClassId TParticleFunction::ClassId() { return reinterpret_cast<TClassId>(&ParticleFunctionClass); }

// The flag belongs to the functor object, so one that fails for every particle logs a single line.
void TParticleFunction::ReportOnce(const char* format, ...) {
    if (mReported) return;
    mReported = true;
    va_list args;
    va_start(args, format);
    const TString text = TString::FormatV(format, args);
    va_end(args);
    DebugLog("%s", text.CStr());
}

TParticleScratch::TParticleScratch() {
    regs.data = data;
    regs.sizes = sizes;
    regs.capacity = kFloats;
}

TParticleFunction* TParticleContext::GetRegistered(int number) const {
    if (number < 1 || number > registeredCount || !registered) return nullptr;
    return registered[number - 1];
}

bool RunParticleStream(const std::vector<TParticleInstruction>& stream, TParticleView& view,
                       TParticleContext& ctx) {
    ctx.base = ctx.top = ctx.argCount = 0;
    ctx.stack->offsets[0] = 0;
    ctx.stack->count = 0;
    for (const TParticleInstruction& in : stream) {
        // Also keeps the subtraction below from going under the bottom of the stack.
        if (ctx.top < in.argCount) {
            // An argument that left nothing on the stack (a debug print, an
            // unknown operation): the operands are not there.
            in.functor->ReportOnce("Particle functor %s is missing arguments (%d of %d)",
                                   in.functor->GetClassName(), int(ctx.top), int(in.argCount));
            return false;
        }
        ctx.base = ctx.top - in.argCount;
        ctx.argCount = in.argCount;
        if (!in.functor->Evaluate(&view, &ctx)) {
            if (ctx.overflowed) {
                in.functor->ReportOnce("Particle functor %s: the scratch stack holds at most %d values of %d floats",
                                       in.functor->GetClassName(), TParticleRegisters::kMaxSlots,
                                       TParticleScratch::kFloats);
                ctx.overflowed = false;
            }
            return false;
        }
        // The functor keeps a result by moving base past it: with two operands at slots 0 and 1,
        // base starts at 0, and raising it to 1 leaves one value. An untouched base drops the
        // operands and leaves nothing.
        ctx.top = ctx.base;
    }
    return true;
}

// Offsets are running sums: sizes 3, 1, 2 give 0, 3, 4, 6. The view borrows the size vector, which
// must outlive it and not be resized meanwhile.
bool BuildParticleView(TParticleView& view, const std::vector<uint8_t>& attributeSizes, int recordFloats) {
    if (attributeSizes.size() > TParticleRegisters::kMaxSlots) return false;
    view.count = static_cast<int32_t>(attributeSizes.size());
    view.offsets[0] = 0;
    for (size_t i = 0; i < attributeSizes.size(); ++i) view.offsets[i + 1] = view.offsets[i] + attributeSizes[i];
    // The view's sizes point into the caller's vector; functors never write them.
    view.sizes = const_cast<uint8_t*>(attributeSizes.data());
    // Never more than the record really has, even if the attributes add up to more.
    view.capacity = recordFloats < view.offsets[view.count] ? recordFloats : view.offsets[view.count];
    return true;
}

namespace {
MersenneTwister* gParticleRandom = nullptr;
int gParticleRandomUsers = 0;
}  // namespace

MersenneTwister& ParticleRandom() {
    if (!gParticleRandom) gParticleRandom = new MersenneTwister();
    return *gParticleRandom;
}

// True only for the first user. Each call needs one ReleaseParticleRandom.
bool AcquireParticleRandom() {
    ParticleRandom();
    return ++gParticleRandomUsers == 1;
}

// The last release deletes the generator, so references from ParticleRandom end there; surplus
// calls do nothing.
void ReleaseParticleRandom() {
    if (gParticleRandomUsers > 0 && --gParticleRandomUsers == 0) {
        delete gParticleRandom;
        gParticleRandom = nullptr;
    }
}
