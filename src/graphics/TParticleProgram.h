#pragma once
// A particle stream compiled for the particles of one pass. The stack machine
// of the functors is worked out once: where each value lies (a constant, a
// float of the particle or a scratch float), which shape checks pass and what
// is constant for the whole pass. What is left is a flat list of float
// operations per particle, with the same arithmetic, the same random draws in
// the same order and the same writes as the functors make.
//
// A stream whose outcome is not settled before it runs (a shape that fails, a
// read past an argument, registered or game functors, value-dependent
// indices, debug output) does not compile; the caller then runs the functors.

#include <cstdint>
#include <vector>

#include "graphics/TParticleFunction.h"

class FOpenCycle;

class TParticleProgram {
public:
    // Compiles the stream for the view's attributes, capacity and elapsed
    // time unless it did so for the same stream version and view already.
    // False when the stream has to run through its functors.
    bool Prepare(const std::vector<TParticleInstruction>& stream, uint64_t streamVersion, const TParticleView& view);
    // Runs the compiled stream over one particle's floats; returns the alive flag.
    bool Run(float* particle);
    // Whether the last pass ran compiled.
    bool IsCompiled() const { return mPrepared && mCompiled; }

private:
    struct Op {
        uint8_t code = 0;
        uint8_t n = 0;       // result floats (copied floats for a copy)
        uint8_t count = 0;   // operands in the list, for operations with many
        uint8_t closed = 0;  // cycles: closed form
        uint16_t dst = 0;    // operand written
        uint16_t a = 0, b = 0, c = 0;
        uint32_t list = 0;   // first operand in mLists, or the cycle's number
    };
    struct Slot {
        uint16_t operand;
        int n;
        int producer;  // op that computed it into a scratch float, or -1
        int scratch;   // where the functors' scratch stack holds it
    };

    bool Compile(const std::vector<TParticleInstruction>& stream, const TParticleView& view);
    bool Emit(Op op, std::vector<Slot>& stack, size_t base, bool pure);
    bool Push(std::vector<Slot>& stack, size_t base, uint16_t operand, int n, int producer);
    uint16_t Constant(const float* values, int n);
    void Compute(const Op& op, float* const* bases, float* out, bool& alive);

    std::vector<Op> mOps;
    std::vector<float> mConstants;
    std::vector<float> mTemps;
    std::vector<uint16_t> mLists;
    std::vector<FOpenCycle*> mCycles;
    float mMs = 0;
    int mTempFloats = 0;
    bool mFailed = false;

    // What the compiled program was made for.
    bool mPrepared = false;
    bool mCompiled = false;
    uint64_t mVersion = 0;
    uint32_t mElapsedMs = 0;
    int mCapacity = 0;
    int mAttributes = 0;
};
