#pragma once
// The delivery truck minigame: a self-driving truck crosses a city of
// square blocks; the player paints arrows on road blocks, the truck takes
// them at block centres, gathers tea packs and loses load on obstacles. At
// the final block a new random city follows with the load and speed kept.
// When the clock runs out a non-empty load is a success and the score
// (times the score factor) goes into the spa's tea stock.
//
// The tutorial builds a fixed city from the level's "city", "teaPack" and
// "obstacles" tables and guides the player over two blocks with events 75
// to 84 (the contract with the tutorial script).

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/minigames/deliverytruck/DeliveryTruckHost.h"
#include "game/minigames/deliverytruck/TruckHost.h"

class MersenneTwister;

namespace QVR::Tovereld2 {
struct GameUserData;
}

namespace QVR::SpaDeliveryTruck {

class ArrowPanel;
class City;
class ObstacleManager;
class RandomTruckMap;
class TeaPackManager;
class Truck;
class TruckList;

class DeliveryTruckMiniGame : public QVR::Core::BaseMiniGame, public DeliveryTruckHost, public TruckHost {
public:
    static constexpr const char* kClassName = "DeliveryTruckMiniGame";
    static constexpr const char* kReminderKey = "reminder_finish_tutorial_tea";
    static constexpr const char* kStatsScript = "wnddeliverystats.lua";
    static constexpr uint32_t kTeaCap = 99;
    // The progress record keeps best scores for this many minigames.
    // Tutorial events.
    enum : int {
        kEventCityBuilt = 75,
        kEventFirstArrow = 76,
        kEventTruckEnters = 78,
        kEventTeaCollected = 80,
        kEventSecondArrow = 82,
        kEventFinalBlock = 84,
    };

    static QVR::Core::BaseActivity* Create();

    DeliveryTruckMiniGame();
    ~DeliveryTruckMiniGame() override;

    // ---- activity operations
    // Arrow panel; in normal play the random city and the truck.
    bool Start() override;
    void Update() override;
    void Exit() override;
    // The tutorial keys of a tutorial sublevel.
    void ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) override;
    // The main layer takes the press; never consumed here.
    bool OnMouseDown(const TPoint& point) override;

    // ---- minigame operations
    // Once per play: re-arms the truck's start delay from now.
    void OnPlayStart() override;
    TString GetReminderKey() override { return kReminderKey; }
    // Crashes 0; a random city with the "truck" table's load and speed.
    void Reset() override;
    TString GetStatsScript() override { return kStatsScript; }
    // Quiets the engine, stores the best load and the tea reward in the
    // progress record and saves it for the current player. best: the stored
    // best before this game.
    void ApplyRewards(int result, float* best) override;
    // 5 with a load, else 1.
    int GetResult() override;
    // The tutorial begins: OnTutorialStart.
    void RestartAfterTutorial() override { OnTutorialStart(); }
    // Restarts the clock; in the tutorial builds its city and stops the
    // truck on it.
    void OnTutorialStart();

    // The record's part of ApplyRewards: best load and tea stock, capped
    // at kTeaCap.
    void ApplyRewardsToRecord(int result, float& best, QVR::Tovereld2::GameUserData& record,
                              int minigameIndex) const;

    // ---- statistics
    // The truck's load (0 without a truck).
    float GetDeliveredCount() const;
    // Score x score factor; at least 1 when anything was scored.
    float GetFinalScore() const;
    int32_t GetCrashCount() const { return mCrashCount; }

    // ---- set-up
    void SetUpPlayField();
    void ReadRandomMap();
    // load 0: the table's "numTreatments"; speed 0: the table's "speed".
    void ReadTruck(uint32_t load, float speed);
    // One tutorial block blinks and takes arrows, every other road block is
    // locked; then the step advances.
    void TutorialNextBlock();

    // ---- DeliveryTruckHost
    std::shared_ptr<TTexture> GetTexture(const TString& name) override;
    void AddEntity(QVR::Core::Entity* entity) override;
    ArrowPanel* GetArrowPanel() override { return mArrowPanel; }
    void OnArrowPlaced(int direction, Block* block) override;
    void RunFrontParticles(TLuaParticleSystem* system, const TString& script, const TVec3& position,
                           bool reset) override;
    void RemoveFrontParticleSystem(TLuaParticleSystem* system) override;

    // ---- TruckHost
    std::vector<TeaPack*> GetTeaPacks() override;
    std::vector<Obstacle*> GetObstacles() override;
    void RemoveTeaPack(TeaPack* pack) override;
    void RemoveObstacle(Obstacle* obstacle) override;
    void AddScore(float amount) override;
    void SubtractScore(float amount) override;
    void CountCrash() override { ++mCrashCount; }
    void OnTruckEntersBlock() override;
    void OnTeaPackCollected() override;
    bool OnFinalBlockReached() override;
    void RebuildCity(uint32_t load, float speed) override;
    std::shared_ptr<TSound> GetSound(const TString& name) override;

    // ---- state
    City* GetCity() const { return mCity; }
    Truck* GetTruck() const { return mTruck; }
    TruckList* GetTruckList() const { return mTruckList.get(); }
    TeaPackManager* GetTeaPackManager() const { return mTeaPacks.get(); }
    ObstacleManager* GetObstacleManager() const { return mObstacles.get(); }
    RandomTruckMap* GetRandomMap() const { return mRandomMap.get(); }
    const std::vector<TVec3>& GetTutorialBlocks() const { return mTutorialBlocks; }
    int32_t GetTutorialStep() const { return mTutorialStep; }
    float GetTutorialTruckSpeed() const { return mTutorialTruckSpeed; }
    float GetTruckSpeed() const { return mTruckSpeed; }

    // ---- from the game object (tests replace them)
    // The game object's generator; the random cities draw from it.
    virtual MersenneTwister& GetRandom();
    // The current player's progress record, or null.
    virtual QVR::Tovereld2::GameUserData* GetUserData();
    // This minigame's place in the list of minigames (1000: not listed).
    virtual int GetMinigameIndex() const;
    // Stores the record as the current player's "userdata".
    virtual bool SaveUserData(const QVR::Tovereld2::GameUserData& record);

private:
    // The global table of that name in the activity's script state, or null.
    std::unique_ptr<TLuaTable> GlobalTable(const char* name) const;
    void StopTruck();

    int32_t mCrashCount = 0;
    City* mCity = nullptr;  // in the main layer
    std::unique_ptr<TruckList> mTruckList;
    Truck* mTruck = nullptr;  // a child of the city
    std::unique_ptr<TeaPackManager> mTeaPacks;
    std::unique_ptr<ObstacleManager> mObstacles;
    std::unique_ptr<RandomTruckMap> mRandomMap;
    std::vector<TVec3> mTutorialBlocks;
    int32_t mTutorialStep = 0;
    float mTutorialTruckSpeed = 0.0f;
    float mTruckSpeed = 0.0f;
    ArrowPanel* mArrowPanel = nullptr;  // in the main layer
    // Without a game object (a generator of our own).
    std::unique_ptr<MersenneTwister> mRandom;
};

}  // namespace QVR::SpaDeliveryTruck
