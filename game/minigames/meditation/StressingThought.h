#pragma once
// Stressing thoughts: they wander, chase the nearest relaxing thought they
// can see and eat it; a thought caught by clicks scores by how soon after
// its appearance it was caught and shows the score as a floating text.

#include <cstdint>
#include <memory>

#include "base/TClock.h"
#include "game/core/entities/StateMachine.h"
#include "game/minigames/meditation/MeditationParams.h"
#include "game/minigames/meditation/VezaThought.h"

class TTextGraphic;

namespace QVR::SpaMeditation {

class BaseRelaxingThought;

class StressingThought : public VezaThought {
public:
    static constexpr const char* kFont = "fonts/arial_rounded.mvec";
    static constexpr uint32_t kTextMs = 700;
    static constexpr float kTextRise = 25.0f;  // pixels per second
    static constexpr float kTextMargin = 45.0f;

    StressingThought(MeditationMiniGame& game, const StressingParams& params);
    ~StressingThought() override;

    void Update() override;
    void OnAfterDraw() override;
    bool OnPress(const TPoint& point) override;

    // The nearest live relaxing thought in vision that takes input (earlier
    // in the list on ties), stored as the target; null when none.
    BaseRelaxingThought* FindTarget();
    // The target while it takes input; otherwise it is cleared.
    BaseRelaxingThought* GetTarget();
    // The target is gone from the scene.
    void ForgetTarget(const QVR::Core::Entity* thought);
    void AimAt(const VezaThought& other);
    void ShowText(int points, const TString& labelText);
    void HideText() { mTextShowing = mTextEnding = false; }

    QVR::Core::StateMachine<StressingThought>& GetMachine() { return mMachine; }
    const StressingParams& GetParams() const { return mParams; }
    bool IsSpawnedByEating() const { return mSpawnedByEating; }
    void SetSpawnedByEating() { mSpawnedByEating = true; }
    float GetVisionSquared() const { return mVisionSquared; }
    TClock& GetChaseClock() { return mChaseClock; }
    TClock& GetCatchClock() { return mCatchClock; }
    uint32_t GetWait() const { return mWait; }
    float GetEatEnd() const { return mEatEnd; }
    void SetEatEnd(float ms) { mEatEnd = ms; }
    bool IsWaiting() const { return mWaiting; }
    void SetWaiting(bool waiting) { mWaiting = waiting; }
    bool IsTextShowing() const { return mTextShowing; }
    const TVec3& GetTextPosition() const { return mTextPosition; }
    float GetTextAlpha() const { return mTextAlpha; }
    TTextGraphic* GetText() const { return mText; }
    TLuaParticleSystem* GetDyingParticles() const { return mDyingParticles.get(); }
    void HideOverlayPicture() { HideOverlay(); }
    void SetAlpha(float alpha);

private:
    void UpdateText();

    StressingParams mParams;
    BaseRelaxingThought* mTarget = nullptr;  // cleared when it leaves the scene
    bool mSpawnedByEating = false;
    float mVisionSquared;
    TClock mChaseClock;
    uint32_t mWait = 0;
    float mEatEnd = 0;
    bool mWaiting = false;
    QVR::Core::StateMachine<StressingThought> mMachine;
    TClock mCatchClock;
    TTextGraphic* mText = nullptr;
    bool mTextShowing = false;
    bool mTextEnding = false;
    TVec3 mTextPosition;
    float mTextAlpha = 1;
    std::unique_ptr<TLuaParticleSystem> mDyingParticles;
};

}  // namespace QVR::SpaMeditation
