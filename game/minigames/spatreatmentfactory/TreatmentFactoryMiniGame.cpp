#include "game/minigames/spatreatmentfactory/TreatmentFactoryMiniGame.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "base/DebugLog.h"
#include "game/core/DraggableEntity.h"
#include "game/core/GameUserData.h"
#include "game/core/GuiScript.h"
#include "game/core/UserProfiles.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::SpaTreatmentFactory {

namespace {

int TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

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

bool TreatmentFactoryMiniGame::PieceArea::Contains(float x, float y) const {
    const int ix = TruncToInt(x), iy = TruncToInt(y);
    return x1 <= ix && ix < x2 && y1 <= iy && iy < y2;
}

TreatmentFactoryMiniGame::TreatmentFactoryMiniGame() { PublishScriptFunctions(); }

TreatmentFactoryMiniGame::~TreatmentFactoryMiniGame() {
    // The scripts' functions die with the activity; the world goes before
    // the entities that the layers delete.
    mBindings.Revoke();
    DestroyWorld();
}

// ---- activity operations

void TreatmentFactoryMiniGame::Start() {
    mPieceArea = PieceArea();
    TScript* script = Core::GetGuiScript();
    lua_State* L = script ? script->GetState() : nullptr;
    if (!L) return;
    LuaSafeGetGlobal(L, "piecearea");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    TLuaTable table(L);
    mPieceArea.x1 = TruncToInt(table.GetNumber("x1"));
    mPieceArea.y1 = TruncToInt(table.GetNumber("y1"));
    mPieceArea.x2 = TruncToInt(table.GetNumber("x2"));
    mPieceArea.y2 = TruncToInt(table.GetNumber("y2"));
}

void TreatmentFactoryMiniGame::OnPlayStart() {
    CreateWorld();
    mVentilatorSound = GetSound(kVentilatorSound);
    if (mVentilatorSound) mVentilatorSound->Play(true);
}

void TreatmentFactoryMiniGame::Update() { StepWorld(); }

void TreatmentFactoryMiniGame::Reset() {
    GetContacts().count = 0;
    for (IngredientGenerator* generator : GetIngredientGenerators()) {
        generator->SetWorking(false);
        generator->ResetIngredients();
    }
    for (uint32_t& count : mCounts) count = 0;
}

int TreatmentFactoryMiniGame::GetResult() const {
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
    float candidate = GetScore() * GetScoreFactor();
    if (candidate < 1.0f) candidate = 1.0f;

    if (minigameIndex >= 0 && minigameIndex < kBestScoreSlots) {
        const int at = kBestScoreOffset + 4 * minigameIndex;
        const float stored = ReadAt<float>(record, at);
        if (best) *best = stored;
        if ((result == 5 || result == 6) && stored < candidate) WriteAt(record, at, candidate);
    } else {
        DebugLog("ERROR: treatment factory: minigame index %d has no best-score slot; best not stored", minigameIndex);
        if (best) *best = -1.0f;
    }

    for (int t = 0; t < kTreatmentCount; ++t) {
        const int at = kStockOffset + 4 * t;
        const float add = ScaledCount(t);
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

float TreatmentFactoryMiniGame::ScaledCount(int treatment) const {
    const uint32_t count = GetTreatmentCount(treatment);
    const float scaled = static_cast<float>(count) * GetScoreFactor();
    return (scaled < 1.0f && count != 0) ? 1.0f : scaled;
}

int32_t TreatmentFactoryMiniGame::GetBasketsFilled() const {
    return static_cast<int32_t>(mCounts[0] + mCounts[1] + mCounts[2]);
}

// ---- for the factory's objects

void TreatmentFactoryMiniGame::CountTreatment(int treatment) {
    if (treatment < 0 || treatment >= kTreatmentCount) {
        DebugLog("ERROR: treatment factory: treatment %d is none of 0-2; not counted", treatment);
        return;
    }
    ++mCounts[treatment];
}

void TreatmentFactoryMiniGame::ClearField() {
    SwitchOffGenerators();
    for (IngredientGenerator* generator : GetIngredientGenerators()) generator->MarkIngredientsInactive();
}

void TreatmentFactoryMiniGame::OnHoleFilled() {
    if (!IsTutorialRunning()) return;
    TutorialEvent(65);
    TutorialEvent(66);
}

void TreatmentFactoryMiniGame::SetTutorialShadowTexture(const char* name) {
    mShadowTexture = name ? GetTexture(TString(name)) : nullptr;
}

}  // namespace QVR::SpaTreatmentFactory
