#pragma once
// The MT19937 random generator (2002 reference version). A generator copies
// whole: a copy draws the same sequence without touching the original.

#include <cstdint>

class MersenneTwister {
public:
    static constexpr int kStateSize = 624;

    // Seeded by array with the engine's fixed four default words.
    MersenneTwister();

    void Seed(uint32_t seed);                          // init_genrand
    void SeedByArray(const uint32_t* key, int length);  // init_by_array

    uint32_t RandomUInt32();  // genrand_int32
    double RandomReal53();    // genrand_res53: [0, 1) with 53-bit resolution
    // lo + trunc(RandomReal53() * (hi - lo + 1)): an integer in [lo, hi].
    int RandomInt(int lo, int hi);

private:
    void Regenerate();

    uint32_t mState[kStateSize];
    int mIndex;  // next word to hand out; kStateSize: regenerate first
};
