#pragma once
// What a customer asks of the spa level it belongs to: the level's pictures
// and sounds, its patience value, money and counters, its guidance managers,
// its stations, the items that serve customers (treatment jars, stone pots,
// tanning buttons, tea cups) and the framework's effect helpers. The running
// level answers; tests answer with a fake.
//
// Item and station arguments are the objects themselves (the senders of the
// customer's messages); the level reads them through their own classes.

#include <memory>

#include "base/TMath.h"
#include "base/TString.h"

class TAnimatedTexture;
class TLuaParticleSystem;
class TSound;
class TTexture;

namespace QVR::Core {
class Entity;
class MessageDispatcher;
namespace Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace Tweening
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class Food;
class Station;
class StoneMassagePot;
class TanningBedButton;
class Treatment;

class CustomerLevel {
public:
    virtual ~CustomerLevel() = default;

    // ---- the level's assets (empty when the level has none of that name)
    virtual std::shared_ptr<TTexture> GetTexture(const TString& name) const = 0;
    virtual std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) const = 0;
    virtual std::shared_ptr<TSound> GetSound(const TString& name) const = 0;
    // The activity's dispatcher, for messages to and from customers.
    virtual Core::MessageDispatcher& GetDispatcher() = 0;

    // ---- the level
    // The value last given to "SetCustomerPatienceTimer" (1000 before any).
    virtual float GetCustomerPatience() const = 0;
    // The level has a tutorial manager: a tutorial runs.
    virtual bool IsTutorialRunning() const = 0;
    // Tutorial event (while a tutorial runs) and reminder event (while none
    // does), with the entity they concern or null.
    virtual void OnTutorialEvent(int event, Core::Entity* entity) = 0;
    virtual void TriggerReminder(int event, Core::Entity* entity) = 0;
    // A payment; the level ignores it while a tutorial runs.
    virtual void AddMoney(float bill, float tip) = 0;
    virtual void CountServedCustomer() = 0;
    virtual void CountAngryCustomer() = 0;
    // A customer entry node's position; false when the level has none.
    virtual bool PickEntryPosition(TVec3& position) = 0;
    virtual int GetMoleRequiredClicks() const = 0;
    // The level number the activity manager recorded for the running level;
    // false when it has no record.
    virtual bool GetLevelNumber(int& level) const = 0;
    // A uniform real in [0, 1) from the game object's generator.
    virtual double RandomReal53() = 0;
    // The first station of that kind in the level's list, or null; the first
    // free one.
    virtual Station* FindStation(int kind) const = 0;
    virtual Station* FindFreeStation(int kind) const = 0;
    // The first station of that kind, when it is a changing room (in) or a
    // jacuzzi waiting for its set-up, calls for its worker.
    virtual void CallForSetup(int stationKind) = 0;

    // ---- stations
    virtual int GetStationKind(const Station& station) const = 0;
    // Where a customer stands or lies at the station.
    virtual TVec3 GetStationCustomerPosition(const Station& station) const = 0;
    virtual int GetStationZ(const Station& station) const = 0;
    virtual TString GetStationName(const Station& station) const = 0;

    // ---- items
    virtual int GetTreatmentType(const Treatment& jar) const = 0;
    // The price of a jar of that type, and whether the type has enhanced jars.
    virtual float GetTreatmentCost(int type) const = 0;
    virtual bool HasEnhancedTreatment(int type) const = 0;
    // The pot's type (0 cold, 1 hot), its heated flag and the price of a type.
    virtual int GetStonePotType(const StoneMassagePot& pot) const = 0;
    virtual bool IsStonePotDirectHit(const StoneMassagePot& pot) const = 0;
    virtual float GetStonePotCost(int type) const = 0;
    // The button's tan level (0 low, 1 medium, 2 high).
    virtual int GetTanLevel(const TanningBedButton& button) const = 0;
    // The cup's special flag.
    virtual bool IsSpecialCup(const Food& cup) const = 0;

    // ---- effects
    // Loads the particle file into the system (reset first) and shows it at
    // (x, y) in the level's front particles; nothing when the file is missing.
    virtual void RunParticles(TLuaParticleSystem& system, float x, float y, const TString& file) = 0;
    // Takes the system out of the level's particle lists.
    virtual void RemoveParticles(TLuaParticleSystem& system) = 0;
    // A hidden sprite showing the texture at (x, y) with an animator built
    // from the script file's table of that name (no animator when the file
    // has no such table).
    virtual void CreateAnimatorFromScript(std::unique_ptr<Core::Tweening::Animator>& animator,
                                          std::unique_ptr<Core::Tweening::AnimatedTSprite>& sprite,
                                          const TString& file, const TString& table,
                                          const std::shared_ptr<TTexture>& texture, float x, float y) = 0;
    // A hidden text sprite reading "0.00" at (x, y), styled by the table's
    // "Font" companion, with its animator; nothing without the file or table.
    virtual void CreateAnimatedTextSprite(std::unique_ptr<Core::Tweening::Animator>& animator,
                                          std::unique_ptr<Core::Tweening::AnimatedTSprite>& sprite,
                                          const TString& file, const TString& table, float x, float y) = 0;
};

}  // namespace QVR::Tovereld2
