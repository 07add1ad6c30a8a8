/*
 * Runs a treatment factory game from its level tables to its rewards. OnPlayStart creates the
 * world and sets the baskets moving; each Update runs the base first, then steps the physics,
 * scores complete baskets and advances the line. The factory's objects report back through the
 * FactoryHost overrides, which raise mCounts and drive the tutorial. There mTutorialStep is the
 * shared state: it selects the current belt target and rises when a belt lands on it. At the end
 * the counts, times the score factor, are added to the stocks in the player's record.
 */
#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/scripting/GuiScript.h"
#include "game/minigames/spatreatmentfactory/Basket.h"
#include "game/minigames/spatreatmentfactory/BasketManager.h"
#include "game/minigames/spatreatmentfactory/ConveyorBeltGenerator.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/PlanePieceGenerator.h"
#include "graphics/TSprite.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::SpaTreatmentFactory {

namespace {

// Converting a NaN or an out-of-range double to int is undefined in C++, so NaN becomes 0 and
// large values stop at the int limits. Other values lose their fraction: -3.7 gives -3.
int TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// Without a clock the time reads 0. A hint started then is due at 500 and stays steady, since 0
// never reaches it.
uint32_t ClockMs() {
    TClock* clock = Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0u;
}

// memcpy lets a value be read at any byte offset without alignment or aliasing trouble. There is
// no bounds check: the caller must keep offset + sizeof(T) within the record.
template <class T>
T ReadAt(const uint8_t* record, int offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

template <class T>
void WriteAt(uint8_t* record, int offset, T value) {
    std::memcpy(record + offset, &value, sizeof value);
}

}  // namespace

namespace {
// Registered during static initialisation, under the same name that ApplyRewards uses to look up
// the minigame's index.
Core::ActivityRegistration gRegistration(TreatmentFactoryMiniGame::kClassName, &TreatmentFactoryMiniGame::Create);
}  // namespace

TreatmentFactoryMiniGame::TreatmentFactoryMiniGame() { PublishScriptFunctions(); }

Core::BaseActivity* TreatmentFactoryMiniGame::Create() { return new TreatmentFactoryMiniGame; }

// ---- what the factory's objects find in the activity

void TreatmentFactoryMiniGame::AddEntity(Core::Entity* entity) { BaseMiniGame::AddEntity(entity); }

// The base is named explicitly in these forwards; an unqualified call would find this override
// again and recurse without end.
void TreatmentFactoryMiniGame::RemoveEntity(Core::Entity* entity) { BaseMiniGame::RemoveEntity(entity); }

std::shared_ptr<TTexture> TreatmentFactoryMiniGame::GetTexture(const TString& name) const {
    return BaseMiniGame::GetTexture(name);
}

std::shared_ptr<TSound> TreatmentFactoryMiniGame::GetSound(const TString& name) const {
    return BaseMiniGame::GetSound(name);
}

// Without a game object there is no generator, and every call returns the same 0.0.
double TreatmentFactoryMiniGame::RandomUnit() {
    if (Core::BaseGame* game = Core::BaseGame::Instance()) return game->GetRandom().RandomReal53();
    return 0.0;
}

bool TreatmentFactoryMiniGame::IsTutorialRunning() const { return IsTutorialActive(); }

void TreatmentFactoryMiniGame::TutorialEvent(int event) { BaseMiniGame::TutorialEvent(event, nullptr); }

float TreatmentFactoryMiniGame::GetScore() const { return GetScoreCounter().GetScore(); }

void TreatmentFactoryMiniGame::AddScore(float points) { GetScoreCounter().Add(points); }

void TreatmentFactoryMiniGame::EndTutorialNow() {
    SetTutorialEndDelay(0);
    StartTutorialClock();
}

TreatmentFactoryMiniGame::~TreatmentFactoryMiniGame() {
    // The scripts' functions die with the activity; the world goes before
    // the entities that the layers delete.
    mBindings.Revoke();
    DestroyWorld();
}

// ---- activity operations

bool TreatmentFactoryMiniGame::Start() {
    BaseMiniGame::Start();
    ReadPieceArea();
    // The sub-background stands among the factory's objects, sorted by z.
    if (Core::Entity* sub = GetSubBackground()) BaseMiniGame::AddEntity(sub);
    if (!IsTutorialActive())
        if (Core::BaseGame* game = Core::BaseGame::Instance()) game->ShowFinishTutorialButton(false);
    return true;
}

void TreatmentFactoryMiniGame::ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) {
    BaseMiniGame::ReadLevelTable(table, subTable, sublevel);
    ReadTutorialTable(subTable);
}

void TreatmentFactoryMiniGame::Draw() {
    BaseMiniGame::Draw();
    for (const auto& text : GetOverlayTexts()) {
        text->Render();
        text->Draw(TDrawParams(), -1);
    }
}

void TreatmentFactoryMiniGame::ApplyRewards(int result, float* best) {
    Core::BaseGame* game = Core::BaseGame::Instance();
    if (!game) {
        // With no game there is no record, so this call only quiets the fans and clears the
        // dragged entity; best is left untouched.
        ApplyRewards(result, best, nullptr, -1);
        return;
    }
    Tovereld2::GameUserData& data = game->GetUserData();
    // The rewards are worked out on a copy of the record, which the four-argument overload also
    // saves. The Load at the end brings the live user data in line; without it the running game
    // would keep the old stocks and best score.
    uint8_t record[kRecordSize];
    std::memcpy(record, data.Data(), kRecordSize);
    ApplyRewards(result, best, record, game->GetActivityManager().GetMinigameIndex(kClassName));
    data.Load(record, kRecordSize);
}

void TreatmentFactoryMiniGame::ReadPieceArea() {
    // The default area goes in first, so a missing script or a "piecearea" that is no table cannot
    // leave the previous level's area in force.
    SetPieceArea(PieceArea());
    TScript* script = Core::GetGuiScript();
    lua_State* L = script ? script->GetState() : nullptr;
    if (!L) return;
    LuaSafeGetGlobal(L, "piecearea");
    if (!lua_istable(L, -1)) {
        // The global's value was pushed even though it is no table, and has to come off to keep
        // the Lua stack balanced.
        lua_pop(L, 1);
        return;
    }
    TLuaTable table(L);
    PieceArea area;
    area.x1 = TruncToInt(table.GetNumber("x1"));
    area.y1 = TruncToInt(table.GetNumber("y1"));
    area.x2 = TruncToInt(table.GetNumber("x2"));
    area.y2 = TruncToInt(table.GetNumber("y2"));
    SetPieceArea(area);
}

void TreatmentFactoryMiniGame::OnPlayStart() {
    CreateWorld();
    if (BasketManager* line = GetBasketManager()) line->StartMoving(BasketManager::kAll);
    mVentilatorSound = GetSound(kVentilatorSound);
    if (mVentilatorSound) mVentilatorSound->Play(true);
}

void TreatmentFactoryMiniGame::Update() {
    BaseMiniGame::Update();
    UpdateFactory();
}

void TreatmentFactoryMiniGame::UpdateFactory() {
    // StartHint at 1000 ms makes the first change due at 1500 and the next at 2000. The deadline
    // moves by a fixed 500 rather than from the current time, so a late frame does not shift the
    // rhythm. The 0.9 threshold lies between the two alphas, which makes each change a toggle.
    if (mHintEntity && ClockMs() >= mNextBlinkMs) {
        if (auto sprite = mHintEntity->GetSprite()) sprite->params.alpha = sprite->params.alpha < 0.9f ? 1.0f : 0.2f;
        mNextBlinkMs += kBlinkMs;
    }
    StepWorld();
    BasketManager* line = GetBasketManager();
    if (!line) return;
    // Baskets are judged after StepWorld and before the line's own update, that is, on the state
    // this frame's physics step has left.
    for (Basket* basket : line->GetBasketList())
        if (basket->IsComplete() && basket->IsAccepting()) AddScore(1.0f);
    line->Update();
}

void TreatmentFactoryMiniGame::Reset() {
    SetGameOver(false);
    GetContacts().count = 0;
    for (IngredientGenerator* generator : GetIngredientGenerators()) {
        generator->SetWorking(false);
        generator->ResetIngredients();
    }
    // Plane pieces are not deleted here: they slide off, and each stock's Update takes them back,
    // so GetTaken may stay above zero for some frames after a reset.
    for (PlanePieceGenerator* stock : GetPieceGenerators()) stock->SendAway();
    for (ConveyorBeltGenerator* stock : GetBeltGenerators()) stock->SendAway();
    if (BasketManager* line = GetBasketManager()) line->SwitchOnNeededGenerators();
    for (uint32_t& count : mCounts) count = 0;
}

// ---- tutorial

void TreatmentFactoryMiniGame::ReadTutorialTable(TLuaTable* sublevel) {
    // A sublevel without the tutorial flag returns here and leaves the tutorial values as they
    // were.
    if (!sublevel || !sublevel->GetBool("tutorial")) return;
    mFirstBasketFinalX = TruncToInt(sublevel->GetNumber("finalXPositionFirstBasket"));
    mPositionTolerance = TruncToInt(sublevel->GetNumber("correctPositionOffsetAllowed"));
    mBeltTargets.clear();
    std::unique_ptr<TLuaTable> list(sublevel->GetTable("conveyorPositions"));
    if (!list) return;
    lua_State* L = list->GetState();
    list->Push();
    const int count = static_cast<int>(lua_getn(L, -1));
    lua_pop(L, 1);
    // An entry that yields no table repeats the position before it, or (0, 0) at the start of the
    // list. This keeps one target per entry, so that mTutorialStep still indexes the right one.
    TVec3 previous(0.0f, 0.0f, 1.0f);
    for (int i = 1; i <= count; ++i) {
        if (std::unique_ptr<TLuaTable> entry{list->GetTable(static_cast<double>(i))})
            previous = TVec3(static_cast<float>(entry->GetNumber(1.0)), static_cast<float>(entry->GetNumber(2.0)), 1.0f);
        mBeltTargets.push_back(previous);
    }
}

// With four stocks, index 3 works and index 4 logs and gives null, so callers test the result
// before use.
ConveyorBeltGenerator* TreatmentFactoryMiniGame::TutorialStock(int i) const {
    const auto& stocks = GetBeltGenerators();
    if (i < static_cast<int>(stocks.size())) return stocks[static_cast<size_t>(i)];
    DebugLog("ERROR: treatment factory: the tutorial needs five belt stocks, the level has %d; step skipped",
             static_cast<int>(stocks.size()));
    return nullptr;
}

void TreatmentFactoryMiniGame::StartHint(Core::Entity* entity) {
    mHintEntity = entity;
    mNextBlinkMs = ClockMs() + kBlinkMs;
}

// The blink may have stopped at alpha 0.2, so full alpha is restored before the entity is let go.
void TreatmentFactoryMiniGame::StopHint() {
    if (mHintEntity)
        if (auto sprite = mHintEntity->GetSprite()) sprite->params.alpha = 1.0f;
    mHintEntity = nullptr;
    mNextBlinkMs = 0;
}

// Clearing the pointer makes repeated calls harmless, which matters because taking a stock,
// hitting a target and finishing the tutorial all come through here.
void TreatmentFactoryMiniGame::RemoveShadow() {
    if (mShadowEntity) RemoveEntity(mShadowEntity);
    mShadowEntity = nullptr;
}

void TreatmentFactoryMiniGame::RestartAfterTutorial() {
    RestartClock();
    CreateWorld();
    if (BasketManager* line = GetBasketManager()) {
        line->SetAllRequiredCounts();
        line->StartMoving(BasketManager::kAll);
    }
    // All stocks start disabled so that the tutorial can open them in turn: OnHoleFilled enables
    // belt stock 3, and the first belt placed switches from it to stock 4.
    for (ConveyorBeltGenerator* stock : GetBeltGenerators()) stock->SetDisabled(true);
    for (PlanePieceGenerator* stock : GetPieceGenerators()) stock->SetDisabled(true);
    if (BasketManager* line = GetBasketManager()) line->SetParkingX(mFirstBasketFinalX);
    mVentilatorSound = GetSound(kVentilatorSound);
    if (mVentilatorSound) mVentilatorSound->Play(true);
}

void TreatmentFactoryMiniGame::OnHoleFilled() {
    if (!IsTutorialRunning()) return;
    TutorialEvent(kEventHoleFilled1);
    TutorialEvent(kEventHoleFilled2);
    if (ConveyorBeltGenerator* stock = TutorialStock(3)) {
        stock->SetDisabled(false);
        StartHint(stock);
    }
}

// Plane stocks call this on each piece taken, so outside the tutorial it must do nothing. Steps 0
// and 1 send their events and show a shadow at the current target; later steps only stop the hint.
void TreatmentFactoryMiniGame::OnStockTaken() {
    if (!IsTutorialRunning()) return;
    StopHint();
    if (mTutorialStep == 0) {
        TutorialEvent(kEventStockTaken1);
        TutorialEvent(kEventStockTaken2);
    } else if (mTutorialStep == 1) {
        TutorialEvent(kEventStockTaken3);
        TutorialEvent(kEventStockTaken4);
    } else {
        return;
    }
    if (mTutorialStep >= static_cast<int>(mBeltTargets.size())) {
        DebugLog("ERROR: treatment factory: the tutorial has no \"conveyorPositions\" entry %d; no shadow",
                 mTutorialStep + 1);
        return;
    }
    // Taking from a stock again within the same step would otherwise leave the earlier shadow on
    // screen with no pointer to remove it by.
    RemoveShadow();
    mShadowEntity = new Core::Entity(TSprite::Create(1, mShadowTexture));
    mShadowEntity->SetSize(static_cast<unsigned>(static_cast<float>(mShadowEntity->GetWidth()) * 0.8f),
                           static_cast<unsigned>(static_cast<float>(mShadowEntity->GetHeight()) * 0.8f));
    AddEntity(mShadowEntity);
    mShadowEntity->SetPosition(mBeltTargets[static_cast<size_t>(mTutorialStep)]);
}

// More than a query: a hit removes the shadow and advances mTutorialStep, so asking again tests
// the next target. The bounds are exclusive. With a target x of 400 and a tolerance of 10, 391 to
// 409 pass and 390 fails; a tolerance of 0 accepts nothing.
bool TreatmentFactoryMiniGame::IsBeltOnTarget(int x, int y) {
    if (!IsTutorialRunning() || mBeltTargets.empty() || mTutorialStep >= static_cast<int>(mBeltTargets.size()))
        return false;
    const TVec3& t = mBeltTargets[static_cast<size_t>(mTutorialStep)];
    const float d = static_cast<float>(mPositionTolerance);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (!(t.x - d < fx && fx < t.x + d && t.y - d < fy && fy < t.y + d)) return false;
    RemoveShadow();
    ++mTutorialStep;
    return true;
}

void TreatmentFactoryMiniGame::OnBeltPlacedOnTarget() {
    TutorialEvent(kEventBeltOnTarget);
    // IsBeltOnTarget has already raised the step, so 1 means the first belt has just been placed
    // and 2 the second. Calling this before that check would pick the wrong branch.
    if (mTutorialStep == 1) {
        TutorialEvent(kEventFirstBeltPlaced);
        ConveyorBeltGenerator* third = TutorialStock(3);
        ConveyorBeltGenerator* fifth = TutorialStock(4);
        if (third) third->SetDisabled(true);
        if (fifth) {
            fifth->SetDisabled(false);
            StartHint(fifth);
        }
    } else if (mTutorialStep == 2) {
        TutorialEvent(kEventStockTaken4);
    }
}

void TreatmentFactoryMiniGame::OnBasketCompleted() {
    if (!IsTutorialRunning()) return;
    TutorialEvent(kEventBasketCompleted);
    EndTutorialNow();
}

void TreatmentFactoryMiniGame::FinishTutorial() {
    RemoveShadow();
    StopHint();
    BaseMiniGame::FinishTutorial();
}

// A result of 5 is also one of the two values that let ApplyRewardsToRecord store a new best
// score.
int TreatmentFactoryMiniGame::GetResult() {
    for (uint32_t count : mCounts)
        if (count > 0) return 5;
    return 1;
}

void TreatmentFactoryMiniGame::ApplyRewards(int result, float* best, uint8_t* record, int minigameIndex) {
    if (mVentilatorSound) mVentilatorSound->Pause(true);
    if (record) {
        ApplyRewardsToRecord(result, best, record, minigameIndex);
        Tovereld2::GameUserData stored;
        stored.Load(record, kRecordSize);
        if (!Core::UserProfiles::Instance().SaveUserData(stored))
            DebugLog("ERROR: treatment factory: the rewards could not be stored for the current player");
    }
    Core::DraggableEntity::ClearDragged();
}

void TreatmentFactoryMiniGame::ApplyRewardsToRecord(int result, float* best, uint8_t* record,
                                                    int minigameIndex) const {
    // The candidate never falls below 1: a score of 6 with factor 1.5 gives 9, while a score of 0
    // still gives 1.
    float candidate = GetScore() * GetScoreFactor();
    if (candidate < 1.0f) candidate = 1.0f;

    if (minigameIndex >= 0 && minigameIndex < kBestScoreSlots) {
        // Index 2 gives 440 + 8 = 448, and its float ends at 452, where the stocks begin. An index
        // of 3 would overwrite the first stock, hence the range check above.
        const int at = kBestScoreOffset + 4 * minigameIndex;
        const float stored = ReadAt<float>(record, at);
        // The old best is handed out before any write, so the caller can compare this game with
        // it. An equal score does not replace it.
        if (best) *best = stored;
        if ((result == 5 || result == 6) && stored < candidate) WriteAt(record, at, candidate);
    } else if (minigameIndex >= kBestScoreSlots && minigameIndex < Tovereld2::GameUserData::kNoMinigame) {
        // Past the record's places the best lives in the player's own item.
        Core::UserProfiles& profiles = Core::UserProfiles::Instance();
        const float stored = profiles.GetExtraMinigameBest(minigameIndex);
        if (best) *best = stored;
        if ((result == 5 || result == 6) && stored < candidate) profiles.SetExtraMinigameBest(minigameIndex, candidate);
    } else {
        DebugLog("ERROR: treatment factory: minigame index %d is not among the minigames; best not stored",
                 minigameIndex);
        if (best) *best = -1.0f;
    }

    for (int t = 0; t < kTreatmentCount; ++t) {
        const int at = kStockOffset + 4 * t;
        const float add = ScaledCount(t);
        // The sum is made in double, so a large stored value cannot wrap before the cap applies. A
        // stock of 10 plus 4.5 is kept as 14, the fraction being dropped; 97 plus 4.5 is cut to
        // 99.
        double stock = static_cast<double>(ReadAt<uint32_t>(record, at)) + add;
        if (stock > kStockCap) stock = kStockCap;
        const uint32_t kept = static_cast<uint32_t>(stock);
        WriteAt(record, at, kept);
        if (kept > 0) WriteAt<int32_t>(record, kNewFlagOffset + 4 * t, 1);
    }
}

// ---- statistics

uint32_t TreatmentFactoryMiniGame::GetTreatmentCount(int treatment) const {
    return treatment >= 0 && treatment < kTreatmentCount ? mCounts[treatment] : 0;
}

// Anything produced counts as at least 1 despite a small factor: with 0.5, a count of 1 gives 1
// instead of 0.5, 4 gives 2, and 0 stays 0.
float TreatmentFactoryMiniGame::ScaledCount(int treatment) const {
    const uint32_t count = GetTreatmentCount(treatment);
    const float scaled = static_cast<float>(count) * GetScoreFactor();
    return (scaled < 1.0f && count != 0) ? 1.0f : scaled;
}

// Adds the raw counts, without the score factor: counts of 2, 1 and 0 give 3 whatever the factor
// is.
int32_t TreatmentFactoryMiniGame::GetBasketsFilled() const {
    return static_cast<int32_t>(mCounts[0] + mCounts[1] + mCounts[2]);
}

// ---- for the factory's objects

void TreatmentFactoryMiniGame::CountTreatment(int treatment) {
    // The number indexes mCounts directly, so anything outside 0-2 has to be turned away before
    // the increment.
    if (treatment < 0 || treatment >= kTreatmentCount) {
        DebugLog("ERROR: treatment factory: treatment %d is none of 0-2; not counted", treatment);
        return;
    }
    ++mCounts[treatment];
}

void TreatmentFactoryMiniGame::SetTutorialShadowTexture(const char* name) {
    // The texture is only kept here; OnStockTaken uses it when it builds the shadow, so a script
    // must set it before the first belt is taken. A null name drops the current one.
    mShadowTexture = name ? GetTexture(TString(name)) : nullptr;
}

}  // namespace QVR::SpaTreatmentFactory
