#pragma once
// A round ingredient falling through the factory: a dynamic circle body with
// a sprite that follows it. Its generator dropped it and removes it once it
// is caught, falls off the screen or the field is cleared. Deleting the
// entity leaves its body alone (the generator or the world destroys it).

#include <memory>

#include "base/TMath.h"
#include "game/core/entities/Entity.h"

class b2Body;

namespace QVR::SpaTreatmentFactory {

class FactoryHost;
class IngredientGenerator;
class PhysicsWorld;

class Ingredient : public Core::Entity {
    QVR_GAME_CLASS(Ingredient, Core::Entity)

    Ingredient(FactoryHost& host, IngredientGenerator* generator, const TString& textureName, int type,
               const TVec3& maxVelocity);
    ~Ingredient() override;

    // Limits the sideways speed while falling fast, follows the body, and
    // asks to be removed below the screen or in a crowded world.
    void Update() override;

    // A dynamic circle body at the sprite's position; radius in pixels.
    void CreateBody(float friction, float radius, float restitution, float density);
    // Destroys the body (when any) and marks the ingredient destroyed.
    void DestroyBody();
    // Asks the generator to remove it at its next update.
    void QueueForRemoval();

    b2Body* GetBody() const { return mBody; }
    bool IsDestroyed() const { return mDestroyed; }
    bool IsInactive() const { return mInactive; }
    // An inactive ingredient collides with nothing.
    void SetInactive(bool inactive) { mInactive = inactive; }
    int GetType() const { return mType; }
    IngredientGenerator* GetGenerator() const { return mGenerator; }
    const TVec2& GetLastPosition() const { return mLastPosition; }

private:
    FactoryHost& mHost;
    b2Body* mBody = nullptr;
    TVec2 mLastPosition;
    bool mDestroyed = false;
    int mType;
    TVec3 mMaxVelocity;
    IngredientGenerator* mGenerator;
    bool mInactive = false;
    // The turn last given to the sprite and its axis rows then: a body that
    // does not turn leaves the sprite as it is.
    float mTurn = 0.0f;
    TVec3 mTurnedRows[2];
    bool mTurned = false;
};

}  // namespace QVR::SpaTreatmentFactory
