/*
 * Turns a postfix stream of particle functors into a flat list of float operations and runs that
 * list over one particle at a time. Prepare calls Compile when its cached key changes; Compile
 * replays the functors' stack with Slots that name where a value lies, and Emit either appends an
 * operation or folds it into a constant. Run then executes the list through three base pointers:
 * scratch, particle and constants. Run depends on the pools that Compile filled, so it may be
 * called only after Prepare has returned true, and with a particle laid out like the view given
 * there.
 */
#include "graphics/TParticleProgram.h"

#include <cmath>
#include <typeinfo>

#include "base/MersenneTwister.h"
#include "graphics/ParticleFunctors.h"

namespace {

// An operand names floats: its kind in the top two bits, an offset below.
constexpr uint16_t kTemp = 0;
// The two kind bits double as an index into the base pointer arrays: kParticle | 5 is 16389, and
// 16389 >> 14 is 1, the particle's entry. Renumbering a kind means reordering those arrays in Run
// and Emit too.
constexpr uint16_t kParticle = 1u << 14;
constexpr uint16_t kConst = 2u << 14;
// Offsets reach 16383, while the scratch and constant pools stop at 16375, so adding a component
// index within a value does not carry into the kind bits.
constexpr uint16_t kOffsetMask = (1u << 14) - 1;
constexpr int kMaxFloats = kOffsetMask - 8;

// The kind bits stay in place, so the result compares with kTemp, kParticle and kConst and is not
// an index from 0 to 2.
int Kind(uint16_t operand) { return operand & ~kOffsetMask; }
int Offset(uint16_t operand) { return operand & kOffsetMask; }

// Compute handles these codes except kCopy, which Run carries out itself because a copy may be
// longer than four floats.
enum Code : uint8_t {
    kCopy,
    kAdd,
    kSub,
    kMul,
    kDiv,
    kUnm,
    kTimeScale,
    kLt,
    kLe,
    kExpire,
    kAlpha,
    kFade,
    kRange,
    kVec,
    kPick,
    kCycle,
    kRotation,
    kRadius,
    kDistance,
};

// A 32-bit draw of 4294967295 gives about 0.99999997 as a double and 0.99999994 once rounded to
// float, so the unit value stays below 1.
constexpr double kUInt32ToUnit = 2.3283063671497593e-10;

// Results have at most four floats.
inline void StoreResult(float* dst, const float* out, int n) {
    switch (n) {
        case 4: dst[3] = out[3]; [[fallthrough]];
        case 3: dst[2] = out[2]; [[fallthrough]];
        case 2: dst[1] = out[1]; [[fallthrough]];
        case 1: dst[0] = out[0]; [[fallthrough]];
        default: break;
    }
}

// Takes one draw from the shared generator; the number and order of these calls decide what later
// draws return.
inline float RandomUnit() { return static_cast<float>(ParticleRandom().RandomUInt32() * kUInt32ToUnit); }

}  // namespace

// The arithmetic is written exactly as the functors write it, so that every
// result is the same float.
inline __attribute__((always_inline)) void TParticleProgram::Compute(const Op& op, float* const* bases, float* out,
                                                                      bool& alive) {
    // Resolves an operand to a float pointer: the top two bits choose the base, the rest is the
    // offset in it.
    auto in = [bases](uint16_t operand) { return bases[operand >> 14] + (operand & kOffsetMask); };
    const int n = op.n;
    switch (op.code) {
        case kAdd: {
            const float *a = in(op.a), *b = in(op.b);
            for (int i = 0; i < n; ++i) out[i] = a[i] + b[i];
            break;
        }
        case kSub: {
            const float *a = in(op.a), *b = in(op.b);
            for (int i = 0; i < n; ++i) out[i] = a[i] - b[i];
            break;
        }
        case kMul: {
            const float* a = in(op.a);
            const float s = in(op.b)[0];
            for (int i = 0; i < n; ++i) out[i] = a[i] * s;
            break;
        }
        case kDiv: {
            const float* a = in(op.a);
            const float s = in(op.b)[0];
            for (int i = 0; i < n; ++i) out[i] = a[i] / s;
            break;
        }
        case kUnm: {
            const float* a = in(op.a);
            for (int i = 0; i < n; ++i) out[i] = -a[i];
            break;
        }
        case kTimeScale: {
            const float* a = in(op.a);
            const float ms = mMs;
            // Multiplies before dividing, which fixes the rounding: 60 per second over 16 ms is
            // 960 / 1000 = 0.96.
            for (int i = 0; i < n; ++i) out[i] = a[i] * ms / 1000.0f;
            break;
        }
        case kLt: out[0] = in(op.a)[0] < in(op.b)[0] ? 1.0f : 0.0f; break;
        case kLe: out[0] = in(op.a)[0] <= in(op.b)[0] ? 1.0f : 0.0f; break;
        // The flag is only cleared here, so a later expire whose condition is zero does not revive
        // the particle.
        case kExpire:
            if (in(op.a)[0] != 0.0f) {  // NaN expires too
                alive = false;
                out[0] = 1.0f;
            } else {
                out[0] = 0.0f;
            }
            break;
        case kAlpha: {
            const float* a = in(op.a);
            out[0] = a[0], out[1] = a[1], out[2] = a[2], out[3] = in(op.b)[0];
            break;
        }
        // The list holds time, value, duration, value, duration and so on up to a last value. With
        // 150, A, 100, B, 200, C the first step uses up 100, leaving b = 50 at i = 3; 50 < 200
        // stops there, and the result is B + 0.25 * (C - B). A time of 300 or more runs to the end
        // and holds C; a negative time counts as 0.
        case kFade: {
            const uint16_t* args = mLists.data() + op.list;
            const int count = op.count;
            float b = in(args[0])[0];
            if (b < 0) b = 0;
            int i = 1;
            float c = 0.0f;
            while (i + 1 < count) {
                c = in(args[i + 1])[0];
                if (b < c) break;
                b -= c;
                i += 2;
            }
            const float* from = in(args[i]);
            if (i >= count - 2) {
                for (int k = 0; k < n; ++k) out[k] = from[k];
            } else {
                const float* next = in(args[i + 2]);
                // This branch is reached only through the break, where b is at least 0 and below
                // c, so c is positive and t lies from 0 up to 1.
                const float t = b / c;
                for (int k = 0; k < n; ++k) out[k] = from[k] + t * (next[k] - from[k]);
            }
            break;
        }
        case kRange: {
            const float *lo = in(op.a), *hi = in(op.b);
            // Each component takes its own draw, so a vector is spread over the whole box between
            // the bounds and not along its diagonal.
            for (int i = 0; i < n; ++i) out[i] = lo[i] + RandomUnit() * (hi[i] - lo[i]);
            break;
        }
        case kVec: {
            const uint16_t* args = mLists.data() + op.list;
            for (int i = 0; i < n; ++i) out[i] = in(args[i])[0];
            break;
        }
        case kPick: {
            const int count = op.count;
            // One draw picks the argument whatever its size: 0.7 with three arguments gives 2.1,
            // so j = 2. The clamp keeps the list index in range should the product reach count.
            int j = static_cast<int>(ParticleRandom().RandomReal53() * count);
            if (j >= count) j = count - 1;
            const float* picked = in(mLists[op.list + static_cast<uint32_t>(j)]);
            for (int i = 0; i < n; ++i) out[i] = picked[i];
            break;
        }
        // Here op.list is an index into mCycles, and the call goes to the stream's own functor
        // object.
        case kCycle:
            out[0] = mCycles[op.list]->Advance(in(op.a)[0], in(op.b)[0], in(op.c)[0], op.closed != 0);
            break;
        case kRotation: {
            const float a = in(op.a)[0];
            out[0] = std::cos(a), out[1] = std::sin(a);
            break;
        }
        case kRadius: {
            const float u = RandomUnit();
            // The angle is worked out in double and the cosine and sine are narrowed to float
            // before scaling; u = 0.25 gives a quarter turn, about (0, radius).
            const double angle = u * 2.0 * 3.141592653589793;
            const float radius = in(op.a)[0];
            out[0] = static_cast<float>(std::cos(angle)) * radius;
            out[1] = static_cast<float>(std::sin(angle)) * radius;
            break;
        }
        case kDistance: {
            const float *a = in(op.a), *b = in(op.b);
            float sum = 0.0f;
            // For this operation count is the number of components compared, since n is already
            // taken by the single result float; differences of 3 and 4 give 5.
            for (int i = 0; i < op.count; ++i) {
                const float d = a[i] - b[i];
                sum += d * d;
            }
            out[0] = std::sqrt(sum);
            break;
        }
        default: break;
    }
}

bool TParticleProgram::Run(float* particle) {
    // The order must follow the kind bits: scratch 0, particle 1, constants 2. The pointers hold
    // for the whole loop because no operation resizes a pool.
    float* const bases[3] = {mTemps.data(), particle, mConstants.data()};
    bool alive = true;
    for (const Op& op : mOps) {
        float* dst = bases[op.dst >> 14] + (op.dst & kOffsetMask);
        // Copies go straight across, since they can exceed the four floats of the local buffer,
        // and CopyParticleFloats copes with overlapping ranges.
        if (op.code == kCopy) {
            CopyParticleFloats(dst, bases[op.a >> 14] + (op.a & kOffsetMask), op.n);
            continue;
        }
        // Results are collected here and stored afterwards, because the destination may be a
        // particle float that the same operation still reads, as in position = position +
        // velocity.
        float out[4];
        Compute(op, bases, out, alive);
        StoreResult(dst, out, op.n);
    }
    return alive;
}

bool TParticleProgram::Prepare(const std::vector<TParticleInstruction>& stream, uint64_t streamVersion,
                               const TParticleView& view) {
    // The elapsed time is part of the key because it is folded into constants, and the capacity
    // because bounds were checked against it. A failed compile is remembered as well, so an
    // unsuitable stream is not tried again until the key changes.
    if (!mPrepared || streamVersion != mVersion || view.elapsedMs != mElapsedMs || view.capacity != mCapacity ||
        view.count != mAttributes) {
        mPrepared = true;
        mVersion = streamVersion;
        mElapsedMs = view.elapsedMs;
        mCapacity = view.capacity;
        mAttributes = view.count;
        mCompiled = Compile(stream, view);
    }
    return mCompiled;
}

// Appends without looking for duplicates. On overflow it sets mFailed and returns an operand that
// must not be used, so callers check the flag. The values must not lie inside mConstants, which
// may move as it grows.
uint16_t TParticleProgram::Constant(const float* values, int n) {
    if (static_cast<int>(mConstants.size()) + n > kMaxFloats) {
        mFailed = true;
        return kConst;
    }
    const auto at = static_cast<uint16_t>(mConstants.size());
    mConstants.insert(mConstants.end(), values, values + n);
    return static_cast<uint16_t>(kConst | at);
}

// The functors' push: the value replaces the arguments from `base' on. False
// when the functors' scratch stack would overflow there.
bool TParticleProgram::Push(std::vector<Slot>& stack, size_t base, uint16_t operand, int n, int producer) {
    // Drops the argument slots. Compile's pointer to them is no longer valid after this, so sizes
    // and operands have to be read before the call.
    stack.resize(base);
    // Tracks where the functors would have put the value, though compiled code keeps nothing
    // there: after slots of 2 and 4 floats the next starts at 6.
    const int start = base == 0 ? 0 : stack[base - 1].scratch + stack[base - 1].n;
    if (base >= static_cast<size_t>(TParticleRegisters::kMaxSlots) || start + n > TParticleScratch::kFloats) return false;
    stack.push_back({operand, n, producer, start});
    return true;
}

// Appends an operation whose result goes to new scratch floats; one over
// constants only is computed now and becomes a constant.
bool TParticleProgram::Emit(Op op, std::vector<Slot>& stack, size_t base, bool pure) {
    // Compute writes into a buffer of four floats, so wider results are refused before it can run.
    if (op.n > 4) return false;
    // Pure requires constant operands, as the scratch and particle bases are null here, and no
    // lasting effect, as the alive flag is thrown away. Random draws, cycles and expiry therefore
    // pass false.
    if (pure) {
        float out[4];
        bool alive = true;
        float* const bases[3] = {nullptr, nullptr, mConstants.data()};
        Compute(op, bases, out, alive);
        const uint16_t k = Constant(out, op.n);
        return !mFailed && Push(stack, base, k, op.n, -1);
    }
    if (mTempFloats + op.n > kMaxFloats) return false;
    // Scratch floats are not reused within a program, so a value waiting on the stack cannot be
    // overwritten by a later operation.
    op.dst = static_cast<uint16_t>(kTemp | mTempFloats);
    mTempFloats += op.n;
    mOps.push_back(op);
    return Push(stack, base, op.dst, op.n, static_cast<int>(mOps.size()) - 1);
}

// Walks the stream once with symbolic slots. Returning false midway leaves the lists half filled,
// which does no harm because Prepare then reports the program as not compiled.
bool TParticleProgram::Compile(const std::vector<TParticleInstruction>& stream, const TParticleView& view) {
    mOps.clear();
    mConstants.clear();
    mLists.clear();
    mCycles.clear();
    mTempFloats = 0;
    mFailed = false;
    mMs = static_cast<float>(view.elapsedMs);
    std::vector<Slot> stack;
    for (const TParticleInstruction& in : stream) {
        TParticleFunction* f = in.functor.get();
        const size_t count = in.argCount;
        // Refuses an empty functor and an instruction that wants more values than the stack holds;
        // the subtraction below would otherwise wrap.
        if (!f || stack.size() < count) return false;
        const size_t base = stack.size() - count;
        const Slot* a = stack.data() + base;
        auto isConst = [&](size_t i) { return Kind(a[i].operand) == kConst; };
        auto allConst = [&]() {
            for (size_t i = 0; i < count; ++i)
                if (!isConst(i)) return false;
            return true;
        };
        auto constValue = [&](size_t i) { return mConstants[static_cast<size_t>(Offset(a[i].operand))]; };
        // The comparison is on the exact class, so a class derived from a known functor, which may
        // evaluate differently, ends in the refusal at the bottom.
        const std::type_info& type = typeid(*f);
        Op op;
        op.a = count >= 1 ? a[0].operand : 0;
        op.b = count >= 2 ? a[1].operand : 0;
        // Without the cap a value of 260 floats would wrap to 4 and pass Emit's limit; at 255 it
        // is refused.
        op.n = count >= 1 ? static_cast<uint8_t>(a[0].n < 255 ? a[0].n : 255) : 0;
        bool ok;

        if (type == typeid(FPush<1>) || type == typeid(FPush<2>) || type == typeid(FPush<3>) ||
            type == typeid(FPush<4>)) {
            const int n = type == typeid(FPush<1>) ? 1 : type == typeid(FPush<2>) ? 2 : type == typeid(FPush<3>) ? 3 : 4;
            const float* v = n == 1   ? static_cast<FPush<1>*>(f)->GetValue()
                             : n == 2 ? static_cast<FPush<2>*>(f)->GetValue()
                             : n == 3 ? static_cast<FPush<3>*>(f)->GetValue()
                                      : static_cast<FPush<4>*>(f)->GetValue();
            const uint16_t k = Constant(v, n);
            ok = !mFailed && Push(stack, base, k, n, -1);
        } else if (type == typeid(FGetParticleParam)) {
            // No operation is emitted: the slot merely names the particle's floats, which are read
            // when a later operation uses them. That delay is why assignments must look for
            // pending reads.
            const uint32_t handle = static_cast<FGetParticleParam*>(f)->GetHandle();
            const int at = FGetParticleParam::HandleBase(handle), n = FGetParticleParam::HandleSize(handle);
            ok = at >= 0 && (at & 0xFF) + n <= view.capacity &&
                 Push(stack, base, static_cast<uint16_t>(kParticle | (at & 0xFF)), n, -1);
        } else if (type == typeid(FAssign)) {
            if (count != 3 || a[1].n < 1 || !isConst(1)) return false;
            // NaN and out-of-range indices become INT_MIN and fail the test for negative values;
            // the sum is taken in long long so that it cannot overflow.
            const int at = TruncateToInt(constValue(1));
            const Slot value = a[0];
            if (at < 0 || static_cast<long long>(at) + value.n > view.capacity) return false;
            // particle floats still on the stack are read before they change
            auto overlaps = [&](const Slot& s) {
                // Both ranges are half open: a write of 2 floats at 2 touches a slot at 3 but not
                // one at 4.
                return Kind(s.operand) == kParticle && s.n > 0 && Offset(s.operand) < at + value.n &&
                       at < Offset(s.operand) + s.n;
            };
            bool hazard = false;
            for (size_t i = 0; i < base; ++i) hazard = hazard || overlaps(stack[i]);
            // Only the latest operation may be redirected. An earlier one would write the particle
            // too soon, ahead of operations that still read its old floats.
            if (!hazard && value.n > 0 && value.producer >= 0 && value.producer == static_cast<int>(mOps.size()) - 1) {
                mOps.back().dst = static_cast<uint16_t>(kParticle | at);  // computed straight into the particle
            } else {
                // Pending reads are saved to scratch before the write is appended; in the other
                // order they would see the new value.
                for (size_t i = 0; i < base; ++i) {
                    Slot& s = stack[i];
                    if (!overlaps(s)) continue;
                    if (mTempFloats + s.n > kMaxFloats || s.n > 255) return false;
                    Op copy;
                    copy.code = kCopy;
                    copy.n = static_cast<uint8_t>(s.n);
                    copy.a = s.operand;
                    copy.dst = static_cast<uint16_t>(kTemp | mTempFloats);
                    mTempFloats += s.n;
                    mOps.push_back(copy);
                    s.operand = copy.dst;
                    // Marks the slot as having no producer, so a later assignment of it appends
                    // its own copy.
                    s.producer = -1;
                }
                if (value.n > 0) {
                    if (value.n > 255) return false;
                    Op copy;
                    copy.code = kCopy;
                    copy.n = static_cast<uint8_t>(value.n);
                    copy.a = value.operand;
                    copy.dst = static_cast<uint16_t>(kParticle | at);
                    mOps.push_back(copy);
                }
            }
            stack.resize(base);
            ok = true;
        } else if (type == typeid(FAdd) || type == typeid(FSub)) {
            op.code = type == typeid(FAdd) ? kAdd : kSub;
            // The result takes the first argument's size and surplus floats of the second are
            // ignored: 3 plus 4 floats gives 3.
            ok = count == 2 && a[1].n >= a[0].n && Emit(op, stack, base, allConst());
        } else if (type == typeid(FMul) || type == typeid(FDiv)) {
            op.code = type == typeid(FMul) ? kMul : kDiv;
            ok = count == 2 && a[1].n == 1 && Emit(op, stack, base, allConst());
        } else if (type == typeid(FUnm)) {
            op.code = kUnm;
            ok = count == 1 && Emit(op, stack, base, allConst());
        } else if (type == typeid(FTimeScale)) {
            op.code = kTimeScale;
            ok = count == 1 && Emit(op, stack, base, allConst());
        } else if (type == typeid(FAge)) {
            // The age is the same for the whole pass, so it is a constant and can be folded into
            // further arithmetic.
            ok = count == 0 && Push(stack, base, Constant(&mMs, 1), 1, -1) && !mFailed;
        } else if (type == typeid(FLt) || type == typeid(FLe)) {
            op.code = type == typeid(FLt) ? kLt : kLe;
            op.n = 1;
            ok = count == 2 && a[0].n == 1 && a[1].n == 1 && Emit(op, stack, base, allConst());
        } else if (type == typeid(FExpire)) {
            op.code = kExpire;
            // Not folded even for a constant condition, because the flag has to be cleared for
            // each particle that runs.
            ok = count == 1 && a[0].n == 1 && Emit(op, stack, base, false);
        } else if (type == typeid(FAlpha)) {
            // the alpha is the float after the colour: the second argument's first
            op.code = kAlpha;
            op.n = 4;
            ok = count >= 2 && a[0].n >= 3 && a[1].n >= 1 && Emit(op, stack, base, allConst());
        } else if (type == typeid(FFade)) {
            // a time, then values of one size with durations between them
            if (count < 2 || count % 2 != 0 || a[0].n < 1) return false;
            for (size_t i = 1; i < count; i += 2)
                if (a[i].n != a[1].n || (i + 1 < count && a[i + 1].n < 1)) return false;
            op.code = kFade;
            op.n = static_cast<uint8_t>(a[1].n);
            op.count = static_cast<uint8_t>(count);
            op.list = static_cast<uint32_t>(mLists.size());
            for (size_t i = 0; i < count; ++i) mLists.push_back(a[i].operand);
            // Tests the original size and not op.n, where 257 floats would already have wrapped to
            // 1.
            ok = a[1].n <= 4 && Emit(op, stack, base, false);
        } else if (type == typeid(FRange)) {
            op.code = kRange;
            // Folding constant bounds would give every particle the same value and skip the draws.
            ok = count == 2 && a[0].n == a[1].n && Emit(op, stack, base, false);
        } else if (type == typeid(FVec)) {
            // the first `count' floats from the first argument on
            if (count < 1 || count > 4) return false;
            op.code = kVec;
            op.n = static_cast<uint8_t>(count);
            op.list = static_cast<uint32_t>(mLists.size());
            size_t arg = 0;
            int k = 0;
            for (size_t i = 0; i < count; ++i) {
                // Steps over used-up and empty arguments. For three arguments of 2, 1 and 1 floats
                // the list gets both floats of the first and the one of the second; the third is
                // not read.
                while (arg < count && k >= a[arg].n) {
                    ++arg;
                    k = 0;
                }
                if (arg >= count) return false;
                mLists.push_back(static_cast<uint16_t>(a[arg].operand + k));
                ++k;
            }
            ok = Emit(op, stack, base, allConst());
        } else if (type == typeid(FPick)) {
            if (count < 1) return false;
            // The choice falls at run time but the result's size must be known now, so the
            // arguments must agree in size.
            for (size_t i = 1; i < count; ++i)
                if (a[i].n != a[0].n) return false;
            op.code = kPick;
            op.count = static_cast<uint8_t>(count);
            op.list = static_cast<uint32_t>(mLists.size());
            for (size_t i = 0; i < count; ++i) mLists.push_back(a[i].operand);
            ok = Emit(op, stack, base, false);
        } else if (type == typeid(FOpenCycle) || type == typeid(FClosedCycle)) {
            if (count != 3 || a[0].n != a[1].n || a[0].n < 1 || a[2].n < 1) return false;
            op.code = kCycle;
            op.n = 1;
            op.c = a[2].operand;
            op.closed = type == typeid(FClosedCycle) ? 1 : 0;
            op.list = static_cast<uint32_t>(mCycles.size());
            // Holds a plain pointer without ownership; the stream must keep the functor alive for
            // as long as this program runs.
            mCycles.push_back(static_cast<FOpenCycle*>(f));
            ok = Emit(op, stack, base, false);
        } else if (type == typeid(F2dRotation)) {
            op.code = kRotation;
            op.n = 2;
            ok = count >= 1 && a[0].n == 1 && Emit(op, stack, base, allConst());
        } else if (type == typeid(F2dRadius)) {
            op.code = kRadius;
            op.n = 2;
            // A second argument is checked for its shape only; the operation does not read it.
            ok = count >= 1 && a[0].n == 1 && (count < 2 || a[1].n == 2) && Emit(op, stack, base, false);
        } else if (type == typeid(FDistance)) {
            op.code = kDistance;
            op.n = 1;
            op.count = static_cast<uint8_t>(a[0].n);
            ok = count == 2 && a[0].n <= 255 && a[1].n >= a[0].n && Emit(op, stack, base, allConst());
        } else if (type == typeid(FVIndex)) {
            // a constant component of a value is that value's float
            if (count != 2 || a[1].n < 1 || !isConst(1)) return false;
            // Components count from 1, so 1 selects offset 0. The long long keeps INT_MIN - 1 from
            // overflowing.
            const long long k = static_cast<long long>(TruncateToInt(constValue(1))) - 1;
            if (k < 0 || k >= a[0].n) return false;
            // Only the operand moves, at no cost per particle. The producer is -1 because
            // redirecting the operation behind it would write the whole value, not this one float.
            ok = Push(stack, base, static_cast<uint16_t>(a[0].operand + k), 1, -1);
        } else if (type == typeid(FIndex)) {
            // a constant component of an attribute is a particle float
            if (count != 2 || a[0].n != 1 || a[1].n != 1 || !isConst(0) || !isConst(1)) return false;
            // The low eight bits of the owner are the attribute's first float: owner 515 with
            // component 2 gives 3 + 1 = float 4. The test for owner >= 0 also refuses NaN.
            const float owner = constValue(0);
            const long long k = static_cast<long long>(TruncateToInt(constValue(1))) - 1;
            if (!(owner >= 0)) return false;
            const long long at = k + (TruncateToInt(owner) & 0xFF);
            if (k < 0 || at >= view.capacity) return false;
            ok = Push(stack, base, static_cast<uint16_t>(kParticle | at), 1, -1);
        } else {
            return false;  // debug output, writes by index, the game's functors
        }
        if (!ok || mFailed) return false;
    }
    // Allocated once here, so Run does not allocate; the extra float keeps the base pointer valid
    // when no scratch is used. Clearing between particles is unnecessary, since scratch floats are
    // written before they are read.
    mTemps.assign(static_cast<size_t>(mTempFloats) + 1, 0.0f);
    return true;
}
