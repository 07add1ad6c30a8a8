#pragma once
// One terrain tile; the strip moves it.

#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"

namespace QVR::SpaBalloon {

class BalloonMiniGame;

class Terrain : public QVR::Core::MovableEntity {
    QVR_GAME_CLASS(Terrain, MovableEntity)

    // The texture is the name followed by the index.
    Terrain(BalloonMiniGame* game, const TString& textureName, int index);
    ~Terrain() override;

    // Only measures the frame time: the strip moves the tiles.
    void Update() override;
    // velocity += acceleration x dt; position += velocity x speed x dt.
    void Move(float dt);

    bool IsActive() const { return mActive; }
    void SetActive(bool active) { mActive = active; }
    const TVec3& GetAcceleration() const { return mAcceleration; }
    void SetAcceleration(const TVec3& acceleration) { mAcceleration = acceleration; }

private:
    bool mActive = false;
    TVec3 mAcceleration{0, 0, 1};
};

}  // namespace QVR::SpaBalloon
