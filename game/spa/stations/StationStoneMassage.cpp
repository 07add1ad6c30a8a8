/*
 * Builds the stone massage on top of Station: its picture and shadow, its tutorial reports, and
 * the particles and sound that follow the pot in use. The constructor ends up in the idle state,
 * the only one in which IsReadyForItem accepts a pot. Once there is a pot item, OnPotChosen stores
 * on it how it was hit, while PlayParticles and GetWorkingSoundName read its type. Times, price
 * and points come from the configuration of the kind's table, and scripts make stations through
 * the registration at the end.
 */
#include "game/spa/stations/StationStoneMassage.h"

#include "base/DebugLog.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/stations/StationConfiguredValues.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/stations/StoneMassageMinigame.h"
#include "game/spa/stations/StoneMassagePot.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {

// The getters below use the result without a check, so a configuration has to exist for this table
// name.
StationKindConfig* Config() { return StationKindConfig::ForTable(StationStoneMassage::kConfigTable); }

TVec3 gPotContainerPosition(0, 0, 1);

}  // namespace

// Reaches only stations built afterwards, since the constructor copies the position once. The
// given z is dropped: (120, 80, 5) is kept as (120, 80, 1).
void StationStoneMassage::SetPotContainerPosition(const TVec3& position) {
    gPotContainerPosition = TVec3(position.x, position.y, 1);
}

TVec3 StationStoneMassage::GetPotContainerPosition() { return gPotContainerPosition; }

StationStoneMassage::StationStoneMassage(StationHost* host) : Station(host), mPotContainer(TSprite::Create(0)) {
    // Has to come first: the hotspot and the shadow offset are measured on the texture it gives
    // the sprite.
    RebuildSprite();
    const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture();
    // Bottom centre of the picture. The width is halved as an integer, so 201 pixels give x = 100.
    if (texture)
        SetHotspot(TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
    mPotContainer->params.SetPosition(TVec2(gPotContainerPosition.x, gPotContainerPosition.y));
    mPotContainer->SetVisible(false);
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    const float w = texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    const float h = texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    // The offset scales with the picture: 200 by 100 pixels give (10, -45). Without a texture it
    // is (0, 0).
    mShadow = AddShadowSprite(*this, TVec2(0.05f * w, -0.45f * h));
}

StationStoneMassage::~StationStoneMassage() = default;

bool StationStoneMassage::IsReadyForItem() {
    return GetWorker() && IsWorkerReady() && GetCustomer() &&
           GetStateMachine().IsInState(*StateStationIdle::Instance());
}

// Any other worker, or none, gives 0, so gear counts only while the heroine is the one at the
// station.
float StationStoneMassage::GetWorkerBonus() {
    StationWorker* worker = GetWorker();
    return worker && worker->IsHeroine() ? worker->GetGearBonus(kStoneMassage) : 0.0f;
}

int StationStoneMassage::GetWorkingTime() {
    StationHost* host = GetHost();
    // Returns before the base class computes anything, so bonuses and upgrades cannot change the
    // time in a tutorial.
    if (host && host->IsTutorialRunning()) return kTutorialWorkingTime;
    return Station::GetWorkingTime();
}

uint16_t StationStoneMassage::GetBaseWorkingTime() { return Config()->GetBaseWorkingTime(); }
uint16_t StationStoneMassage::GetBaseSetupTime() { return Config()->GetBaseSetupTime(); }
float StationStoneMassage::GetBasePrice() { return Config()->GetBasePrice(); }
int32_t StationStoneMassage::GetBasePatienceIncrement() { return Config()->GetBasePatienceIncrement(); }
uint16_t StationStoneMassage::GetBaseGreenPoints() { return Config()->GetBaseGreenPoints(); }
const StationUpgradeRecord* StationStoneMassage::GetUpgradeRecord(uint32_t index) {
    return Config()->GetUpgradeRecord(index);
}
TVec3 StationStoneMassage::GetWorkingOverlayDisp() { return Config()->GetWorkingOverlayDisp(); }
TVec3 StationStoneMassage::GetGreenPointsDisp() { return Config()->GetGreenPointsDisp(); }

// With a pot the given name is ignored; every type other than kCold gets the hot particles.
// Without a pot the name passes through. The 0.1 is added in both cases, so y = 0.5 becomes 0.6.
void StationStoneMassage::PlayParticles(const TString& name, const TVec3& displacement) {
    TString file = name;
    if (StoneMassagePot* pot = GetPotItem())
        file = pot->GetType() == StoneMassagePot::kCold ? kColdParticles : kHotParticles;
    Station::PlayParticles(file, TVec3(displacement.x, displacement.y + 0.1f, displacement.z));
}

void StationStoneMassage::OnIdle() {
    // Removes the "dirty" that OnWaitingSetup sets, before the base class does its own idle work.
    SetSpriteStateSuffix(TString());
    Station::OnIdle();
}

void StationStoneMassage::OnWaitingSetup() {
    // Set before the rebuild, so that the new picture can take the suffix into account.
    SetSpriteStateSuffix("dirty");
    RebuildSprite();
    if (const std::shared_ptr<TAnimatedSprite> overlay = GetOverlaySprite()) overlay->SetVisible(false);
}

bool StationStoneMassage::InTutorial() { return GetHost() && GetHost()->IsTutorialRunning(); }

// Event 40 is reported for each arrival, then 41 without a worker or 42 with a ready one. A worker
// that is set but not ready yet adds nothing here; OnWorkerArrived reports 42 later.
void StationStoneMassage::OnCustomerArrived() {
    if (!InTutorial()) return;
    ReportTutorialEvent(40);
    if (!GetWorker())
        ReportTutorialEvent(41);
    else if (IsWorkerReady())
        ReportTutorialEvent(42);
}

void StationStoneMassage::OnCalled() {
    if (InTutorial() && GetCustomer()) ReportTutorialEvent(43);
}

void StationStoneMassage::OnWorkerArrived() {
    // A worker that comes first reports nothing; OnCustomerArrived then sends 42 when the customer
    // follows.
    if (!InTutorial() || !GetCustomer()) return;
    ReportTutorialEvent(43);
    ReportTutorialEvent(42);
}

TString StationStoneMassage::GetWorkingSoundName() {
    StoneMassagePot* pot = GetPotItem();
    if (!pot) return TString();
    return pot->GetType() == StoneMassagePot::kCold ? kColdSound : kHotSound;
}

void StationStoneMassage::OnPotChosen(bool directHit) {
    // Without a pot the choice is dropped, not remembered for a later one.
    if (StoneMassagePot* pot = GetPotItem()) pot->SetDirectHit(directHit);
}

StationMinigameActivity* StationStoneMassage::CreateMinigame(Customer* customer, Station* station) {
    return new StoneMassageMinigame(customer, station);
}

StationMinigameActivity* StationStoneMassage::CreateMinigameFor(Customer* customer) {
    return CreateMinigame(customer, this);
}

void StationStoneMassage::CreateFromScript(TLuaTable* description) {
    SpaHost* spa = SpaHost::Get();
    StationHost* host = spa ? spa->GetStationHost() : nullptr;
    // The constructor takes the host, so this is checked before anything is allocated.
    if (!host) {
        DebugLog("StationStoneMassage: no spa level running, nothing made");
        return;
    }
    auto* station = new StationStoneMassage(host);
    // Read after construction, so the script's values are applied to a station that already has
    // its sprites and state.
    station->ReadDescription(description);
}

namespace {
const Core::ScriptConstructorRegistration kRegistration("StationStoneMassage", &StationStoneMassage::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
