#pragma once
// What a customer asks of the spa level it belongs to: the level's pictures
// and sounds, its patience value, money and counters, its guidance managers,
// its stations, the items that serve customers (treatment jars, stone pots,
// tanning buttons, tea cups) and the framework's effect helpers. The running
// level answers; tests answer with a fake.
//
// Item and station arguments are the objects themselves (the senders of the
// customer's messages); the level reads them through their own classes.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/spa/reminders/ReminderEvents.h"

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

class Customer;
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
    virtual void TriggerReminder(ReminderEvent event, Core::Entity* entity) = 0;
    // A payment; the level ignores it while a tutorial runs.
    virtual void AddMoney(float bill, float tip) = 0;
    // A customer paid; furious when she had turned furious before.
    virtual void CountServedCustomer(bool furious) = 0;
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
    // ---- stations, walks and the floor (a level that lacks them answers
    // these defaults)
    // The level's stations in list order.
    virtual std::vector<Station*> GetStations() const { return {}; }
    // Idle and without a customer.
    virtual bool IsStationFree(const Station& /*station*/) const { return false; }
    // The station sprite's integer bounds under its parent's world transform.
    virtual TRect GetStationBounds(const Station& /*station*/) const { return TRect(); }
    // What the station has left to give (a changing room's robes).
    virtual int GetStationSupply(const Station& /*station*/) const { return 0; }
    // The station's state waits for its set-up.
    virtual bool IsStationWaitingSetup(const Station& /*station*/) const { return false; }
    virtual float GetStationPrice(const Station& /*station*/) const { return 0.0f; }
    virtual int GetStationPatienceIncrement(const Station& /*station*/) const { return 0; }
    virtual float GetStationRelaxationFactor(const Station& /*station*/) const { return 0.0f; }
    // A message from the customer to the station, delivered at once.
    virtual void SendToStation(Station& /*station*/, Core::Entity* /*sender*/, int /*code*/) {}
    // Where a customer for that cash register goes: the register or its last
    // queue place; null while none is free.
    virtual Station* GetCashRegisterPlace(Station& /*reg*/) { return nullptr; }
    // The first cash register refreshes its attention animation.
    virtual void RefreshCashRegisterAttention() {}
    // Message 11 at the station: the station's minigame starts, when it has one.
    virtual void StartStationMinigame(Station& /*station*/, Customer* /*customer*/) {}
    // A customer took a new place on the floor.
    virtual void NotifyCustomerMoved(Customer* /*customer*/) {}
    // The customer, wishing for that changing room kind, was dropped on the
    // other kind: true when the level says where she can go (it does once).
    virtual bool TeachChangingRooms(const Customer& /*customer*/, int /*wishedKind*/) { return false; }
    // The sublevel number of the activity manager's record; false without one.
    virtual bool GetSublevelNumber(int& /*sublevel*/) const { return false; }
    virtual void SetGreenPointsArrowVisible(bool /*visible*/) {}
    // The customer entry-door node's and exit node's positions; false
    // without them.
    virtual bool GetEntryDoorPosition(TVec3& /*position*/) const { return false; }
    virtual bool GetExitPosition(TVec3& /*position*/) const { return false; }
    // At its next frame the level moves the customer into its main layer.
    virtual void QueueForMainLayer(Customer* /*customer*/) {}
    // Deferred deletion of a customer that left.
    virtual void RemoveCustomer(Customer* /*customer*/) {}
    // The level's customers in list order.
    virtual std::vector<Customer*> GetCustomers() const { return {}; }
    // ---- moles
    // Seconds a mole waits at its station before it may act; fractions count.
    virtual float GetLevelWaitStealTime() const { return 0.0f; }
    // The station's state (previous: the one before it) is Working / PostWork.
    virtual bool IsStationWorking(const Station& /*station*/, bool /*previous*/) const { return false; }
    virtual bool IsStationInPostWork(const Station& /*station*/, bool /*previous*/) const { return false; }
    // A mole acts at the station: it starts no work meanwhile.
    virtual void SetStationMoleActing(Station& /*station*/, bool /*acting*/) {}
    // The cash register of a register or queue place is called by the
    // player or has a ready worker.
    virtual bool IsCashRegisterAttended(const Station& /*registerOrPlace*/) const { return false; }
    // The queue place's register's ready worker tells the register it is
    // there again.
    virtual void ResumeCashRegister(Station& /*place*/) {}
    // The changing room's robes are gone; it shows its empty look.
    virtual void EmptyChangingRoom(Station& /*station*/) {}
    virtual void CountMoleAction() {}
    virtual void CountMoleCaught() {}
    // Words over the floor at `at` (the level's units) that tell how a
    // mole's action ended: stopped, or done (the robes thrown, money taken).
    virtual void ShowMoleOutcome(const TString& /*label*/, const TVec3& /*at*/) {}
    virtual float GetMoney() const { return 0.0f; }
    // Never below 0; answers what was taken.
    virtual float SubtractMoney(float /*amount*/) { return 0.0f; }
    // Added to the progress record's stolen money and saved.
    virtual void RecordStolenMoney(float /*amount*/) {}
    virtual int GetJacuzziBottleCount() const { return 0; }
    // The bottle of that index leaves the level.
    virtual void RemoveJacuzziBottle(int /*index*/) {}
    // An available jar with uses left; no station minigame runs.
    virtual bool HasUsableTreatment() const { return false; }
    virtual bool IsStationMinigameRunning() const { return false; }
    // The jars with uses left, in the level's order.
    virtual std::vector<Treatment*> GetUsableTreatments() const { return {}; }
    // One use of the jar is taken (an emptied jar leaves its shelf).
    virtual void StealTreatment(Treatment& /*jar*/) {}
    // The progress record's counter for the type + 1, saved.
    virtual void RecordStolenTreatment(int /*type*/) {}
    virtual void SaveProgress() {}
};

}  // namespace QVR::Tovereld2
