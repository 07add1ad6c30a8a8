/*
 * Moves a worker between idling, walking, waiting and working as messages come in. A station's
 * call is queued on the worker, walking follows the route to it, and on arrival the worker tells
 * the station, whose answer picks the next state. The station a worker stands at and its queued
 * requests are kept in the Worker and shared by all the states, so a state that moves it away must
 * also release its station.
 */
#include "game/spa/workers/WorkerStates.h"

#include "game/core/entities/EntityMessage.h"
#include "game/core/navigation/WalkController.h"
#include "game/spa/stations/Station.h"
#include "game/spa/workers/Worker.h"

namespace QVR::Tovereld2 {

namespace {

int Requests(Worker* w) { return w->GetQueuedCount(); }

void Change(Worker* w, Core::State<Worker>* state) { w->GetStateMachine().ChangeState(state); }

// Lets go of the station it stood at, so the station can take another.
void Release(Worker* w) {
    if (Station* station = w->GetStation()) {
        // Cleared before the message goes out, so the worker no longer counts as standing there
        // when the station hears of it. A second Release then finds null and sends nothing, which
        // lets Execute call it on each pass.
        w->SetStation(nullptr);
        w->SendToStation(station, Worker::kStationWorkerReleased);
    }
}

void QueueSender(Worker* w, const Core::EntityMessage& m) {
    // A sender that is no station is ignored.
    if (Station* station = Worker::StationFromSender(m.sender)) w->QueueStation(station);
}

}  // namespace

// ---- idle

void WorkerIdle::Enter(Worker* w) {
    w->ScheduleIdleAnimation();
    w->PlayAnimation("Static");
    w->HideHeadOverlay();
}

void WorkerIdle::Execute(Worker* w) { w->PlayIdleAnimation(); }

bool WorkerIdle::OnMessage(Worker* w, const Core::EntityMessage& m) {
    switch (m.message) {
        case Worker::kGoToStation: {
            Station* station = Worker::StationFromSender(m.sender);
            if (!station) return false;
            // A call from the station the worker already stands at is answered at once and not
            // queued; no walk is started for it.
            if (station == w->GetStation()) {
                // Already there.
                w->SendToStation(station, Worker::kStationWorkerArrived);
            } else {
                // Queued before the change, because walking's Enter reads the current request and
                // plans the route straight away.
                w->QueueStation(station);
                Change(w, WorkerWalking::Instance());
            }
            return false;
        }
        case Worker::kStartWorking:
            Change(w, WorkerWorking::Instance());
            return false;
        case Worker::kWaitForCustomer:
            Change(w, WorkerWaitingToWork::Instance());
            return false;
        case Worker::kWait:
            // One queued request leaves the worker at its station; with two it lets go, though it
            // stays idle.
            if (Requests(w) > 1) Release(w);
            return true;
        default:
            return false;
    }
}

// ---- walking

void WorkerWalking::Enter(Worker* w) {
    Core::WalkController& walk = w->GetWalkController();
    const Core::WalkRequest* first = walk.GetCurrentRequest();
    // 0 stands for no target when nothing is requested.
    w->SetWalkTarget(first ? first->id : 0);
    Release(w);
    walk.PlanRoute();
    if (walk.GetWaypoints().empty()) {
        // No waypoints means no direction to turn to, hence the null; front() must not be called
        // on an empty route.
        w->UpdateFacing(nullptr);
    } else {
        const TVec3 next = walk.GetWaypoints().front();
        w->UpdateFacing(&next);
    }
    w->RestartFrameClock();
}

void WorkerWalking::Execute(Worker* w) {
    Core::WalkController& walk = w->GetWalkController();
    // Both must be zero: a request without waypoints, or waypoints left over without a request,
    // keeps the worker walking.
    if (walk.GetWaypointCount() == 0 && walk.GetRequestCount() == 0) {
        Change(w, WorkerIdle::Instance());
        return;
    }
    // Released once: a station that did not answer the arrival is left.
    Release(w);
    w->StepAlongRoute();
}

bool WorkerWalking::OnMessage(Worker* w, const Core::EntityMessage& m) {
    switch (m.message) {
        case Worker::kGoToStation:
            QueueSender(w, m);
            return true;
        case Worker::kArrived: {
            w->FaceFirstRequest();
            // Here extra carries a station's id. A repeated arrival at the station already held is
            // not reported again. The station is set before the message is sent, so an answer
            // given during the send finds the worker standing there.
            Station* reached = Worker::StationFromId(m.extra);
            if (reached && reached != w->GetStation()) {
                w->SetStation(reached);
                w->SendToStation(reached, Worker::kStationWorkerArrived);
            }
            return true;
        }
        case Worker::kStartWorking:
            Change(w, WorkerWorking::Instance());
            return true;
        case Worker::kWaitForCustomer:
            Change(w, WorkerWaitingToWork::Instance());
            return true;
        case Worker::kWait:
            if (Requests(w) > 1) {
                w->FaceFirstRequest();
                Release(w);
            } else {
                // With at most one request the worker idles and keeps its station, so that
                // station's next call is answered on the spot.
                Change(w, WorkerIdle::Instance());
            }
            return true;
        case Worker::kDirectionChanged:
            // For this message extra is the address of a position, not an id, so the sender must
            // keep that position alive during the call.
            w->UpdateFacing(reinterpret_cast<const TVec3*>(m.extra));
            return false;
        case Worker::kRouteStarted:
            w->FaceFirstRequest();
            return true;
        default:
            return false;
    }
}

// ---- waiting to work

bool WorkerWaitingToWork::OnMessage(Worker* w, const Core::EntityMessage& m) {
    switch (m.message) {
        case Worker::kGoToStation:
            QueueSender(w, m);
            return true;
        case Worker::kStartWorking:
            Change(w, WorkerWorking::Instance());
            return true;
        case Worker::kWorkFinished:
        case Worker::kServiceCancelled:
            // Requests left over send the worker walking, and walking's Enter releases the
            // station; with none it idles and still holds it. The cast gives both branches a
            // common type, as the two state classes are unrelated pointers otherwise.
            Change(w, Requests(w) > 0 ? static_cast<Core::State<Worker>*>(WorkerWalking::Instance())
                                      : WorkerIdle::Instance());
            return m.message == Worker::kServiceCancelled;
        case Worker::kWait:
            if (Requests(w) > 1) Release(w);
            return true;
        default:
            return false;
    }
}

// ---- working

void WorkerWorking::Enter(Worker* w) { w->SetWorking(true); }

// Clears the flag on the way out, whichever state follows.
void WorkerWorking::Exit(Worker* w) { w->SetWorking(false); }

bool WorkerWorking::OnMessage(Worker* w, const Core::EntityMessage& m) {
    switch (m.message) {
        case Worker::kWorkFinished:
            w->SetWorking(false);
            if (Requests(w) > 0) {
                Change(w, WorkerWalking::Instance());
                Release(w);
            } else {
                Change(w, WorkerIdle::Instance());
            }
            return true;
        case Worker::kGoToStation:
            // A call during work is only queued; the worker sets off for it once kWorkFinished
            // arrives.
            QueueSender(w, m);
            return false;
        default:
            return false;
    }
}

}  // namespace QVR::Tovereld2
