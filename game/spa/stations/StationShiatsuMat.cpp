/*
 * Prices a massage and hides the customer's figure while the mat is in use. The placed mat and the
 * static price query share the same helpers, so a price quoted from a player's record follows the
 * same formula as the one charged on the floor. The figure disappears on arrival and returns in
 * StopWork, which the working state calls as it exits.
 */
#include "game/spa/stations/StationShiatsuMat.h"

#include "fs/TFile.h"
#include "game/core/profiles/GameUserData.h"
#include "game/spa/stations/StationConfigReader.h"
#include "game/spa/stations/StationConfiguredValues.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

StationShiatsuMat::StationShiatsuMat(StationHost* host) : Station(host) {
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
    const std::shared_ptr<TSprite> sprite = GetSprite();
    const std::shared_ptr<TTexture> texture = sprite->GetTexture();
    // Shifts the bar left by a twentieth of the picture's width: 200 pixels give -10. Without a
    // texture the offset is left as it was.
    if (texture) SetWorkBarOffset(TVec3(-0.05f * static_cast<float>(texture->GetWidth()), 0, 0));
    mShadow = AddShadowSprite(*this, TVec2(0, -4.5f));
}

float StationShiatsuMat::GetWorkerBonus() {
    StationWorker* worker = GetWorker();
    return worker && worker->IsHeroine() ? worker->GetGearBonus(kShiatsuMat) : 0.0f;
}

namespace {

// The bonus joins the base before PriceAtLevel sees it: a configured 30 with a bonus of 5 enters
// as 35.
float BasePriceFor(const StationKindConfig& config, int meditationBonus) {
    return static_cast<float>(meditationBonus) + config.GetBasePrice();
}

}  // namespace

float StationShiatsuMat::GetBasePrice() {
    return BasePriceFor(ConfigurationOf(kConfigTable), GetHost() ? GetHost()->GetMeditationBonus() : 0);
}

float StationShiatsuMat::PriceFor(const StationKindConfig& config, int level, int meditationBonus) {
    return PriceAtLevel(level, BasePriceFor(config, meditationBonus),
                        [&config](uint32_t i) { return config.GetUpgradeRecord(i); });
}

float StationShiatsuMat::PlayersPrice(const GameUserData& record) {
    StationKindConfig config(kConfigTable);
    LoadKindConfiguration(kConfigTable, config);
    // Unbought, the mat the levels place: the basic one.
    int level = 0;
    // The level starts at 0 because the result of the search is not checked.
    UpgradeRegistry::Instance().FindUpgrade(record, kFloorMat, &level, nullptr);
    return PriceFor(config, level, record.shiatsuPriceBonus);
}

void StationShiatsuMat::OnCustomerArrived() {
    if (StationCustomer* customer = GetCustomer()) customer->HideFigure();
}

void StationShiatsuMat::StopWork() {
    Station::StopWork();
    // A cancellation during the work clears the customer before this runs, so there may be no
    // figure to show.
    if (StationCustomer* customer = GetCustomer()) customer->ShowFigure();
}

}  // namespace QVR::Tovereld2
