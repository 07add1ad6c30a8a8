#pragma once
// What the HUD entities and the level props ask of the world around them:
// the running activity's assets and layers, the spa level's registries and
// guidance, and the game object's stocks and picture effects, as one narrow
// interface. Whoever runs the activity registers an answer with Set (the
// game object, through the spa level while one is current); tests register
// a fake. Without one, props are made without pictures and report nothing.
//
// Level operations answer "nothing" (no-op, false, empty) while the current
// activity is not a spa level.

#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "graphics/TDrawParams.h"
#include "game/spa/reminders/ReminderEvents.h"

class TLuaParticleSystem;
class TSprite;
class TTexture;

namespace QVR::Core {
class Entity;
class MessageDispatcher;
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class Food;
class StationHost;
class Treatment;
class TreatmentBin;

class SpaHost {
public:
    virtual ~SpaHost() = default;

    // ---- the running activity
    // Its picture of that name (empty when it has none).
    virtual std::shared_ptr<TTexture> GetTexture(const TString& name) = 0;
    // Plays its sound of that name once, when it has one.
    virtual void PlaySound(const TString& name) = 0;
    // Into the main layer, after the entities of lower or equal z.
    virtual void AddEntity(Core::Entity* entity) = 0;
    // Out of the scene at the next frame; the activity deletes it later.
    virtual void RemoveEntity(Core::Entity* entity) = 0;
    virtual Core::MessageDispatcher* GetDispatcher() = 0;
    // The spa level's view transform; identity for any other activity.
    virtual TDrawParams GetViewTransform() = 0;
    // Resets the system, loads the particle file into it and shows it at
    // (x, y) among the activity's front particles, active; nothing when the
    // file does not exist.
    virtual void RunParticles(TLuaParticleSystem& system, float x, float y, const TString& file) = 0;
    // Takes the system out of the activity's particle lists.
    virtual void RemoveParticles(TLuaParticleSystem& system) = 0;

    // ---- the spa level
    virtual bool IsSpaLevel() = 0;
    // The jar joins the level's treatment list and main layer.
    virtual void AddTreatment(Treatment* jar) = 0;
    // The bin becomes the level's treatment bin and joins its main layer.
    virtual void SetTreatmentBin(TreatmentBin* bin) = 0;
    // The level has a tutorial manager.
    virtual bool IsTutorialRunning() = 0;
    // A reminder event for the level's reminder manager.
    virtual void TriggerReminder(ReminderEvent event, Core::Entity* entity) = 0;
    // Some treatment table of the level holds a customer and a ready worker
    // and waits, idle, for a treatment.
    virtual bool IsTreatmentTableWaiting() = 0;

    // A customer as a dropped tea cup sees it.
    struct CupTarget {
        Core::Entity* customer = nullptr;
        // The figure with head and body under the customer's world transform.
        TRect bounds;
        // The kind of the customer's station, -1 without one.
        int stationKind = -1;
        int z = 0;
    };
    // The level's customers, in list order.
    virtual std::vector<CupTarget> GetCupTargets() = 0;
    virtual bool AcceptsFood(Core::Entity* customer) = 0;
    // The level's food table hears that the cup was served.
    virtual void OnCupServed(Food* cup) = 0;

    // ---- the game object
    // The treatment factory's stock of a jar type (0 to 2).
    virtual int GetTreatmentStock(int type) = 0;
    // Stored in the player's progress at once.
    virtual void SetTreatmentStock(int type, int stock) = 0;
    // The cached glow of a picture, or null.
    virtual std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& texture, int blurSize,
                                                     const TVec4& colour, float strength, int quality) = 0;
    // A new sprite showing a copy of the named picture with the number
    // written over it in that colour, or null.
    virtual std::shared_ptr<TSprite> CreateNumberedTexture(const TString& name, int number, const TVec4& colour) = 0;

    // ---- the stations
    // What the level's stations ask of it, or null while the activity has
    // no stations (the level scripts' station constructors make nothing).
    virtual StationHost* GetStationHost() { return nullptr; }

    // The registered host, or null.
    static SpaHost* Get();
    static void Set(SpaHost* host);
};

}  // namespace QVR::Tovereld2
