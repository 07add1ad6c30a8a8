/*
 * Runs a belt as a row of motor-driven cogs on a static box, using the pixel sizes in its Params.
 * CreateBody builds the box, cogs, motors and links, and DestroyBodies drops them again when the
 * belt is picked up, slides away or goes back to its stock. While the box exists, Update calls
 * RunCogs, which moves a cog that has left the far end back to the start, so a finite row acts as
 * an endless one. OnDrop rebuilds the bodies and starts the placement check, which Update then
 * resolves with one push per frame.
 */
#include "game/minigames/spatreatmentfactory/ConveyorBelt.h"

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/entities/TransformMath.h"
#include "game/minigames/spatreatmentfactory/ConveyorBeltGenerator.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "game/minigames/spatreatmentfactory/PlanePiece.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "gui/TWindow.h"

namespace QVR::SpaTreatmentFactory {

namespace {

constexpr float kPi = 3.1415927f;

// Without a modal clock this gives 0, so frame times computed from it come out as 0 while there is
// no clock.
uint32_t ClockMs() {
    TClock* clock = Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0u;
}

// Both anchors are b's centre, so the joint ties the point of a that lies there now to b. The
// links RunCogs makes later run from centre to centre instead.
b2Joint* Link(PhysicsWorld& world, b2Body* a, b2Body* b) {
    b2DistanceJointDef def;
    def.Initialize(a, b, b->GetPosition(), b->GetPosition());
    def.collideConnected = true;
    return world.CreateJoint(def);
}

}  // namespace

ConveyorBelt::ConveyorBelt(FactoryHost& host, ConveyorBeltGenerator* generator, const TString& animationName,
                           const Params& params)
    : Core::DraggableEntity(TSprite::Create(1)),
      mHost(host),
      mGenerator(generator),
      mParams(params),
      mAnimation(TAnimatedSprite::Create(1)) {
    SetZ(10);
    // The angle is negated because screen y grows downward while world y grows upward; the body
    // itself takes the angle as it is.
    Core::SetTransformRotation(GetSprite()->params.matrix, -mParams.angle);
    // Hidden until SetAnimation finds a texture, so a missing animation leaves nothing to draw.
    mAnimation->SetVisible(false);
    GetSprite()->AddChild(mAnimation);
    SetAnimation(animationName, "DoAnim");
}

ConveyorBelt::~ConveyorBelt() = default;

// An unknown name leaves the current animation untouched, because the texture is looked up before
// anything is changed.
void ConveyorBelt::SetAnimation(const TString& name, const TString& sequence) {
    auto texture = TAnimatedTexture::Get(name);
    if (!texture) return;
    const auto sprite = GetSprite();
    sprite->RemoveChild(mAnimation);
    mAnimation->StopAnimation();
    mAnimation->SetTexture(texture);
    mAnimation->SetClock(Core::GetTopModalClock());
    sprite->AddChild(mAnimation);
    mAnimation->SetVisible(true);
    mAnimation->Play(sequence);
}

void ConveyorBelt::CreateBody() {
    PhysicsWorld* world = mHost.GetWorld();
    // Makes a second call harmless: without the check the cogs of a belt that already has bodies
    // would be added twice.
    if (!world || mMainBody) return;
    // These four are half sizes in world units, the form SetAsBox expects.
    const float hw = FactoryHost::ToWorldLength(static_cast<float>(mParams.width)) / 2.0f;
    const float hh = FactoryHost::ToWorldLength(static_cast<float>(mParams.height)) / 2.0f;
    const float cw = FactoryHost::ToWorldLength(static_cast<float>(mParams.cogWidth)) / 2.0f;
    const float ch = FactoryHost::ToWorldLength(static_cast<float>(mParams.cogHeight)) / 2.0f;
    const float angle = mParams.angle;
    const float dx = mParams.direction.x;

    PhysicsBodyDef def;
    def.position = FactoryHost::ToWorld(GetPosition(), true);
    def.angle = angle;
    // Just the box carries the belt as user data; the cogs created below get none.
    def.userData = this;
    mMainBody = world->CreateBody(def);
    PhysicsPolygonDef box;
    box.SetAsBox(hw, hh);
    box.friction = 1.0f;
    // Zero density, with no mass set from the shapes, keeps the box static, so it carries the cogs
    // without falling.
    box.density = 0.0f;
    world->CreateShape(mMainBody, box);

    // One cog has no neighbour to keep a distance from.
    mSpacing = mParams.cogNumber > 1 ? (2.0f * hw - 2.0f * cw) / static_cast<float>(mParams.cogNumber - 1) : 0.0f;
    // The row starts at the end the belt moves away from. With width 200, cogWidth 20, four cogs
    // and direction.x 1, the spacing is (200 - 20) / 3 = 60 pixels and the cogs sit at -90, -30,
    // 30 and 90; with direction.x -1 they run from 90 down to -90. Since direction.x also
    // multiplies the spacing, it has to be 1 or -1 for the row to fill the belt.
    const float x0 = dx < 0.0f ? hw - cw : -hw + cw;
    // A cog's lower part overlaps the box. The two don't push each other apart, because bodies
    // joined by a joint don't collide unless collideConnected is set, and the motor joint below
    // leaves it off.
    const float y0 = hh + ch / 2.0f;
    mStartOffset = b2Vec2(x0, y0);
    // Turning the axis by half a circle for a leftward belt lets the same positive motor speed
    // drive the cogs toward the far end in both cases.
    const float a = angle + (dx < 0.0f ? kPi : 0.0f);
    mAxis = b2Vec2(std::cos(a), std::sin(a));

    for (int i = 0; i < mParams.cogNumber; ++i) {
        const b2Vec2 local(x0 + static_cast<float>(i) * dx * mSpacing, y0);
        PhysicsBodyDef cogDef;
        cogDef.position = mMainBody->GetWorldPoint(local);
        cogDef.angle = angle;
        b2Body* cog = world->CreateBody(cogDef);
        PhysicsPolygonDef cogBox;
        cogBox.SetAsBox(cw, ch);
        cogBox.density = 1.0f;
        cogBox.friction = 1.0f;
        world->CreateShape(cog, cogBox);
        world->SetMassFromShapes(cog);

        b2PrismaticJointDef motor;
        motor.Initialize(mMainBody, cog, cog->GetPosition(), mAxis);
        motor.enableLimit = false;
        motor.enableMotor = true;
        motor.motorSpeed = mParams.motorSpeed;
        motor.maxMotorForce = mParams.maxMotorForce;
        mMotorJoints.push_back(world->CreateJoint(motor));
        // mLinks[i] joins cog i to the one after it. The slot is pushed as null with its cog and
        // filled once the next cog exists, so mLinks stays as long as mCogs and the last slot
        // starts out null.
        if (i >= 1) mLinks.back() = Link(*world, mCogs.back(), cog);
        mCogs.push_back(cog);
        mLinks.push_back(nullptr);
    }
}

void ConveyorBelt::DestroyBodies() {
    // When the world is already gone its bodies went with it, so the pointers are just forgotten.
    if (PhysicsWorld* world = mHost.GetWorld()) {
        for (b2Body* cog : mCogs) world->DestroyBody(cog);
        world->DestroyBody(mMainBody);
    }
    mMainBody = nullptr;
    mCogs.clear();
    mMotorJoints.clear();
    mLinks.clear();
}

void ConveyorBelt::StartSliding(const TVec3& velocity, float speed) {
    mSlideVelocity = velocity;
    mSlideSpeed = speed;
    DestroyBodies();
    // Makes the first sliding Update measure zero time, so the belt doesn't jump by an old
    // interval.
    mRestartClock = true;
}

float ConveyorBelt::LocalX(const b2Body* cog) const {
    return mMainBody ? mMainBody->GetLocalPoint(cog->GetPosition()).x : 0.0f;
}

// Needs the box to exist; RunCogs meets this because Update returns earlier without one.
b2Vec2 ConveyorBelt::StartPoint() const { return mMainBody->GetWorldPoint(mStartOffset); }

bool ConveyorBelt::HasMadeRoom(b2Body* cog) {
    const float hw = FactoryHost::ToWorldLength(static_cast<float>(mParams.width)) / 2.0f;
    const float hh = FactoryHost::ToWorldLength(static_cast<float>(mParams.height)) / 2.0f;
    const float cw = FactoryHost::ToWorldLength(static_cast<float>(mParams.cogWidth)) / 2.0f;
    const float ch = FactoryHost::ToWorldLength(static_cast<float>(mParams.cogHeight)) / 2.0f;
    const float lx = LocalX(cog);
    float t;
    bool room;
    if (mParams.direction.x > 0.0f) {
        // The place one spacing in from the start. With the sizes from CreateBody's example this
        // is -90 + 60 = -30: a cog at -27 has made room and is set back to -30, while one at -40
        // has not. Snapping it keeps small motor errors from adding up lap after lap.
        t = -hw + cw + mSpacing;
        room = t <= lx && lx < hw;
    } else {
        t = hw - cw - mSpacing;
        room = -hw < lx && lx <= t;
    }
    if (room) SetXForm(cog, mMainBody->GetWorldPoint(b2Vec2(t, hh + ch / 2.0f)), mParams.angle);
    return room;
}

void ConveyorBelt::RunCogs() {
    PhysicsWorld* world = mHost.GetWorld();
    if (!world) return;
    const float end = FactoryHost::ToWorldLength(static_cast<float>(mParams.width / 2));
    const int n = static_cast<int>(mCogs.size());
    for (int i = 0; i < n; ++i) {
        b2Body* cog = mCogs[static_cast<size_t>(i)];
        // Box2D lets resting bodies fall asleep, and a sleeping cog would stop carrying things
        // along.
        if (IsSleeping(cog)) WakeUp(cog);
        if (std::fabs(LocalX(cog)) < end) continue;
        if (n == 1) {
            SetXForm(cog, StartPoint(), mParams.angle);
            continue;
        }
        const int prev = i == 0 ? n - 1 : i - 1;
        // The row starts with cog 0 at the start and the last cog at the far end, so the last one
        // leaves first and goes in behind cog 0, then the one before it goes in behind the last,
        // and so on round the ring. next is therefore the cog nearest the start, and prev the one
        // that will leave after this one.
        const int next = i == 0 ? 1 : (i == n - 1 ? 0 : i + 1);
        // Without room the cog keeps going past the end and is tried again in the next frame.
        if (!HasMadeRoom(mCogs[static_cast<size_t>(next)])) continue;
        SetXForm(cog, StartPoint(), mParams.angle);
        b2Joint*& prevLink = mLinks[static_cast<size_t>(prev)];
        // The link from prev has to go, or it would tie together two cogs now at opposite ends of
        // the belt.
        if (prevLink) {
            world->DestroyJoint(prevLink);
            prevLink = nullptr;
        }
        b2Joint*& link = mLinks[static_cast<size_t>(i)];
        if (link) world->DestroyJoint(link);
        b2DistanceJointDef def;
        b2Body* other = mCogs[static_cast<size_t>(next)];
        def.Initialize(cog, other, cog->GetPosition(), other->GetPosition());
        def.collideConnected = true;
        link = world->CreateJoint(def);
    }
}

void ConveyorBelt::Update() {
    Core::DraggableEntity::Update();
    if (mReturned) return;
    // The check waits while the belt is carried, since it then has no box, and goes on after the
    // drop.
    if (mCheckPlacement && mMainBody) {
        const TVec3 t = mHost.PushTarget(this);
        if (FactoryHost::IsNoTarget(t)) {
            mCheckPlacement = false;
            for (b2Body* cog : mCogs)
                if (IsSleeping(cog)) WakeUp(cog);
        } else {
            const TVec3 before = GetPosition();
            TVec3 p = before;
            if (PushAway(p, t, PlanePiece::kPushStep)) {
                SetPosition(p);
                SetXForm(mMainBody, FactoryHost::ToWorld(p, true), mParams.angle);
                // World y points up, so the pixel step changes sign in y. The cogs move by the
                // same step as the box, which keeps their places along it.
                const b2Vec2 step((p.x - before.x) / FactoryHost::PixelsPerUnit,
                                  -(p.y - before.y) / FactoryHost::PixelsPerUnit);
                for (b2Body* cog : mCogs) {
                    SetXForm(cog, cog->GetPosition() + step, mParams.angle);
                    PutToSleep(cog);
                }
            }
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
        // Speed is scaled by seconds: at speed 100 a frame of 20 ms moves the belt by 2 times the
        // velocity vector.
        const float k = mSlideSpeed * mFrameTime;
        SetPosition(TVec3(p.x + mSlideVelocity.x * k, p.y + mSlideVelocity.y * k, 1.0f));
    }
    if (!mMainBody) return;
    RunCogs();
}

Core::Entity* ConveyorBelt::HitTest(const TPoint& point, const TDrawParams& parent, int alphaThreshold) {
    const TDrawParams world = TDrawParams::Concatenate(GetSprite()->params, parent);
    // Goes from the last child to the first, so later children win where they overlap.
    for (unsigned i = GetChildCount(); i-- > 0;)
        if (Core::Entity* hit = GetChild(i)->HitTest(point, world, alphaThreshold)) return hit;
    return mAnimation->HitTest(point.x, point.y, world, alphaThreshold, -1) ? this : nullptr;
}

bool ConveyorBelt::OnMouseDownOwn(const TPoint& point) {
    if (!IsDraggable() || GetDragged() == this || !HitTest(point, GetParentWorldTransform(), -1)) return false;
    // The bodies go before the drag starts, because nothing moves them along with the sprite while
    // it is carried.
    DestroyBodies();
    BeginDrag(point);
    return true;
}

void ConveyorBelt::OnDrop(const TPoint& /*point*/) {
    CreateBody();
    const TVec3 p = GetPosition();
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (mGenerator && mHost.GetPieceArea().Contains(p.x, p.y)) mGenerator->TakeBack(this);
    // Landing on the target makes the belt solid again, which the stock had switched off during
    // the tutorial, and locks it in place.
    if (mHost.IsBeltOnTarget(x, y)) {
        mHost.OnBeltPlacedOnTarget();
        mSolid = true;
        SetDraggable(false);
    }
    mCheckPlacement = true;
}

}  // namespace QVR::SpaTreatmentFactory
