/*
 * Switches the table between a plain and a wrapped look as its work starts and stops, and tints
 * the working particles with the jar's colour. StartWorkTimer and StopWork mirror each other: what
 * one changes in picture, customer figure and shadow, the other puts back, and StopWork also lets
 * go of the jar. The jar's colour reaches the particles through two members, which
 * RegisterParticleFunctions hands over by address and PlayParticles rewrites in place.
 */
#include "game/spa/stations/StationTreatmentTable.h"

#include "base/DebugLog.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/stations/BodyWrapMinigame.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

StationTreatmentTable::StationTreatmentTable(StationHost* host) : Station(host) {
    mInitialColor.SetColor(TVec4(1, 1, 1, 1));
    mFinalColor.SetColor(TVec4(1, 1, 1, 0));
    // The rebuild comes first because SetFootHotspot and PlaceShadow both measure the texture on
    // the sprite.
    RebuildSprite();
    SetFootHotspot(*this);
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    mShadowTexture = TTexture::Get(AssetPath("shadow"));
    mCoveredShadowTexture = TTexture::Get(AssetPath("shadow_c"));
    mShadow = TSprite::Create(-1, mShadowTexture);
    PlaceShadow(mShadowTexture);
    GetSprite()->AddChild(mShadow);
}

bool StationTreatmentTable::IsReadyForItem() {
    return GetWorker() && IsWorkerReady() && GetCustomer() &&
           GetStateMachine().IsInState(*StateStationIdle::Instance());
}

float StationTreatmentTable::GetWorkerBonus() {
    StationWorker* worker = GetWorker();
    return worker && worker->IsHeroine() ? worker->GetGearBonus(kTreatmentTable) : 0.0f;
}

// Level 0 uses the pictures of level 1, and variation -1 means that no variation part is added.
// Level 0 with variation 2 gives "1_2", while level 3 with variation -1 gives "3".
TString StationTreatmentTable::PicturePart() const {
    int level = GetLevel();
    if (level == 0) level = 1;
    const int variation = GetEcoLevel();
    return variation == -1 ? TString::Format("%i", level) : TString::Format("%i_%i", level, variation);
}

TString StationTreatmentTable::GetWrappedPictureName() const { return AssetPath(PicturePart() + "_c"); }

TString StationTreatmentTable::GetPlainPictureName() const { return AssetPath(PicturePart()); }

void StationTreatmentTable::ShowPicture(const TString& name) {
    if (const std::shared_ptr<TTexture> texture = TTexture::Get(name))
        GetSprite()->SetTexture(texture);
    else
        DebugLog("[QVR]: StationTreatmentTable: no picture %s; the table keeps its picture", name.CStr());
}

// The offset follows the size of the picture now on the sprite, so callers change that picture
// first. A 200 by 100 picture puts the shadow at (10, -45); with no picture it sits at (0, 0).
void StationTreatmentTable::PlaceShadow(const std::shared_ptr<TTexture>& texture) {
    mShadow->SetTexture(texture);
    const std::shared_ptr<TTexture> station = GetSprite()->GetTexture();
    const float w = station ? static_cast<float>(station->GetWidth()) : 0.0f;
    const float h = station ? static_cast<float>(station->GetHeight()) : 0.0f;
    mShadow->params.SetPosition(TVec2(0.05f * w, -0.45f * h));
}

void StationTreatmentTable::StartWorkTimer(uint32_t duration) {
    Station::StartWorkTimer(duration);
    ShowPicture(GetWrappedPictureName());
    if (StationCustomer* customer = GetCustomer()) customer->HideFigure();
    PlaceShadow(mCoveredShadowTexture);
}

void StationTreatmentTable::StopWork() {
    Station::StopWork();
    // Only the overlay and the jar depend on there being a jar; picture, figure and shadow are
    // restored either way.
    if (Treatment* jar = GetTreatmentItem()) {
        GetOverlaySprite()->SetVisible(false);
        jar->RemoveIfEmpty();
        // A removed jar is deleted with the level's next removals.
        SetTreatmentItem(nullptr);
    }
    ShowPicture(GetPlainPictureName());
    if (StationCustomer* customer = GetCustomer()) customer->ShowFigure();
    PlaceShadow(mShadowTexture);
}

void StationTreatmentTable::RegisterParticleFunctions(TLuaParticleSystem& system) {
    // Any system other than the table's own working particles is left without these colour
    // functions.
    if (&system != GetWorkingParticles()) return;
    system.RegisterFunction("initialColor", &mInitialColor);
    system.RegisterFunction("finalColor", &mFinalColor);
}

void StationTreatmentTable::PlayParticles(const TString& name, const TVec3& /*displacement*/) {
    // From the middle of the picture, whatever the configured displacement.
    Station::PlayParticles(name, TVec3(0, -0.5f, 1));
    // With no jar the colours stay as they were last set, which is white until a first jar has
    // been sampled.
    Treatment* jar = GetTreatmentItem();
    if (!jar) return;
    const TVec4 colour = jar->SampleColor();
    // One sample serves both ends, so a particle keeps its hue while its alpha goes from 0.6 to 0.
    // The alpha of the sample itself is dropped.
    mInitialColor.SetColor(TVec4(colour.x, colour.y, colour.z, kParticleAlpha));
    mFinalColor.SetColor(TVec4(colour.x, colour.y, colour.z, 0.0f));
}

void StationTreatmentTable::OnIdle() {
    SetSpriteStateSuffix(TString());
    RebuildSprite();
    GetOverlaySprite()->SetVisible(false);
}

void StationTreatmentTable::OnWaitingSetup() {
    SetSpriteStateSuffix("dirty");
    RebuildSprite();
    GetOverlaySprite()->SetVisible(false);
}

StationMinigameActivity* StationTreatmentTable::CreateMinigameFor(Customer* customer) {
    return CreateMinigame(customer, this);
}

StationMinigameActivity* StationTreatmentTable::CreateMinigame(Customer* customer, Station* station) {
    return new BodyWrapMinigame(customer, station);
}

// Event 15 is followed by at most one more: 16 with no worker, 18 with a ready one. A worker who
// is there but not ready adds nothing.
void StationTreatmentTable::OnCustomerArrived() {
    ReportTutorialEvent(15);
    if (!GetWorker())
        ReportTutorialEvent(16);
    else if (IsWorkerReady())
        ReportTutorialEvent(18);
}

void StationTreatmentTable::OnCalled() {
    if (GetCustomer()) ReportTutorialEvent(17);
}

// A worker who comes before the customer reports nothing here; OnCustomerArrived then sends 18 if
// that worker is ready.
void StationTreatmentTable::OnWorkerArrived() {
    if (!GetCustomer()) return;
    ReportTutorialEvent(17);
    ReportTutorialEvent(18);
}

void StationTreatmentTable::UseTreatmentCharge() {
    if (Treatment* jar = GetTreatmentItem()) jar->ConsumeUse();
}

}  // namespace QVR::Tovereld2
