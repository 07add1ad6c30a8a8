/*
 * Ties the station to the massage helper and the massage minigame, both found through the host.
 * CreateMinigameFor creates a game only while a heroine works here, and GetWorkingTimeFactor turns
 * that game's mean distance into a time factor and a result label. An arriving customer summons
 * the helper when the host has one. The host may be null, so each use checks it first.
 */
#include "game/spa/stations/StationMassageTable.h"

#include "game/spa/stations/MassageTableMinigame.h"
#include "game/spa/stations/StationConfiguredValues.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/workers/Worker.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

StationMassageTable::StationMassageTable(StationHost* host) : Station(host) {
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
    const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture();
    const float w = texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    const float h = texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    mShadow = AddShadowSprite(*this, TVec2(0.05f * w, -0.45f * h));
}

bool StationMassageTable::AcceptsVeza() {
    if (GetHost() && GetHost()->GetMassageHelper()) return false;
    return Station::AcceptsVeza();
}

// Both limits are inclusive: 8.0 gives 0.85, 8.5 and 40.0 give 1.0, and 41.0 gives 1.15. The label
// is written on every path, so the pointer must not be null.
float StationMassageTable::FactorForDistance(float distance, TString* label) {
    if (distance <= kGoodDistance) {
        *label = "stationminigame_result_good";
        return 0.85f;
    }
    if (distance <= kNormalDistance) {
        *label = "stationminigame_result_normal";
        return 1.0f;
    }
    // Also NaN.
    *label = "stationminigame_result_bad";
    return 1.15f;
}

float StationMassageTable::GetWorkingTimeFactor() {
    StationMinigameActivity* game = GetHost() ? GetHost()->GetStationMinigame() : nullptr;
    // The host's current game may be of another class, so this check must come before the
    // static_cast.
    if (!game || !game->IsA(MassageTableMinigame::ClassId())) return 1.0f;
    return FactorForDistance(static_cast<MassageTableMinigame*>(game)->GetMeanDistance(), &mResultLabel);
}

void StationMassageTable::StartWorkTimer(uint32_t duration) {
    Station::StartWorkTimer(duration);
    ReportTutorialEvent(10);
    ReportTutorialEvent(11);
}

StationMinigameActivity* StationMassageTable::CreateMinigameFor(Customer* customer) {
    StationWorker* worker = GetWorker();
    if (!worker || !worker->IsHeroine()) return nullptr;
    ReportTutorialEvent(7);
    return CreateMinigame(customer, this);
}

StationMinigameActivity* StationMassageTable::CreateMinigame(Customer* customer, Station* station) {
    return new MassageTableMinigame(customer, station);
}

void StationMassageTable::OnCustomerArrived() {
    ReportTutorialEvent(6);
    if (!GetWorker()) ReportTutorialEvent(9);
    StationWorker* helper = GetHost() ? GetHost()->GetMassageHelper() : nullptr;
    if (!helper) return;
    // A helper that is not a Worker leaves staff null and is called as well; only one already at
    // this table is skipped.
    auto* staff = dynamic_cast<Worker*>(helper);
    if (staff && staff->GetStation() == this) return;
    Send(helper->GetEntity(), 0);
}

void StationMassageTable::OnCalled() { ReportTutorialEvent(10); }

}  // namespace QVR::Tovereld2
