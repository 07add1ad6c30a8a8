/*
 * Produces the MT19937 sequence from 624 words of state. Seeding fills the state and sets the
 * index to its end, so the next draw runs Regenerate, which renews all the words at once.
 * RandomUInt32 hands them out one by one after scrambling, and the real and integer draws are
 * built on it. Changing how many words a draw consumes shifts every later result.
 */
#include "base/MersenneTwister.h"

namespace {

constexpr int N = MersenneTwister::kStateSize;
constexpr int M = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7FFFFFFFu;

inline uint32_t Twist(uint32_t a, uint32_t b, uint32_t m) {
    const uint32_t y = (a & kUpper) | (b & kLower);
    // The subtraction turns an odd y into an all-ones mask and an even one into zero, which
    // applies the matrix without a branch.
    return m ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrix);
}

}  // namespace

MersenneTwister::MersenneTwister() : mIndex(N + 1) {
    static const uint32_t kDefaultKey[4] = {0xD4C4CF4Bu, 0x3E2019A7u, 0xE6489797u, 0x5746FCB5u};
    SeedByArray(kDefaultKey, 4);
}

void MersenneTwister::Seed(uint32_t seed) {
    mState[0] = seed;
    for (int i = 1; i < N; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + static_cast<uint32_t>(i);
    mIndex = N;
}

void MersenneTwister::SeedByArray(const uint32_t* key, int length) {
    // An empty key is taken as the single word 0 rather than read out of bounds.
    static const uint32_t kZero = 0;
    if (!key || length <= 0) {
        key = &kZero;
        length = 1;
    }
    Seed(19650218u);
    int i = 1, j = 0;
    // The longer of the two lengths is used, so that each state word is mixed and each key word is
    // used at least once.
    for (int k = N > length ? N : length; k > 0; --k) {
        mState[i] = (mState[i] ^ ((mState[i - 1] ^ (mState[i - 1] >> 30)) * 1664525u)) + key[j] +
                    static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            // Word 0 takes the last word's value because the next step reads mState[i - 1] with i
            // = 1.
            mState[0] = mState[N - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    for (int k = N - 1; k > 0; --k) {
        mState[i] = (mState[i] ^ ((mState[i - 1] ^ (mState[i - 1] >> 30)) * 1566083941u)) -
                    static_cast<uint32_t>(i);
        ++i;
        if (i >= N) {
            mState[0] = mState[N - 1];
            i = 1;
        }
    }
    // A set top bit guarantees a state that is not all zero; an all-zero one would yield zeros
    // forever.
    mState[0] = 0x80000000u;
}

void MersenneTwister::Regenerate() {
    uint32_t* s = mState;
    int k = 0;
    for (; k < N - M; ++k) s[k] = Twist(s[k], s[k + 1], s[k + M]);
    // From k = 227 on, the partner index wraps to k - 227, words already renewed in this pass, so
    // the order of the loops matters.
    for (; k < N - 1; ++k) s[k] = Twist(s[k], s[k + 1], s[k + (M - N)]);
    s[N - 1] = Twist(s[N - 1], s[0], s[M - 1]);
    mIndex = 0;
}

uint32_t MersenneTwister::RandomUInt32() {
    if (mIndex >= N) Regenerate();
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

double MersenneTwister::RandomReal53() {
    const uint32_t a = RandomUInt32() >> 5;
    const uint32_t b = RandomUInt32() >> 6;
    // Joins 27 and 26 random bits: a is shifted by 2^26 and the sum divided by 2^53.
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

int MersenneTwister::RandomInt(int lo, int hi) {
    // Computed in double, so the full int range does not overflow. For 1 to 6 the span is 6, and a
    // draw of 0.5 gives 1 + 3 = 4.
    const double span = static_cast<double>(hi) - static_cast<double>(lo) + 1.0;
    return static_cast<int>(static_cast<long long>(lo) + static_cast<long long>(RandomReal53() * span));
}
