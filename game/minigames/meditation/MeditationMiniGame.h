#pragma once
// The meditation game: the heroine floats up as she relaxes. Relaxing
// thoughts circle and wander, stressing thoughts chase and eat them; the
// player catches stressing thoughts by clicking them until their toughness
// is used up, which raises the relaxation by how quickly they were caught
// and how high she floats. Reaching the minimum score ends the game at once
// and raises the shiatsu mat's price bonus.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TString.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/minigames/meditation/MeditationParams.h"

class MersenneTwister;
class TAnimatedTexture;
class TLuaParticleSystem;

namespace QVR::Core {
class ProgressBar;
}

namespace QVR::Tovereld2 {
struct GameUserData;
}

namespace QVR::SpaMeditation {

class MeditatingVeza;
class RelaxingThought;
class ThoughtManager;

class MeditationMiniGame : public QVR::Core::BaseMiniGame {
public:
    static constexpr const char* kClassName = "MeditationMiniGame";
    static constexpr const char* kStatsScript = "wndmeditationstats.lua";
    static constexpr const char* kBarTexture = "level/meditation/texture/relaxedlevel";
    static constexpr const char* kTargetSound = "audio/sfx/core/core_target.ogg";
    // What the end window says when the full bar ends the round early.
    static constexpr const char* kRelaxedLabel = "meditation_ended_relaxed";
    static constexpr uint16_t kBottomMargin = 60;
    static constexpr uint16_t kBonusPerLevel = 20;
    // The record keeps a flag for three stages.
    static constexpr int kStageFlags = 3;

    static QVR::Core::BaseActivity* Create();

    MeditationMiniGame();
    ~MeditationMiniGame() override;

    // ---- activity operations
    bool Start() override;
    void Update() override;
    void ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) override;
    void OnEntityRemoved(QVR::Core::Entity* entity) override;

    // ---- minigame operations
    void OnPlayStart() override;
    void Reset() override;
    TString GetStatsScript() override { return kStatsScript; }
    void ApplyRewards(int result, float* best) override;
    int GetResult() override { return kResultSuccess; }

    // ---- script functions
    void CreateRelaxingThoughts(TLuaTable* table);
    void CreateStressingThoughts(TLuaTable* table);
    void ReadIntervals(TLuaTable* table);

    // ---- relaxation
    void AddRelaxation(float delta);
    void UpdateRelaxationBar();
    float GetRelaxation() const { return mRelaxation; }
    bool IsTargetReached() const { return mTargetReached; }
    // Flags 0 to the recorded sublevel: each one not set yet adds the bonus.
    void MarkLevelsMeditated(QVR::Tovereld2::GameUserData& record);

    // ---- what the thoughts use
    struct CatchResult {
        int points = 0;
        TString labelText;
    };
    // The destroying click on a stressing thought of that age.
    CatchResult ScoreCaughtThought(uint32_t ageMs);
    // A click that hit a relaxing thought.
    void OnRelaxingClicked(RelaxingThought& thought);
    MeditatingVeza* GetHeroine() const { return mHeroine; }
    ThoughtManager& GetThoughtManager() const { return *mThoughts; }
    // Usable height of the play area (600 less the bottom margin).
    int GetPlayHeight() const { return 600 - kBottomMargin; }
    const CatchIntervals& GetIntervals() const { return mIntervals; }
    int GetDestroyedCount() const { return mDestroyedCount; }
    bool IsSpawning() const { return mSpawning; }
    const RelaxingParams& GetRelaxingParams() const { return mRelaxingParams; }
    const StressingParams& GetStressingParams() const { return mStressingParams; }
    int GetRelaxingDelay() const { return mRelaxingDelay; }
    int GetStressingDelay() const { return mStressingDelay; }
    uint32_t GetNextRelaxingSpawn() const { return mNextRelaxingSpawn; }
    uint32_t GetNextStressingSpawn() const { return mNextStressingSpawn; }
    QVR::Core::ProgressBar* GetBar() const { return mBar; }
    // Runs the particle script at the position among this activity's front
    // particles; a missing script leaves the system done (logged).
    void RunParticles(bool resetFirst, TLuaParticleSystem* system, const TVec3& position, const TString& file);

    // ---- from the game object and the assets (tests replace them)
    virtual MersenneTwister& GetRandom();
    virtual QVR::Tovereld2::GameUserData* GetUserData();
    virtual int GetMinigameIndex() const;
    virtual bool SaveUserData(const QVR::Tovereld2::GameUserData& record);
    // The sublevel the activity manager recorded for this activity.
    virtual int GetRecordedSublevel() const;
    virtual void PlaySound(const TString& name);
    virtual std::shared_ptr<TAnimatedTexture> FindAnimation(const TString& name) const;
    // A label's text from the string table.
    virtual TString LabelText(const char* label) const;

private:
    void BindScriptFunctions(lua_State* L);
    void UnbindScriptFunctions();
    int DrawDelay(int interval);
    void CreateHeroine(TLuaTable& table);

    MeditatingVeza* mHeroine = nullptr;  // in the main layer
    std::unique_ptr<ThoughtManager> mThoughts;
    uint32_t mNextRelaxingSpawn = 0, mNextStressingSpawn = 0;
    RelaxingParams mRelaxingParams;
    StressingParams mStressingParams;
    int mRelaxingDelay = 0, mStressingDelay = 0;
    int mRelaxingInterval = 0, mStressingInterval = 0;
    int mDestroyedCount = 0;
    QVR::Core::ProgressBar* mBar = nullptr;  // in the HUD layer
    bool mTargetReached = false;
    CatchIntervals mIntervals;
    float mRelaxation = 0;
    bool mSpawning = false;
    std::unique_ptr<MersenneTwister> mRandom;
};

}  // namespace QVR::SpaMeditation
