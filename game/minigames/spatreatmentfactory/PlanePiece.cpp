/*
 * Runs a draggable ramp that tilts slightly on a hinge while the physics world steps. The entity's
 * position leads: each Update moves the entity first, then puts both bodies where it stands. A
 * drop starts the placement check, which nudges the piece once per Update until the host names no
 * more target. Sliding is plain motion by clock time, with the bodies destroyed beforehand.
 */
#include "game/minigames/spatreatmentfactory/PlanePiece.h"

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "game/minigames/spatreatmentfactory/PlanePieceGenerator.h"
#include "graphics/TSprite.h"

namespace QVR::SpaTreatmentFactory {

namespace {

constexpr float kLimit = 5.0f * 3.1415927f / 180.0f;
constexpr float kMaxMotorTorque = 2.0f;

// Milliseconds of the top modal clock; without a clock it stays 0, so no time passes between two
// such calls.
uint32_t ClockMs() {
    TClock* clock = Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0u;
}

}  // namespace

bool PushAway(TVec3& position, const TVec3& target, float step) {
    const TVec3 p(position.x, position.y, 1.0f);
    // The distance includes z, with the piece taken at z 1. For a target at z 1, offsets 3 and 4
    // give length 5, so a step of 5 moves by (3, 4); a target at another z shortens the move.
    const float dx = p.x - target.x, dy = p.y - target.y, dz = p.z - target.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0.0f)) return false;
    position.x += step * dx / length;
    position.y += step * dy / length;
    return true;
}

PlanePiece::PlanePiece(FactoryHost& host, PlanePieceGenerator* generator, const TString& texture,
                       std::vector<FactoryHost::Polygon> polygons)
    : Core::DraggableEntity(TSprite::Create(1, host.GetTexture(texture))),
      mHost(host),
      mGenerator(generator),
      mPolygons(std::move(polygons)) {
    SetZ(10);
}

PlanePiece::~PlanePiece() = default;

void PlanePiece::SetPhysics(float friction, float restitution, float density) {
    mFriction = friction;
    mRestitution = restitution;
    mDensity = density;
}

// Does nothing without a world or when a body exists. Friction, restitution and density are read
// here, so SetPhysics affects only bodies built later.
void PlanePiece::CreateBody() {
    PhysicsWorld* world = mHost.GetWorld();
    if (!world || mBody) return;
    PhysicsBodyDef anchor;
    anchor.position = FactoryHost::ToWorld(GetPosition(), true);
    mAnchorBody = world->CreateBody(anchor);

    PhysicsBodyDef def = anchor;
    def.angle = 0.0f;
    def.userData = this;
    mBody = world->CreateBody(def);
    for (size_t i = mPolygons.size(); i-- > 0;) {
        PhysicsPolygonDef shape = FactoryHost::PolygonDef(mPolygons[i]);
        shape.friction = mFriction;
        shape.restitution = mRestitution;
        shape.density = mDensity;
        world->CreateShape(mBody, shape);
    }
    // Must follow the shapes: the body is created static and turns dynamic only once they give it
    // mass.
    world->SetMassFromShapes(mBody);

    b2RevoluteJointDef joint;
    joint.Initialize(mAnchorBody, mBody, mBody->GetPosition());
    joint.referenceAngle = 0.0f;
    joint.enableLimit = true;
    joint.lowerAngle = -kLimit;
    joint.upperAngle = kLimit;
    joint.enableMotor = true;
    // A motor at speed 0 acts as a brake, resisting rotation with up to the maximum torque.
    joint.motorSpeed = 0.0f;
    joint.maxMotorTorque = kMaxMotorTorque;
    mJoint = world->CreateJoint(joint);
}

void PlanePiece::DestroyBody() {
    if (PhysicsWorld* world = mHost.GetWorld()) {
        // Destroying a body takes its joint along, so the joint pointer only needs clearing.
        world->DestroyBody(mBody);
        world->DestroyBody(mAnchorBody);
    }
    mBody = nullptr;
    mAnchorBody = nullptr;
    mJoint = nullptr;
}

void PlanePiece::StartSliding(const TVec3& velocity, float speed) {
    mSlideVelocity = velocity;
    mSlideSpeed = speed;
    DestroyBody();
    // Makes the next Update measure zero elapsed time, so the slide starts without a jump.
    mRestartClock = true;
}

void PlanePiece::Update() {
    if (mCheckPlacement) {
        const TVec3 t = mHost.PushTarget(this);
        if (FactoryHost::IsNoTarget(t)) {
            mCheckPlacement = false;
        } else {
            TVec3 p = GetPosition();
            if (PushAway(p, t, kPushStep)) SetPosition(p);
        }
    }
    const uint32_t now = ClockMs();
    if (mRestartClock) {
        mLastMs = now;
        mRestartClock = false;
    }
    mFrameTime = static_cast<float>(now - mLastMs) / 1000.0f;
    mLastMs = now;
    if (mSlideSpeed > 0.0f) {
        const TVec3 p = GetPosition();
        // Speed 200 over 16 ms gives 3.2, which scales the velocity vector.
        const float k = mSlideSpeed * mFrameTime;
        SetPosition(TVec3(p.x + mSlideVelocity.x * k, p.y + mSlideVelocity.y * k, 1.0f));
    }
    Core::DraggableEntity::Update();
    if (mBody) {
        const b2Vec2 at = FactoryHost::ToWorld(GetPosition(), true);
        // The anchor goes along: left where the piece was built, its joint
        // would pull the body back there in every step.
        SetXForm(mAnchorBody, at, 0.0f);
        SetXForm(mBody, at, 0.0f);
    }
}

void PlanePiece::OnDrop(const TPoint& /*point*/) {
    const TVec3 p = GetPosition();
    if (mGenerator && mHost.GetPieceArea().Contains(p.x, p.y)) mGenerator->TakeBack(this);
    mCheckPlacement = true;
}

}  // namespace QVR::SpaTreatmentFactory
