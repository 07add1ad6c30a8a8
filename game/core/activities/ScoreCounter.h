#pragma once
// The score of a level or minigame with its minimum and expert goals. Every
// change tells the owning activity (OnScoreChanged).

class TLuaTable;

namespace QVR::Core {

class BaseActivity;

class ScoreCounter {
public:
    explicit ScoreCounter(BaseActivity* owner) : mOwner(owner) {}

    // Exactly 0 does nothing; otherwise adds, keeps the score at 0 or more
    // and tells the owner.
    void Add(float amount);
    // Subtracts, keeps the score at 0 or more and tells the owner, also for 0.
    void Subtract(float amount);
    // "minimumScore" and "expertScore" of the table (0 when missing); a null
    // table leaves them.
    void ReadThresholds(TLuaTable* table);

    float GetScore() const { return mScore; }
    // Sets the score without telling the owner (resets).
    void SetScore(float score) { mScore = score; }
    float GetMinimumScore() const { return mMinimumScore; }
    float GetExpertScore() const { return mExpertScore; }

private:
    void Changed();

    BaseActivity* mOwner;
    float mScore = 0.0f;
    float mMinimumScore = 0.0f;
    float mExpertScore = 0.0f;
};

}  // namespace QVR::Core
