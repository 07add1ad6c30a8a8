/*
 * Moves a worker between stations and turns what happens on the way into messages for its current
 * state. Destinations go into the walk controller; its callbacks for arrival, waypoints and route
 * start are wrapped as entity messages and handed to the state machine, whose states call back
 * into the operations here. StepAlongRoute moves the entity by the time passed on the top modal
 * clock, so that clock's last reading must be reset after a standstill. Animation changes go
 * through PlayAnimation, which lets subclasses keep extra pictures in step with the body.
 */
#include "game/spa/workers/Worker.h"

#include <cmath>

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/navigation/WalkController.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/spa/stations/Station.h"
#include "game/spa/workers/WorkerLevel.h"
#include "game/spa/workers/WorkerStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

Worker::Worker(WorkerLevel* level)
    : MovableEntity(TSprite::Create(0)),
      mLevel(level),
      mMachine(std::make_unique<Core::StateMachine<Worker>>(this)),
      mWalk(std::make_unique<Core::WalkController>(this)),
      mBody(TAnimatedSprite::Create(0)),
      mHeadOverlay(TAnimatedSprite::Create(1)) {
    GetSprite()->AddChild(mBody);
    mHeadOverlay->params.SetPosition(TVec2(-1.0f, -25.0f));
    mHeadOverlay->SetVisible(false);
    // Hung under the body rather than the root sprite, so the overlay follows the body's offset.
    mBody->AddChild(mHeadOverlay);
    mShadow = TSprite::Create(-1, level ? level->GetTexture(kShadowTexture) : nullptr);
    GetSprite()->AddChild(mShadow);
    // Entered last, when body, overlay and shadow exist. Virtual calls made from here still reach
    // Worker's versions, since the derived part is not yet constructed.
    mMachine->ChangeState(WorkerIdle::Instance());
}

Worker::~Worker() = default;

uint32_t Worker::Now() {
    TClock* clock = Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

void Worker::Update() { mMachine->Update(); }

bool Worker::HandleMessage(const Core::EntityMessage& message) { return mMachine->HandleMessage(message); }

void Worker::ReadDescription(TLuaTable* description) {
    MovableEntity::ReadDescription(description);
    if (!description) return;
    const int restNode = Core::Tweening::TruncateToInt(description->GetNumber("restNode", 0));
    // The cast keeps the low 16 bits, so -1 becomes 65535. A missing key means node 0.
    const int tanningNode =
        static_cast<uint16_t>(Core::Tweening::TruncateToInt(description->GetNumber("tanningBedRestNode", 0)));
    const float shadowY = static_cast<float>(description->GetNumber("yOffsetShadow", 0));

    TVec3 position;
    if (mLevel && mLevel->GetNodePosition(restNode, &position)) {
        mRestPosition = TVec3(position.x, position.y, 1);
    } else {
        // Where the worker stands now stays its rest.
        DebugLog("ERROR: Worker::ReadDescription: [restNode: %i] of %s is not a node of the navigation graph",
                 restNode, GetClassName());
        mRestPosition = GetPosition();
    }
    if (mLevel && mLevel->GetNodePosition(tanningNode, &position)) {
        mTanningBedRestPosition = TVec3(position.x, position.y, 1);
    } else {
        DebugLog(
            "ERROR: Worker::ReadDescription: [tanningBedRestNode: %i] of %s is not a node of the navigation graph",
            tanningNode, GetClassName());
        // Relies on the rest position having been settled just above.
        mTanningBedRestPosition = mRestPosition;
    }
    // Has to follow the rest look-up, whose fallback reads the current position.
    SetPosition(mRestPosition);
    mShadow->params.SetPosition(TVec2(0.0f, shadowY));
    SetZ(static_cast<int>(mRestPosition.y));
}

// ---- walk notifications become messages to the worker itself

void Worker::OnArrived(intptr_t requestId) {
    // Saved and restored instead of simply cleared: if handling this arrival causes another, the
    // inner call must leave the flag set for the outer one. While it is set, GetQueuedCount adds
    // one, so two remaining requests count as three.
    const bool outer = mArriving;
    mArriving = true;
    HandleMessage(Core::EntityMessage{kArrived, 0, requestId, static_cast<Entity*>(this), this});
    mArriving = outer;
}

int Worker::GetQueuedCount() const { return mWalk->GetRequestCount() + (mArriving ? 1 : 0); }

void Worker::OnWaypointReached(TVec3 nextWaypoint) {
    // The message carries the address of this by-value parameter, which is gone once the call
    // returns. A handler must copy the point, not keep the pointer.
    HandleMessage(Core::EntityMessage{kDirectionChanged, 0, reinterpret_cast<intptr_t>(&nextWaypoint),
                                      static_cast<Entity*>(this), this});
}

void Worker::OnRouteStarted() {
    const Core::WalkRequest* request = mWalk->GetCurrentRequest();
    // With no current request the id is 0, the same as for the rest position.
    HandleMessage(
        Core::EntityMessage{kRouteStarted, 0, request ? request->id : 0, static_cast<Entity*>(this), this});
}

// ---- operations

void Worker::SetWorking(bool working) {
    if (!working) {
        PlayAnimation("Static");
        HideHeadOverlay();
        return;
    }
    const int kind = mStation ? mStation->GetKind() : -1;
    if (kind == Station::kJacuzzi) {
        PlayAnimation("Static");
        HideHeadOverlay();
    } else if (kind == Station::kCashRegister || kind == Station::kFoodTable) {
        // Unlike the other branches, this one leaves the head overlay as it is.
        PlayAnimation("Charge");
    } else {
        PlayAnimation("Working");
        HideHeadOverlay();
    }
}

// Stops whatever the worker is doing, in any state. The animation is set after the state change so
// that Static wins over one the idle state may start, and the station is forgotten only at the
// end, so it is still set during the change.
void Worker::StopAndIdle() {
    mWalk->ClearRequests();
    mWalk->ClearWaypoints();
    mMachine->ChangeState(WorkerIdle::Instance());
    PlayAnimation("Static");
    HideHeadOverlay();
    if (mMarker) mMarker->SetVisible(false);
    mFacing = kStill;
    mStation = nullptr;
}

void Worker::StopIfWalking() {
    mWalk->ClearRequests();
    mWalk->ClearWaypoints();
    // The queue is already empty at this point for every state; a worker that is not walking keeps
    // its state, animation and station.
    if (!mMachine->IsInState(*WorkerWalking::Instance())) return;
    mMachine->ChangeState(WorkerIdle::Instance());
    PlayAnimation("Static");
    HideHeadOverlay();
    mFacing = kStill;
    mStation = nullptr;
}

void Worker::GoIdle() { mMachine->ChangeState(WorkerIdle::Instance()); }

// Only queues the request; neither the route nor the state changes here.
void Worker::WalkTo(intptr_t id, const TVec3& position) { mWalk->AddRequest(id, position); }

// Replaces the whole queue with the rest request and plans it at once, before entering the walking
// state.
void Worker::GoToRest() {
    mWalk->ClearRequests();
    mWalk->ClearWaypoints();
    mWalk->AddRequest(0, mRestPosition);
    mWalk->PlanRoute();
    mMachine->ChangeState(WorkerWalking::Instance());
}

void Worker::PlayIdleAnimation() {
    // Zero means no idle animation has been scheduled yet.
    if (mNextIdleTime == 0) return;
    if (Now() <= mNextIdleTime) return;
    const double r = mLevel ? mLevel->RandomReal53() : 0.0;
    // For r in [0, 1) this picks Idle1 or Idle2: 0.4 gives 1 and 0.7 gives 2. Without a level r is
    // 0, so it is Idle1.
    PlayAnimation(TString::Format("Idle%d", static_cast<int>(2.0 * r) + 1));
    ScheduleIdleAnimation();
}

void Worker::SetColor(const TVec4& rgba) { mBody->params.colour = rgba; }

std::shared_ptr<TTexture> Worker::GetBodyTexture() const { return mBody ? mBody->GetAnimatedTexture() : nullptr; }

void Worker::WalkOnOrIdle() {
    if (mWalk->GetRequestCount() > 0)
        mMachine->ChangeState(WorkerWalking::Instance());
    else
        mMachine->ChangeState(WorkerIdle::Instance());
}

// ---- walking

void Worker::StepAlongRoute() {
    const uint32_t now = Now();
    // Milliseconds to seconds: a 20 ms frame gives 0.02, which at speed 200 along a full axis
    // moves 4 units. The unsigned difference stays right when the counter wraps.
    float dt = static_cast<float>(now - mLastStepTime) / 1000.0f;
    // A long stall (loading, a debugger) must not teleport the worker.
    if (dt > 1.0f) dt = 0.0f;
    const TVec3 d = mWalk->GetDirection();
    const TVec3& v = GetVelocity();
    TVec3 p = GetPosition();
    p.x += v.x * d.x * dt;
    p.y += v.y * d.y * dt;
    SetPosition(p);
    // Depth follows y, so a worker further down gets a higher value. While walking it is one less
    // than the value ReadDescription sets at rest: y 300 gives 299 here.
    SetZ(static_cast<int>(p.y) - 1);
    // Called after the move, with the direction for this frame already read, so a change of leg
    // takes effect on the next frame.
    mWalk->Step(dt);
    mLastStepTime = now;
}

void Worker::RestartFrameClock() {
    ResetFrameClock();
    // Without this, the next StepAlongRoute would measure from the last walked frame and could
    // jump by up to a second of travel.
    mLastStepTime = Now();
}

void Worker::UpdateFacing(const TVec3* target) {
    if (!target) {
        mFacing = kStill;
        PlayAnimation("Static");
        HideHeadOverlay();
        return;
    }
    const TVec3 delta = *target - GetPosition();
    // The larger distance decides: a delta of (30, -40) faces back, (50, -40) faces right. Equal
    // distances count as vertical. An animation is played only when the facing changes, so
    // repeated calls do not restart it.
    if (std::fabs(delta.x) > std::fabs(delta.y)) {
        const int facing = delta.x > 0 ? kRight : kLeft;
        if (facing != mFacing) {
            mFacing = facing;
            PlayAnimation(facing == kRight ? "SideR" : "SideL");
        }
    } else {
        const int facing = delta.y > 0 ? kFront : kBack;
        if (facing != mFacing) {
            mFacing = facing;
            PlayAnimation(facing == kFront ? "Front" : "Back");
            // Makes the horizontal scale positive, so a mirrored sprite does not stay mirrored in
            // the front and back views.
            TVec3& row = GetSprite()->params.matrix[0];
            row.x = std::fabs(row.x);
        }
    }
    HideHeadOverlay();
}

void Worker::FaceFirstRequest() {
    const Core::WalkRequest* request = mWalk->GetCurrentRequest();
    if (request) {
        const TVec3 target = request->position;
        UpdateFacing(&target);
    } else {
        UpdateFacing(nullptr);
    }
}

void Worker::ScheduleIdleAnimation() {
    const double r = mLevel ? mLevel->RandomReal53() : 0.0;
    // For r in [0, 1) the wait is a whole number of seconds from 13 to 18: r 0.5 gives 3 + 13, or
    // 16000 ms from now.
    mNextIdleTime = Now() + static_cast<uint32_t>(static_cast<int>(6.0 * r)) * 1000u + 13000u;
}

void Worker::QueueStation(Station* station) {
    // Goes through the virtual WalkTo, so subclasses that add a return to rest do so here too.
    if (station) WalkTo(RequestId(station), station->GetWorkerPosition());
}

void Worker::PlayAnimation(const TString& name) {
    // Stored before OnAnimationChanged runs, so GetAnimation already returns the new name there.
    mAnimation = name;
    mBody->Play(name);
    OnAnimationChanged(name);
}

void Worker::HideHeadOverlay() { mHeadOverlay->SetVisible(false); }

// ---- messages to stations

void Worker::SendToStation(Station* station, int code) {
    if (!station) return;
    station->HandleMessage(Core::EntityMessage{code, 0, 0, static_cast<Entity*>(this), station});
}

Station* Worker::StationFromSender(void* sender) {
    // The void pointer must have been made from an Entity pointer, as the senders here do with
    // their casts; with several base classes another pointer type could hold a different address.
    // A null sender or an entity that is no station gives null.
    return dynamic_cast<Station*>(static_cast<Entity*>(sender));
}

}  // namespace QVR::Tovereld2
