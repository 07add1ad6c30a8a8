#pragma once
// What falls from the garden's trees: fruits drop straight down, flowers
// fall on a curve while spinning, leaves swing from side to side as they
// sink. A product removes itself once it reaches the bottom of the display.

#include <cstdint>

#include "base/TMath.h"
#include "game/core/entities/MovableEntity.h"

namespace QVR::SandalwoodMinigame {

class Sandalwood;

class TreeProduct : public QVR::Core::MovableEntity {
public:
    // Shared by every product; the garden's configuration sets it.
    static TVec3 Acceleration;

    // A sprite of the product's picture, hotspot at its bottom centre, at
    // the position, in the garden's main layer.
    TreeProduct(Sandalwood* game, int kind, int variant, const TVec3& position);

    // ---- virtual operations after MovableEntity's
    virtual int GetVariant() const { return mVariant; }
    virtual int GetKind() const = 0;

protected:
    // Seconds since the last update on the top modal clock (unsigned
    // difference); the update time becomes now.
    float StepTime();
    // At the bottom: the garden removes the product (true).
    bool RemoveAtBottom();
    void StartTimeNow();

    Sandalwood* mGame;

private:
    int32_t mVariant;
    uint32_t mLastUpdateTime = 0;
};

class Fruit : public TreeProduct {
    QVR_GAME_CLASS(Fruit, MovableEntity)

    Fruit(Sandalwood* game, int variant, const TVec3& velocity, const TVec3& position);
    void Update() override;
    int GetKind() const override { return 0; }
};

class Flower : public TreeProduct {
    QVR_GAME_CLASS(Flower, MovableEntity)

    static constexpr float kSpinPerUpdate = 25.0f;  // radians

    // Half of the flowers (a draw above 0.5) fall to the other side.
    Flower(Sandalwood* game, int variant, const TVec3& velocity, const TVec3& position);
    void Update() override;
    int GetKind() const override { return 2; }
};

class Leaf : public TreeProduct {
    QVR_GAME_CLASS(Leaf, MovableEntity)

    // Degrees; amplitude x is the signed swing width, y the dip (pixels).
    Leaf(Sandalwood* game, int variant, const TVec3& position, float angleRotation, float angleIncrement,
         const TVec3& amplitude);
    // One step of the swing per update (not per second).
    void Update() override;
    int GetKind() const override { return 1; }

    float GetPhase() const { return mPhase; }
    float GetAngle() const { return mAngle; }
    const TVec3& GetAnchor() const { return mAnchor; }
    const TVec3& GetAmplitude() const { return mAmplitude; }
    float GetAngleRotation() const { return mAngleRotation; }
    float GetAngleIncrement() const { return mAngleIncrement; }

private:
    float mPhase = 0;
    TVec3 mAnchor;
    float mAngle = 0;
    float mAngleRotation;
    float mAngleIncrement;
    TVec3 mAmplitude;
};

}  // namespace QVR::SandalwoodMinigame
