/*
 * Starts a particle effect in the current activity and marks the running ones there as done; both
 * functions look the activity up afresh on every call.
 */
#include "game/core/activities/ParticleHelpers.h"

#include "base/TMath.h"
#include "base/TString.h"
#include "fs/TFile.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/object/BaseGame.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TScript.h"

namespace QVR::Core {

namespace {

BaseActivity* CurrentActivity() {
    BaseGame* game = BaseGame::Instance();
    return game ? game->GetCurrentActivity() : nullptr;
}

}  // namespace

void RunWindowParticles(bool resetFirst, TLuaParticleSystem* system, const TVec3& position, const TString& file) {
    // Tested before the reset, so a missing file leaves a running system as it was.
    if (!system || !TFile::Exists(file)) return;
    if (resetFirst) system->Reset();
    system->Load(file);
    // Without a current activity the system is still loaded and switched on, but attached nowhere.
    if (BaseActivity* activity = CurrentActivity()) activity->AttachFrontParticles(system, position.x, position.y);
    if (TScript* script = system->GetScript()) script->DoLuaString("gActive = true");
}

void FinishActivityParticles() {
    BaseActivity* activity = CurrentActivity();
    if (!activity) return;
    for (const BaseActivity::ParticleEntry& entry : activity->GetFrontParticles())
        if (!entry.system->IsDone()) entry.system->SetDone();
}

}  // namespace QVR::Core
