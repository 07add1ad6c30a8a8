/*
 * Runs a delivery level from set-up to rewards and answers the callbacks of the two host
 * interfaces. Start adds the arrow panel, then in normal play ReadRandomMap and ReadTruck fill the
 * field; in the tutorial OnTutorialStart builds a fixed city instead, and OnArrowPlaced and
 * OnTeaPackCollected carry it forward through mTutorialStep. The city must exist before its tea
 * packs, obstacles and truck, and RebuildCity clears those before it removes the city. mCity and
 * mTruck change with each rebuild, so callers should fetch them anew. ApplyRewards finally turns
 * load and score into the progress record.
 */
#include "game/minigames/deliverytruck/DeliveryTruckMiniGame.h"

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"
#include "fs/TFile.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/minigames/deliverytruck/ArrowPanel.h"
#include "game/minigames/deliverytruck/Block.h"
#include "game/minigames/deliverytruck/City.h"
#include "game/minigames/deliverytruck/FixedCity.h"
#include "game/minigames/deliverytruck/ObstacleManager.h"
#include "game/minigames/deliverytruck/RandomTruckMap.h"
#include "game/minigames/deliverytruck/TeaPackManager.h"
#include "game/minigames/deliverytruck/Truck.h"
#include "game/minigames/deliverytruck/TruckList.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::SpaDeliveryTruck {

namespace {

// Constructed during static initialization, which makes the class name and its factory known
// without a call from elsewhere.
const QVR::Core::ActivityRegistration kRegistration(DeliveryTruckMiniGame::kClassName,
                                                    &DeliveryTruckMiniGame::Create);

// A level count: truncated toward zero, negative and NaN as 0.
uint32_t ToCount(double v) {
    // The negated test also catches NaN, since a comparison with NaN is false.
    if (!(v > 0.0)) return 0;
    // Converting a double that the target type cannot hold is undefined in C++, so the limit is
    // tested before the cast.
    if (v >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

// Truncates toward zero, so -2.7 gives -2; NaN gives 0 and values beyond either end stop at that
// end.
int32_t ToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

QVR::Core::BaseActivity* DeliveryTruckMiniGame::Create() { return new DeliveryTruckMiniGame(); }

DeliveryTruckMiniGame::DeliveryTruckMiniGame() = default;

// Defined here, where the manager, list and map headers are included: unique_ptr needs the
// complete types to delete them, and the class header only declares them.
DeliveryTruckMiniGame::~DeliveryTruckMiniGame() = default;

// ---- activity operations

bool DeliveryTruckMiniGame::Start() {
    BaseMiniGame::Start();
    // Needs GetScript and the tutorial state to be ready, so the base class starts first.
    SetUpPlayField();
    if (!GetTutorial()) {
        if (QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance()) game->ShowFinishTutorialButton(false);
    }
    return true;
}

void DeliveryTruckMiniGame::Update() { BaseMiniGame::Update(); }

void DeliveryTruckMiniGame::Exit() { BaseActivity::Exit(); }

void DeliveryTruckMiniGame::ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) {
    BaseMiniGame::ReadLevelTable(table, subTable, sublevel);
    // Other sublevels leave the tutorial fields as they are, so mTutorialBlocks stays empty for
    // them.
    if (!subTable || !subTable->GetBool("tutorial")) return;
    // The z of 1 matters because TutorialNextBlock compares whole vectors with the city's cells.
    auto cell = [subTable](const char* row, const char* column) {
        return TVec3(static_cast<float>(ToInt(subTable->GetNumber(row))),
                     static_cast<float>(ToInt(subTable->GetNumber(column))), 1.0f);
    };
    // X is the row, Y the column.
    mTutorialBlocks.push_back(cell("firstTutorialBlockPositionX", "firstTutorialBlockPositionY"));
    // The order of the two pushes is the order of play, as mTutorialStep indexes this list.
    mTutorialBlocks.push_back(cell("secondTutorialBlockPositionX", "secondTutorialBlockPositionY"));
    SetTutorialEndDelay(ToCount(subTable->GetNumber("tutorialTimer")));
    // Only stored here; OnTutorialStart applies it after ReadTruck has set the ordinary speed.
    mTutorialTruckSpeed = static_cast<float>(subTable->GetNumber("truckTutorialSpeed"));
}

bool DeliveryTruckMiniGame::OnMouseDown(const TPoint& point) {
    BaseActivity::OnMouseDown(point);
    return false;
}

// ---- minigame operations

void DeliveryTruckMiniGame::OnPlayStart() {
    if (!mTruck) return;
    mTruck->SetStartTime(0.0f);
    mTruck->ArmStart();
}

void DeliveryTruckMiniGame::Reset() {
    mCrashCount = 0;
    RebuildCity(0, 0.0f);
}

// ApplyRewardsToRecord accepts a new best for results 5 and 6, so the 1 for an empty or missing
// truck leaves the best alone.
int DeliveryTruckMiniGame::GetResult() { return mTruck && mTruck->GetLoad() != 0 ? 5 : 1; }

float DeliveryTruckMiniGame::GetDeliveredCount() const {
    return mTruck ? static_cast<float>(mTruck->GetLoad()) : 0.0f;
}

float DeliveryTruckMiniGame::GetFinalScore() const {
    const float score = GetScoreCounter().GetScore();
    const float reward = score * GetScoreFactor();
    // A small reward is lifted to one pack: score 3 with factor 0.1 gives 0.3 and so 1, while
    // score 0 stays 0.
    return reward < 1.0f && score > 0.0f ? 1.0f : reward;
}

void DeliveryTruckMiniGame::ApplyRewards(int result, float* best) {
    if (mTruck) mTruck->PauseEngine();
    // The value handed back through best when there is no progress record.
    float oldBest = -1.0f;
    if (QVR::Tovereld2::GameUserData* record = GetUserData()) {
        ApplyRewardsToRecord(result, oldBest, *record, GetMinigameIndex());
        if (!SaveUserData(*record))
            DebugLog("ERROR: DeliveryTruckMiniGame: the rewards could not be stored for the current player");
    } else {
        DebugLog("ERROR: DeliveryTruckMiniGame: no progress record; rewards not stored");
    }
    if (best) *best = oldBest;
    QVR::Core::DraggableEntity::ClearDragged();
}

void DeliveryTruckMiniGame::ApplyRewardsToRecord(int result, float& best, QVR::Tovereld2::GameUserData& record,
                                                 int minigameIndex) const {
    const float delivered = GetDeliveredCount();
    // Past the record's places the best lives in the player's own item; an
    // unknown minigame reads no best and stores nothing.
    best = record.GetMinigameBestScore(minigameIndex);
    // best keeps the value from before this game: with 4 stored and 6 delivered, the record gets 6
    // and the caller still sees 4. An equal result is not written again.
    if ((result == 5 || result == 6) && best < delivered) record.SetMinigameBestScore(minigameIndex, delivered);
    // Summed as double, which holds every 32-bit count exactly. The fraction is dropped after the
    // addition and the cap comes last: 40 + 2.9 gives 42, and 95 + 7.6 gives 102, stored as 99.
    const double sum = static_cast<double>(static_cast<uint32_t>(record.teaStock)) + GetFinalScore();
    uint32_t stock = sum >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(sum);
    if (stock > kTeaCap) stock = kTeaCap;
    record.teaStock = static_cast<int32_t>(stock);
}

// ---- set-up

std::unique_ptr<TLuaTable> DeliveryTruckMiniGame::GlobalTable(const char* name) const {
    TScript* script = GetScript();
    // The caller owns the table wrapper; without a script the result is null, which the set-up
    // methods take as nothing to read.
    return std::unique_ptr<TLuaTable>(script ? script->GetGlobalTable(name) : nullptr);
}

void DeliveryTruckMiniGame::SetUpPlayField() {
    // The panel is made once and outlives the cities; RebuildCity only closes it.
    if (!mArrowPanel) {
        mArrowPanel = new ArrowPanel(this);
        AddEntity(mArrowPanel);
    }
    // The tutorial's city and truck come later, from OnTutorialStart.
    if (IsTutorialActive()) return;
    ReadRandomMap();
    ReadTruck(0, 0.0f);
}

void DeliveryTruckMiniGame::ReadRandomMap() {
    std::unique_ptr<TLuaTable> table = GlobalTable("randomMapProperties");
    if (!table) return;
    mRandomMap = std::make_unique<RandomTruckMap>(RandomTruckMap::ReadProperties(*table), GetRandom());
    // The layout must be generated before the city and both managers are created from it.
    mRandomMap->Generate();
    mCity = mRandomMap->CreateCity(this);
    // Both managers are created on the city. Without one they stay null, and GetTeaPacks and
    // GetObstacles return empty lists.
    if (!mCity) return;
    mObstacles.reset(mRandomMap->CreateObstacleManager(mCity));
    mTeaPacks.reset(mRandomMap->CreateTeaPackManager(mCity));
    AddEntity(mCity);
}

// Replaces the truck and its list, reading the settings from the "truck" table. Call it after
// mCity is set, because the new list is built on that city.
void DeliveryTruckMiniGame::ReadTruck(uint32_t load, float speed) {
    std::unique_ptr<TLuaTable> table = GlobalTable("truck");
    if (!table) return;
    TVec3 direction(0.0f, 0.0f, 1.0f);
    if (std::unique_ptr<TLuaTable> dir{table->GetTable("initialDir")})
        direction = TVec3(static_cast<float>(dir->GetNumber("x")), static_cast<float>(dir->GetNumber("y")), 1.0f);
    // Zero stands for "not given", so a kept load of 3 stays 3 while 0 takes the table's number.
    if (load == 0) load = ToCount(table->GetNumber("numTreatments"));
    // Holds the table's speed even when a kept speed is passed in, because OnFinalBlockReached
    // returns the truck to it after the tutorial.
    mTruckSpeed = static_cast<float>(table->GetNumber("speed"));

    if (mTruckList) mTruckList->Clear();
    mTruckList = std::make_unique<TruckList>(mCity, this);
    mTruck = mTruckList->CreateTruck(direction, load);
    if (!mTruck) return;
    mTruck->SetSpeed(speed != 0.0f ? speed : mTruckSpeed);
    mTruck->SetSpeedIncrease(static_cast<float>(table->GetNumber("increasespeed")));
    mTruck->SetMaxSpeed(static_cast<float>(table->GetNumber("maxspeed")));
    mTruck->SetBuzzingDelay(static_cast<float>(table->GetNumber("buzzingDelay")));
    mTruck->SetBuzzingOffset(ToInt(table->GetNumber("buzzingOffset")));
    mTruck->SetStartDelay(static_cast<float>(table->GetNumber("startdelay")));
    mTruck->ArmStart();
}

// Takes the old field down and builds a random one. The crash count is left alone, so crashes add
// up from city to city until Reset.
void DeliveryTruckMiniGame::RebuildCity(uint32_t load, float speed) {
    SetGameOver(false);
    // Tea packs, obstacles and trucks are cleared while their city still exists; removing the city
    // first would leave the managers working on a city that is gone.
    if (mTeaPacks) mTeaPacks->Clear();
    mTeaPacks.reset();
    if (mObstacles) mObstacles->Clear();
    mObstacles.reset();
    if (mTruckList) mTruckList->Clear();
    mTruckList.reset();
    // The truck goes with its list and city, and methods such as GetDeliveredCount test this
    // pointer, so it must not dangle.
    mTruck = nullptr;
    mRandomMap.reset();
    if (mCity) RemoveEntity(mCity);
    mCity = nullptr;
    if (mArrowPanel) mArrowPanel->MarkClosed();
    // City first, then truck: ReadTruck hands mCity to the new list.
    ReadRandomMap();
    ReadTruck(load, speed);
}

// ---- tutorial

void DeliveryTruckMiniGame::OnTutorialStart() {
    // Runs in normal play as well, where restarting the clock is all this method does.
    RestartClock();
    if (!IsTutorialActive()) return;
    // The temporary table lives until the end of the full statement, so the raw pointer is valid
    // throughout the call.
    mCity = ReadFixedCity(GlobalTable("city").get(), this);
    mTeaPacks.reset(ReadFixedTeaPacks(GlobalTable("teaPack").get(), mCity));
    mObstacles.reset(ReadFixedObstacles(GlobalTable("obstacles").get(), mCity));
    ReadTruck(0, 0.0f);
    if (mTruck) {
        // ReadTruck has just armed the start; this takes it back so that the truck waits for the
        // player's first arrow.
        StopTruck();
        mTruck->SetSpeed(mTutorialTruckSpeed);
    }
    TutorialEvent(kEventCityBuilt, nullptr);
    TutorialNextBlock();
}

void DeliveryTruckMiniGame::TutorialNextBlock() {
    // The step must be tested before it is used as an index; a call after the last block logs and
    // changes neither locks nor step.
    if (mTutorialStep < 0 || static_cast<size_t>(mTutorialStep) >= mTutorialBlocks.size()) {
        DebugLog("ERROR: DeliveryTruckMiniGame: tutorial step %d has no tutorial block (the tutorial gives %zu); "
                 "the blocks stay as they are",
                 mTutorialStep, mTutorialBlocks.size());
        return;
    }
    const TVec3& target = mTutorialBlocks[static_cast<size_t>(mTutorialStep)];
    if (mCity) {
        for (const TVec3& cell : mCity->GetPassableCells()) {
            Block* block = mCity->GetBlock(cell.x, cell.y);
            const bool open = cell == target;
            if (open) block->StartBlinking();
            // Both locks are set on each passable cell, so the block opened in the previous step
            // is closed again here.
            block->SetFirstLock(!open);
            block->SetSecondLock(!open);
        }
    }
    // Counts the blocks opened so far: after the first call it is 1, the value OnArrowPlaced
    // expects for the first arrow.
    ++mTutorialStep;
}

// Accepts direction 2 at step 1 and direction 3 at step 2, sending events 76 and 77 or 82 and 83.
// Any other arrow returns early, so the block goes on blinking and the truck is not armed.
void DeliveryTruckMiniGame::OnArrowPlaced(int direction, Block* block) {
    if (!IsTutorialActive()) return;
    if (mTutorialStep == 1 && direction == 2) {
        TutorialEvent(kEventFirstArrow, nullptr);
        TutorialEvent(kEventFirstArrow + 1, nullptr);
    } else if (mTutorialStep == 2 && direction == 3) {
        TutorialEvent(kEventSecondArrow, nullptr);
        TutorialEvent(kEventSecondArrow + 1, nullptr);
    } else {
        return;
    }
    if (block) {
        block->StopBlinking();
        block->SetSecondLock(true);
    }
    // Undoes the StopTruck that held the truck while the player chose an arrow.
    if (mTruck) mTruck->ArmStart();
}

void DeliveryTruckMiniGame::OnTruckEntersBlock() {
    if (!IsTutorialActive()) return;
    TutorialEvent(kEventTruckEnters, nullptr);
    TutorialEvent(kEventTruckEnters + 1, nullptr);
}

void DeliveryTruckMiniGame::OnTeaPackCollected() {
    if (!IsTutorialActive()) return;
    // The truck halts first, then the next block opens, raising the step from 1 to 2, and only
    // then do events 80 and 81 go out.
    StopTruck();
    TutorialNextBlock();
    TutorialEvent(kEventTeaCollected, nullptr);
    TutorialEvent(kEventTeaCollected + 1, nullptr);
}

// True means the tutorial has dealt with the final block; in normal play false leaves it to the
// caller.
bool DeliveryTruckMiniGame::OnFinalBlockReached() {
    if (!IsTutorialActive()) return false;
    TutorialEvent(kEventFinalBlock, nullptr);
    StartTutorialClock();
    if (mTruck) {
        StopTruck();
        // Replaces the slower or faster tutorial speed with the one from the "truck" table.
        mTruck->SetSpeed(mTruckSpeed);
    }
    return true;
}

void DeliveryTruckMiniGame::StopTruck() {
    if (!mTruck) return;
    mTruck->SetMoving(false);
    mTruck->SetArmed(false);
}

// ---- hosts

std::shared_ptr<TTexture> DeliveryTruckMiniGame::GetTexture(const TString& name) {
    // The qualified name reaches the base version; a plain call would call this override again
    // without end.
    return BaseActivity::GetTexture(name);
}

std::shared_ptr<TSound> DeliveryTruckMiniGame::GetSound(const TString& name) { return BaseActivity::GetSound(name); }

void DeliveryTruckMiniGame::AddEntity(QVR::Core::Entity* entity) { BaseActivity::AddEntity(entity); }

void DeliveryTruckMiniGame::RunFrontParticles(TLuaParticleSystem* system, const TString& script,
                                              const TVec3& position, bool reset) {
    // A missing script leaves the system untouched, so whatever it was showing is not reset.
    if (!system || !TFile::Exists(script)) return;
    if (reset) system->Reset();
    if (!system->Load(script)) return;
    AttachFrontParticles(system, position.x, position.y);
    // The flag is a global of the loaded script, so it can be set only after Load.
    if (TScript* particles = system->GetScript()) particles->DoLuaString("gActive = true");
}

void DeliveryTruckMiniGame::RemoveFrontParticleSystem(TLuaParticleSystem* system) {
    BaseActivity::RemoveFrontParticleSystem(system);
}

void DeliveryTruckMiniGame::AddScore(float amount) { GetScoreCounter().Add(amount); }

void DeliveryTruckMiniGame::SubtractScore(float amount) { GetScoreCounter().Subtract(amount); }

std::vector<TeaPack*> DeliveryTruckMiniGame::GetTeaPacks() {
    // Returned by value, so a caller can loop over its own list while RemoveTeaPack changes the
    // manager's.
    return mTeaPacks ? mTeaPacks->GetItems() : std::vector<TeaPack*>();
}

std::vector<Obstacle*> DeliveryTruckMiniGame::GetObstacles() {
    return mObstacles ? mObstacles->GetItems() : std::vector<Obstacle*>();
}

void DeliveryTruckMiniGame::RemoveTeaPack(TeaPack* pack) {
    if (mTeaPacks) mTeaPacks->Remove(pack);
}

void DeliveryTruckMiniGame::RemoveObstacle(Obstacle* obstacle) {
    if (mObstacles) mObstacles->Remove(obstacle);
}

// ---- from the minigame framework

MersenneTwister& DeliveryTruckMiniGame::GetRandom() {
    if (QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance()) return game->GetRandom();
    // Created on first use and then kept, so later draws continue the same sequence.
    if (!mRandom) mRandom = std::make_unique<MersenneTwister>();
    return *mRandom;
}

QVR::Tovereld2::GameUserData* DeliveryTruckMiniGame::GetUserData() {
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
    return game ? &game->GetUserData() : nullptr;
}

int DeliveryTruckMiniGame::GetMinigameIndex() const {
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
    return game ? game->GetActivityManager().GetMinigameIndex(kClassName) : 1000;
}

bool DeliveryTruckMiniGame::SaveUserData(const QVR::Tovereld2::GameUserData& record) {
    return QVR::Core::UserProfiles::Instance().SaveUserData(record);
}

}  // namespace QVR::SpaDeliveryTruck
