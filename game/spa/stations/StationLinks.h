#pragma once
// What a station needs of the entities it serves and of the world around
// it, as narrow interfaces: the customer and worker classes implement the
// first two beside their entity base, the level and the game object the
// third. Tests implement all three with recording fakes.
//
// Message senders are entities: a customer or worker sends with its Entity
// pointer (its primary base), so a station can tell who sent a message.

#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/spa/reminders/ReminderEvents.h"

class TLuaParticleSystem;
class TSound;
class TSprite;
class TTexture;

namespace QVR::Core {
class Entity;
class MessageDispatcher;
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class JacuzziBottle;
class Station;
class StationMinigameActivity;
class Treatment;
class StoneMassagePot;
class TanningBedButton;

// The customer at a station.
class StationCustomer {
public:
    virtual ~StationCustomer() = default;
    // The customer's entity: messages go to it, drags carry it.
    virtual Core::Entity* GetEntity() = 0;
    // 0 to 5.
    virtual int GetHearts() const = 0;
    // The station kind the customer asks for next.
    virtual int GetWishedKind() const = 0;
    // False while the customer acts as a mole.
    virtual bool CanBeServed() const = 0;
    // Drops are tested and working overlays drawn against it.
    virtual std::shared_ptr<TSprite> GetBodySprite() const = 0;
    // In the mole state that steals treatments.
    virtual bool IsStealingTreatments() const = 0;
    // The animated figure hides while a station shows the service (the mat).
    virtual void HideFigure() {}
    virtual void ShowFigure() {}
    // The player has clicked the customer (the register's tutorial waits).
    virtual bool WasClicked() const { return false; }
    // On its way somewhere (not standing at a place).
    virtual bool IsWalking() const { return false; }
    // Gains hearts from a station that soothes the customers around it.
    virtual void AddHearts(int /*hearts*/) {}
    // ---- the tanning bed's (answers of a customer that never tans)
    // Milliseconds the customer tans.
    virtual int GetTanningTime() const { return 0; }
    // The animated picture of the customer lying in the bed, and its animation.
    virtual TString GetTanningTextureName() const { return TString(); }
    virtual TString GetTanningAnimationName() const { return TString(); }
    // Waits at its station (StateCustomerWaiting).
    virtual bool IsWaiting() const { return false; }
    // Back to waiting; stands in its robe.
    virtual void StartWaiting() {}
    virtual void PlayRobedStatic() {}

    // The customer behind an entity (or a message sender that is one), or null.
    static StationCustomer* From(Core::Entity* entity);
    static StationCustomer* FromSender(void* sender);
};

// The heroine or a member of her staff, at or called to a station.
class StationWorker {
public:
    virtual ~StationWorker() = default;
    virtual Core::Entity* GetEntity() = 0;
    // The heroine (whom clicks send), not a member of the staff.
    virtual bool IsHeroine() const = 0;
    // Leaves a service it does not take part in: walks on while walks are
    // queued, else stands idle.
    virtual void WalkOnOrIdle() = 0;
    // The share of the working time the worker's gear takes off at a
    // station of that kind (the heroine's gloves); 0 for the staff.
    virtual float GetGearBonus(int /*stationKind*/) const { return 0.0f; }

    static StationWorker* From(Core::Entity* entity);
    static StationWorker* FromSender(void* sender);
};

// The running level, its activity and the game object, as stations use them.
// A station is given its host when it is made and keeps it for its life.
class StationHost {
public:
    virtual ~StationHost() = default;

    // ---- the level
    // A new station joins the level's station list and main layer.
    virtual void AddStation(Station* station) = 0;
    // The heroine, or null while the level has none.
    virtual StationWorker* GetHeroine() = 0;
    virtual void AddGreenPoints(float points) = 0;
    // Reminder events go to the reminder manager when no tutorial runs;
    // tutorial events to the tutorial manager while one runs.
    virtual void ReportReminder(ReminderEvent event, Station* station) = 0;
    virtual void ReportTutorialEvent(int event, Station* station) = 0;
    // The level's treatment bin plays "Glowing" (true) or "Idle".
    virtual void PlayTreatmentBin(bool glowing) = 0;
    // The position of a node of the level's navigation graph; false when
    // the graph has no such node.
    virtual bool GetNodePosition(int node, TVec3* position) = 0;

    // ---- the current activity
    virtual Core::MessageDispatcher* GetDispatcher() = 0;
    // A sound of the activity's assets, or empty.
    virtual std::shared_ptr<TSound> GetSound(const TString& name) = 0;
    // Lists a started particle system with the activity at a position (the
    // activity steps and draws it; the station keeps owning it).
    virtual void AttachParticles(TLuaParticleSystem* system, const TVec3& position) = 0;
    virtual void DetachParticles(TLuaParticleSystem* system) = 0;

    // ---- the game object
    // The cached glow of a picture, or null.
    virtual std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& texture, int size,
                                                     const TVec4& colour, float strength, int passes) = 0;

    // ---- stocking and soothing stations (answers of a host without them)
    // The level, the activity and the game object, each with a safe answer
    // where there is none.
    // Into the activity's main layer. True when the activity now owns the
    // entity; otherwise the giver keeps it.
    virtual bool AddEntity(Core::Entity* /*entity*/) { return false; }
    // Out of the scene at the next frame; the activity deletes it later.
    virtual void RemoveEntity(Core::Entity* /*entity*/) {}
    // The level's stations, in list order.
    virtual std::vector<Station*> GetStations() { return {}; }
    // The level's live customers, in list order.
    virtual std::vector<StationCustomer*> GetCustomers() { return {}; }
    // The hired food helper, or null.
    virtual StationWorker* GetFoodHelper() { return nullptr; }
    // The hired janitor, or null.
    virtual StationWorker* GetJanitor() { return nullptr; }
    // The level's food table, which its helper and cups find.
    virtual void SetFoodTable(Station* /*table*/) {}
    // The level's play has started (the opening is over).
    virtual bool IsPlayStarted() { return true; }
    // Uniform in [0, 1) from the game's random generator.
    virtual double RandomReal() { return 0.0; }
    // The player's stocks in the progress record, stored at once.
    virtual int GetTeaStock() { return 0; }
    virtual void SetTeaStock(int /*stock*/) {}
    virtual int GetIncenseStock() { return 0; }
    virtual void SetIncenseStock(int /*stock*/) {}
    // The level's bath-additive bottles: a listed bottle joins the main
    // layer; a removed one leaves the list and the level.
    virtual bool AddJacuzziBottle(JacuzziBottle* /*bottle*/) { return false; }
    virtual void RemoveJacuzziBottle(JacuzziBottle* /*bottle*/) {}
    // Runs the particle file at (x, y) among the activity's front particles.
    virtual void RunWindowParticles(TLuaParticleSystem& /*system*/, float /*x*/, float /*y*/,
                                    const TString& /*file*/) {}

    // ---- added for the front-of-house and simple kinds; safe defaults
    // A tutorial runs in the level.
    virtual bool IsTutorialRunning() { return false; }
    // The level and sublevel numbers recorded for the current activity,
    // counted from 0; false when it has no record.
    virtual bool GetActivityInfo(int* /*level*/, int* /*sublevel*/) { return false; }
    virtual void SetCashRegister(Station* /*reg*/) {}
    virtual Station* GetCashRegister() { return nullptr; }
    virtual void SetRestRoom(Station* /*room*/) {}
    // The meditation bonus of the player's progress record.
    virtual int GetMeditationBonus() { return 0; }
    // True when the activity owns what AddEntity gave it (and the stations).
    virtual bool OwnsEntities() { return false; }

    // ---- added for the treatment and massage tables; safe defaults
    // The level's treatment jars, in list order.
    virtual std::vector<Treatment*> GetTreatments() { return {}; }
    // The hired massage helper, or null.
    virtual StationWorker* GetMassageHelper() { return nullptr; }
    // The level's current station minigame, or null.
    virtual StationMinigameActivity* GetStationMinigame() { return nullptr; }

    // ---- the stone massage's pots and the tanning bed's buttons: hidden
    // props of the level that lend the minigames their pictures
    // A pot or button joins the level's list and main layer.
    virtual void AddStoneMassagePot(StoneMassagePot* /*pot*/) {}
    virtual std::vector<StoneMassagePot*> GetStoneMassagePots() { return {}; }
    virtual void AddTanningBedButton(TanningBedButton* /*button*/) {}
    virtual std::vector<TanningBedButton*> GetTanningBedButtons() { return {}; }
    // A tutorial event about any entity (a chosen pot), while a tutorial runs.
    virtual void ReportTutorialEntityEvent(int /*event*/, Core::Entity* /*entity*/) {}

    // The host the script constructors of stations use, or null.
    static StationHost* Current();
    static void SetCurrent(StationHost* host);
};

}  // namespace QVR::Tovereld2
