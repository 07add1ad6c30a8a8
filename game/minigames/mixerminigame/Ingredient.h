#pragma once
// A spoonful of colour the player drags: into a jar it mixes, onto a wheel
// slot it is judged, anywhere else it goes back. It fades in when handed
// out and fades out when used up.

#include <memory>

#include "base/TString.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/StateMachine.h"

class TClock;
class TLuaParticleSystem;

namespace QVR::Tovereld2 {
class ParticleColor;
}

namespace QVR::MixerMinigame {

class IngredientDispenser;
class MixerHost;
struct MixingTool;

class Ingredient : public Core::DraggableEntity {
public:
    static constexpr const char* kSpoonTexture = "level/mixer/texture/spoon";
    static constexpr const char* kContentTexture = "level/mixer/texture/spoon_content";
    static constexpr const char* kMixParticles = "level/mixer/texture/ingredientmixingparticle.lua";
    static constexpr const char* kSlotParticles = "level/mixer/texture/ingredient_on_slot_particle.lua";
    static constexpr const char* kWheelParticles = "level/mixer/texture/wheel_completed_particle.lua";
    // Tutorial events that say why a spoonful is gone: dropped on a slot
    // that wants another colour (the wheel empties), mixed to black. The
    // tutorial's hint for each stays until the next spoonful is taken.
    static constexpr int kWrongSlotTutorialEvent = 86;
    static constexpr int kBlackMixTutorialEvent = 87;

    Ingredient(IngredientDispenser* dispenser, MixingTool* tool);
    ~Ingredient() override;

    void Update() override;
    void OnDragBegin(const TPoint& point) override;
    // Tried on the slots, then on the jars.
    void OnDrop(const TPoint& point) override;

    // A base colour tints the content; other names change nothing.
    void SetColour(const TString& name);
    const TString& GetColour() const { return mColour; }
    // The point, when it lies on the content; else the content's centre.
    TPoint DropPoint(const TPoint& point) const;
    // Off the activity once with its effects, later deleted.
    void Remove();

    Core::StateMachine<Ingredient>& GetStateMachine() { return mStateMachine; }
    TLuaParticleSystem* GetMixParticles() const { return mMixParticles.get(); }
    Core::Entity* GetContent() const { return mContent; }
    MixerHost* GetHost() const { return mHost; }
    void PlaySound(const char* name) const;
    const Tovereld2::ParticleColor& GetMixInitialColour() const { return *mMixInitial; }
    const Tovereld2::ParticleColor& GetMixFinalColour() const { return *mMixFinal; }
    const Tovereld2::ParticleColor& GetSlotInitialColour() const { return *mSlotInitial; }
    const Tovereld2::ParticleColor& GetSlotFinalColour() const { return *mSlotFinal; }

private:
    void DropOnSlot(const TPoint& point);
    void DropOnJar(const TPoint& point);
    void UseUp();

    IngredientDispenser* Dispenser() const { return *mDispenser; }

    std::shared_ptr<IngredientDispenser*> mDispenser;
    MixerHost* mHost;
    MixingTool* mMixingTool;
    TString mColour;
    Core::StateMachine<Ingredient> mStateMachine;
    std::unique_ptr<TLuaParticleSystem> mMixParticles;
    std::unique_ptr<TLuaParticleSystem> mSlotParticles;
    std::unique_ptr<TLuaParticleSystem> mWheelParticles;
    std::unique_ptr<Tovereld2::ParticleColor> mMixInitial, mMixFinal, mSlotInitial, mSlotFinal;
    Core::Entity* mContent = nullptr;  // a child
    bool mRemoved = false;
};

// The states' clocks are shared: a second spoon entering restarts it.

// Fades in over 500 ms.
class IngredientCreatingState : public Core::SingletonState<IngredientCreatingState, Ingredient> {
public:
    static constexpr float kDuration = 500.0f;
    IngredientCreatingState();
    ~IngredientCreatingState() override;
    void Execute(Ingredient* ingredient) override;
    void Enter(Ingredient* ingredient) override;
    void Exit(Ingredient*) override {}
    TClock& GetClock() { return *mClock; }

private:
    std::unique_ptr<TClock> mClock;
};

// Fades out over 1000 ms, then leaves the activity.
class IngredientDyingState : public Core::SingletonState<IngredientDyingState, Ingredient> {
public:
    static constexpr float kDuration = 1000.0f;
    IngredientDyingState();
    ~IngredientDyingState() override;
    void Execute(Ingredient* ingredient) override;
    void Enter(Ingredient* ingredient) override;
    void Exit(Ingredient*) override {}
    TClock& GetClock() { return *mClock; }

private:
    std::unique_ptr<TClock> mClock;
};

}  // namespace QVR::MixerMinigame
