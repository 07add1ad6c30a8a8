#pragma once
// What the city, its blocks, the arrow panel and the items on the blocks need
// of the running delivery truck activity. The activity implements it; tests
// give a fake. Entities keep a plain pointer to it (null: no textures, no
// panel, no particles, no tutorial).

#include <memory>

#include "base/TMath.h"

class TLuaParticleSystem;
class TSprite;
class TString;
class TTexture;

namespace QVR::Core {
class Entity;
}

namespace QVR::SpaDeliveryTruck {

class ArrowPanel;
class Block;

class DeliveryTruckHost {
public:
    virtual ~DeliveryTruckHost() = default;

    // A texture of the activity's asset map; empty when it has none of that
    // name (the caller then keeps the texture it had).
    virtual std::shared_ptr<TTexture> GetTexture(const TString& name) = 0;
    // Takes the entity from its parent into the main layer, placed by z.
    virtual void AddEntity(QVR::Core::Entity* entity) = 0;
    // The panel of direction arrows that blocks open; null before it exists.
    virtual ArrowPanel* GetArrowPanel() = 0;
    // An arrow of index 0 to 3 was painted on the block (tutorial hook).
    virtual void OnArrowPlaced(int direction, Block* block) = 0;
    // Runs the particle script in the system at the position and lists the
    // system among the activity's front particles (reset first when asked).
    virtual void RunFrontParticles(TLuaParticleSystem* system, const TString& script, const TVec3& position,
                                   bool reset) = 0;
    // Takes the system off the activity's front particle list.
    virtual void RemoveFrontParticleSystem(TLuaParticleSystem* system) = 0;
};

// Gives the sprite the host's texture of that name; false (the sprite keeps
// its texture) without a host, a sprite or such a texture.
bool ApplyHostTexture(DeliveryTruckHost* host, TSprite* sprite, const TString& name);

}  // namespace QVR::SpaDeliveryTruck
