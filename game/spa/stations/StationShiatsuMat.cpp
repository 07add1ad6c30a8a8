#include "game/spa/stations/StationShiatsuMat.h"

#include "fs/TFile.h"
#include "game/spa/stations/StationConfiguredValues.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

StationShiatsuMat::StationShiatsuMat(StationHost* host) : Station(host) {
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
    const std::shared_ptr<TSprite> sprite = GetSprite();
    const std::shared_ptr<TTexture> texture = sprite->GetTexture();
    if (texture) SetWorkBarOffset(TVec3(-0.05f * static_cast<float>(texture->GetWidth()), 0, 0));
    mShadow = AddShadowSprite(*this, TVec2(0, -4.5f));
}

float StationShiatsuMat::GetWorkerBonus() {
    StationWorker* worker = GetWorker();
    return worker && worker->IsHeroine() ? worker->GetGearBonus(kShiatsuMat) : 0.0f;
}

float StationShiatsuMat::GetBasePrice() {
    const int bonus = GetHost() ? GetHost()->GetMeditationBonus() : 0;
    return static_cast<float>(bonus) + ConfigurationOf("StationShiatsuMat").GetBasePrice();
}

void StationShiatsuMat::OnCustomerArrived() {
    if (StationCustomer* customer = GetCustomer()) customer->HideFigure();
}

void StationShiatsuMat::StopWork() {
    Station::StopWork();
    if (StationCustomer* customer = GetCustomer()) customer->ShowFigure();
}

}  // namespace QVR::Tovereld2
