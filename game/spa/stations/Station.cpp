/*
 * Runs one service point from the heroine's call to the end of its work. Clicks and drags are
 * checked against the parties already set, and an accepted click becomes a message to the heroine.
 * Incoming messages and frames go to the state machine, whose states use the timer, overlay and
 * party methods here. A timer start notes the clock and shows the bar, each timer frame compares
 * the clock with that start, and message 8 to the station itself reports the end. The level and
 * eco level choose both the numbers and the picture, and the glow is made from that picture, so it
 * has to follow each picture change.
 */
#include "game/spa/stations/Station.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "fs/TFile.h"
#include "game/core/drawing/ProgressBar.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

// The glow cache's arguments for station outlines.
constexpr int kGlowSize = 6;
constexpr float kGlowStrength = 6.0f;
constexpr int kGlowPasses = 1;
// The work bar fills from its bottom.
constexpr int kWorkBarDirection = 3;

// Truncation toward zero into the int range; NaN gives 0.
int TruncToInt(double v) {
    // NaN is the one value that differs from itself, so this catches it. The two range checks must
    // also stay ahead of the cast, because converting a double outside the int range is undefined
    // behaviour.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(v);
}

// The world transform of a sprite's parent: its sprite ancestors below the
// owner's sprite, then the owner entity's place in the entity tree.
TDrawParams SpriteParentWorld(const TSprite& sprite, const Core::Entity& owner) {
    const std::shared_ptr<TSprite> root = owner.GetSprite();
    TDrawParams params = owner.GetParentWorldTransform();
    // The owner's own sprite hangs directly under the owner's parent transform, so its params are
    // left out: the result is the space the sprite sits in, not the sprite's own placement.
    if (root.get() == &sprite) return params;
    // The ancestors from the root down, each combined over the one above.
    std::vector<const TSprite*> chain;
    for (const TSprite* p = sprite.GetParent(); p && p != root.get(); p = p->GetParent()) chain.push_back(p);
    if (root) params = TDrawParams::Concatenate(root->params, params);
    // The chain was gathered from the sprite upward, so it is walked backwards: each ancestor has
    // to be combined with the finished transform of the one above it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) params = TDrawParams::Concatenate((*it)->params, params);
    return params;
}

bool RectsMeet(const TRect& a, const TRect& b) {
    // The comparisons include equality, so rectangles that only share an edge meet: 0..10 and
    // 10..20 on one axis count as touching.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

// ---- the parties

StationCustomer* StationCustomer::From(Core::Entity* entity) { return dynamic_cast<StationCustomer*>(entity); }

// The void pointer must have been made from an Entity pointer. A cast straight from a derived
// class could carry a different address, and the dynamic_cast in From would then read the wrong
// object. A null sender gives null.
StationCustomer* StationCustomer::FromSender(void* sender) { return From(static_cast<Core::Entity*>(sender)); }

StationWorker* StationWorker::From(Core::Entity* entity) { return dynamic_cast<StationWorker*>(entity); }

StationWorker* StationWorker::FromSender(void* sender) { return From(static_cast<Core::Entity*>(sender)); }

// ---- construction

Station::Station(StationHost* host) : Station(host, TSprite::Create(0)) {}

Station::Station(StationHost* host, std::shared_ptr<TSprite> sprite)
    : Entity(std::move(sprite)),
      mHost(host),
      mMachine(this),
      mGlowSprite(TSprite::Create(-1)),
      mOverlaySprite(TAnimatedSprite::Create(1)),
      mWorkingParticles(std::make_unique<TLuaParticleSystem>()),
      mEcoParticles(std::make_unique<TLuaParticleSystem>()) {
    // The host may be null; the code that needs it checks first, and such a station has no glow,
    // sounds, messages or node position.
    if (mHost) mHost->AddStation(this);
    mWorkBar = new Core::ProgressBar(kWorkBarTexture, kWorkBarDirection);
    mWorkBar->SetVisible(false);
    AddChild(mWorkBar);
    mGlowSprite->SetVisible(false);
    mOverlaySprite->SetVisible(false);
    // The overlay runs on the same clock that Now() reads, so its animation and the work timer
    // keep the same time.
    mOverlaySprite->SetClock(Core::GetTopModalClock());
    if (mHost) mEcoSound = mHost->GetSound(kEcoSound);
}

Station::~Station() {
    // The animator goes before the object it animates.
    mPulse.reset();
    StopWorkingSound();
    if (mHost) {
        // The host was given plain pointers to both systems in StartParticles, and the systems are
        // destroyed right after this body, so they have to be taken off its list here.
        mHost->DetachParticles(mWorkingParticles.get());
        mHost->DetachParticles(mEcoParticles.get());
    }
}

// ---- Entity's operations

void Station::Update() {
    mMachine.Update();
    // Tested after the machine has run, because a state may have started or replaced the pulse
    // during this same frame.
    if (mPulse) mPulse->Update();
}

bool Station::HandleMessage(const Core::EntityMessage& message) { return OnMessage(message); }

bool Station::OnMessage(const Core::EntityMessage& message) { return mMachine.HandleMessage(message); }

// The node is where the worker stands; the station picture is set off from it by dispX and dispY,
// counted in texture sizes. With a node at (400, 300), the default displacement (0, 1) and a 120
// by 200 texture, the station lands at (400, 500). The texture has to be set by then: without one
// the size is (0, 0) and the station lands on the node itself.
void Station::ReadDescription(TLuaTable* description) {
    Entity::ReadDescription(description);
    if (!description) return;
    const int node = TruncToInt(description->GetNumber("node", 0));
    const double dispX = description->GetNumber("dispX", 0);
    const double dispY = description->GetNumber("dispY", 1.0);
    mCustomerOffset = TVec3(static_cast<float>(description->GetNumber("customerOffsetX", 0)),
                            static_cast<float>(description->GetNumber("customerOffsetY", 0)), 1);

    TVec3 nodePosition;
    // An unknown node leaves the position and the worker position as they were, while the entity
    // keys and the customer offset read above stay in force.
    if (!mHost || !mHost->GetNodePosition(node, &nodePosition)) {
        DebugLog("ERROR: Station::ReadDescription: [node: %i] of %s is not a node of the navigation graph", node,
                 GetName().CStr());
        return;
    }
    mWorkerPosition = TVec3(nodePosition.x, nodePosition.y, 1);
    const TVec2 size = GetTextureSize();
    SetPosition(TVec3(static_cast<float>(nodePosition.x + dispX * size.x),
                      static_cast<float>(nodePosition.y + dispY * size.y), 1));
}

bool Station::SetUpgradeState(int state) { return SetUpgradeLevel(state); }

bool Station::SetUpgradeLevel(int level) {
    // The raw state is stored even when it is above the top level; GetLevel does the limiting on
    // each read, so code that needs a record or picture should ask GetLevel and not
    // GetUpgradeState.
    Entity::SetUpgradeState(level);
    if (level > kTopLevel)
        DebugLog("[QVR]: Station::SetUpgradeLevel: [state: %i] of %s has no upgrade record, counts as %i", level,
                 GetName().CStr(), kTopLevel);
    // The suffix goes before the rebuild because MakeSpriteName appends it; otherwise the new
    // level would be drawn with the old state's name.
    mSpriteStateSuffix = TString();
    RebuildSprite();
    return true;
}

// Limits the stored state to -1..3: 5 reads as 3, and -4 reads as -1.
int Station::GetLevel() const {
    const int level = GetUpgradeState();
    if (level > kTopLevel) return kTopLevel;
    return level < -1 ? -1 : level;
}

// ---- parties

bool Station::IsFree() { return mMachine.IsInState(*StateStationIdle::Instance()) && !mCustomer; }

void Station::SetCustomer(StationCustomer* customer, bool ready) {
    mCustomer = customer;
    mCustomerReady = ready;
}

void Station::SetWorker(StationWorker* worker, bool ready) {
    mWorker = worker;
    mWorkerReady = ready;
    // Only a worker who is ready ends the call. Setting one who is still on the way leaves
    // mPressed as it was.
    if (ready) mPressed = false;
}

bool Station::AcceptsVeza() { return !mWorker && !mMachine.IsInState(*StateStationPostWork::Instance()); }

TVec3 Station::GetCustomerPosition() {
    const TVec3 p = GetPosition();
    // The customer offset is in plain position units, unlike the particle and overlay
    // displacements, which are multiplied by the texture size.
    return TVec3(p.x + mCustomerOffset.x, p.y + mCustomerOffset.y, 1);
}

void Station::Reset() {
    mCustomer = nullptr;
    mWorker = nullptr;
    mTreatment = nullptr;
    mCustomerReady = false;
    mWorkerReady = false;
    mPressed = false;
    // A mole that acted here went with the level's customers.
    mDisturbed = false;
    // The state change comes last, so whatever it runs finds the station already emptied.
    mMachine.ChangeState(StateStationIdle::Instance());
}

// ---- messages

bool Station::Send(Core::Entity* receiver, int code, intptr_t extra) {
    // The cast to Entity* before the pointer becomes void* is what lets FromSender turn it back
    // correctly at the receiving end.
    return SendFrom(static_cast<Core::Entity*>(this), receiver, code, extra);
}

bool Station::SendFrom(void* sender, Core::Entity* receiver, int code, intptr_t extra) {
    // A missing receiver, host or dispatcher gives false and nothing is sent, so callers may pass
    // a receiver they have not checked, as OnMousePress does with the heroine.
    if (!receiver || !mHost) return false;
    Core::MessageDispatcher* dispatcher = mHost->GetDispatcher();
    return dispatcher && dispatcher->Send(0, sender, receiver, code, extra);
}

void Station::ReportReminder(ReminderEvent event) {
    if (mHost) mHost->ReportReminder(event, this);
}

void Station::ReportTutorialEvent(int event) {
    if (mHost) mHost->ReportTutorialEvent(event, this);
}

// ---- upgrade values

int Station::GetWorkingTime() {
    const int level = GetLevel();
    const double bonus = GetWorkerBonus();
    const double base = GetBaseWorkingTime();
    // Only the record of the current level counts here, not the sum of the lower ones: level 2
    // reads record 0 and level 3 reads record 1. The eco level then picks which of the record's
    // two factors applies. With a bonus of 0.25, a factor of 0.25 and a base of 4000 ms the work
    // takes 2000 ms. Without a record, or with another eco level, only the worker's bonus shortens
    // it.
    const StationUpgradeRecord* record = level >= 2 ? GetUpgradeRecord(static_cast<uint32_t>(level - 2)) : nullptr;
    double factor;
    if (record && GetEcoLevel() == 0) {
        factor = 1.0 - (bonus + static_cast<double>(record->workingTimeFactor));
    } else if (record && GetEcoLevel() == 1) {
        factor = 1.0 - (bonus + static_cast<double>(record->ecoWorkingTimeFactor));
    } else {
        if (bonus == 0) return static_cast<int>(base);
        factor = 1.0 - bonus;
    }
    // Gear and upgrades together may pass the whole time: the work is then
    // instant, never negative.
    if (!(factor > 0)) factor = 0;
    return TruncToInt(factor * base);
}

// Unlike the working time, this takes off the factors of all records up to the level and ignores
// both the worker's bonus and the eco level. At level 3 with factors 0.25 and 0.125, a base of
// 4000 ms becomes 2500 ms.
int Station::GetSetupTime() {
    double factor = 1.0;
    for (int i = 0; i + 2 <= GetLevel(); ++i)
        if (const StationUpgradeRecord* r = GetUpgradeRecord(static_cast<uint32_t>(i)))
            factor -= static_cast<double>(r->workingTimeFactor);
    if (factor < 0) factor = 1.0;
    return TruncToInt(factor * GetBaseSetupTime());
}

float Station::GetPrice() {
    // The lambda keeps the record lookup virtual while the formula stays shared with callers that
    // have no station. The factors add up before multiplying: at level 3, a base of 10 with
    // factors 0.5 and 0.25 costs 17.5.
    return PriceAtLevel(GetLevel(), GetBasePrice(), [this](uint32_t i) { return GetUpgradeRecord(i); });
}

float Station::GetRelaxationFactor() {
    float sum = 0;
    // Record i belongs to level i + 2, so levels below 2 add nothing, level 2 adds record 0 and
    // level 3 adds records 0 and 1. The patience and capacity sums below count the same way.
    for (int i = 0; i + 2 <= GetLevel(); ++i)
        if (const StationUpgradeRecord* r = GetUpgradeRecord(static_cast<uint32_t>(i))) sum += r->relaxatingFactor;
    return sum + GetBaseRelaxationFactor();
}

int32_t Station::GetPatienceIncrement() {
    int32_t sum = 0;
    for (int i = 0; i + 2 <= GetLevel(); ++i)
        if (const StationUpgradeRecord* r = GetUpgradeRecord(static_cast<uint32_t>(i))) sum += r->patienceIncrement;
    return sum + GetBasePatienceIncrement();
}

int Station::GetCapacity() {
    int sum = 0;
    for (int i = 0; i + 2 <= GetLevel(); ++i)
        if (const StationUpgradeRecord* r = GetUpgradeRecord(static_cast<uint32_t>(i))) sum += r->capacityIncrement;
    return sum + GetBaseCapacity();
}

int Station::GetGreenPoints() {
    const int level = GetLevel();
    const int base = GetBaseGreenPoints();
    // Green points do not build up over the levels: only the current level's record is added to
    // the base, and the eco level chooses which of its two increments.
    const StationUpgradeRecord* record = level >= 2 ? GetUpgradeRecord(static_cast<uint32_t>(level - 2)) : nullptr;
    if (record && GetEcoLevel() == 0) return base + record->greenPointsIncrement;
    if (record && GetEcoLevel() == 1) return base + record->ecoGreenPointsIncrement;
    return base;
}

// ---- sprite and glow

TString Station::AssetPath(const TString& name) const {
    return TString::Format("common/stations/%s/%s", GetTypeName(), name.CStr());
}

// Level 0 shares the picture of level 1, and a negative level uses "0". An eco station at level 3
// with eco level 1 gives "3_1", while below level 2 the eco level does not show in the name.
TString Station::GetLevelPart() const {
    const int level = GetLevel();
    if (level < 0) return "0";
    if (level == 0) return "1";
    if (IsEco() && level >= 2) return TString::Format("%i_%i", level, GetEcoLevel());
    return TString::Format("%i", level);
}

TString Station::MakeSpriteName(const TString& state) {
    TString name = AssetPath(GetLevelPart());
    // A state passed in wins over the stored suffix, and the two are not combined. Level 2 gives
    // "2_<state>_<variant>" with a state, "2_<suffix>" with only a suffix, and plain "2" with
    // neither.
    if (!state.IsEmpty()) name += TString::Format("_%s_%s", state.CStr(), GetSpriteVariant().CStr());
    else if (!mSpriteStateSuffix.IsEmpty()) name += TString::Format("_%s", mSpriteStateSuffix.CStr());
    return name;
}

void Station::BuildSpriteName(std::shared_ptr<TSprite>& sprite, const TString& state) {
    if (!sprite) sprite = TSprite::Create(0);
    sprite->SetTexture(TTexture::Get(MakeSpriteName(state)));
}

void Station::RebuildSprite() {
    std::shared_ptr<TSprite> sprite = GetSprite();
    BuildSpriteName(sprite, TString());
    // The glow is made from the station's texture, so it can only be attached once the new picture
    // is set.
    AttachGlow();
}

// Gives null without a host, a sprite or a texture. A result that is not null therefore also
// proves that the station has a sprite, which AttachGlow and HighlightOn rely on when they add the
// child.
std::shared_ptr<TTexture> Station::FetchGlow() const {
    const std::shared_ptr<TSprite> sprite = GetSprite();
    const std::shared_ptr<TTexture> texture = sprite ? sprite->GetTexture() : nullptr;
    if (!texture || !mHost) return nullptr;
    return mHost->GetGlowTexture(texture, kGlowSize, TVec4(1, 1, 1, 1), kGlowStrength, kGlowPasses);
}

void Station::AttachGlow() {
    const std::shared_ptr<TSprite> sprite = GetSprite();
    if (const std::shared_ptr<TTexture> glow = FetchGlow()) {
        if (TSprite* parent = mGlowSprite->GetParent()) parent->RemoveChild(mGlowSprite.get());
        mGlowSprite->SetTexture(glow);
        AnchorGlow(*mGlowSprite);
        sprite->AddChild(mGlowSprite);
    }
    // Runs even when no glow was found, so a rebuild also ends a highlight that was showing; the
    // next mouse move over the station can bring it back.
    mGlowSprite->SetVisible(false);
}

void Station::HighlightOn() {
    const std::shared_ptr<TTexture> glow = FetchGlow();
    if (!glow) return;
    const std::shared_ptr<TSprite> sprite = GetSprite();
    if (mGlowSprite->GetParent() != sprite.get()) sprite->AddChild(mGlowSprite);
    // The texture may have changed since the glow was attached, for instance when a kind sets
    // another picture. The anchor depends on the glow's size, so it is set again together with the
    // texture.
    if (mGlowSprite->GetTexture() != glow) {
        mGlowSprite->SetTexture(glow);
        AnchorGlow(*mGlowSprite);
    }
    mGlowSprite->SetVisible(true);
}

void Station::AnchorGlow(TSprite& glow) {
    const std::shared_ptr<TTexture> texture = glow.GetTexture();
    if (!texture) return;
    // The reference point is the middle of the width and 8 pixels above the bottom edge: a glow of
    // 120 by 200 gets the offset (60, 192). The registration flag goes with the offset, and
    // PlaceLikeGlow copies both.
    glow.params.offset =
        TVec2(static_cast<float>(texture->GetWidth()) / 2, static_cast<float>(texture->GetHeight()) - 8);
    glow.params.flags |= TDrawParams::kRegistration;
}

void Station::PlaceLikeGlow(TSprite& sprite) const {
    sprite.params.matrix = mGlowSprite->params.matrix;
    sprite.params.offset = mGlowSprite->params.offset;
    // Only the registration bit is taken from the glow; the sprite's other flags keep their own
    // values.
    sprite.params.flags = (sprite.params.flags & ~TDrawParams::kRegistration) |
                          (mGlowSprite->params.flags & TDrawParams::kRegistration);
}

void Station::HighlightOff() { mGlowSprite->SetVisible(false); }

bool Station::PlayPulse(const std::shared_ptr<TSprite>& sprite) {
    if (!sprite) return false;
    if (const std::shared_ptr<TTexture> glow = FetchGlow()) sprite->SetTexture(glow);
    PlaceLikeGlow(*sprite);
    sprite->SetLayer(-1);
    sprite->SetVisible(true);
    GetSprite()->AddChild(sprite);

    // The animation table lives in a script state of its own for as long as
    // the animator reads it.
    std::unique_ptr<TLuaTable> table;
    TScript script;
    const TString file = AssetPath(kPulseAnimations);
    if (TFile::Exists(file) && script.RunScript(file)) table.reset(script.GetGlobalTable("Pulse"));
    // The old animator goes before its target is replaced, since it was built on a plain pointer
    // to that target.
    mPulse.reset();
    mPulseTarget = std::make_unique<Core::Tweening::AnimatedTSprite>(sprite);
    if (!table) {
        DebugLog("[QVR]: Station::PlayPulse: no \"Pulse\" in %s", file.CStr());
        return false;
    }
    mPulse = std::make_unique<Core::Tweening::Animator>(table.get(), mPulseTarget.get());
    // Locals are destroyed in reverse order, so the script would close before the table that
    // belongs to it. Dropping the table here keeps it from outliving its script state, and it
    // means the animator must have taken what it needs in its constructor.
    table.reset();
    mPulse->Play();
    return true;
}

bool Station::IsPulsePlaying() const { return mPulse && mPulse->IsPlaying(); }

void Station::StopPulse() {
    if (mPulse) mPulse->Stop();
}

TVec2 Station::GetTextureSize() const {
    const std::shared_ptr<TSprite> sprite = GetSprite();
    const std::shared_ptr<TTexture> texture = sprite ? sprite->GetTexture() : nullptr;
    if (!texture) return TVec2();
    return TVec2(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
}

TVec3 Station::DisplacedPosition(const TVec3& displacement) const {
    const TVec3 p = GetPosition();
    // The displacement is a share of the picture's size: (0.5, -1) on a 100 by 80 texture moves a
    // station at (400, 300) to (450, 220).
    const TVec2 size = GetTextureSize();
    return TVec3(p.x + displacement.x * size.x, p.y + displacement.y * size.y, 1);
}

// ---- mouse

bool Station::OnMouseDownOwn(const TPoint& point) { return OnMousePress(point); }

bool Station::OnMouse2Own(const TPoint& point) { return OnSecondButtonDown(point); }

bool Station::IsPressHit(const TPoint& point) {
    return HitTest(point, GetParentWorldTransform(), GetPressThreshold()) != nullptr;
}

bool Station::OnMousePress(const TPoint& point) {
    // AcceptsVeza is virtual, so the direct check of mWorker holds even for a kind that answers it
    // differently.
    if (mWorker || !AcceptsVeza()) return false;
    if (!IsPressHit(point)) return false;
    if (mCustomer && mCustomer->IsStealingTreatments()) return false;
    // The call is recorded and OnCalled has run before the message goes out, so a heroine who
    // reacts at once finds the station already marked as pressed. The press counts as handled even
    // when there is no heroine to receive it.
    mWorkerReady = false;
    mPressed = true;
    OnCalled();
    StationWorker* heroine = mHost ? mHost->GetHeroine() : nullptr;
    // The extra is the pressed point, valid during the call.
    Send(heroine ? heroine->GetEntity() : nullptr, 0, reinterpret_cast<intptr_t>(&point));
    return true;
}

bool Station::OnSecondButtonDown(const TPoint&) {
    mPressed = false;
    return false;
}

// Something dragged that is not a customer is refused, because the cast gives null. A customer has
// to wish for this station's kind, and the station must be idle with nobody assigned.
bool Station::AcceptsDraggedCustomer() {
    Core::DraggableEntity* dragged = Core::DraggableEntity::GetDragged();
    if (!dragged) return AcceptsVeza();
    StationCustomer* customer = StationCustomer::From(dragged);
    return customer && mMachine.IsInState(*StateStationIdle::Instance()) && !mCustomer &&
           customer->GetWishedKind() == GetKind();
}

bool Station::OnMouseMoveOwn(const TPoint& point) {
    const std::shared_ptr<TSprite> sprite = GetSprite();
    // The first test asks whether the pointer is on the picture itself. The second, further down,
    // looks at the dragged customer's body, so the station lights up as soon as the two bounds
    // touch, even while the pointer is still beside it.
    if (sprite && sprite->HitTest(point.x, point.y, GetParentWorldTransform(), 128, 0) && AcceptsDraggedCustomer()) {
        HighlightOn();
        return true;
    }
    Core::DraggableEntity* dragged = Core::DraggableEntity::GetDragged();
    if (dragged && sprite && AcceptsDraggedCustomer()) {
        StationCustomer* customer = StationCustomer::From(dragged);
        const std::shared_ptr<TSprite> body = customer ? customer->GetBodySprite() : nullptr;
        if (body) {
            // Both rectangles must be in world space to be compared. The body can sit deeper in
            // the customer's sprite tree, so its parent transform is put together from its
            // ancestors.
            const TRect bodyBounds = body->GetBounds(SpriteParentWorld(*body, *dragged), 0);
            const TRect stationBounds = sprite->GetBounds(GetParentWorldTransform(), 0);
            if (RectsMeet(bodyBounds, stationBounds)) {
                HighlightOn();
                return true;
            }
        }
    }
    HighlightOff();
    return false;
}

// ---- timers

uint32_t Station::Now() {
    const TClock* clock = Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

// The unsigned subtraction stays right when the 32-bit clock wraps: a start at 0xFFFFFFF0 and a
// time of 0x10 give 32 ms. Reading the difference as signed turns a clock set back into a negative
// value, which becomes 0.
uint32_t Station::GetTimerElapsed() const {
    // A clock set back before the start counts as no time at all.
    const int32_t elapsed = static_cast<int32_t>(Now() - mTimerStart);
    return elapsed > 0 ? static_cast<uint32_t>(elapsed) : 0;
}

double Station::GetTimerProgress() const {
    const uint32_t elapsed = GetTimerElapsed();
    // Avoids dividing by zero, and gives values on either side of the limit in IsTimerOver, so a
    // zero-length timer ends as soon as the clock moves on.
    if (mTimerDuration == 0) return elapsed > 0 ? 2.0 : 1.0;
    return static_cast<double>(elapsed) / static_cast<double>(mTimerDuration);
}

// The limit itself is not yet over: a timer of 1000 ms is still running at 1000 ms elapsed and
// ends at 1001.
bool Station::IsTimerOver() const { return GetTimerProgress() > 1.0; }

void Station::StartTimer(uint32_t duration) {
    mTimerStart = Now();
    mTimerDuration = duration;
    mWorkBar->SetFraction(0);
    const std::shared_ptr<TSprite> sprite = GetSprite();
    // The bounds are taken with empty draw params, in the station's own space, because the bar is
    // a child entity and is placed relative to the station. The negative bar height then lifts it
    // above the station's origin.
    const TRect bounds = sprite->GetBounds(TDrawParams(), 0);
    const std::shared_ptr<TSprite> bar = mWorkBar->GetSprite();
    const std::shared_ptr<TTexture> barTexture = bar ? bar->GetTexture() : nullptr;
    const float barHeight = barTexture ? static_cast<float>(barTexture->GetHeight()) : 0.0f;
    mWorkBar->SetPosition(TVec3(static_cast<float>(std::max(0, bounds.Width())) / 2.65f + mWorkBarOffset.x,
                                -barHeight + mWorkBarOffset.y, 1));
    mWorkBar->SetVisible(true);
}

void Station::StartTimerSound(const TString& soundName, bool loop) {
    // The previous sound stops even if the new name is empty or its file is missing, so a timer
    // without a sound is silent and does not keep the last one playing.
    StopWorkingSound();
    const TString file = TString::Format("audio/sfx/core/%s%s", soundName.CStr(), ".ogg");
    if (soundName.IsEmpty() || !TFile::Exists(file) || !mHost) return;
    mWorkingSoundAsset = mHost->GetSound(file);
    if (mWorkingSoundAsset) mWorkingSound = mWorkingSoundAsset->Play(loop);
}

void Station::StartWorkTimer(uint32_t duration) {
    // The timer runs first so that the bar and start time are set before any effects; the
    // particles and the sound may each be missing without affecting the timing.
    StartTimer(duration);
    PlayParticles(kWorkingParticles, GetWorkingOverlayDisp());
    StartTimerSound(GetWorkingSoundName(), LoopsWorkingSound());
}

void Station::StartSetupTimer(uint32_t duration) {
    StartTimer(duration);
    PlayParticles(kSetupParticles, GetWorkingOverlayDisp());
    StartTimerSound(GetSetupSoundName(), true);
}

void Station::ShowTimerProgress() {
    // Progress goes past 1 once the timer is over, so it is capped to keep the bar at full.
    mWorkBar->SetFraction(static_cast<float>(std::min(GetTimerProgress(), 1.0)));
}

void Station::UpdateTimer() {
    ShowTimerProgress();
    // Nothing here remembers that the message was sent: it goes out again on each call until the
    // state stops calling or a new timer starts.
    if (IsTimerOver()) Send(this, 8);
}

// Not virtual, unlike UpdateTimer, so a kind that replaces the work timer's frame leaves the
// set-up timer unchanged.
void Station::UpdateSetupTimer() {
    ShowTimerProgress();
    if (IsTimerOver()) Send(this, 8);
}

void Station::StopWorkingSound() {
    if (mWorkingSound) mWorkingSound->Stop();
    mWorkingSound.reset();
    mWorkingSoundAsset.reset();
}

void Station::FadeWorkingParticles() {
    // After a failed load there is no particle script of this station's to talk to. The system
    // stays attached to the host here, so particles already in the air can finish.
    if (!mWorkingParticlesLoaded) return;
    if (TScript* script = mWorkingParticles->GetScript()) {
        script->DoLuaString("gActive = false");
        script->DoLuaString("continueWave = false");
    }
}

// The customer must still be set when this runs, because the hearts are read here; without one no
// green points are given. With 3 hearts and 2 green points the host gets 3 * 2 + 1 = 7.
void Station::StopWork() {
    mWorkBar->SetVisible(false);
    StopWorkingSound();
    FadeWorkingParticles();
    const int greenPoints = GetGreenPoints();
    if (greenPoints > 0 && mCustomer) {
        const int64_t product = static_cast<int64_t>(mCustomer->GetHearts()) * greenPoints;
        const uint32_t earned = static_cast<uint32_t>(product);
        if (mHost) mHost->AddGreenPoints(static_cast<float>(earned) + 1.0f);
        PlayEcoParticles(GetGreenPointsDisp());
        if (mEcoSound) mEcoSound->Play(false);
    }
}

void Station::StopSetup() {
    mWorkBar->SetVisible(false);
    StopWorkingSound();
    FadeWorkingParticles();
}

// ---- particles

bool Station::StartParticles(TLuaParticleSystem& system, const TString& file, const TVec3& displacement) {
    system.Reset();
    // The functions are registered between the reset and the load, because the script may call
    // them while it is being loaded.
    RegisterParticleFunctions(system);
    if (!TFile::Exists(file) || !system.Load(file)) {
        // The same system may still be attached from an earlier start, so a failed one takes it
        // off the host's list.
        if (mHost) mHost->DetachParticles(&system);
        return false;
    }
    if (mHost) mHost->AttachParticles(&system, DisplacedPosition(displacement));
    return true;
}

void Station::PlayParticles(const TString& name, const TVec3& displacement) {
    mWorkingParticlesLoaded = StartParticles(*mWorkingParticles, AssetPath(name), displacement);
}

void Station::PlayEcoParticles(const TVec3& displacement) {
    StartParticles(*mEcoParticles, kEcoParticles, displacement);
}

// ---- overlays

void Station::ShowOverlay(const TString& animation, const TString& overlay) {
    const std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(AssetPath(overlay));
    if (!texture) return;
    if (TSprite* parent = mOverlaySprite->GetParent()) parent->RemoveChild(mOverlaySprite.get());
    mOverlaySprite->Die();
    // The overlay sprite is used again for each overlay, so the old animation is ended before the
    // texture changes. The clock is fetched anew as well, since the top modal clock may be another
    // one by now.
    mOverlaySprite->SetTexture(texture);
    mOverlaySprite->SetClock(Core::GetTopModalClock());
    const TVec3 disp = GetWorkingOverlayDisp();
    const TVec2 size = GetTextureSize();
    mOverlaySprite->params.SetPosition(TVec2(disp.x * size.x, disp.y * size.y));
    GetSprite()->AddChild(mOverlaySprite);
    mOverlaySprite->SetVisible(true);
    mOverlaySprite->Play(animation);
}

void Station::ShowWorkingOverlay() {
    ShowOverlay("Work", "working_overlay");
    // The tanning bed keeps the overlay on its own picture, and so does a station without a
    // customer. Otherwise it moves to the customer's body but keeps the position worked out from
    // the station's texture.
    if (GetKind() == kTanningBed || !mCustomer) return;
    // Over the customer, who lies on the station.
    if (const std::shared_ptr<TSprite> body = mCustomer->GetBodySprite()) body->AddChild(mOverlaySprite);
}

void Station::OnIdle() {
    RebuildSprite();
    // ShowWorkingOverlay may have hung the overlay on a customer's body. It comes back here so
    // that it does not leave with that customer.
    GetSprite()->AddChild(mOverlaySprite);
    mOverlaySprite->SetVisible(false);
}

void Station::OnPostWork() {
    mOverlaySprite->SetVisible(false);
    // Hidden and paused before it returns to the station's sprite, so the finished work animation
    // neither shows nor runs on after the customer is done.
    mOverlaySprite->Pause(true, -1);
    GetSprite()->AddChild(mOverlaySprite);
}

}  // namespace QVR::Tovereld2
