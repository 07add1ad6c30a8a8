/*
 * Drives a customer through the level as a state machine: waiting, walking, awaiting service,
 * being served and gone, with theft states that moles enter in between. Execute does the timed
 * work of a state, while messages from stations and the walk move the customer on: being seated
 * ends a walk, and the start and end of a service bracket Serving. The states keep their progress
 * in the customer's own fields, chiefly mStation, mReservedStation, mWishedKind and
 * mMoleWaitStart, so these must be set before a change of state whose Enter reads them. The theft
 * states share one base that times the action. A press on an acting mole, handled at the end,
 * counts down her clicks and then calls the theft's OnStopped.
 */
#include "game/spa/customers/CustomerStates.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/display/ScreenAspect.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/navigation/WalkController.h"
#include "game/core/object/MousePosition.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerLiveBar.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

// These values are compared directly with what GetStationKind returns and with mWishedKind, so
// they must stay in step with the level's station kinds.
enum Kind : int {
    kChair = 0,
    kRoomIn = 1,
    kTreatmentTable = 5,
    kJacuzzi = 7,
    kRoomOut = 8,
    kStoneMassage = 9,
    kTanningBed = 10,
    kRegister = 11,
    kRegisterPlace = 12,
};

// Messages a customer sends to stations.
enum : int { kToStationLeft = 2, kToStationReady = 5, kToStationReserved = 6 };

// No station gives -1, which equals none of the kinds above, so callers can compare the result
// without a null check.
int KindOf(Customer* c, Station* station) { return station ? c->GetLevel().GetStationKind(*station) : -1; }

// The cast is unchecked: use it just for messages that stations send. The sender may be null, and
// callers test for that.
Station* StationSender(const Core::EntityMessage& message) { return static_cast<Station*>(message.sender); }

// A mole never acts close to the pointer.
constexpr float kMolePointerDistance = 400.0f;

// The wait is over and nothing keeps the mole from acting.
bool MoleMayAct(Customer* c, uint32_t waitStart) {
    // A waitStart of 0 means that no wait is running. The StartEvilAction methods set it back to 0
    // when a theft begins, so one wait gives at most one theft.
    if (!c->IsMole() || waitStart == 0) return false;
    if (Core::DraggableEntity::GetDragged() == c) return false;
    CustomerLevel& level = c->GetLevel();
    // In milliseconds with the seconds' fraction: 2.5 s is 2500 ms, and a
    // wait under a second is no wait of 0.
    const double wait = static_cast<double>(level.GetLevelWaitStealTime()) * 1000.0;
    // Unsigned subtraction gives the right span even when the clock wraps between the two times.
    const uint32_t elapsed = c->GetNow() - waitStart;
    // The wait must be exceeded, not just reached: with 2.5 s, 2500 ms still holds the mole back
    // and 2501 ms lets her go. A wait of 0 skips the test.
    if (wait > 0.0 && static_cast<double>(elapsed) <= wait) return false;
    // The tutorial drops the pointer rule, so its mole acts wherever the player holds the mouse.
    if (level.IsTutorialRunning()) return true;
    const TVec2 pointer = Customer::LogicalPointer();
    const TVec3 at = c->GetPosition();
    const float dx = pointer.x - at.x, dy = pointer.y - at.y;
    // Measured on the screen plane, without z. Offsets of 240 and 320 give exactly 400, which is
    // already far enough.
    return std::sqrt(dx * dx + dy * dy) >= kMolePointerDistance;
}

}  // namespace

// ---------------------------------------------------------------------------
// Waiting

void StateCustomerWaiting::Enter(Customer* c) {
    c->ArmIdleTimer();
    c->ResetPatience();
    c->ChooseNextStation();
    c->ShowWish(true);
    // A customer who is ready to pay cannot be dragged: Execute looks for a register and sends her
    // there itself.
    c->SetDraggable(!c->mReadyToPay);
    c->UpdateChatting();
    c->UpdateMoodAnimation(true);
}

void StateCustomerWaiting::Execute(Customer* c) {
    CustomerLevel& level = c->GetLevel();
    if (c->mReadyToPay) {
        // Waiting to pay at the changing room (out): no patience drains.
        if (KindOf(c, c->mStation) != kRoomOut) return;
        Station* reg = level.FindFreeStation(kRegister);
        Station* place = reg && reg != c->mStation ? level.GetCashRegisterPlace(*reg) : nullptr;
        // A null place is stored as well, so a free register without a place clears the earlier
        // reservation. When no other register is free, the reservation stays as it was.
        if (reg && reg != c->mStation) c->mReservedStation = place;
        if (place) {
            c->SendToStation(place, kToStationReserved);
            c->WalkTo(place);
            c->UpdateMoodAnimation(false);
            c->ReportEvent(-1, ReminderEvent::kPlaceToPay);
        } else {
            c->ReportEvent(-1, ReminderEvent::kNoPlaceToPay);
        }
        return;
    }
    // While she wishes for the register, neither her patience nor her idle timer runs.
    if (c->mWishedKind != kRegister) {
        c->UpdatePatience();
        c->UpdateIdleTimer();
    }
    const int kind = KindOf(c, c->mStation);
    // Tested every frame once the wait is over. If StartEvilAction finds nothing to take,
    // mMoleWaitStart stays set and the next frame tries again.
    if ((kind == kRoomIn || kind == kJacuzzi || kind == kRegister) && MoleMayAct(c, c->mMoleWaitStart))
        StartEvilAction(c, kind);
}

void StateCustomerWaiting::Exit(Customer* c) {
    CustomerLevel& level = c->GetLevel();
    // She may be dragged while she waits, so leaving the state puts her back on the station's
    // customer position, at a depth 10 above the station's.
    if (c->mStation) {
        c->SetPosition(level.GetStationCustomerPosition(*c->mStation));
        c->SetZ(level.GetStationZ(*c->mStation) + 10);
    }
    // The counterpart of StateCustomerAwaitingService::Enter, which adds a station's relaxation
    // factor on arrival.
    if (c->mPreviousStation)
        c->SetRelaxation(c->mRelaxation - level.GetStationRelaxationFactor(*c->mPreviousStation));
    c->ShowWish(false);
    c->SetDraggable(false);
}

bool StateCustomerWaiting::OnMessage(Customer* c, const Core::EntityMessage& message) {
    switch (message.message) {
        case Customer::kMsgSeated:
            // AwaitingService::Execute tests this wait at the treatment table but does not start
            // it, so it has to begin on arrival.
            if (c->mIsMole && KindOf(c, c->mStation) == kTreatmentTable) c->StartMoleWait();
            c->mStateMachine.ChangeState(StateCustomerAwaitingService::Instance());
            return true;
        case Customer::kMsgCalled: {
            Station* caller = StationSender(message);
            if (!caller) return false;
            c->SendToStation(caller, kToStationReserved);
            c->WalkTo(caller);
            c->UpdateMoodAnimation(false);
            return true;
        }
        default:
            return false;
    }
}

// Begins a theft if the station still has something to take: robes in the changing room (in), or
// bottles at the jacuzzi. A mole who has been stopped once begins nothing more here.
void StateCustomerWaiting::StartEvilAction(Customer* c, int kind) {
    if (c->mMoleStopped || !c->mStation) return;
    CustomerLevel& level = c->GetLevel();
    if (kind == kRoomIn && level.GetStationSupply(*c->mStation) > 0) {
        c->mWishedKind = kRoomIn;
        c->mStateMachine.ChangeState(StateCustomerThrowingRobes::Instance());
        // Cleared just when a theft begins. With an empty supply the wait counts as over, and the
        // theft starts as soon as there are robes again.
        c->mMoleWaitStart = 0;
    } else if (kind == kJacuzzi && level.GetJacuzziBottleCount() > 0) {
        c->mWishedKind = kJacuzzi;
        c->mStateMachine.ChangeState(StateCustomerStealingJacuzziBottles::Instance());
        c->mMoleWaitStart = 0;
    }
}

// ---------------------------------------------------------------------------
// Walking

void StateCustomerWalking::Enter(Customer* c) {
    Core::WalkController& walker = c->GetWalkController();
    // The old station must hear that she left before mStation is cleared, as the pointer is needed
    // to reach it. With no walk request pending, no message goes out.
    if (c->mStation && walker.GetRequestCount() > 0) c->SendToStation(c->mStation, kToStationLeft);
    c->mStation = nullptr;
    walker.PlanRoute();
    c->mWalkDirection = -1;
    const auto& waypoints = walker.GetWaypoints();
    // A route can come out empty. The null then stands for "no waypoint to turn to".
    c->TurnWalkAnimation(waypoints.empty() ? nullptr : &waypoints.front());
    c->mHeartsBar->SetVisible(false);
    c->StopChatting();
    c->UpdateMoodAnimation(false);
    c->ResetFrameClock();
    c->mShadow->SetVisible(true);
}

void StateCustomerWalking::Execute(Customer* c) {
    // WalkStep can deliver the arrival message, whose handler changes the state, so what follows
    // must first check that she is still walking.
    c->WalkStep();
    // The walk may have ended in another state.
    if (!c->mStateMachine.IsInState(*this)) return;
    const int reserved = KindOf(c, c->mReservedStation);
    if (c->mHead->IsVisible() && (reserved == kRegister || reserved == kRegisterPlace)) c->UpdateMoodAnimation(false);
}

void StateCustomerWalking::Exit(Customer* c) {
    c->RestoreSpriteSet();
    c->mShadow->SetVisible(false);
    c->UpdateMoodAnimation(true);
}

bool StateCustomerWalking::OnMessage(Customer* c, const Core::EntityMessage& message) {
    CustomerLevel& level = c->GetLevel();
    switch (message.message) {
        case Customer::kMsgSeated: {
            // extra carries the station reached, as an integer. The value 0 belongs to the walk to
            // the exit, which Serving queues with AddRequest(0, exit), so arriving there ends the
            // customer.
            if (message.extra == 0) {
                c->mStateMachine.ChangeState(StateCustomerDestroyed::Instance());
                return true;
            }
            auto* station = reinterpret_cast<Station*>(message.extra);
            // Set before either change of state below: the Enter of AwaitingService reads mStation
            // for its relaxation factor and to report that she is ready.
            c->mStation = station;
            c->SetPosition(level.GetStationCustomerPosition(*station));
            c->mReservedStation = nullptr;
            c->ShowArrivalPosture();
            // A wish for a chair means she came to wait. With any other wish she came for a
            // service and goes on to AwaitingService.
            if (c->mWishedKind == kChair) {
                c->mStateMachine.ChangeState(StateCustomerWaiting::Instance());
                level.NotifyCustomerMoved(c);
                c->mHeartsBar->SetVisible(true);
                c->SetZ(level.GetStationZ(*station) + 1);
            } else {
                // She stands where the station puts her, before or behind it
                // by that place, whatever the last step of the walk was.
                c->TakeDepthOfPosition();
                const int kind = level.GetStationKind(*station);
                if (c->mIsMole && (kind == kRegister || kind == kRegisterPlace)) c->StartMoleWait();
                c->mStateMachine.ChangeState(StateCustomerAwaitingService::Instance());
                level.NotifyCustomerMoved(c);
            }
            return true;
        }
        case Customer::kMsgCalled: {
            Station* caller = StationSender(message);
            if (!caller) return false;
            Core::WalkController& walker = c->GetWalkController();
            // A new call replaces the walk under way. Old requests and waypoints go first, or she
            // would still follow them, and the station she was heading for is told that she is not
            // coming. She stays in the walking state throughout.
            walker.ClearRequests();
            walker.ClearWaypoints();
            if (c->mReservedStation) c->SendToStation(c->mReservedStation, kToStationLeft);
            c->mReservedStation = caller;
            c->SendToStation(caller, kToStationReserved);
            c->WalkTo(caller);
            level.NotifyCustomerMoved(c);
            return true;
        }
        case Customer::kMsgWaypoint:
            // Here extra points to a waypoint's position, not to a station as in kMsgSeated.
            c->TurnWalkAnimation(reinterpret_cast<const TVec3*>(message.extra));
            return false;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------
// Awaiting service

void StateCustomerAwaitingService::Enter(Customer* c) {
    c->ArmIdleTimer();
    c->ResetPatience();
    c->ShowWish(false);
    c->UpdateChatting();
    // The ready message goes last, so a station that answers at once finds her patience, bubbles
    // and relaxation already set.
    if (c->mStation) {
        c->SetRelaxation(c->mRelaxation + c->GetLevel().GetStationRelaxationFactor(*c->mStation));
        c->SendToStation(c->mStation, kToStationReady);
    }
}

void StateCustomerAwaitingService::Execute(Customer* c) {
    if (c->mWishedKind != kRegister) {
        c->UpdatePatience();
        c->UpdateIdleTimer();
    }
    // Covers the places where a mole robs while waiting to be served. Robes and jacuzzi bottles
    // are tried from StateCustomerWaiting instead.
    const int kind = KindOf(c, c->mStation);
    if ((kind == kTreatmentTable || kind == kRegister || kind == kRegisterPlace) && MoleMayAct(c, c->mMoleWaitStart))
        StartEvilAction(c, kind);
}

// Any one of the three bubbles may be up, depending on the station whose minigame was started, so
// all three are hidden.
void StateCustomerAwaitingService::Exit(Customer* c) {
    c->ShowTreatmentBubble(false);
    c->ShowStoneBubble(false);
    c->ShowTanBubble(false);
}

bool StateCustomerAwaitingService::OnMessage(Customer* c, const Core::EntityMessage& message) {
    switch (message.message) {
        case Customer::kMsgServiceStarts:
            c->mStateMachine.ChangeState(StateCustomerServing::Instance());
            return false;
        case Customer::kMsgCalled: {
            Station* caller = StationSender(message);
            if (!caller) return false;
            c->mReservedStation = caller;
            c->SendToStation(caller, kToStationReserved);
            c->WalkTo(caller);
            return false;
        }
        case Customer::kMsgStartMinigame: {
            if (!c->mStation) return false;
            switch (KindOf(c, c->mStation)) {
                case kStoneMassage: c->ShowStoneBubble(true); break;
                case kTanningBed: c->ShowTanBubble(true); break;
                case kTreatmentTable: c->ShowTreatmentBubble(true); break;
                default: c->ShowWish(false); break;
            }
            c->GetLevel().StartStationMinigame(*c->mStation, c);
            return false;
        }
        case Customer::kMsgWaypoint:
            c->ShowTreatmentBubble(false);
            c->ShowStoneBubble(false);
            c->ShowTanBubble(false);
            return false;
        default:
            return false;
    }
}

// Picks the theft that fits the station, or none. In the tutorial, the register and the treatment
// table skip the tests for an attended register, an earlier stop and a running minigame; the place
// in the queue has no such exception.
void StateCustomerAwaitingService::StartEvilAction(Customer* c, int kind) {
    if (!c->mStation) return;
    CustomerLevel& level = c->GetLevel();
    const bool tutorial = level.IsTutorialRunning();
    Core::State<Customer>* next = nullptr;
    switch (kind) {
        case kRegisterPlace:
            if (!level.IsCashRegisterAttended(*c->mStation) && !c->mMoleStopped)
                next = StateCustomerStealingMoneyFromQueue::Instance();
            break;
        case kRegister:
            if (tutorial || (!level.IsCashRegisterAttended(*c->mStation) && !c->mMoleStopped))
                next = StateCustomerStealingMoney::Instance();
            break;
        case kTreatmentTable:
            if (tutorial ||
                (!c->mMoleStopped && level.HasUsableTreatment() && !level.IsStationMinigameRunning()))
                next = StateCustomerStealingTreatments::Instance();
            break;
        default:
            break;
    }
    // Without a theft the wait is left untouched. A mole beside an attended register therefore
    // strikes in the first frame in which it is unattended and the pointer is far enough away.
    if (!next) return;
    c->mStateMachine.ChangeState(next);
    c->mMoleWaitStart = 0;
}

// ---------------------------------------------------------------------------
// Serving

void StateCustomerServing::Enter(Customer* c) {
    c->ResetPatience();
    c->ShowBill();
    c->StopChatting();
    c->ShowServicePosture();
}

// Nothing runs per frame: the station ends the service with kMsgServiceDone.
void StateCustomerServing::Execute(Customer* /*c*/) {}

void StateCustomerServing::Exit(Customer* c) {
    // The hearts are given for leaving the state, whichever state comes next. A station with an
    // increment of 0 or less gives none.
    if (!c->mStation) return;
    const int n = c->GetLevel().GetStationPatienceIncrement(*c->mStation);
    if (n > 0) c->AddHearts(n);
}

bool StateCustomerServing::OnMessage(Customer* c, const Core::EntityMessage& message) {
    if (message.message != Customer::kMsgServiceDone) return false;
    CustomerLevel& level = c->GetLevel();
    Station* station = c->mStation;
    const int kind = KindOf(c, station);
    // At the changing room (in) the two flags are left set, so the hum comes with the end of a
    // later service.
    if (kind != kRoomIn && (c->mLikedTreatmentServed || c->mStoneMatched)) {
        auto hum = level.GetSound(c->GetHumSound());
        if (c->mLikedTreatmentServed) {
            if (hum) hum->Play(false);
            c->mLikedTreatmentServed = false;
        }
        if (c->mStoneMatched) {
            if (hum) hum->Play(false);
            c->mStoneMatched = false;
        }
    }
    // The price is added before the switch, so at the register it is already on the bill when
    // PayAtCashRegister runs.
    c->AddToBill(station ? level.GetStationPrice(*station) : 0.0f);
    c->ShowAfterServicePosture();
    auto& machine = c->mStateMachine;
    switch (kind) {
        case kRoomIn:
            // With a level wait of exactly 0 the mole throws the robes straight away, without
            // passing through Waiting. If there are no robes or she was stopped before, she goes
            // on like any other customer.
            if (c->mIsMole && level.GetLevelWaitStealTime() == 0.0f && !c->mMoleStopped && station &&
                level.GetStationSupply(*station) > 0) {
                machine.ChangeState(StateCustomerThrowingRobes::Instance());
            } else {
                // Started for honest customers too, which has no effect: MoleMayAct turns them
                // away before it looks at the wait.
                c->StartMoleWait();
                machine.ChangeState(StateCustomerWaiting::Instance());
            }
            break;
        case kJacuzzi:
            if (c->mIsMole) c->StartMoleWait();
            machine.ChangeState(StateCustomerWaiting::Instance());
            break;
        case kRoomOut:
            // Must come before the change to Waiting, whose Enter and Execute both branch on
            // mReadyToPay.
            c->MarkReadyToPay();
            c->ChooseNextStation();
            machine.ChangeState(StateCustomerWaiting::Instance());
            if (!level.FindFreeStation(kRegister)) level.RefreshCashRegisterAttention();
            break;
        case kTanningBed:
            // The tanning bed lets the customer go itself.
            break;
        case kRegister: {
            c->PayAtCashRegister();
            c->mReservedStation = nullptr;
            TVec3 exit;
            // If the level gives no exit, she walks to where she already stands, so the walk still
            // ends and removes her.
            if (!level.GetExitPosition(exit)) exit = c->GetPosition();
            // The request must be queued before the change of state, because
            // StateCustomerWalking::Enter plans the route from it.
            c->GetWalkController().AddRequest(0, exit);
            machine.ChangeState(StateCustomerWalking::Instance());
            break;
        }
        default:
            machine.ChangeState(StateCustomerWaiting::Instance());
            break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Gone

void StateCustomerDestroyed::Enter(Customer* c) {
    // RemoveCustomer must not free the customer at once: the next line still uses her, and so may
    // the callers that led here.
    c->GetLevel().RemoveCustomer(c);
    c->ReportEvent(36);
}

void StateCustomerDestroyed::Execute(Customer* /*c*/) {}
void StateCustomerDestroyed::Exit(Customer* /*c*/) {}

// ---------------------------------------------------------------------------
// Food

bool Customer::AcceptsFood() {
    // Food is refused during a theft, on a walk, in the tanning bed, and during a service anywhere
    // but the changing room (out). While she waits, or before she has a state, it is accepted.
    auto* state = mStateMachine.GetCurrentState();
    if (!state) return true;
    if (IsActingMole()) return false;
    if (mStateMachine.IsInState(*StateCustomerWalking::Instance())) return false;
    if (mStateMachine.IsInState(*StateCustomerServing::Instance())) return GetStationKind() == kRoomOut;
    if (mStateMachine.IsInState(*StateCustomerAwaitingService::Instance())) return GetStationKind() != kTanningBed;
    return true;
}

// ---------------------------------------------------------------------------
// Moles

void StateCustomerMole::Enter(Customer* c) {
    CustomerLevel& level = c->GetLevel();
    // The start time and the flag belong together: ActionDone measures the delay from the first
    // and uses the second to start the animation once.
    c->mMoleActionStart = c->GetNow();
    c->mMoleActionStarted = false;
    c->ShowMoleBubble();
    if (c->mStation) level.SetStationMoleActing(*c->mStation, true);
    c->SetMoleWarning(true);
    c->StartActionParticles();
    ++c->mStationRequests;
    // A mole adds to the level's count once, however many thefts she begins.
    if (!c->mMoleCounted) {
        c->mMoleCounted = true;
        level.CountMoleAction();
    }
    // Runs after the shared setup, so a theft's own part can change what was set above.
    EnterMore(c);
}

void StateCustomerMole::Exit(Customer* c) {
    // Clears the mark on whatever mStation is now, so mStation must not change between Enter and
    // Exit of a theft.
    if (c->mStation) c->GetLevel().SetStationMoleActing(*c->mStation, false);
    c->SetMoleWarning(false);
    ExitMore(c);
}

// Called every frame until it returns true. It first lets mMoleWaitTime pass, then starts the
// animation, then waits for its end. With a wait of 1500 and a start at 10000, the animation
// begins in the first frame at or after 11500. That frame still returns false, so the end is
// tested from the next one on.
bool StateCustomerMole::ActionDone(Customer* c, void (Customer::*play)()) {
    if (!c->mMoleActionStarted) {
        if (c->GetNow() - c->mMoleActionStart < c->mMoleWaitTime) return false;
        (c->*play)();
        c->mMoleActionStarted = true;
        return false;
    }
    return c->IsBodyAnimationDone();
}

namespace {

// After a treatment theft or its stop, the customer goes back to where the
// station's service stands.
Core::State<Customer>* AfterTreatmentTheft(Customer* c, Station* station, bool previousIsPostWork) {
    // Only picks the state; the caller makes the change. Finished work is tested before running
    // work, and a missing station leads to AwaitingService.
    CustomerLevel& level = c->GetLevel();
    if (station) {
        if (level.IsStationInPostWork(*station, previousIsPostWork)) return StateCustomerWaiting::Instance();
        if (level.IsStationWorking(*station, true)) return StateCustomerServing::Instance();
    }
    return StateCustomerAwaitingService::Instance();
}

void PlayNamed(Customer* c, const char* name) {
    // A sound the level does not have is passed over silently.
    if (auto sound = c->GetLevel().GetSound(name)) sound->Play(false);
}

}  // namespace

// ---- robes

StateCustomerThrowingRobes* StateCustomerThrowingRobes::Instance() {
    // One object serves all customers, so nothing about a single customer may be stored in it. Its
    // fixed address is also what lets OnMouseDownOwn compare states by pointer.
    static StateCustomerThrowingRobes instance;
    return &instance;
}

void StateCustomerThrowingRobes::EnterMore(Customer* c) { c->ReportEvent(48); }

void StateCustomerThrowingRobes::Execute(Customer* c) {
    if (!ActionDone(c, &Customer::PlayThrowRobesAnimation)) return;
    c->ReportEvent(50);
    c->StopActionParticles();
    if (c->mStation) c->GetLevel().EmptyChangingRoom(*c->mStation);
    c->TellMoleOutcome("mole_robes_thrown");
    c->ShowAfterServicePosture();
    // Set before the change to Waiting, whose Enter chooses the next station.
    c->mRepeatMassageChoice = true;
    c->mStateMachine.ChangeState(StateCustomerWaiting::Instance());
    c->StartFinishParticles();
}

void StateCustomerThrowingRobes::OnStopped(Customer* c) {
    // The tutorial's script deals with its own robe thrower.
    if (c->GetLevel().IsTutorialRunning()) return;
    c->mRepeatMassageChoice = true;
    c->PlayRobedStatic();
    c->mStateMachine.ChangeState(StateCustomerWaiting::Instance());
    c->CountCaught();
}

// ---- jacuzzi bottles

StateCustomerStealingJacuzziBottles* StateCustomerStealingJacuzziBottles::Instance() {
    static StateCustomerStealingJacuzziBottles instance;
    return &instance;
}

// mStation is set here, because StartEvilAction begins no theft without a station.
void StateCustomerStealingJacuzziBottles::EnterMore(Customer* c) { c->SendToStation(c->mStation, kToStationReady); }

void StateCustomerStealingJacuzziBottles::Execute(Customer* c) {
    if (!ActionDone(c, &Customer::PlayRobJacuzziAnimation)) return;
    CustomerLevel& level = c->GetLevel();
    c->StopActionParticles();
    // The bottles may have gone meanwhile: then nothing is taken.
    const int count = level.GetJacuzziBottleCount();
    if (count > 0) {
        // With 4 bottles a draw of 0.6 gives 2.4, so index 2. The min keeps the index at 3 or
        // below should the product round up to the count.
        const int index = std::min(static_cast<int>(level.RandomReal53() * count), count - 1);
        level.RemoveJacuzziBottle(index);
        c->TellMoleOutcome("mole_bottle_taken");
    }
    c->PlayRobedStatic();
    c->mHead->SetVisible(true);
    c->mStateMachine.ChangeState(StateCustomerWaiting::Instance());
    c->StartFinishParticles();
}

void StateCustomerStealingJacuzziBottles::OnStopped(Customer* c) {
    c->PlayRobedStatic();
    c->mStateMachine.ChangeState(StateCustomerWaiting::Instance());
    c->CountCaught();
}

// ---- money

namespace {

// GetMoneyToSteal is a percentage: with 250 in hand and 10 to steal, 25 is asked for. What
// SubtractMoney reports as taken is recorded, and the player is told only if that is more than 0.
void StealMoney(Customer* c) {
    CustomerLevel& level = c->GetLevel();
    c->StopActionParticles();
    // The record keeps what was taken: never more than there was, in cents.
    const float taken = level.SubtractMoney(level.GetMoney() * c->GetMoneyToSteal() / 100.0f);
    level.RecordStolenMoney(taken);
    if (taken > 0.0f) c->TellMoleOutcome("mole_money_taken");
    c->PlayIdle();
}

}  // namespace

StateCustomerStealingMoney* StateCustomerStealingMoney::Instance() {
    static StateCustomerStealingMoney instance;
    return &instance;
}

void StateCustomerStealingMoney::EnterMore(Customer* c) {
    // Undone in ExitMore, so she becomes available again whether the theft succeeds or is stopped.
    c->SetAvailable(false);
    if (c->mReservedStation) c->SendToStation(c->mReservedStation, kToStationReserved);
}

void StateCustomerStealingMoney::ExitMore(Customer* c) { c->SetAvailable(true); }

void StateCustomerStealingMoney::Execute(Customer* c) {
    if (!ActionDone(c, &Customer::PlayRobCashAnimation)) return;
    StealMoney(c);
    c->mStateMachine.ChangeState(StateCustomerAwaitingService::Instance());
    c->StartFinishParticles();
}

void StateCustomerStealingMoney::OnStopped(Customer* c) {
    c->PlayIdle();
    // She returns to await service, so she can still pay. Her wait was cleared when the theft
    // began, so she does not start again until StartMoleWait is called.
    c->mStateMachine.ChangeState(StateCustomerAwaitingService::Instance());
    c->GetLevel().OnTutorialEvent(55, nullptr);
    c->GetLevel().OnTutorialEvent(34, nullptr);
    c->mWasClicked = true;
    c->CountCaught();
}

StateCustomerStealingMoneyFromQueue* StateCustomerStealingMoneyFromQueue::Instance() {
    static StateCustomerStealingMoneyFromQueue instance;
    return &instance;
}

void StateCustomerStealingMoneyFromQueue::EnterMore(Customer* c) {
    c->SetAvailable(false);
    if (c->mReservedStation) c->SendToStation(c->mReservedStation, kToStationReserved);
}

void StateCustomerStealingMoneyFromQueue::ExitMore(Customer* c) {
    c->SetAvailable(true);
    // Stands in ExitMore so that the register resumes after a finished theft as well as after a
    // stopped one.
    if (c->mStation) c->GetLevel().ResumeCashRegister(*c->mStation);
}

void StateCustomerStealingMoneyFromQueue::Execute(Customer* c) {
    if (!ActionDone(c, &Customer::PlayRobCashAnimation)) return;
    StealMoney(c);
    c->mStateMachine.ChangeState(StateCustomerAwaitingService::Instance());
    c->StartFinishParticles();
}

void StateCustomerStealingMoneyFromQueue::OnStopped(Customer* c) {
    c->PlayIdle();
    c->mStateMachine.ChangeState(StateCustomerAwaitingService::Instance());
    c->CountCaught();
}

// ---- treatments

StateCustomerStealingTreatments* StateCustomerStealingTreatments::Instance() {
    static StateCustomerStealingTreatments instance;
    return &instance;
}

void StateCustomerStealingTreatments::EnterMore(Customer* c) {
    c->SendToStation(c->mStation, kToStationReady);
    c->SetAvailable(false);
    c->ReportEvent(49);
}

void StateCustomerStealingTreatments::ExitMore(Customer* c) { c->SetAvailable(true); }

void StateCustomerStealingTreatments::Execute(Customer* c) {
    CustomerLevel& level = c->GetLevel();
    // In the tutorial this theft never finishes by itself: the animation starts once, and the way
    // out leads through the clicks that call OnStopped.
    if (level.IsTutorialRunning()) {
        // The tutorial's thief waits for the player's clicks.
        if (!c->mMoleActionStarted) {
            c->PlayRobTreatmentsAnimation();
            c->mMoleActionStarted = true;
        }
        return;
    }
    if (!ActionDone(c, &Customer::PlayRobTreatmentsAnimation)) return;
    c->StopActionParticles();
    // Each picked jar leaves the list; an emptied list is built again.
    std::vector<Treatment*> jars = level.GetUsableTreatments();
    if (!jars.empty()) {
        int stolen = 0;
        for (int n = 0; n < c->mTreatmentsToSteal; ++n) {
            // With two jars listed and three to steal, the first two draws empty the list and the
            // third asks the level again. If that gives nothing either, the theft ends with fewer
            // jars.
            if (jars.empty()) jars = level.GetUsableTreatments();
            if (jars.empty()) break;
            // The min keeps the index inside the list if the product rounds up to its size.
            const size_t i = std::min(static_cast<size_t>(level.RandomReal53() * static_cast<double>(jars.size())),
                                      jars.size() - 1);
            Treatment* jar = jars[i];
            level.StealTreatment(*jar);
            level.RecordStolenTreatment(level.GetTreatmentType(*jar));
            jars.erase(jars.begin() + static_cast<std::ptrdiff_t>(i));
            ++stolen;
        }
        level.SaveProgress();
        if (stolen > 0) c->TellMoleOutcome("mole_treatment_taken");
    }
    c->PlayLayingRobed();
    // Decided after the theft, since the station's work may have moved on in the meantime.
    c->mStateMachine.ChangeState(AfterTreatmentTheft(c, c->mStation, false));
    c->mHead->SetVisible(true);
    c->StartFinishParticles();
}

void StateCustomerStealingTreatments::OnStopped(Customer* c) {
    c->PlayLayingRobed();
    c->ReportEvent(54);
    c->mStateMachine.ChangeState(AfterTreatmentTheft(c, c->mStation, true));
    c->ReportEvent(53);
    c->CountCaught();
}

// ---- clicks

bool Customer::IsStealingTreatments() const {
    return mStateMachine.IsInState(*StateCustomerStealingTreatments::Instance());
}

void Customer::TellMoleOutcome(const char* label) {
    // Just above her head.
    TVec3 at = GetPosition();
    // Centred over the figure and 16 above its top: left 100, right 160 and top 200 give (130,
    // 184). Without a figure her own position is used.
    if (mFigure) {
        const TRect figure = mFigure->GetBounds(GetWorldTransform(), -1);
        at = TVec3(static_cast<float>(figure.left + figure.right) / 2.0f, static_cast<float>(figure.top) - 16.0f, 1);
    }
    mLevel.ShowMoleOutcome(label, at);
}

void Customer::CountCaught() {
    mLevel.CountMoleCaught();
    TellMoleOutcome("mole_caught");
}

bool Customer::IsWalking() const { return mStateMachine.IsInState(*StateCustomerWalking::Instance()); }

bool Customer::IsWaiting() const { return mStateMachine.IsInState(*StateCustomerWaiting::Instance()); }

void Customer::StartWaiting() { mStateMachine.ChangeState(StateCustomerWaiting::Instance()); }

// Tests for the shared base class, so a new theft state derived from it is covered here and in the
// click handling without further changes.
bool Customer::IsActingMole() const {
    auto* state = mStateMachine.GetCurrentState();
    return state && dynamic_cast<StateCustomerMole*>(state) != nullptr;
}

// Only x is shifted, by the screen's horizontal offset: a mouse x of 500 with an offset of 100
// gives 400. MoleMayAct compares the result with customer positions.
TVec2 Customer::LogicalPointer() {
    const auto& mouse = Core::MousePosition::Instance();
    return TVec2(static_cast<float>(mouse.GetX() - Core::ScreenAspect::Instance().GetOffset()),
                 static_cast<float>(mouse.GetY()));
}

bool Customer::OnMouseDownOwn(const TPoint& point) {
    // Dragging comes first: a press that the base class takes never counts as a click on the mole.
    const bool dragAnswer = DraggableEntity::OnMouseDownOwn(point);
    if (!mIsMole || dragAnswer) return dragAnswer;
    const bool acting = IsActingMole();
    // A quick hand clicks once more than a stop needs: that click too was
    // aimed at her, not at the station behind her, whose worker it would
    // call.
    const bool burstGoesOn = mMoleStopped && mLastMolePress != 0 && Now() - mLastMolePress < kMoleClickBurstMs;
    if (!acting && !burstGoesOn) return false;
    if (!HitTest(point, GetParentWorldTransform(), 0)) return false;
    // Renewed by swallowed clicks as well, so each further click in a burst extends it.
    mLastMolePress = Now();
    // The theft is already over, so the click is used up without any effect.
    if (!acting) return true;
    // From here on the press is the mole's: it stands before the station it
    // robs, and the station behind must not take the click as well (a
    // register so called would send the heroine, who ends the theft before
    // the mole is caught).
    auto* state = static_cast<StateCustomerMole*>(mStateMachine.GetCurrentState());
    if (mClicksLeft > 0) {
        --mClicksLeft;
        PlayNamed(this, "audio/sfx/core/core_mole_clicked.ogg");
    }
    if (mClicksLeft > 0) {
        const int required = std::max(1, mLevel.GetMoleRequiredClicks());
        // The bubble fades as the clicks run out: 3 of 5 left gives 0.6. The floor of 0.2 keeps it
        // visible, as with 1 of 8 left, which would be 0.125.
        mIdeaBubble->SetFade(std::max(0.2f, static_cast<float>(mClicksLeft) / static_cast<float>(required)));
        return true;
    }
    StopActionParticles();
    // Must be set before OnStopped changes the state, because the states she returns to test it
    // before they start another theft.
    mMoleStopped = true;
    const bool tutorial = mLevel.IsTutorialRunning();
    if (!(tutorial && state == StateCustomerThrowingRobes::Instance())) StartStopParticles();
    if (!(tutorial && GetStationKind() == kRoomIn)) {
        PlayNamed(this, "audio/sfx/core/core_mole_stopped.ogg");
        mHead->SetVisible(true);
    }
    // Uses the state read before the countdown. The cast above holds because IsActingMole was
    // true, and the object outlives the change of state that OnStopped makes.
    state->OnStopped(this);
    return true;
}

}  // namespace QVR::Tovereld2
