#pragma once
// A ramp the player places in the ingredients' way: a dynamic polygon body
// held on a static anchor by a revolute joint that lets it give way by at
// most 5 degrees. Pieces come from stocks or from the level script; dropped
// on the tray they go back, dropped over a hole or past an edge they slide
// clear by themselves.

#include <cstdint>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"

class b2Body;
class b2Joint;

namespace QVR::SpaTreatmentFactory {

class PlanePieceGenerator;

class PlanePiece : public Core::DraggableEntity {
    QVR_GAME_CLASS(PlanePiece, Core::DraggableEntity)

    static constexpr float kPushStep = 5.0f;  // pixels per frame off a hole or edge

    // generator: the stock it came from, or null.
    PlanePiece(FactoryHost& host, PlanePieceGenerator* generator, const TString& texture,
               std::vector<FactoryHost::Polygon> polygons);
    // Leaves its bodies to the world.
    ~PlanePiece() override;

    void Update() override;
    void SetVelocity(TVec3 velocity) override { mSlideVelocity = velocity; }
    // Back to the stock on the tray; then the placing rules run.
    void OnDrop(const TPoint& point) override;

    // ---- after the DraggableEntity operations
    virtual void CreateBody();
    virtual void SetPhysics(float friction, float restitution, float density);
    virtual b2Body* GetBody() const { return mBody; }

    // The bodies (and so the joint) leave the world.
    void DestroyBody();
    void SetReturned() { mReturned = true; }
    bool IsReturned() const { return mReturned; }
    void StartSliding(const TVec3& velocity, float speed);
    bool IsCheckingPlacement() const { return mCheckPlacement; }
    PlanePieceGenerator* GetGenerator() const { return mGenerator; }
    b2Body* GetAnchorBody() const { return mAnchorBody; }
    b2Joint* GetJoint() const { return mJoint; }

private:
    FactoryHost& mHost;
    b2Body* mBody = nullptr;
    b2Body* mAnchorBody = nullptr;
    b2Joint* mJoint = nullptr;
    PlanePieceGenerator* mGenerator;
    std::vector<FactoryHost::Polygon> mPolygons;
    float mFriction = 0.9f;
    float mRestitution = 0.2f;
    float mDensity = 0.1f;
    bool mReturned = false;
    uint32_t mLastMs = 0;
    float mFrameTime = 0.0f;
    bool mRestartClock = false;
    TVec3 mSlideVelocity;
    float mSlideSpeed = 0.0f;
    bool mCheckPlacement = false;
};

// One placing step: 5 pixels from the target, away from it; false when the
// two coincide (no direction).
bool PushAway(TVec3& position, const TVec3& target, float step);

}  // namespace QVR::SpaTreatmentFactory
