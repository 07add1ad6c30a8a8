#pragma once
// The activity that plays one sublevel of the spa. What makes one sublevel
// differ from another comes from its tables (read once, ReadLevelTable) and
// from the scripts that build the floor through the functions the level
// publishes when it is made.

#include "game/core/BaseActivity.h"
#include "game/core/ScoreCounter.h"
#include "game/spa/customers/CustomerSpawner.h"
#include "game/spa/level/LevelDecorations.h"
#include "game/spa/level/LevelScriptApi.h"
#include "game/spa/level/LevelTables.h"
#include "script/TLuaBinding.h"

namespace QVR::Tovereld2 {

class BaseLevel : public Core::BaseActivity, private DecorationHost {
    QVR_GAME_CLASS(BaseLevel, Core::BaseActivity)

    // With a GUI script: publishes the floor and decoration functions, runs
    // the configuration scripts and lets the spawner publish its own.
    BaseLevel();
    ~BaseLevel() override;

    // The level table's keys, then the sublevel's (score thresholds first);
    // the duration goes to the countdown.
    void ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) override;
    // The sublevel's end comes with its outcome.
    bool CheckEnd() override { return false; }
    void RestartClock() override;

    // ---- values of the tables and scripts
    const LevelSettings& GetSettings() const { return mSettings; }
    uint16_t GetRecommendedEcoStations() const { return mSettings.recommendedEcoStations; }
    int GetMoleCount() const { return mSettings.moleCount; }
    int GetMoleRequiredClicks() const { return mSettings.moleRequiredClicks; }
    int GetCustomerExitNode() const { return mFloor.GetCustomerExitNode(); }
    int GetCustomerEntryDoorNode() const { return mFloor.GetCustomerEntryDoorNode(); }
    const TVec3& GetJanitorEntryPoint() const { return mFloor.GetJanitorEntryPoint(); }
    Core::GraphNavigation::NavGraph& GetNavigationGraph() { return mFloor.GetNavigationGraph(); }
    LevelScriptApi& GetFloor() { return mFloor; }
    LevelDecorations& GetDecorations() { return mDecorations; }
    Core::ScoreCounter& GetScoreCounter() { return mScore; }
    CustomerSpawner& GetSpawner() { return mSpawner; }
    // A customer's entry position; false (nobody comes in) without an entry
    // node.
    bool PickEntryPosition(MersenneTwister& random, TVec3* position) {
        return mFloor.PickEntryPosition(random, position);
    }

private:
    // ---- DecorationHost
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) override;
    std::shared_ptr<TTexture> GetTexture(const TString& name) override;
    TClock* GetTopModalClock() override;
    int GetFloorLayerZ() override;
    void AddToFloorLayer(Core::Entity* entity) override;
    void AttachBackParticles(TLuaParticleSystem& system, const TVec3& position) override;
    void RunFrontParticles(TLuaParticleSystem& system, const TString& file, const TVec3& position) override;

    LevelSettings mSettings;
    Core::ScoreCounter mScore{this};
    CustomerSpawner mSpawner;
    LevelScriptApi mFloor;
    LevelDecorations mDecorations{*this};
    // Last: the published functions die first.
    TLuaBindings mBindings;
};

}  // namespace QVR::Tovereld2
