#pragma once
// The level's goal bars: up to three gliding bars in a row, each followed by
// its mark picture. The bars fill one after the other (a chained bar starts
// once the bars before it stand still); a bar that is full and still shows
// its mark with a burst of particles and a sound.
//
// The money bar has two segments (target and expert), the green points bar
// three. The level feeds the targets as fractions of each segment.

#include <memory>

#include "base/TString.h"
#include "game/core/entities/Entity.h"

class TLuaParticleSystem;

namespace QVR::Tovereld2 {

class AnimatedProgressBar;

class ScoreBar : public Core::Entity {
    QVR_GAME_CLASS(ScoreBar, Core::Entity)

    static constexpr const char* kTargetSound = "audio/sfx/core/core_target.ogg";
    static constexpr const char* kGoalSound = "audio/sfx/core/core_expert.ogg";
    static constexpr const char* kParticleScript = "common/gui/stars_particles.lua";
    static constexpr const char* kGoalMarker = "common/gui/greenpoints_target";

    // Bars and marks 2 and 3 exist only when their names are not empty; bar
    // pictures are the running activity's, mark pictures are loaded by name.
    ScoreBar(const TString& bar1, const TString& mark1, const TString& bar2, const TString& mark2, bool chainSecond,
             const TString& bar3, const TString& mark3, bool chainThird);
    // Takes the burst out of the activity's particles.
    ~ScoreBar() override;

    // Shows marks, chains the bars.
    void Update() override;
    // Only while the score bar's own sprite is visible.
    void Draw(const TDrawParams& params) override;

    // Bar 1 glides to x at once.
    void SetFirstTarget(float x);
    // Bars 2 and 3 glide from Update, once the bars before them are still.
    void SetSecondTarget(float x);
    void SetThirdTarget(float x);
    // Empties the bars without a glide and hides the marks.
    void Reset();
    void SetParticleScript(const TString& name) { mParticleScript = name; }
    void SetGoalSound(const TString& name) { mGoalSound = name; }
    // The green goal picture over mark k + 1 (k 0 to 2; another k: at the
    // bar's origin).
    void AddGoalMarker(int k);

    // 1 to 3; null for a segment the bar does not have.
    AnimatedProgressBar* GetBar(int k) const;
    Core::Entity* GetMark(int k) const;
    TLuaParticleSystem* GetParticles() const { return mParticles.get(); }

private:
    // Shows mark k once its bar is full and still.
    void CheckMark(int k, const TString& sound);
    void Burst(Core::Entity* mark);

    AnimatedProgressBar* mBars[3] = {};   // children
    Core::Entity* mMarks[3] = {};         // children
    std::unique_ptr<TLuaParticleSystem> mParticles;
    TString mParticleScript = kParticleScript;
    TString mGoalSound = kGoalSound;
    bool mChainSecond;
    bool mChainThird;
};

}  // namespace QVR::Tovereld2
