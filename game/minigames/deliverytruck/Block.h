#pragma once
// One square of the city: a road block (passable) or a wall. A road block
// carries a direction arrow for the truck; clicking it opens the arrow panel
// on it unless it is the final block or locked by the tutorial. The tutorial
// can make a block blink (its alpha flips every 500 ms on the top modal
// window's clock).

#include <cstdint>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/Entity.h"

namespace QVR::SpaDeliveryTruck {

class DeliveryTruckHost;
class DirectionArrow;

class Block : public QVR::Core::Entity {
    QVR_GAME_CLASS(Block, QVR::Core::Entity)

    static constexpr const char* kDefaultTexture = "level/deliverytruck/textures/block";
    static constexpr const char* kColliderTexture = "level/deliverytruck/textures/blockCollider";
    static constexpr const char* kArrowTexturePrefix = "level/deliverytruck/textures/arrow";
    static constexpr uint32_t kBlinkInterval = 500;

    // An empty texture name means the plain block.
    Block(DeliveryTruckHost* host, const TString& textureName);
    ~Block() override;
    // Blinking.
    void Update() override;
    // A hit opens the arrow panel when the block takes arrows; a hit is
    // consumed either way.
    bool OnMouseDownOwn(const TPoint& point) override;

    // Paints the arrow of the direction; any direction but the four arrows
    // shows the collider picture and means no arrow. An arrow of the four
    // tells the host (the tutorial listens).
    void SetArrow(const TVec3& direction);
    // Without such a texture the picture (and its name) stays.
    void SetTexture(const TString& name);
    // Turns the sprite to the angle; the rotation field keeps its negation.
    void SetRotation(float radians);
    void StartBlinking();
    void StopBlinking();

    // True when a click would open the arrow panel on it.
    bool TakesArrows() const { return !mFinal && mPassable && !mFirstLock && !mSecondLock; }

    // The name of the picture shown (at construction: the name asked for).
    const TString& GetTextureName() const { return mTextureName; }
    bool IsFinal() const { return mFinal; }
    void SetFinal(bool final) { mFinal = final; }
    bool IsPassable() const { return mPassable; }
    void SetPassable(bool passable) { mPassable = passable; }
    bool IsFirstLocked() const { return mFirstLock; }
    bool IsSecondLocked() const { return mSecondLock; }
    void SetFirstLock(bool locked) { mFirstLock = locked; }
    void SetSecondLock(bool locked) { mSecondLock = locked; }
    bool IsBlinking() const { return mBlinking; }
    uint32_t GetNextBlinkTime() const { return mNextBlinkTime; }
    float GetRotation() const { return mRotation; }
    QVR::Core::Entity* GetCollider() const { return mCollider; }
    DirectionArrow* GetArrow() const { return mArrow; }
    DeliveryTruckHost* GetHost() const { return mHost; }

private:
    DeliveryTruckHost* mHost;
    TString mTextureName;
    bool mFinal = false;
    bool mPassable = true;
    QVR::Core::Entity* mCollider;  // child
    DirectionArrow* mArrow;        // child
    float mRotation = 0.0f;
    bool mFirstLock = false;
    bool mSecondLock = false;
    bool mBlinking = false;
    uint32_t mNextBlinkTime = 0;
};

}  // namespace QVR::SpaDeliveryTruck
