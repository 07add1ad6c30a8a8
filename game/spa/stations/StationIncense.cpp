/*
 * Burns incense that gives hearts to customers within a radius. StartWorkTimer lights it, relaxes
 * those already near and takes one from the host's stock; RelaxNearby and RelaxNearbyCustomer
 * serve those who come later. StopWork only switches to burning, and Update then waits for the
 * burn time to pass before BurnOut does the real stop. mRelaxed, emptied at lighting, burning out
 * and reset, keeps a customer from being paid twice in one burn.
 */
#include "game/spa/stations/StationIncense.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "game/core/drawing/ProgressBar.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/props/Marker.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "script/TLuaObjectWrapper.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

const TVec4 kMarkerColour(1, 1, 1, 1);
// Customer messages with a pointer to the relaxation value as extra.
constexpr int kMsgLeavesRelaxingArea = 6;

StationKindConfig* Config() { return StationKindConfig::ForTable(StationIncense::kConfigTable); }

}  // namespace

StationIncense::StationIncense(StationHost* host) : Station(host) {
    if (host) mStock = host->GetIncenseStock();
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    if (const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture())
        SetHotspot(TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
    // Made even for a stock of 0, so the badge then shows zero.
    mQuantityMarker = std::make_unique<Marker>(mStock, kQuantityMarker, kMarkerColour);
}

StationIncense::~StationIncense() = default;

void StationIncense::ReadDescription(TLuaTable* description) {
    Station::ReadDescription(description);
    // A description without the key gives the default radius, while a null description leaves
    // mRadius alone.
    if (description) mRadius = static_cast<float>(description->GetNumber("relaxingRadius", kDefaultRadius));
}

bool StationIncense::SetUpgradeState(int state) {
    const bool answer = Station::SetUpgradeState(state);
    // Anchored at the foot of the picture of the level.
    if (const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture())
        SetHotspot(TVec2(static_cast<float>(texture->GetWidth() / 2), static_cast<float>(texture->GetHeight())));
    return answer;
}

uint16_t StationIncense::GetBaseWorkingTime() { return Config()->GetBaseWorkingTime(); }
float StationIncense::GetBaseRelaxationFactor() { return Config()->GetBaseRelaxationFactor(); }
int32_t StationIncense::GetBasePatienceIncrement() { return Config()->GetBasePatienceIncrement(); }
const StationUpgradeRecord* StationIncense::GetUpgradeRecord(uint32_t index) {
    return Config()->GetUpgradeRecord(index);
}
TVec3 StationIncense::GetWorkingOverlayDisp() { return Config()->GetWorkingOverlayDisp(); }
TVec3 StationIncense::GetGreenPointsDisp() { return Config()->GetGreenPointsDisp(); }

bool StationIncense::AcceptsVeza() {
    // The stock is the player's, shared by every incense of the level.
    const int stock = GetHost() ? GetHost()->GetIncenseStock() : mStock;
    return !mBurning && stock != 0;
}

bool StationIncense::HandleMessage(const Core::EntityMessage& message) {
    // The station is already past its work, so the message is answered here and kept from the base
    // class, and the worker is released at once.
    if (mBurning && message.message == kMsgWorkerArrived) {
        // Sent while the incense worked, she arrives to one that burns.
        Send(static_cast<Core::Entity*>(message.sender), kMsgWorkFinished);
        return true;
    }
    return Station::HandleMessage(message);
}

// Compares squared distances, which avoids a square root, and ignores z. The rim is outside: with
// a radius of 100, an offset of (60, 80) gives 10000 and fails, while (60, 79) gives 9841 and
// passes.
bool StationIncense::InRange(const TVec3& position) const {
    const TVec3 p = GetPosition();
    const float dx = position.x - p.x;
    const float dy = position.y - p.y;
    return dx * dx + dy * dy < mRadius * mRadius;
}

void StationIncense::StartWorkTimer(uint32_t duration) {
    Station::StartWorkTimer(duration);
    // Read after the base call has started the timer. The burn time counts from here, so it
    // includes the work itself.
    mLitAt = GetTimerStart();
    RelaxCustomersInRange();
    // The record's own stock: every incense of the level uses the same.
    StationHost* host = GetHost();
    // Taken from the host's current figure, as another incense may have used some since mStock was
    // set. A stock of 3 becomes 2, and 0 stays 0.
    const int stock = std::max(0, (host ? host->GetIncenseStock() : mStock) - 1);
    if (host) host->SetIncenseStock(stock);
    mStock = stock;
    if (mQuantityMarker) mQuantityMarker->SetNumber(mStock);
}

void StationIncense::RelaxCustomersInRange() {
    mRelaxed.clear();
    if (!GetHost()) return;
    const int hearts = GetBasePatienceIncrement();
    for (StationCustomer* customer : GetHost()->GetCustomers()) {
        Core::Entity* entity = customer ? customer->GetEntity() : nullptr;
        // Walking customers are passed over without being listed in mRelaxed, so RelaxNearby can
        // still reach them during this burn.
        if (!entity || customer->IsWalking() || !InRange(entity->GetPosition())) continue;
        mRelaxed.push_back(entity);
        customer->AddHearts(hearts);
    }
}

void StationIncense::ReleaseAllCustomers() {
    if (!GetHost()) return;
    // The message carries this local's address, so a receiver must not keep the pointer after the
    // call.
    float relaxation = GetRelaxationFactor();
    for (StationCustomer* customer : GetHost()->GetCustomers())
        if (customer) Send(customer->GetEntity(), kMsgLeavesRelaxingArea, reinterpret_cast<intptr_t>(&relaxation));
}

void StationIncense::RelaxNearby(StationCustomer* customer) {
    Core::Entity* entity = customer ? customer->GetEntity() : nullptr;
    if (!entity || !GetStateMachine().IsInState(*StateStationWorking::Instance())) return;
    if (std::find(mRelaxed.begin(), mRelaxed.end(), entity) != mRelaxed.end()) return;
    if (!InRange(entity->GetPosition())) return;
    mRelaxed.push_back(entity);
    customer->AddHearts(GetBasePatienceIncrement());
}

// A customer with a StationCustomer link takes the RelaxNearby path; others get the same tests
// here. Both paths list the entity pointer, so a customer is recognised whichever way it came.
void StationIncense::RelaxNearbyCustomer(Customer* customer) {
    if (!customer) return;
    Core::Entity* entity = customer;
    if (StationCustomer* linked = StationCustomer::From(entity)) {
        RelaxNearby(linked);
        return;
    }
    if (!GetStateMachine().IsInState(*StateStationWorking::Instance())) return;
    if (std::find(mRelaxed.begin(), mRelaxed.end(), entity) != mRelaxed.end()) return;
    if (!InRange(entity->GetPosition())) return;
    mRelaxed.push_back(entity);
    customer->AddHearts(GetBasePatienceIncrement());
}

// Leaves out Station::StopWork on purpose, because BurnOut or Reset calls it when the burning
// ends.
void StationIncense::StopWork() {
    // The sound and the smoke go on while it burns.
    if (Core::ProgressBar* bar = GetWorkBar()) static_cast<Core::Entity*>(bar)->SetVisible(false);
    mBurning = true;
}

void StationIncense::Update() {
    if (mBurning) {
        // If the work alone took longer than kBurnTime, the incense goes out on the first update
        // after StopWork.
        if (Now() - mLitAt > kBurnTime) {
            mBurning = false;
            BurnOut();
        }
        // The base update is skipped for as long as it burns, including the call in which it goes
        // out.
        return;
    }
    Station::Update();
}

void StationIncense::BurnOut() {
    mBurning = false;
    mRelaxed.clear();
    // The qualified name matters: this class's own StopWork would set mBurning again.
    Station::StopWork();
    SetSpriteStateSuffix(TString());
    Station::OnIdle();
    if (GetHost())
        if (const std::shared_ptr<TSound> spent = GetHost()->GetSound(kSpentSound)) spent->Play(false);
    // Read afresh, since the stock is shared; the reminder comes only when none is left for any
    // incense.
    const int stock = GetHost() ? GetHost()->GetIncenseStock() : mStock;
    if (stock == 0) ReportReminder(ReminderEvent::kIncenseBurntOut);
}

// Puts the incense out as BurnOut does, but with no sound and no reminder.
void StationIncense::Reset() {
    Station::Reset();
    mBurning = false;
    mRelaxed.clear();
    Station::StopWork();
    SetSpriteStateSuffix(TString());
    Station::OnIdle();
}

void StationIncense::Draw(const TDrawParams& params) {
    Station::Draw(params);
    if (!mQuantityMarker || !IsSpriteVisible()) return;
    if (const std::shared_ptr<TSprite> badge = mQuantityMarker->GetSprite()) badge->Draw(GetWorldTransform(), -1);
}

void StationIncense::CreateFromScript(TLuaTable* description) {
    SpaHost* spa = SpaHost::Get();
    StationHost* host = spa ? spa->GetStationHost() : nullptr;
    if (!host) {
        DebugLog("StationIncense: no spa level running, nothing made");
        return;
    }
    auto* incense = new StationIncense(host);
    incense->ReadDescription(description);
}

namespace {
const Core::ScriptConstructorRegistration kRegistration("StationIncense", &StationIncense::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
