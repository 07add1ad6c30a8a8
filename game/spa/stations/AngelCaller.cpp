/*
 * Runs a station that chimes by itself at random intervals and tells the customers when each chime
 * begins and ends. Update drives it: once play has started, it alternates between waiting for
 * mNextChime and chiming until mChimeEnd. StartChime and StopChime send the matching messages
 * through TellCustomers, and StopChime also plans the next chime.
 */
#include "game/spa/stations/AngelCaller.h"

#include <algorithm>
#include <utility>

#include "base/DebugLog.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "script/TLuaObjectWrapper.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

constexpr int kMsgLeavesRelaxingArea = 6;
constexpr int kMsgEntersRelaxingArea = 7;
constexpr const char* kChimeAnimation = "DoAnim";

StationKindConfig* Config() { return StationKindConfig::ForTable(AngelCaller::kConfigTable); }

std::shared_ptr<TAnimatedSprite> MakeSprite() {
    std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
    sprite->SetClock(Core::GetTopModalClock());
    return sprite;
}

}  // namespace

AngelCaller::AngelCaller(StationHost* host) : AngelCaller(host, MakeSprite()) {}

// Taking the sprite as a parameter lets one object serve both the Station base and mAnimated. The
// base is initialized first, so it copies the pointer before the move empties it.
AngelCaller::AngelCaller(StationHost* host, std::shared_ptr<TAnimatedSprite> sprite)
    : Station(host, sprite), mAnimated(std::move(sprite)) {
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    if (host) mChimeSound = host->GetSound(kChimeSound);
}

AngelCaller::~AngelCaller() {
    if (mChimeSound) mChimeSound->Pause(true);
}

uint16_t AngelCaller::GetBaseWorkingTime() { return Config()->GetBaseWorkingTime(); }
float AngelCaller::GetBaseRelaxationFactor() { return Config()->GetBaseRelaxationFactor(); }
const StationUpgradeRecord* AngelCaller::GetUpgradeRecord(uint32_t index) {
    return Config()->GetUpgradeRecord(index);
}

void AngelCaller::BuildSpriteName(std::shared_ptr<TSprite>& sprite, const TString&) {
    if (!sprite) sprite = mAnimated;
    const int level = GetLevel();
    // Levels 0 and 1 share the part "1", a negative level takes "0", and level 2 gives "2".
    const TString part = level < 0 ? TString("0") : level == 0 ? TString("1") : TString::Format("%i", level);
    sprite->SetTexture(TAnimatedTexture::Get(AssetPath(part)));
}

void AngelCaller::ScheduleNextChime() {
    const double r = GetHost() ? GetHost()->RandomReal() : 0.0;
    // For r from 0 up to but not including 1, the + 1 lets the maximum itself come up: limits of
    // 10 and 12 would give a span of 3, and r = 0.7 then gives 2 + 10 = 12. Without a host the
    // wait is the minimum.
    const int span = kMaximumInterval - kMinimumInterval + 1;
    mNextChime = Now() + static_cast<uint32_t>(static_cast<int>(r * span) + kMinimumInterval);
}

void AngelCaller::Update() {
    Station::Update();
    if (mWaitingForStart) {
        // The first interval counts from the Update that sees play started, not from the station's
        // creation.
        if (GetHost() && GetHost()->IsPlayStarted()) {
            ScheduleNextChime();
            mWaitingForStart = false;
        }
        return;
    }
    // Both time checks subtract unsigned and read the result as signed, so they hold when the
    // clock wraps: now = 5 and mNextChime = 4294967290 give 11, which is due.
    const uint32_t now = Now();
    if (mChiming) {
        if (mAnimated->IsDead(-1)) mAnimated->Play(kChimeAnimation);
        // Signed, so a clock set back does not end the chime.
        if (static_cast<int32_t>(now - mChimeEnd) >= 0) StopChime();
    } else if (static_cast<int32_t>(now - mNextChime) >= 0) {
        StartChime(now);
    }
}

void AngelCaller::StartChime(uint32_t now) {
    if (mChimeSound) mChimeSound->Play(false);
    mAnimated->Play(kChimeAnimation);
    mChiming = true;
    // A working time of 0 or less puts the end at now, so the next Update stops the chime.
    mChimeEnd = now + static_cast<uint32_t>(std::max(0, GetWorkingTime()));
    TellCustomers(kMsgEntersRelaxingArea);
}

void AngelCaller::StopChime() {
    if (mChimeSound) mChimeSound->Pause(true);
    mChiming = false;
    // Planned at the end of a chime, so the interval is the silence between two chimes, not the
    // time from start to start.
    ScheduleNextChime();
    TellCustomers(kMsgLeavesRelaxingArea);
}

void AngelCaller::TellCustomers(int message) {
    if (!GetHost()) return;
    float relaxation = GetRelaxationFactor();
    // The message carries the address of a local variable: a receiver must read the factor while
    // handling it and not keep the pointer.
    for (StationCustomer* customer : GetHost()->GetCustomers())
        if (customer) Send(customer->GetEntity(), message, reinterpret_cast<intptr_t>(&relaxation));
}

void AngelCaller::CreateFromScript(TLuaTable* description) {
    SpaHost* spa = SpaHost::Get();
    StationHost* host = spa ? spa->GetStationHost() : nullptr;
    if (!host) {
        DebugLog("AngelCaller: no spa level running, nothing made");
        return;
    }
    auto* caller = new AngelCaller(host);
    caller->ReadDescription(description);
}

namespace {
const Core::ScriptConstructorRegistration kRegistration("AngelCaller", &AngelCaller::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
