#include "game/spa/level/BaseLevel.h"

#include "game/core/ActivityFactory.h"
#include "game/core/ClockWidget.h"
#include "game/core/Entity.h"
#include "game/core/TopModalClock.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

namespace {

Core::ActivityRegistration gRegistration("BaseLevel", []() -> Core::BaseActivity* { return new BaseLevel; });

}  // namespace

BaseLevel::BaseLevel() {
    if (TScript* script = GetScript()) {
        mFloor.Publish(script->GetState(), mBindings);
        mDecorations.Publish(script->GetState(), mBindings);
        mFloor.RunConfigurationScripts(*script, mSpawner);
    }
    SetDurationSeconds(static_cast<unsigned>(mSettings.duration));
    RestartClock();
}

BaseLevel::~BaseLevel() = default;

void BaseLevel::ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) {
    BaseActivity::ReadLevelTable(table, subTable, sublevel);
    if (table) ReadLevelKeys(*table, mSettings);
    if (subTable) {
        mScore.ReadThresholds(subTable);
        ReadSublevelKeys(*subTable, mSettings, mSpawner);
    }
    SetDurationSeconds(static_cast<unsigned>(mSettings.duration));
    SetSecondsLeft(mSettings.duration);
}

void BaseLevel::RestartClock() {
    BaseActivity::RestartClock();
    SetSecondsLeft(static_cast<int>(GetDurationSeconds()));
}

std::shared_ptr<TAnimatedTexture> BaseLevel::GetAnimatedTexture(const TString& name) {
    return BaseActivity::GetAnimatedTexture(name);
}

std::shared_ptr<TTexture> BaseLevel::GetTexture(const TString& name) { return BaseActivity::GetTexture(name); }

TClock* BaseLevel::GetTopModalClock() { return Core::GetTopModalClock(); }

int BaseLevel::GetFloorLayerZ() { return GetFloorLayer()->GetZ(); }

void BaseLevel::AddToFloorLayer(Core::Entity* entity) { AddFloorEntity(entity); }

void BaseLevel::AttachBackParticles(TLuaParticleSystem& system, const TVec3& position) {
    BaseActivity::AttachBackParticles(&system, position.x, position.y);
}

void BaseLevel::RunFrontParticles(TLuaParticleSystem& system, const TString& file, const TVec3& position) {
    system.Reset();
    if (system.Load(file)) BaseActivity::AttachFrontParticles(&system, position.x, position.y);
}

}  // namespace QVR::Tovereld2
