/*
 * Drives a station through its service as a state machine: idle, working, an optional post-work
 * wait, then an optional wait for set-up and the set-up itself, and back to idle. The states act
 * on the station passed to them, which holds the worker, the customer, the item and the timers.
 * Arrival and item messages start the work, entering a timed state starts its timer, Execute
 * advances it, and the timer-finished message moves the station on. Links and items must be stored
 * before a state change, because the next state's Enter reads them.
 */
#include "game/spa/stations/StationStates.h"

#include <cmath>
#include <cstdint>

#include "game/core/entities/EntityMessage.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationLinks.h"

namespace QVR::Tovereld2 {

namespace {

// Gives null when no customer is linked, as on a station that runs without one.
Core::Entity* CustomerOf(Station* s) { return s->GetCustomer() ? s->GetCustomer()->GetEntity() : nullptr; }
Core::Entity* WorkerOf(Station* s) { return s->GetWorker() ? s->GetWorker()->GetEntity() : nullptr; }

bool CustomerCanBeServed(Station* s) { return s->GetCustomer() && s->GetCustomer()->CanBeServed(); }

// Worker and customer set, and the customer no mole: an item may start the
// service.
bool ReadyForService(Station* s) { return s->GetWorker() && CustomerCanBeServed(s); }

void ChangeTo(Station* s, Core::State<Station>* state) { s->GetStateMachine().ChangeState(state); }

// Milliseconds as the timer takes them: negative and NaN give 0.
uint32_t ToDuration(double ms) {
    // Written as a negated comparison because a comparison with NaN is false, so NaN lands here as
    // well.
    if (!(ms > 0)) return 0;
    // Casting a double beyond the range of uint32_t is undefined, so larger values stop at the
    // maximum. Below it the fraction is dropped: 1500.9 gives 1500.
    if (ms >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(ms);
}

// The customer leaves the station (2), also after a cancellation (10).
void RemoveCustomer(Station* s) { s->SetCustomer(nullptr, false); }

void CancelWork(Station* s) { s->Send(WorkerOf(s), kMsgWorkCancelled); }

// The bin glows while a treatment table waits for its jar: once none
// waits, it rests.
void SettleTreatmentBin(Station* s) {
    StationHost* host = s->GetHost();
    if (!host) return;
    // One table still waiting is enough to leave the bin as it is.
    for (Station* other : host->GetStations())
        if (other && other->GetKind() == Station::kTreatmentTable && other->IsReadyForItem()) return;
    host->PlayTreatmentBin(false);
}

}  // namespace

// ---- Idle

void StateStationIdle::Enter(Station* station) { station->OnIdle(); }

// Decides what happens once worker and customer are both in place. A station that uses an item
// stays idle until the item's message arrives. A massage table with the heroine also stays idle,
// until kMsgMassageFinished; with another worker it starts at once, as do the remaining kinds.
bool StateStationIdle::HandOver(Station* s) {
    if (s->UsesItem()) {
        if (s->GetKind() == Station::kStoneMassage) {
            s->ReportReminder(ReminderEvent::kStonesWaitForPot);
        } else if (s->GetKind() == Station::kTreatmentTable) {
            s->ReportReminder(ReminderEvent::kTableWaitsForJar);
            if (StationHost* host = s->GetHost()) host->PlayTreatmentBin(true);
        }
        return false;
    }
    // The heroine plays the massage minigame first; it sends 16.
    if (s->GetKind() == Station::kMassageTable && s->GetWorker() && s->GetWorker()->IsHeroine()) return true;
    ChangeTo(s, StateStationWorking::Instance());
    return true;
}

bool StateStationIdle::OnMessage(Station* s, const Core::EntityMessage& m) {
    switch (m.message) {
        case kMsgWorkerArrived:
            // The hook runs before the link is set, so it still sees the previous worker.
            s->OnWorkerArrived();
            s->SetWorker(StationWorker::FromSender(m.sender), true);
            if (s->NeedsWorker()) {
                // The worker is parked when the customer is not ready or cannot be served, or the
                // station is disturbed. The customer's own arrival can start the service later.
                if (!s->IsCustomerReady() || !CustomerCanBeServed(s) || s->IsDisturbed()) {
                    s->Send(WorkerOf(s), kMsgWaitHere);
                    return true;
                }
                // These stations, such as the shiatsu mat, skip the your-turn exchange and go
                // straight to work.
                if (s->StartsWithWorkerPresent()) {
                    ChangeTo(s, StateStationWorking::Instance());
                    return false;
                }
                s->Send(WorkerOf(s), kMsgWaitForCustomer);
                s->Send(CustomerOf(s), kMsgYourTurn);
                return HandOver(s);
            }
            // Reached by stations that need no worker for a service. The rest room answers false
            // here and stays idle.
            if (s->WorksOnWorkerArrival()) {
                ChangeTo(s, StateStationWorking::Instance());
                return true;
            }
            return false;

        case kMsgCustomerArrived:
            // Set before the hook, unlike the worker: the shiatsu mat's OnCustomerArrived reads
            // the customer link to hide the figure.
            s->SetCustomer(StationCustomer::FromSender(m.sender), true);
            s->OnCustomerArrived();
            // Three ways to start follow, tried in order: a serving worker must be present and
            // ready, a station that starts with its worker needs just the link, and the rest start
            // alone if StartsOnCustomerArrival allows it. The shiatsu mat takes the second way,
            // and the rest room falls through to the last and refuses.
            if (s->WorkerServes()) {
                if (!s->GetWorker() || !s->IsWorkerReady() || !CustomerCanBeServed(s)) return false;
                s->Send(WorkerOf(s), kMsgWaitForCustomer);
                s->Send(CustomerOf(s), kMsgYourTurn);
                return HandOver(s);
            }
            if (s->StartsWithWorkerPresent()) {
                if (!s->GetWorker()) return false;
                ChangeTo(s, StateStationWorking::Instance());
                return true;
            }
            if (!s->StartsOnCustomerArrival()) return false;
            ChangeTo(s, StateStationWorking::Instance());
            return true;

        case kMsgCustomerRemoved:
            RemoveCustomer(s);
            return true;

        case kMsgWorkerReleased:
            s->SetWorker(nullptr, false);
            return true;

        case kMsgCustomerLeft:
            // The sender stays linked with the flag off, whereas kMsgCustomerRemoved clears the
            // link altogether.
            s->SetCustomer(StationCustomer::FromSender(m.sender), false);
            return true;

        case kMsgTreatmentGiven:
            // A jar is refused with nothing changed unless this is a treatment table ready for an
            // item, with a worker and a customer who can be served.
            if (!s->UsesItem() || !s->IsReadyForItem() || s->GetKind() != Station::kTreatmentTable ||
                !ReadyForService(s))
                return false;
            // Must precede the state change: entering the working state sends a message from this
            // item and uses up a charge.
            s->SetTreatmentItem(static_cast<Treatment*>(m.sender));
            ChangeTo(s, StateStationWorking::Instance());
            s->ReportReminder(ReminderEvent::kTableGivenJar);
            // Runs after the state change, so the scan over the stations meets this table as
            // working and not as still idle.
            SettleTreatmentBin(s);
            return true;

        case kMsgPotOnOwnStone:
        case kMsgPotOnInnerStone:
            if (!s->IsReadyForItem() || s->GetKind() != Station::kStoneMassage || !ReadyForService(s)) return false;
            // Stored first because the working state names the pot as the sender of its message to
            // the customer.
            s->SetPotItem(static_cast<StoneMassagePot*>(m.sender));
            s->OnPotChosen(m.message == kMsgPotOnOwnStone);
            ChangeTo(s, StateStationWorking::Instance());
            s->ReportReminder(ReminderEvent::kStonesGivenPot);
            return true;

        case kMsgBottlePoured:
            // A second bottle is refused while one is set. An accepted bottle is applied without
            // leaving idle, so it does not start a service.
            if (s->GetKind() != Station::kJacuzzi || s->GetBottleItem()) return false;
            s->PlayPourSound();
            s->SetBottleItem(static_cast<JacuzziBottle*>(m.sender));
            s->OnItemApplied();
            s->ReportReminder(ReminderEvent::kStonesGivenPot);
            return true;

        case kMsgTanningLevelChosen:
            if (!s->IsReadyForItem() || s->GetKind() != Station::kTanningBed || !ReadyForService(s)) return false;
            // The working state sends kMsgTanningStarted from this button, so it has to be known
            // before the change.
            s->SetButtonItem(static_cast<TanningBedButton*>(m.sender));
            ChangeTo(s, StateStationWorking::Instance());
            return true;

        case kMsgMassageFinished:
            // Completes the start that HandOver put off for the heroine. Worker and customer are
            // tested again because either may have gone while the minigame ran.
            if (s->GetKind() != Station::kMassageTable || !s->GetWorker() || !s->GetCustomer()) return false;
            ChangeTo(s, StateStationWorking::Instance());
            return true;

        case kMsgServiceCancelled:
            if (s->GetKind() == Station::kTreatmentTable) {
                s->ReportReminder(ReminderEvent::kTableGivenJar);
                // The bin is switched off here only when a worker is linked; HandOver lights it
                // after a worker and a customer have met.
                if (s->GetWorker())
                    if (StationHost* host = s->GetHost()) host->PlayTreatmentBin(false);
            } else if (s->GetKind() == Station::kStoneMassage) {
                s->ReportReminder(ReminderEvent::kStonesGivenPot);
            }
            CancelWork(s);
            RemoveCustomer(s);
            return true;

        default:
            return false;
    }
}

// ---- Working

void StateStationWorking::Enter(Station* s) {
    // Without a customer the item and start messages are skipped, but the timer and the overlay
    // below still run.
    if (Core::Entity* customer = CustomerOf(s)) {
        if (s->UsesItem()) {
            if (s->GetKind() == Station::kStoneMassage) {
                // The item is the sender, so the customer can tell what is being applied.
                s->SendFrom(s->GetPotItem(), customer, kMsgPotApplied);
            } else if (s->GetKind() == Station::kTanningBed) {
                s->SendFrom(s->GetButtonItem(), customer, kMsgTanningStarted);
            } else {
                s->SendFrom(s->GetTreatmentItem(), customer, kMsgTreatmentApplied);
                // One charge is spent for each entry into work with a customer, after the
                // treatment has been announced.
                s->UseTreatmentCharge();
            }
        }
        s->Send(CustomerOf(s), kMsgServiceStarts);
    }

    // Both conditions are needed for the worker to act during the service; otherwise the worker is
    // told to wait at the station.
    if (s->WorkerServes() && s->WorkerWorksDuringService()) {
        s->Send(WorkerOf(s), kMsgStartWorking);
    } else {
        if (s->GetWorker() && s->GetKind() == Station::kTanningBed) s->GetWorker()->WalkOnOrIdle();
        s->Send(WorkerOf(s), kMsgWaitHere);
    }

    double duration = static_cast<double>(ToDuration(s->GetWorkingTime()));
    // The factor applies only where a worker is needed: 8000 ms at 0.75 gives 6000. The product
    // goes through ToDuration again, since the factor could take it out of range, and 1001 ms at
    // 0.5 truncates to 500.
    if (s->NeedsWorker()) duration *= static_cast<double>(s->GetWorkingTimeFactor());
    // The call is virtual, and the radio starts its music in it.
    s->StartWorkTimer(ToDuration(std::trunc(duration)));
    s->ShowWorkingOverlay();
}

void StateStationWorking::Execute(Station* s) { s->UpdateTimer(); }

void StateStationWorking::Exit(Station* s) {
    switch (s->GetKind()) {
        case Station::kMassageTable: s->ReportTutorialEvent(12); break;
        case Station::kTreatmentTable: s->ReportTutorialEvent(21); break;
        case Station::kStoneMassage: s->ReportTutorialEvent(47); break;
        case Station::kCashRegister: s->ReportTutorialEvent(33); break;
        default: break;
    }
    // The closing messages go out before StopWork, while the overriding station has not yet done
    // its own clean-up.
    s->Send(CustomerOf(s), kMsgServiceDone);
    // With another customer lined up the worker is kept waiting here instead of being told that
    // the work is finished.
    s->Send(WorkerOf(s), s->HasNextCustomer() ? kMsgWaitForCustomer : kMsgWorkFinished);
    s->StopWork();
}

bool StateStationWorking::OnMessage(Station* s, const Core::EntityMessage& m) {
    switch (m.message) {
        case kMsgWorkerArrived:
            s->SetWorker(StationWorker::FromSender(m.sender), true);
            // A worker who comes during the service is linked and told to wait; the running timer
            // is not restarted.
            s->Send(WorkerOf(s), kMsgWaitHere);
            return true;
        case kMsgWorkerReleased:
            s->SetWorker(nullptr, false);
            return true;
        case kMsgCustomerArrived:
            s->SetCustomer(StationCustomer::FromSender(m.sender), true);
            return true;
        case kMsgCustomerLeft:
            s->SetCustomer(StationCustomer::FromSender(m.sender), false);
            return true;
        case kMsgTimerFinished:
            // Post-work takes precedence over set-up, because its Release makes the set-up choice
            // again once the customer has gone. A station with neither returns to idle at once.
            if (s->HasPostWork()) ChangeTo(s, StateStationPostWork::Instance());
            else if (s->NeedsSetupAfterWork()) ChangeTo(s, StateStationWaitingSetup::Instance());
            else ChangeTo(s, StateStationIdle::Instance());
            return true;
        case kMsgServiceCancelled:
            // The links change but this handler does not leave the working state, so later steps
            // must cope with a missing customer.
            CancelWork(s);
            RemoveCustomer(s);
            return false;
        case kMsgCustomerRemoved:
            RemoveCustomer(s);
            return false;
        default:
            return false;
    }
}

// ---- PostWork

void StateStationPostWork::Enter(Station* s) { s->OnPostWork(); }

// The customer has walked away: free again, or waiting for the set-up.
void StateStationPostWork::Release(Station* s) {
    // The cast gives both branches a common pointer type, which the conditional operator needs for
    // two different state classes.
    ChangeTo(s, s->NeedsSetupAfterWork() ? static_cast<Core::State<Station>*>(StateStationWaitingSetup::Instance())
                                         : StateStationIdle::Instance());
}

void StateStationPostWork::Execute(Station* s) {
    // Polls the link on each update, so the station is released whichever path cleared the
    // customer.
    if (!s->GetCustomer()) Release(s);
}

bool StateStationPostWork::OnMessage(Station* s, const Core::EntityMessage& m) {
    switch (m.message) {
        case kMsgWorkerArrived:
            s->SetWorker(StationWorker::FromSender(m.sender), true);
            s->Send(WorkerOf(s), kMsgWaitHere);
            return true;
        case kMsgWorkerReleased:
            s->SetWorker(nullptr, false);
            return true;
        case kMsgServiceCancelled:
        case kMsgCustomerRemoved:
            // Removal and cancellation share the rest; only a cancellation is also passed to the
            // worker.
            if (m.message == kMsgServiceCancelled) CancelWork(s);
            RemoveCustomer(s);
            // Releases at once instead of leaving it to the next Execute.
            Release(s);
            return false;
        default:
            return false;
    }
}

// ---- WaitingSetup

void StateStationWaitingSetup::Enter(Station* s) {
    s->OnWaitingSetup();
    // Forgets the worker of the finished service, so that set-up begins with a new arrival
    // message.
    s->SetWorker(nullptr, false);
}

bool StateStationWaitingSetup::OnMessage(Station* s, const Core::EntityMessage& m) {
    switch (m.message) {
        case kMsgWorkerArrived:
            // Linked before the change because entering set-up sends this worker its order.
            s->SetWorker(StationWorker::FromSender(m.sender), true);
            ChangeTo(s, StateStationSettingUp::Instance());
            return true;
        case kMsgWorkerReleased:
            s->SetWorker(nullptr, false);
            return true;
        case kMsgCustomerArrived:
            // The station is not ready: the customer is not taken.
            s->OnCustomerArrived();
            return false;
        default:
            return false;
    }
}

// ---- SettingUp

void StateStationSettingUp::Enter(Station* s) {
    // The result of OnSetupStart chooses whether the worker acts or just stands by.
    s->Send(WorkerOf(s), s->OnSetupStart() ? kMsgStartWorking : kMsgWaitHere);
    // The set-up time is used without the working-time factor.
    s->StartSetupTimer(ToDuration(s->GetSetupTime()));
    s->ShowSetupOverlay();
}

void StateStationSettingUp::Execute(Station* s) { s->UpdateSetupTimer(); }

void StateStationSettingUp::Exit(Station* s) {
    // Sent before the set-up is stopped; if the worker was released meanwhile, there is no link
    // left to address.
    s->Send(WorkerOf(s), kMsgWorkFinished);
    s->StopSetup();
}

bool StateStationSettingUp::OnMessage(Station* s, const Core::EntityMessage& m) {
    switch (m.message) {
        case kMsgWorkerReleased:
            // Losing the worker does not interrupt the set-up: its timer runs on and still leads
            // to idle.
            s->SetWorker(nullptr, false);
            return true;
        // The same message ends work and set-up; the current state decides which of them it
        // closes.
        case kMsgTimerFinished:
            ChangeTo(s, StateStationIdle::Instance());
            return true;
        default:
            return false;
    }
}

}  // namespace QVR::Tovereld2
