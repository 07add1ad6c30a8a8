#pragma once
// A conveyor belt: a static box with a row of small boxes (cogs) on top,
// each driven along the belt by a motor and tied to its neighbour; a cog that
// runs off the far end jumps back to the start once the last one has made
// room. Bodies exist only while the belt lies in place: carried or sliding
// it has none.

#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/b2_math.h>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/DraggableEntity.h"

class TAnimatedSprite;
class b2Body;
class b2Joint;

namespace QVR::SpaTreatmentFactory {

class ConveyorBeltGenerator;
class FactoryHost;

class ConveyorBelt : public Core::DraggableEntity {
    QVR_GAME_CLASS(ConveyorBelt, Core::DraggableEntity)

    // What a script or a stock gives every belt; sizes in pixels.
    struct Params {
        int32_t cogNumber = 0, height = 0, width = 0, cogHeight = 0, cogWidth = 0;
        float motorSpeed = 0.0f, maxMotorForce = 0.0f;
        TVec2 direction;
        float angle = 0.0f;  // radians
    };

    // Plays "DoAnim" of the animation.
    ConveyorBelt(FactoryHost& host, ConveyorBeltGenerator* generator, const TString& animationName,
                 const Params& params);
    // Leaves its bodies to the world.
    ~ConveyorBelt() override;

    void Update() override;
    // Children first, else its animation.
    Core::Entity* HitTest(const TPoint& point, const TDrawParams& parent, int alphaThreshold) override;
    // Picking a placed belt up: its bodies go.
    bool OnMouseDownOwn(const TPoint& point) override;
    void SetVelocity(TVec3 velocity) override { mSlideVelocity = velocity; }
    // Bodies, the tray, the tutorial's target, then the placing rules.
    void OnDrop(const TPoint& point) override;

    // ---- after the DraggableEntity operations
    virtual void CreateBody();
    virtual void SetAnimation(const TString& name, const TString& sequence);

    // The box, the cogs and their joints leave the world.
    void DestroyBodies();
    void StartSliding(const TVec3& velocity, float speed);
    void SetReturned() { mReturned = true; }
    bool IsReturned() const { return mReturned; }
    bool IsSolid() const { return mSolid; }
    void SetSolid(bool solid) { mSolid = solid; }
    bool IsCheckingPlacement() const { return mCheckPlacement; }
    const Params& GetParams() const { return mParams; }
    ConveyorBeltGenerator* GetGenerator() const { return mGenerator; }
    b2Body* GetMainBody() const { return mMainBody; }
    const std::vector<b2Body*>& GetCogs() const { return mCogs; }
    const std::vector<b2Joint*>& GetLinks() const { return mLinks; }
    const std::vector<b2Joint*>& GetMotorJoints() const { return mMotorJoints; }
    // World units between neighbouring cogs.
    float GetSpacing() const { return mSpacing; }
    // A cog's x along the box, from its centre, in world units.
    float LocalX(const b2Body* cog) const;
    std::shared_ptr<TAnimatedSprite> GetAnimation() const { return mAnimation; }

private:
    // The cog has moved a spacing on from the start: it is put exactly there.
    bool HasMadeRoom(b2Body* cog);
    void RunCogs();
    b2Vec2 StartPoint() const;

    FactoryHost& mHost;
    ConveyorBeltGenerator* mGenerator;
    Params mParams;
    bool mSolid = true;
    b2Body* mMainBody = nullptr;
    std::vector<b2Body*> mCogs;
    std::vector<b2Joint*> mMotorJoints;
    std::vector<b2Joint*> mLinks;
    b2Vec2 mStartOffset{0.0f, 0.0f};
    b2Vec2 mAxis{1.0f, 0.0f};
    float mSpacing = 0.0f;
    bool mReturned = false;
    uint32_t mLastMs = 0;
    float mFrameTime = 0.0f;
    bool mRestartClock = false;
    TVec3 mSlideVelocity;
    float mSlideSpeed = 0.0f;
    bool mCheckPlacement = false;
    std::shared_ptr<TAnimatedSprite> mAnimation;
};

}  // namespace QVR::SpaTreatmentFactory
