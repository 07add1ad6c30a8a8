/*
 * Runs the pay desk and the queue in front of it. GetQueueTarget sends a newcomer to the register
 * itself when nobody is there, otherwise to the rearmost slot in use. A slot that gets a ready
 * customer reports to the register, and OnSlotTaken sends that customer one place on if the place
 * ahead is empty. When a payment ends or a waiting customer gives up, the register clears its own
 * customer first and then MoveQueueUp advances the whole line. Message 9 serves both directions:
 * slot to register as a report, place to customer as a call forward.
 */
#include "game/spa/stations/StationCashRegister.h"

#include <algorithm>
#include <cmath>

#include "base/DebugLog.h"
#include "game/core/entities/EntityMessage.h"
#include "game/spa/stations/StationConfiguredValues.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

Core::Entity* EntityOf(StationCustomer* customer) { return customer ? customer->GetEntity() : nullptr; }

}  // namespace

// ---- slot

StationCashRegisterSlot::StationCashRegisterSlot(StationHost* host, StationCashRegister* reg)
    : Station(host), mRegister(reg) {
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
}

// The base call comes first because OnSlotTaken reads the customer back from the slot. A customer
// who is set but not yet ready is not announced, so nobody is sent on before arriving.
void StationCashRegisterSlot::SetCustomer(StationCustomer* customer, bool ready) {
    Station::SetCustomer(customer, ready);
    if (customer && ready && mRegister) Send(mRegister, kMsgSlotTaken);
}

// ---- register

StationCashRegister::StationCashRegister(StationHost* host) : Station(host), mAttention(TSprite::Create(-1)) {
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
    // Slots join the level as every station does; a level that does not
    // own its stations leaves them to the register.
    mOwnsSlots = !host || !host->OwnsEntities();
    // All five slots exist whatever the capacity, so the count in use can change later without
    // creating or deleting any. Code that walks the queue must therefore stop at GetSlotCount, not
    // at kSlots.
    for (StationCashRegisterSlot*& slot : mSlots) slot = new StationCashRegisterSlot(host, this);
    if (host) host->SetCashRegister(this);
    AttachGlow();
    mAttention->SetVisible(false);
    mShadow = AddShadowSprite(*this, TVec2(0, -10));
}

StationCashRegister::~StationCashRegister() {
    if (!mOwnsSlots) return;
    for (StationCashRegisterSlot* slot : mSlots) delete slot;
}

// The result is at least 1, which lets callers index mSlots[n - 1] without a check. A capacity of
// 0 gives 1 slot and 7 gives 5. This is called often, so an out-of-range capacity is logged only
// when it differs from the last one logged.
int StationCashRegister::GetSlotCount() {
    const int capacity = GetCapacity();
    const int count = std::clamp(capacity, 1, kSlots);
    if (count != capacity && capacity != mLoggedCapacity) {
        DebugLog("[QVR]: StationCashRegister: [capacity: %i] outside 1..%i, uses %i slots", capacity, kSlots, count);
        mLoggedCapacity = capacity;
    }
    return count;
}

StationCashRegisterSlot* StationCashRegister::GetSlot(int index) const {
    return index >= 0 && index < kSlots ? mSlots[index] : nullptr;
}

int StationCashRegister::GetCustomerNode(int index) const {
    return index >= 0 && index < kSlots ? mCustomerNodes[index] : 0;
}

bool StationCashRegister::HandleMessage(const Core::EntityMessage& message) {
    if (message.message == kMsgSlotTaken) {
        OnSlotTaken(message.sender);
        return true;
    }
    if (message.message == kMsgWorkerArrived || message.message == kMsgTimerFinished) StopAttention();
    // A customer leaving the spa unserved gives up her place: the queue moves
    // up as after a payment (else the register would hold her for good), and
    // a worker who stayed on for her is done here, though she still takes
    // whoever comes up while she stands here.
    const bool givenUp = message.message == kMsgServiceCancelled && GetCustomer() &&
                         EntityOf(GetCustomer()) == message.sender &&
                         GetStateMachine().IsInState(*StateStationIdle::Instance());
    // The test above runs before the base handler, which may change the customer or the state it
    // looks at.
    const bool handled = Station::HandleMessage(message);
    if (givenUp) {
        // The base version is called by name because this class's own SetCustomer ignores null and
        // would leave the place taken.
        Station::SetCustomer(nullptr, false);
        MoveQueueUp();
        if (StationWorker* worker = GetWorker()) Send(worker->GetEntity(), kMsgWorkFinished);
    }
    return handled;
}

// Finds the sending slot by address among the slots in use. With three slots a lone customer in
// slot 2 is called to slot 1, then to slot 0, then to the register, one step per arrival. If the
// place ahead is taken she stays until MoveQueueUp calls her.
void StationCashRegister::OnSlotTaken(void* sender) {
    const int n = GetSlotCount();
    for (int i = 0; i < n; ++i) {
        if (static_cast<Core::Entity*>(mSlots[i]) != sender) continue;
        Core::Entity* customer = EntityOf(mSlots[i]->GetCustomer());
        // The 9 is sent in the name of the place ahead, so its sender differs for each step: the
        // slot in front, or the register for slot 0.
        if (i > 0) {
            if (!mSlots[i - 1]->GetCustomer()) SendFrom(static_cast<Core::Entity*>(mSlots[i - 1]), customer, 9);
        } else if (!GetCustomer()) {
            Send(customer, 9);
        }
        return;
    }
}

void StationCashRegister::ReadDescription(TLuaTable* description) {
    Station::ReadDescription(description);
    if (!description) return;
    if (std::unique_ptr<TLuaTable> nodes{description->GetTable("customerNodes")}) {
        const double none = std::nan("");
        for (int i = 0; i <= kSlots; ++i) {
            // Lua lists count from 1, hence i + 1. A missing entry comes back as NaN, the one
            // value unequal to itself, and ends the list at the first gap.
            const double v = nodes->GetNumber(static_cast<double>(i + 1), none);
            if (v != v) break;
            if (i == kSlots) {
                // A sixth entry has no place to go.
                DebugLog("[QVR]: StationCashRegister: more than %i \"customerNodes\", reads the first %i", kSlots,
                         kSlots);
                break;
            }
            // The range is checked before the cast because converting a double that does not fit
            // an int is undefined behaviour. Such a value becomes node 0, and a fraction is cut
            // off: 7.9 gives 7.
            mCustomerNodes[i] = v > -2147483648.0 && v < 2147483648.0 ? static_cast<int>(v) : 0;
        }
    }
    StationHost* host = GetHost();
    // Entry 0 is the place at the register, used by GetCustomerPosition, so slot i takes entry i +
    // 1. A slot whose node is unknown keeps its former position and the rest are still placed.
    for (int i = 0; i < kPlacedSlots; ++i) {
        TVec3 position;
        const int node = mCustomerNodes[i + 1];
        if (!host || !host->GetNodePosition(node, &position)) {
            DebugLog("ERROR: StationCashRegister::ReadDescription: [customerNodes: %i] is not a node of the "
                     "navigation graph",
                     node);
            continue;
        }
        mSlots[i]->SetPosition(TVec3(position.x, position.y, 1));
    }
}

bool StationCashRegister::AcceptsDragged() {
    if (IsPulsePlaying()) return false;
    return Station::AcceptsDragged();
}

bool StationCashRegister::OnMouseDownOwn(const TPoint& point) {
    StationHost* host = GetHost();
    if (!host || !host->IsTutorialRunning()) return OnMousePress(point);
    int level = 0;
    int sublevel = 0;
    // During a tutorial a press is refused when the host cannot tell which level is running.
    if (!host->GetActivityInfo(&level, &sublevel)) return false;
    if (level == 1 && sublevel == 0) {
        StationCustomer* customer = GetCustomer();
        if (!customer || !customer->WasClicked()) return false;
    }
    return OnMousePress(point);
}

// True exactly when GetQueueTarget returns a station; both use the same test and have to be
// changed together. Gaps further forward don't count: with the register busy and only the last
// slot taken, there is no room for a newcomer.
bool StationCashRegister::IsFree() {
    const int n = GetSlotCount();
    bool allFree = !GetCustomer();
    for (int i = 0; i < n && allFree; ++i) allFree = mSlots[i]->IsFree();
    return allFree || mSlots[n - 1]->IsFree();
}

// Passing null does nothing here, so code that has to empty the register calls
// Station::SetCustomer directly.
void StationCashRegister::SetCustomer(StationCustomer* customer, bool ready) {
    if (customer) Station::SetCustomer(customer, ready);
}

Station* StationCashRegister::GetQueueTarget() {
    const int n = GetSlotCount();
    bool allFree = !GetCustomer();
    for (int i = 0; i < n && allFree; ++i) allFree = mSlots[i]->IsFree();
    if (allFree) return this;
    if (mSlots[n - 1]->IsFree()) return mSlots[n - 1];
    return nullptr;
}

bool StationCashRegister::IsDisturbed() {
    const int n = GetSlotCount();
    for (int i = 0; i < n; ++i)
        if (mSlots[i]->IsDisturbed()) return true;
    return Station::IsDisturbed();
}

TVec3 StationCashRegister::GetCustomerPosition() {
    TVec3 position;
    StationHost* host = GetHost();
    if (host && host->GetNodePosition(mCustomerNodes[0], &position)) return TVec3(position.x, position.y, 1);
    return Station::GetCustomerPosition();
}

bool StationCashRegister::HasNextCustomer() {
    const int n = GetSlotCount();
    for (int i = 0; i < n; ++i)
        if (mSlots[i]->GetCustomer() && mSlots[i]->IsCustomerReady()) return true;
    return false;
}

void StationCashRegister::StopWork() {
    ReportReminder(ReminderEvent::kPaymentEnds);
    ReportTutorialEvent(27);
    Station::StopWork();
    // The register has to be empty before the queue is called forward, since the customer from
    // slot 0 takes this very place.
    Station::SetCustomer(nullptr, false);
    MoveQueueUp();
}

void StationCashRegister::MoveQueueUp() {
    // Everybody moves one place forward at once.
    const int n = GetSlotCount();
    // Slot 0 goes to the register, and each later slot to the one before it. EntityOf yields null
    // for an empty slot.
    Send(EntityOf(mSlots[0]->GetCustomer()), 9);
    for (int i = 1; i < n; ++i)
        SendFrom(static_cast<Core::Entity*>(mSlots[i - 1]), EntityOf(mSlots[i]->GetCustomer()), 9);
}

void StationCashRegister::OnIdle() {
    SetSpriteStateSuffix(TString());
    RebuildSprite();
    GetOverlaySprite()->SetVisible(false);
}

void StationCashRegister::OnCustomerArrived() {
    // The event is reported only when nobody stands ready to serve the customer who has arrived.
    if (!GetWorker() || !IsWorkerReady()) ReportTutorialEvent(32);
}

void StationCashRegister::RebuildSprite() {
    Station::RebuildSprite();
    const std::shared_ptr<TSprite> glow = GetGlowSprite();
    // The attention sprite borrows the glow's texture and placement, so it has to follow each
    // rebuild; without a glow texture it keeps its previous one.
    if (glow && glow->GetTexture()) mAttention->SetTexture(glow->GetTexture());
    PlaceLikeGlow(*mAttention);
}

// One free slot in use is enough to keep the register quiet. A pulse already playing is not
// restarted, and the reminder is reported only on levels 0 and 1.
void StationCashRegister::RefreshAttention() {
    const int n = GetSlotCount();
    for (int i = 0; i < n; ++i)
        if (mSlots[i]->IsFree()) return;
    if (IsPulsePlaying()) return;
    if (GetWorker() || !GetStateMachine().IsInState(*StateStationIdle::Instance())) return;
    PlayPulse(mAttention);
    int level = 0;
    int sublevel = 0;
    if (GetHost() && GetHost()->GetActivityInfo(&level, &sublevel) && level < 2)
        ReportReminder(ReminderEvent::kRegisterCalls);
}

void StationCashRegister::StopAttention() {
    StopPulse();
    mAttention->SetVisible(false);
}

}  // namespace QVR::Tovereld2
