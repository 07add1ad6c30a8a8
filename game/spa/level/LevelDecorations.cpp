/*
 * Builds decorations from script tables and runs them during play. Each creating method ignores an
 * argument that is not a script table, makes its object, hands it to the host for display and
 * keeps its own pointer to it. Start later uses the kept sprites and animators to show and play
 * them, and Step advances the animators from then on. Missing assets are logged and the decoration
 * is still created, so a wrong name in a script does not stop the level.
 */
#include "game/spa/level/LevelDecorations.h"

#include "base/DebugLog.h"
#include "game/core/entities/Entity.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/spa/level/LevelTables.h"
#include "game/spa/level/LuaTableWalk.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

using Core::Entity;
using Core::Tweening::AnimatedTSprite;
using Core::Tweening::Animator;

// An animator and the object it moves, which must outlive it.
struct LevelDecorations::Animation {
    // Members are destroyed in reverse order, so the animator goes while its target still exists.
    // Swapping these two lines would break that.
    std::unique_ptr<AnimatedTSprite> target;
    std::unique_ptr<Animator> animator;
};

namespace {

TVec3 ReadPoint(TLuaTable& description) {
    return {static_cast<float>(description.GetNumber("x", 0)), static_cast<float>(description.GetNumber("y", 0)), 1};
}

// Multiplies into the present matrix, so calls add up: 2 followed by 0.5 gives the starting size.
void Scale(TSprite& sprite, float scale) {
    sprite.params.matrix[0] = sprite.params.matrix[0] * scale;
    sprite.params.matrix[1] = sprite.params.matrix[1] * scale;
}

}  // namespace

// The host is kept by reference and must outlive the decorations.
LevelDecorations::LevelDecorations(DecorationHost& host) : mHost(host) {}

// Defined here because the header only declares Animation and the particle system, and unique_ptr
// needs the full types to delete them.
LevelDecorations::~LevelDecorations() = default;

void LevelDecorations::CreateDecorationParticles(TLuaTable* description) {
    if (!IsScriptTable(description)) return;
    auto system = std::make_unique<TLuaParticleSystem>();
    const TString file = description->GetString("particleFileName");
    if (!system->Load(file)) DebugLog("BaseLevel: decoration particles \"%s\" cannot be loaded", file.CStr());
    mHost.AttachBackParticles(*system, ReadPoint(*description));
    // The host was given a reference to the system itself. Moving the unique_ptr into the list, or
    // growing the list, leaves the system at the same address.
    mParticles.push_back(std::move(system));
}

void LevelDecorations::SetLevelParticleSystem(TLuaTable* description) {
    if (!IsScriptTable(description)) return;
    auto system = std::make_unique<TLuaParticleSystem>();
    mHost.RunFrontParticles(*system, description->GetString("particleFileName"), ReadPoint(*description));
    mParticles.push_back(std::move(system));
}

void LevelDecorations::CreateDecorationXmlAnimation(TLuaTable* description) {
    if (!IsScriptTable(description)) return;
    std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
    sprite->SetClock(mHost.GetTopModalClock());
    const TString name = description->GetString("animationFileName");
    if (std::shared_ptr<TAnimatedTexture> animation = mHost.GetAnimatedTexture(name))
        sprite->SetTexture(animation);
    else
        DebugLog("BaseLevel: decoration animation \"%s\" is not among the level's assets", name.CStr());
    auto* entity = new Entity(sprite);
    entity->SetPosition(ReadPoint(*description));
    entity->SetVisible(false);
    // A missing scale is 1 here and keeps the size; the script's zBackGroundLayer is an offset
    // from the floor layer's own z.
    Scale(*sprite, static_cast<float>(description->GetNumber("scale", 1.0)));
    entity->SetZ(mHost.GetFloorLayerZ() + ScriptInt(description->GetNumber("zBackGroundLayer", 0)));
    mHost.AddToFloorLayer(entity);
    mAnimatedSprites.push_back(std::move(sprite));
}

void LevelDecorations::CreateDecorationLuaAnimation(TLuaTable* description) {
    if (!IsScriptTable(description)) return;
    const TString name = description->GetString("imageName");
    std::shared_ptr<TTexture> texture = mHost.GetTexture(name);
    if (!texture) DebugLog("BaseLevel: decoration image \"%s\" is not among the level's assets", name.CStr());
    std::shared_ptr<TSprite> sprite = TSprite::Create(0, texture);
    sprite->SetVisible(false);
    auto* child = new Entity(sprite);

    auto animation = std::make_unique<Animation>();
    animation->target = std::make_unique<AnimatedTSprite>(sprite);
    // This table object is freed when the method returns, so the animator may use it only while
    // being constructed.
    std::unique_ptr<TLuaTable> description2(description->GetTable("animation"));
    animation->animator = std::make_unique<Animator>(description2.get(), animation->target.get());
    animation->animator->SetAutoRewind(true);
    animation->animator->SetRepeatCount(0);

    // The position goes to an outer entity because the animator works on the child's sprite; its
    // movements then start from the decoration's place instead of replacing it.
    auto* wrapper = new Entity(TSprite::Create(0));
    wrapper->AddChild(child);
    wrapper->SetPosition(ReadPoint(*description));
    wrapper->SetZ(mHost.GetFloorLayerZ() + ScriptInt(description->GetNumber("zBackGroundLayer", 0)));
    mHost.AddToFloorLayer(wrapper);
    // Here a missing scale reads as 0, which means no scaling; applying it would shrink the sprite
    // to nothing.
    if (const float scale = static_cast<float>(description->GetNumber("scale", 0)); scale != 0) Scale(*sprite, scale);

    mAnimatorSprites.push_back(std::move(sprite));
    mAnimations.push_back(std::move(animation));
}

void LevelDecorations::Start() {
    mRunning = true;
    for (const auto& sprite : mAnimatedSprites) {
        sprite->SetVisible(true);
        // A sprite whose animation was not found has no texture to play and is only made visible.
        if (sprite->GetAnimatedTexture()) sprite->Play("DoAnim");
    }
    for (const auto& sprite : mAnimatorSprites) sprite->SetVisible(true);
    for (const auto& animation : mAnimations) animation->animator->Play();
}

void LevelDecorations::Step() {
    if (!mRunning) return;
    for (const auto& animation : mAnimations) animation->animator->Update();
}

}  // namespace QVR::Tovereld2
