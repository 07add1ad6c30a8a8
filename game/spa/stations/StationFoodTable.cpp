/*
 * Runs a tea table as a cycle of set-up and serving. A press sends the heroine to it, OnSetupStart
 * releases the worker, and StopSetup puts a batch of cups into the level's scene at the positions
 * ReadDescription stored. OnCupServed counts them down and, after the last, returns the table to
 * waiting for set-up and calls the food helper if there is one. The tea stock is read from the
 * host once, at construction, and written back after a batch.
 */
#include "game/spa/stations/StationFoodTable.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/props/Food.h"
#include "game/spa/props/Marker.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "script/TLuaObjectWrapper.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

const TVec4 kMarkerColour(1, 1, 1, 1);

// The getters below use this pointer without a null check, so kConfigTable must stay a name that
// ForTable knows.
StationKindConfig* Config() { return StationKindConfig::ForTable(StationFoodTable::kConfigTable); }

Core::Entity* EntityOf(StationWorker* worker) { return worker ? worker->GetEntity() : nullptr; }

}  // namespace

StationFoodTable::StationFoodTable(StationHost* host) : Station(host) {
    GetStateMachine().ChangeState(StateStationWaitingSetup::Instance());
    if (const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture())
        SetHotspot(TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
    if (host) {
        host->SetFoodTable(this);
        mTeaStock = host->GetTeaStock();
    }
    // With no tea in stock there is no badge at all, so code that uses mQuantityMarker has to test
    // it for null.
    if (mTeaStock >= 1) {
        mHasTea = true;
        mQuantityMarker = std::make_unique<Marker>(mTeaStock, kQuantityMarker, kMarkerColour);
    }
    SpaHost* spa = SpaHost::Get();
    mTeaTable = TSprite::Create(0, spa ? spa->GetTexture(kTeaTable) : nullptr);
    // Stays hidden until SetUpgradeState shows it.
    mTeaTable->SetVisible(false);
    GetSprite()->AddChild(mTeaTable);
    if (const std::shared_ptr<TTexture> shadow = TTexture::Get(AssetPath("shadow_tea"))) {
        mShadow = TSprite::Create(-1, shadow);
        GetSprite()->AddChild(mShadow);
    }
}

StationFoodTable::~StationFoodTable() = default;

void StationFoodTable::ReadDescription(TLuaTable* description) {
    Station::ReadDescription(description);
    if (!description) return;
    // Only x comes from the script; the other parts of the offset keep the values they had.
    TVec3 offset = GetWorkBarOffset();
    offset.x = static_cast<float>(description->GetNumber("workingBarOffsetX", 0));
    SetWorkBarOffset(offset);
    mCupPositions.clear();
    if (std::unique_ptr<TLuaTable> list{description->GetTable("cupsPositions")}) {
        for (int i = 1;; ++i) {
            // The list ends at the first position that PushField can't deliver. An entry that is
            // no table is skipped without leaving a gap, so a list of table, number, table gives
            // two cup positions, the second taken from entry 3.
            if (!list->PushField(static_cast<double>(i))) break;
            lua_pop(list->GetState(), 1);
            std::unique_ptr<TLuaTable> entry{list->GetTable(static_cast<double>(i))};
            if (!entry) continue;
            mCupPositions.emplace_back(static_cast<float>(entry->GetNumber(1.0, 0)),
                                       static_cast<float>(entry->GetNumber(2.0, 0)));
        }
    }
    mTeaTable->params.SetPosition(TVec2(static_cast<float>(description->GetNumber("tableOffsetX", 0)),
                                        static_cast<float>(description->GetNumber("tableOffsetY", 0))));
    mCupZ = static_cast<uint16_t>(Core::Tweening::TruncateToInt(description->GetNumber("zLayer", 0)));
}

bool StationFoodTable::SetUpgradeState(int state) {
    const bool answer = Station::SetUpgradeState(state);
    // Anchored at the foot of the picture of the level.
    if (const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture())
        SetHotspot(TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
    mTeaTable->SetVisible(true);
    // At level -1 the tea table is drawn half transparent.
    mTeaTable->params.alpha = GetLevel() == -1 ? 0.5f : 1.0f;
    return answer;
}

uint16_t StationFoodTable::GetBaseSetupTime() { return Config()->GetBaseSetupTime(); }
int StationFoodTable::GetBaseCapacity() { return Config()->GetBaseCapacity(); }
const StationUpgradeRecord* StationFoodTable::GetUpgradeRecord(uint32_t index) {
    return Config()->GetUpgradeRecord(index);
}

bool StationFoodTable::AcceptsVeza() { return !GetWorker() && !(GetHost() && GetHost()->GetFoodHelper()); }

bool StationFoodTable::OnMouseDownOwn(const TPoint& point) {
    StationHost* host = GetHost();
    // A press is also refused while cups are left, so a new batch can't be started over an
    // unfinished one.
    if (GetWorker() || (host && host->GetFoodHelper()) || !mCups.empty()) return false;
    if (!IsPressHit(point)) return false;
    StationWorker* heroine = host ? host->GetHeroine() : nullptr;
    // The extra is the pressed point, valid during the call.
    Send(EntityOf(heroine), kMsgGoToStation, reinterpret_cast<intptr_t>(&point));
    return true;
}

bool StationFoodTable::OnSetupStart() {
    StationWorker* worker = GetWorker();
    Core::Entity* entity = EntityOf(worker);
    Send(entity, kMsgStartWorking);
    if (worker && worker->IsHeroine()) {
        // The heroine goes on at once while the tea brews.
        Send(entity, kMsgWorkFinished);
    } else if (entity && GetHost() && GetHost()->GetDispatcher()) {
        // Other workers are held for a tenth of the set-up time: 500 gives a delay of 50. A
        // negative time is raised to 0 first, as the cast to unsigned would turn it into a huge
        // delay.
        const uint32_t delay = static_cast<uint32_t>(std::max(0, GetSetupTime()) / 10);
        GetHost()->GetDispatcher()->Send(delay, static_cast<Core::Entity*>(this), entity, kMsgWorkFinished);
    }
    return false;
}

void StationFoodTable::StartSetupTimer(uint32_t duration) {
    Station::StartSetupTimer(duration);
    // The brewing sound plays once, not looping as other set-ups do.
    PlayTimerSound(GetSetupSoundName(), false);
}

// Turns the finished set-up into cups. The cups are made before the stock is lowered, so the batch
// that uses the last tea still gets cups with mHasTea true.
void StationFoodTable::StopSetup() {
    Station::StopSetup();
    mCups.clear();
    mCupsReady = 0;
    int batch = GetBatchSize();
    // A batch can't be larger than the list of positions, which is indexed below: a batch of 4
    // with 3 positions is logged and gives 3 cups.
    if (batch > static_cast<int>(mCupPositions.size())) {
        DebugLog("ERROR: StationFoodTable: %s has %i cupsPositions for a batch of %i cups", GetName().CStr(),
                 static_cast<int>(mCupPositions.size()), batch);
        batch = static_cast<int>(mCupPositions.size());
    }
    const TVec3 origin = GetPosition();
    for (int i = 0; i < batch; ++i) {
        const TVec2& at = mCupPositions[static_cast<size_t>(i)];
        // Level -1 is raised to 0 for the cup.
        Food* cup = new Food(std::max(0, GetLevel()), mHasTea);
        cup->SetPosition(TVec3(origin.x + at.x, origin.y + at.y, 1));
        cup->SetZ(mCupZ);
        // Cups live in the level's scene; without one there is nowhere to
        // serve them from.
        if (!GetHost() || !GetHost()->AddEntity(cup)) {
            DebugLog("StationFoodTable: %s has no level to put its cups in", GetName().CStr());
            // The scene did not take this cup, so it is still owned here and must be deleted. Cups
            // added earlier stay on the table.
            delete cup;
            break;
        }
        mCups.push_back(cup);
        ++mCupsReady;
    }
    // A batch costs one tea however many cups it has. From a stock of 2, the first batch leaves 1
    // on the badge; the second leaves 0, which removes the badge and makes later batches plain.
    if (mHasTea) {
        --mTeaStock;
        if (mTeaStock > 0) {
            if (mQuantityMarker) mQuantityMarker->SetNumber(mTeaStock);
        } else {
            mQuantityMarker.reset();
            mHasTea = false;
        }
    }
    if (GetHost()) GetHost()->SetTeaStock(mTeaStock);
}

// Takes the cup off the list without deleting it. A cup that is not listed is ignored, so
// reporting the same one twice doesn't lower the count twice.
void StationFoodTable::OnCupServed(Food* cup) {
    auto it = std::find(mCups.begin(), mCups.end(), cup);
    if (it == mCups.end()) return;
    mCups.erase(it);
    if (--mCupsReady > 0) return;
    mCupsReady = 0;
    GetStateMachine().ChangeState(StateStationWaitingSetup::Instance());
    // The helper is called back at once, whereas the heroine waits for the player's press.
    if (StationWorker* helper = GetHost() ? GetHost()->GetFoodHelper() : nullptr)
        Send(helper->GetEntity(), kMsgGoToStation);
}

// The cups belong to the level's scene, so they are removed through the host; without a host only
// the pointers are dropped.
void StationFoodTable::RemoveCups() {
    for (Food* cup : mCups)
        if (GetHost()) GetHost()->RemoveEntity(cup);
    mCups.clear();
    mCupsReady = 0;
}

void StationFoodTable::Reset() {
    Station::Reset();
    GetStateMachine().ChangeState(StateStationWaitingSetup::Instance());
    RemoveCups();
}

void StationFoodTable::Draw(const TDrawParams& params) {
    Station::Draw(params);
    if (!mQuantityMarker || !IsSpriteVisible()) return;
    const std::shared_ptr<TSprite> badge = mQuantityMarker->GetSprite();
    const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture();
    if (!badge) return;
    // The badge is no child of the station's sprite, so it is placed and drawn by hand: for a
    // picture 120 high it sits at (0, 60) in the station's own coordinates.
    badge->params.SetPosition(TVec2(0, texture ? static_cast<float>(texture->GetHeight()) / 2 : 0.0f));
    badge->Draw(GetWorldTransform(), -1);
}

void StationFoodTable::CreateFromScript(TLuaTable* description) {
    SpaHost* spa = SpaHost::Get();
    StationHost* host = spa ? spa->GetStationHost() : nullptr;
    if (!host) {
        DebugLog("StationFoodTable: no spa level running, nothing made");
        return;
    }
    auto* table = new StationFoodTable(host);
    // Must follow the constructor, which creates the tea table sprite that ReadDescription
    // positions.
    table->ReadDescription(description);
}

namespace {
const Core::ScriptConstructorRegistration kRegistration("StationFoodTable", &StationFoodTable::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
