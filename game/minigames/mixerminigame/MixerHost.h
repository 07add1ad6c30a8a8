#pragma once
// What the mixer's wheels, band, dispenser and spoons need of the running
// mixer activity: its pictures and sounds, the game's glow cache and random
// generator, the colour table, the wheels, the main layer and the mixer's
// reports. The activity implements it; tests give a fake.

#include <cstdint>
#include <memory>

#include "base/TMath.h"
#include "game/spa/reminders/ReminderEvents.h"

class MersenneTwister;
class TLuaParticleSystem;
class TSound;
class TString;
class TTexture;

namespace QVR::Core {
class Entity;
}

namespace QVR::MixerMinigame {

class ColorTable;
class WheelSet;

class MixerHost {
public:
    virtual ~MixerHost() = default;

    // A picture of the activity's asset map; empty when it has none.
    virtual std::shared_ptr<TTexture> GetMixerTexture(const TString& name) const = 0;
    // The game object's cached glow of the picture; empty without one.
    virtual std::shared_ptr<TTexture> GetMixerGlow(const std::shared_ptr<TTexture>& source, uint8_t size,
                                                   const TVec4& colour, float strength, uint8_t passes) = 0;
    virtual ColorTable& GetColours() = 0;
    // The game's generator.
    virtual MersenneTwister& GetRandom() = 0;
    // Into the main layer, which owns it from then on.
    virtual void AddToMainLayer(Core::Entity* entity) = 0;

    // A sound of the activity; empty when it has none.
    virtual std::shared_ptr<TSound> GetMixerSound(const TString& name) const = 0;
    // Off the main layer, deleted later.
    virtual void RemoveFromMixer(Core::Entity* entity) = 0;
    // Off the activity's particle list, before its owner goes.
    virtual void RemoveMixerParticles(TLuaParticleSystem* system) = 0;
    virtual WheelSet& GetWheelSet() = 0;
    // The player's highest level reached, 0-based.
    virtual int GetHighestLevel() const = 0;
    // The mixer's reports of what the player did.
    virtual void TutorialEvent(int event, Core::Entity* parameter) = 0;
    virtual void TriggerReminder(Tovereld2::ReminderEvent event) = 0;
    virtual void StartTutorialEndClock() = 0;
    // A wheel is complete.
    virtual void ProduceBottle() = 0;
};

}  // namespace QVR::MixerMinigame
