// The customer's station choice, the player's drag and drop and the walking
// step along the navigation graph.

#include <cmath>
#include <optional>

#include "game/core/entities/EntityMessage.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/navigation/WalkController.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerStates.h"
#include "graphics/TSprite.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

// Station kinds as the level reports them. mWishedKind holds one of these numbers, or -1 before
// the first choice.
enum Kind : int {
    kChair = 0,
    kRoomIn = 1,
    kMassage = 3,
    kShiatsu = 4,
    kTreatmentTable = 5,
    kShower = 6,
    kJacuzzi = 7,
    kRoomOut = 8,
    kStoneMassage = 9,
    kTanningBed = 10,
    kRegister = 11,
};

// How far a hand may slip between the press and the release of a click.
constexpr float kClickSlop = 4.0f;

// Edges that touch count as overlapping.
bool RectsOverlap(const TRect& a, const TRect& b) {
    return a.left <= b.right && a.top <= b.bottom && b.left <= a.right && b.top <= a.bottom;
}

}  // namespace

// ---------------------------------------------------------------------------
// Station choice

void Customer::ChooseNextStation() {
    const bool tutorial = mLevel.IsTutorialRunning();
    auto has = [this](int kind) { return mLevel.FindStation(kind) != nullptr; };
    // The counter never wraps: a customer out of requests asks for no more.
    auto takeOne = [this] {
        if (mStationRequests > 0) --mStationRequests;
    };
    // The tutorial's scripted route; false leaves the wish as it is.
    auto tutorialChoice = [this]() {
        // The script depends on both numbers; without either of them the wish stays.
        int level = 0, sublevel = 0;
        if (!mLevel.GetLevelNumber(level) || !mLevel.GetSublevelNumber(sublevel)) return;
        if (mWishedKind == kRoomIn) {
            if (level == 0 && sublevel == 0) mWishedKind = kMassage;
            else if (level == 0 && sublevel == 1) mWishedKind = kStoneMassage;
            else if (level == 0 && sublevel == 3) mWishedKind = kTreatmentTable;
            else if (level == 1 && sublevel == 0) mWishedKind = kRoomOut;
        } else if (mWishedKind == kTreatmentTable || mWishedKind == kStoneMassage) {
            // Sublevel 0 leads through the shower, the other sublevels straight to the changing
            // room.
            mWishedKind = sublevel == 0 ? kShower : kRoomOut;
        }
    };

    // One step along the route: the current wish picks the case, and the case writes the next
    // wish. With 2 requests, a treatment table and no tutorial, a customer goes 0, 1, then 3 or 4
    // (1 request left), 5 (none left), 8 and 11.
    switch (mWishedKind) {
        case -1:
            mWishedKind = kChair;
            break;
        case kChair:
            mWishedKind = kRoomIn;
            break;
        case kRoomIn:
            if (tutorial) {
                tutorialChoice();
            } else {
                // The massage does not depend on a request being left; at 0 takeOne simply leaves
                // the counter alone.
                mWishedKind = ChooseMassageKind();
                takeOne();
            }
            break;
        case kMassage:
        case kShiatsu:
            if (mStationRequests > 0) {
                // The stone massage takes the place of a missing treatment table and costs a
                // request just the same.
                mWishedKind = has(kTreatmentTable) ? kTreatmentTable : kStoneMassage;
                takeOne();
            } else {
                mWishedKind = kRoomOut;
            }
            break;
        case kTreatmentTable:
            if (tutorial) {
                tutorialChoice();
            } else if (mStationRequests > 0 && has(kStoneMassage)) {
                mWishedKind = kStoneMassage;
                takeOne();
            } else {
                mWishedKind = kRoomOut;
            }
            break;
        case kShower:
        case kJacuzzi:
            mWishedKind = kRoomOut;
            break;
        case kRoomOut:
            mWishedKind = kRegister;
            break;
        case kStoneMassage:
            // Requests are looked at before the tutorial, so its script decides here only once
            // they are used up. The tanning bed comes before the jacuzzi, and the shower stands in
            // for both without costing a request.
            if (mStationRequests > 0) {
                if (has(kTanningBed)) {
                    mWishedKind = kTanningBed;
                    takeOne();
                } else if (has(kJacuzzi)) {
                    mWishedKind = kJacuzzi;
                    takeOne();
                } else {
                    mWishedKind = kShower;
                }
            } else if (tutorial) {
                tutorialChoice();
            } else {
                mWishedKind = has(kJacuzzi) ? kShower : kRoomOut;
            }
            break;
        case kTanningBed:
            // No request is taken: kJacuzzi and kShower both lead to kRoomOut whatever the counter
            // says, so it no longer steers the route.
            if (mStationRequests > 0) mWishedKind = has(kJacuzzi) ? kJacuzzi : kShower;
            else mWishedKind = kRoomOut;
            break;
        // kRegister ends the route: the wish stays as it is, however often this is called.
        default:
            break;
    }
    // Comes after the switch, so the tutorial hears the new wish and not the old one.
    if (tutorial) ReportWishToTutorial();
}

// Picks one of the two massages and remembers it. mRepeatMassageChoice asks for the remembered one
// once more and is cleared when it is used, so the choice after that is drawn again. Without a
// shiatsu station there is nothing to draw and the flag is not touched.
int Customer::ChooseMassageKind() {
    if (!mLevel.FindStation(kShiatsu)) {
        mLastMassageChoice = kMassage;
        return kMassage;
    }
    // A customer that never chose (a mole that threw robes straight after
    // the changing room) draws afresh.
    if (mRepeatMassageChoice && mLastMassageChoice >= 0) {
        mRepeatMassageChoice = false;
        return mLastMassageChoice;
    }
    mRepeatMassageChoice = false;
    // Half the draws go to each kind: 0.3 becomes 0.6, cut to 0, which is kShiatsu; 0.7 becomes
    // 1.4, cut to 1, which is kMassage.
    const int r = static_cast<int>(mLevel.RandomReal53() * 2);
    mLastMassageChoice = r == 0 ? kShiatsu : kMassage;
    return mLastMassageChoice;
}

// ---------------------------------------------------------------------------
// Tutorial and reminder reports

bool Customer::ReportBusyStation(Station* station) {
    const bool tutorial = mLevel.IsTutorialRunning();
    std::optional<ReminderEvent> reminder;
    switch (mWishedKind) {
        case kRoomIn:
            if (mLevel.GetStationSupply(*station) == 0) reminder = ReminderEvent::kRoomOutOfRobes;
            break;
        case kTreatmentTable:
            if (mLevel.IsStationWaitingSetup(*station)) reminder = ReminderEvent::kTableNotReady;
            break;
        case kJacuzzi:
            if (mLevel.IsStationWaitingSetup(*station)) reminder = ReminderEvent::kJacuzziNotReady;
            break;
        default:
            break;
    }
    if (!reminder) return false;
    if (!tutorial) mLevel.TriggerReminder(*reminder, this);
    return true;
}

// Catches a drop on the wrong changing room: she wants kRoomIn and lies over kRoomOut, or the
// reverse. The first such room found decides, and the answer of TeachChangingRooms goes back to
// OnDrop, which leaves out its general hint when it is true.
bool Customer::ReportOtherChangingRoom(const TRect& figure) {
    if (mWishedKind != kRoomIn && mWishedKind != kRoomOut) return false;
    const int other = mWishedKind == kRoomIn ? kRoomOut : kRoomIn;
    for (Station* station : mLevel.GetStations())
        if (station && mLevel.GetStationKind(*station) == other &&
            RectsOverlap(figure, mLevel.GetStationBounds(*station)))
            return mLevel.TeachChangingRooms(*this, mWishedKind);
    return false;
}

// Tells the tutorial which station she waits for now. It runs after a choice and again after a
// refused drop or a cancelled drag, so the tutorial hears the unchanged wish anew. Wishes without
// an event number, such as kChair and kRegister, are not reported.
void Customer::ReportWishToTutorial() {
    if (!mLevel.IsTutorialRunning()) return;
    int event = -1;
    switch (mWishedKind) {
        case kRoomIn: event = 0; break;
        case kMassage: event = 4; break;
        case kTreatmentTable: event = 13; break;
        case kShower: event = 24; break;
        case kRoomOut: event = 29; break;
        case kStoneMassage: event = 38; break;
        default: break;
    }
    if (event < 0) return;
    // The green-points arrow belongs to the tutorial only: outside one
    // nothing would hide it again.
    int sublevel = 0;
    if (mWishedKind == kShower && mLevel.GetSublevelNumber(sublevel) && sublevel == 1)
        mLevel.SetGreenPointsArrowVisible(true);
    mLevel.OnTutorialEvent(event, this);
}

// Counterpart of ReportWishToTutorial for the moment she is picked up: the same six kinds, but
// other event numbers, so kMassage sends 5 here and 4 there. It does not ask whether a tutorial
// runs; OnDragBegin has done that.
void Customer::ReportDragToTutorial() {
    int sublevel = 0;
    // Hides the arrow that the wish for the shower may have shown in this sublevel.
    if (mLevel.GetSublevelNumber(sublevel) && sublevel == 1) mLevel.SetGreenPointsArrowVisible(false);
    int event = -1;
    switch (mWishedKind) {
        case kRoomIn: event = 2; break;
        case kMassage: event = 5; break;
        case kTreatmentTable: event = 14; break;
        case kShower: event = 25; break;
        case kRoomOut: event = 30; break;
        case kStoneMassage: event = 39; break;
        default: break;
    }
    if (event >= 0) mLevel.OnTutorialEvent(event, this);
}

// ---------------------------------------------------------------------------
// Dragging

void Customer::OnDragBegin(const TPoint& /*point*/) {
    if (auto sound = mLevel.GetSound(GetDragSound())) sound->Play(false);
    // OnDrop and OnDragCancel both set this back to 1; any further way to end a drag must do so
    // too.
    GetSprite()->params.alpha = 0.5f;
    ShowDragPosture();
    if (mLevel.IsTutorialRunning()) {
        // Event 1 goes out for any drag in a tutorial, ahead of the event for the wished kind.
        mLevel.OnTutorialEvent(1, this);
        ReportDragToTutorial();
    }
}

void Customer::OnDrop(const TPoint& /*point*/) {
    GetSprite()->params.alpha = 1.0f;
    const bool tutorial = mLevel.IsTutorialRunning();
    // Taken before anything moves her: the test of the changing rooms further down needs the place
    // of the drop, and GoBackUnseated has put her back by then.
    const TRect figure = mFigure->GetBounds(GetWorldTransform(), -1);
    Station* accepted = nullptr;
    bool busyExplained = false;
    bool busyReported = false;
    for (Station* station : mLevel.GetStations()) {
        // Stations of other kinds are passed over without a word; only the wished kind can accept
        // her or give a reason for being busy.
        if (!station || mLevel.GetStationKind(*station) != mWishedKind) continue;
        if (!RectsOverlap(figure, mLevel.GetStationBounds(*station))) continue;
        if (mLevel.IsStationFree(*station)) {
            accepted = station;
            break;
        }
        // Every busy station hears of it; the first answer counts.
        const bool answer = ReportBusyStation(station);
        if (!busyReported) busyExplained = answer;
        busyReported = true;
    }

    if (accepted) {
        // The old station is told while mStation still points at it. A customer without a station
        // has nobody to tell, and mPreviousStation keeps its value.
        if (mStation) {
            SendToStation(mStation, 2);
            mPreviousStation = mStation;
        }
        mStation = accepted;
        // The posture is chosen by GetStationKind, so mStation must already be the new station.
        ShowArrivalPosture();
        mLevel.GetDispatcher().Send(0, this, this, kMsgSeated, reinterpret_cast<intptr_t>(accepted));
        mLevel.NotifyCustomerMoved(this);
        if (!tutorial) mLevel.TriggerReminder(ReminderEvent::kSeated, this);
        return;
    }
    // A click is let go where it was pressed: the player only clicked the
    // customer (to stop a mole, say) and tried no station, so the hint on
    // bad drops does not count it.
    const TVec3 shift = GetPosition() - GetPickupPosition();
    // Squares are compared, which needs no root: a slip of 3 by 2 gives 13, within 16, and is a
    // click; 3 by 3 gives 18 and is a drop. The shift has to be measured before GoBackUnseated
    // brings her back to the pickup position.
    const bool clickOnly = shift.x * shift.x + shift.y * shift.y <= kClickSlop * kClickSlop;
    GoBackUnseated(tutorial);
    // After 37, so that the tutorial's step on the rooms stays.
    const bool roomExplained = !clickOnly && ReportOtherChangingRoom(figure);
    if (!busyExplained && !roomExplained && !tutorial && !clickOnly)
        mLevel.TriggerReminder(ReminderEvent::kBadDrop, this);
    ReportWishToTutorial();
}

void Customer::OnDragCancel(const TPoint& /*pickupPoint*/) {
    // A window took the pointer: she goes back as from a refused drop, but
    // the player let go of nothing, so no hint counts it.
    GetSprite()->params.alpha = 1.0f;
    GoBackUnseated(mLevel.IsTutorialRunning());
    ReportWishToTutorial();
}

// A refused drop leaves mStation alone, so the posture shown is that of the station she was picked
// up from. The reports on the wish must follow this call, since event 37 goes out here.
void Customer::GoBackUnseated(bool tutorial) {
    ReturnToPickupPosition();
    ShowStationPosture();
    if (tutorial) mLevel.OnTutorialEvent(37, this);
}

void Customer::SendToStation(Station* station, int code) {
    if (station) mLevel.SendToStation(*station, this, code);
}

// ---------------------------------------------------------------------------
// Walking

void Customer::WalkTo(Station* station) {
    if (!station) return;
    // The station's address serves as the request id, the same form in which OnDrop sends it with
    // kMsgSeated.
    mWalker->AddRequest(reinterpret_cast<intptr_t>(station), mLevel.GetStationCustomerPosition(*station));
    mStateMachine.ChangeState(StateCustomerWalking::Instance());
}

// A larger y gives a higher Z, so customers are layered by their place in the room: y 120.7 is cut
// to 120 and gives Z 121.
void Customer::TakeDepthOfPosition() { SetZ(static_cast<int>(std::trunc(GetSprite()->params.matrix[2].y)) + 1); }

void Customer::WalkStep() {
    TSprite& sprite = *GetSprite();
    TakeDepthOfPosition();
    const uint32_t now = Now();
    float dt = static_cast<float>(now - mLastUpdateTime) / 1000.0f;
    // Stored even when the step below is dropped, so the frame after a long one measures only its
    // own time.
    mLastUpdateTime = now;
    // A long frame (a pause, a load) moves nothing rather than jumping.
    if (dt > 1.0f) dt = 0.0f;
    const TVec3 d = mWalker->GetDirection();
    const TVec3 velocity = GetVelocity();
    SetVelocity(velocity);
    // Speed and direction are multiplied for each axis: a velocity.x of 60, a d.x of 0.5 and a dt
    // of 0.1 seconds move her 3 units.
    sprite.params.matrix[2].x += velocity.x * d.x * dt;
    sprite.params.matrix[2].y += velocity.y * d.y * dt;
    mWalker->Step(dt);
}

void Customer::OnWaypointReached(TVec3 nextWaypoint) {
    // The message carries the address of the parameter, which ends with this call, so a receiver
    // has to read the point while Send runs.
    mLevel.GetDispatcher().Send(0, this, this, kMsgWaypoint, reinterpret_cast<intptr_t>(&nextWaypoint));
    TVec3 door;
    // The three coordinates are compared exactly, with no tolerance: a waypoint slightly beside
    // the door does not count as the door.
    if (mLevel.GetEntryDoorPosition(door) && door.x == nextWaypoint.x && door.y == nextWaypoint.y &&
        door.z == nextWaypoint.z)
        mLevel.QueueForMainLayer(this);
}

// Sends the message OnDrop sends for an accepted station, so arriving on foot and being set down
// reach the same handling.
void Customer::OnArrived(intptr_t requestId) {
    mLevel.GetDispatcher().Send(0, this, this, kMsgSeated, requestId);
}

}  // namespace QVR::Tovereld2
