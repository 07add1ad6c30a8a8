#pragma once
// Chooses the entry node of the next customer: with several entry nodes a
// uniform draw that never repeats the previous pick, so customers alternate
// between the doors.

class MersenneTwister;

namespace QVR::Tovereld2 {

class EntryNodePicker {
public:
    // An index in 0..count-1; -1 when there is no entry node.
    int Pick(MersenneTwister& random, int count);
    void Forget() { mLast = -1; }

private:
    int mLast = -1;
};

}  // namespace QVR::Tovereld2
