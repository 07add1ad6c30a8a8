/*
 * Builds the hired workers on top of Worker and gives two of them their own way of queueing trips.
 * The shared constructor sets up the body sheet and marker; after that, the walk controller's
 * request list and the state machine carry the behaviour. The food helper and the janitor both
 * keep a request with id 0, the rest position, at the end of their queue, but reach that
 * differently: one appends pairs, the other rebuilds the list.
 */
#include "game/spa/workers/Staff.h"

#include <vector>

#include "base/DebugLog.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/navigation/WalkController.h"
#include "game/spa/stations/Station.h"
#include "game/spa/workers/WorkerLevel.h"
#include "game/spa/workers/WorkerStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"

namespace QVR::Tovereld2 {

StaffWorker::StaffWorker(WorkerLevel* level, const char* texture) : Worker(level) {
    std::shared_ptr<TAnimatedTexture> body = level ? level->GetAnimatedTexture(texture) : nullptr;
    if (level && !body) DebugLog("%s: no animations \"%s\"", GetClassName(), texture);
    GetBody()->SetTexture(body);
    GetBody()->SetClock(Core::GetTopModalClock());
    PlayAnimation("Idle");
    const float height = body ? static_cast<float>(body->GetHeight()) : 0.0f;
    auto marker = TSprite::Create(1);
    // Both offsets come from the sheet height: 120 puts the marker at y -120 and the body at -60.
    // Without a sheet the height is 0.
    marker->params.SetPosition(TVec2(10.0f, -height));
    GetSprite()->AddChild(marker);
    SetMarker(marker);
    GetBody()->params.SetPosition(TVec2(0.0f, -height / 2.0f));
}

// ---- food helper

FoodHelper::FoodHelper(WorkerLevel* level) : StaffWorker(level, kTexture) {}

void FoodHelper::Update() {
    GetStateMachine().Update();
    // Runs after the state's own update, so a trip queued by GoIdle starts walking here, one
    // update later. The flag starts false, so the first update also enters walking.
    if (!mStarted) {
        GetStateMachine().ChangeState(WorkerWalking::Instance());
        mStarted = true;
    }
}

void FoodHelper::SetWorking(bool working) {
    PlayAnimation(working ? "Working" : "Static");
    HideHeadOverlay();
}

void FoodHelper::GoIdle() {
    StopAndIdle();
    Station* table = GetLevel() ? GetLevel()->GetFoodTable() : nullptr;
    if (table)
        WalkTo(RequestId(table), table->GetWorkerPosition());
    else
        DebugLog("FoodHelper::GoIdle: the level has no food table; nothing to walk to");
    GetStateMachine().ChangeState(WorkerIdle::Instance());
    mStarted = false;
    // Time spent standing must not count as walking time in the next StepAlongRoute.
    RestartFrameClock();
}

void FoodHelper::WalkTo(intptr_t id, const TVec3& position) {
    // Qualified calls append directly. Stations A then B give A, rest, B, rest.
    Worker::WalkTo(id, position);
    Worker::WalkTo(0, GetRestPosition());
}

// ---- massage helper

MassageHelper::MassageHelper(WorkerLevel* level) : StaffWorker(level, kTexture) {}

// ---- janitor

Janitor::Janitor(WorkerLevel* level) : StaffWorker(level, kTexture) {}

bool Janitor::HandleMessage(const Core::EntityMessage& message) {
    // Cleared before the state sees the message, so idle animations are allowed again.
    if (message.message == kGoToStation) mAdvising = false;
    if (message.message == kAdvice && GetStateMachine().IsInState(*WorkerIdle::Instance())) {
        PlayAnimation("Advice");
        mAdvising = true;
    }
    return Worker::HandleMessage(message);
}

void Janitor::WalkTo(intptr_t id, const TVec3& position) {
    Core::WalkController& walk = GetWalkController();
    const int queued = walk.GetRequestCount();
    // A single request is treated as the return to rest: it is dropped and the route planned anew,
    // so rest becomes station, rest.
    if (queued == 1) {
        walk.ClearRequests();
        walk.ClearWaypoints();
        walk.AddRequest(id, position);
        walk.AddRequest(0, GetRestPosition());
        walk.PlanRoute();
    } else if (queued >= 2) {
        // The last request is the return to rest: the station goes before it.
        std::vector<Core::WalkRequest> kept;
        // Copied by value because the list is cleared before being refilled. With A and rest
        // queued, adding B gives A, B, rest.
        for (const Core::WalkRequest* request : walk.GetRequests()) kept.push_back(*request);
        kept.pop_back();
        walk.ClearRequests();
        for (const Core::WalkRequest& request : kept) walk.AddRequest(request.id, request.position);
        walk.AddRequest(id, position);
        walk.AddRequest(0, GetRestPosition());
    } else {
        walk.AddRequest(id, position);
        walk.AddRequest(0, GetRestPosition());
    }
}

void Janitor::PlayIdleAnimation() {
    if (!mAdvising) Worker::PlayIdleAnimation();
}

}  // namespace QVR::Tovereld2
