#pragma once
// What the heroine and the staff ask of the running spa level and the game
// object: their pictures, the level's registries, the restart flag, the
// game's random generator and the player's garments. The spa level registers
// itself with Set while it runs; tests register a fake. Without one the
// script constructors make nothing.

#include <cstdint>
#include <memory>

#include "base/TMath.h"
#include "base/TString.h"

class TAnimatedTexture;
class TTexture;

namespace QVR::Core {
class GarmentList;
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class FoodHelper;
struct GameUserData;
class Janitor;
class MassageHelper;
class Station;
class Veza;

class WorkerLevel {
public:
    virtual ~WorkerLevel() = default;

    // ---- assets (empty when there is none of that name)
    virtual std::shared_ptr<TTexture> GetTexture(const TString& name) = 0;
    virtual std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) = 0;
    // The heroine's body animations, from the game object.
    virtual std::shared_ptr<TAnimatedTexture> GetHeroineTexture() = 0;

    // ---- the level
    // A navigation node's position; false when the graph has no such node.
    virtual bool GetNodePosition(int node, TVec3* position) = 0;
    // The level stores the worker, gives it the workers' velocity and adds
    // it to its main layer.
    virtual void SetVeza(Veza* veza) = 0;
    virtual void SetFoodHelper(FoodHelper* helper) = 0;
    virtual void SetMassageHelper(MassageHelper* helper) = 0;
    virtual void SetJanitor(Janitor* janitor) = 0;
    // The level's food table, or null.
    virtual Station* GetFoodTable() = 0;
    // Where the janitor comes in ("SetJanitorEntryPoint").
    virtual TVec3 GetJanitorEntryPoint() = 0;
    // The level is about to restart.
    virtual bool IsRestartPending() = 0;

    // ---- the game object
    // A uniform real in [0, 1) from the game's generator.
    virtual double RandomReal53() = 0;
    // The current activity's garment records, or null.
    virtual const Core::GarmentList* GetGarmentList() = 0;
    // The player's progress record, or null when there is none.
    virtual const GameUserData* GetUserData() = 0;

    // The registered level, or null.
    static WorkerLevel* Get();
    static void Set(WorkerLevel* level);
};

}  // namespace QVR::Tovereld2
