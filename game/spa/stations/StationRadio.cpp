/*
 * Turns the working time of a station into music that reaches the host's customers, and shows it
 * on a separate speakers entity. Entering idle rebuilds the sprites, which creates the speakers on
 * first use and hangs both overlays under them. Starting the work timer sends the start message to
 * the customers and stopping work sends the stop message, both through SendMusic. The messages
 * carry the address of a member float, so the station must outlive their use.
 */
#include "game/spa/stations/StationRadio.h"

#include "base/DebugLog.h"
#include "game/core/entities/TopModalClock.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

// Takes the child off its old parent first, so that it never hangs in two places. The caller's
// shared pointer keeps the child alive in between. A missing child or parent changes nothing.
void Reparent(const std::shared_ptr<TSprite>& child, const std::shared_ptr<TSprite>& parent) {
    if (!child || !parent) return;
    if (TSprite* old = child->GetParent()) old->RemoveChild(child.get());
    parent->AddChild(child);
}

}  // namespace

StationRadio::StationRadio(StationHost* host) : Station(host), mSpeakersOverlay(TAnimatedSprite::Create(1)) {
    // OnIdle uses this overlay without a check, so it must exist before the change to the idle
    // state below.
    mSpeakersOverlay->SetClock(Core::GetTopModalClock());
    mSpeakersOverlay->SetVisible(false);
    // Idle's entry makes the speakers.
    GetStateMachine().ChangeState(StateStationIdle::Instance());
    SetFootHotspot(*this);
    if (mSpeakers) {
        Reparent(GetOverlaySprite(), mSpeakers->GetSprite());
        Reparent(mSpeakersOverlay, mSpeakers->GetSprite());
    }
}

StationRadio::~StationRadio() {
    // Speakers that the host accepted are the host's to delete; deleting them here too would free
    // them twice.
    if (mOwnsSpeakers) delete mSpeakers;
}

void StationRadio::CreateSpeakers() {
    // Both the sprite rebuild and the description reader call this, so a repeated call must keep
    // the existing pair.
    if (mSpeakers) return;
    mSpeakers = new Core::Entity(TSprite::Create(1));
    mSpeakersSprite = mSpeakers->GetSprite();
    // Without a host, or when AddEntity returns false, the station remains the owner.
    mOwnsSpeakers = !(GetHost() && GetHost()->AddEntity(mSpeakers));
}

void StationRadio::ReadDescription(TLuaTable* description) {
    Station::ReadDescription(description);
    if (!description) return;
    const double value = description->GetNumber("radioNode", 0);
    // The self-comparison rejects NaN, and the range test keeps the cast defined, since converting
    // a double that does not fit an int is undefined. 3.7 becomes 3, while NaN and 1e12 become 0,
    // which counts as no node.
    const int node = value == value && value > -2147483648.0 && value < 2147483648.0 ? static_cast<int>(value) : 0;
    if (node == 0) return;
    CreateSpeakers();
    TVec3 position;
    // For an unknown node the speakers already exist and simply keep the position they had.
    if (!GetHost() || !GetHost()->GetNodePosition(node, &position)) {
        DebugLog("ERROR: StationRadio::ReadDescription: [radioNode: %i] is not a node of the navigation graph", node);
        return;
    }
    mSpeakers->SetPosition(TVec3(position.x, position.y, 1));
}

TString StationRadio::GetWorkingSoundName() { return TString::Format("core_radio_upgrade_%i", GetLevel()); }

void StationRadio::RelaxNearbyCustomer(Customer* customer) {
    // Outside the working state there is no music, so the customer gets no message.
    if (!customer || !GetStateMachine().IsInState(*StateStationWorking::Instance())) return;
    // The message holds only an address, so the amount lives in a member and not in a local that
    // dies on return. It has its own field because it takes the base factor, unlike SendMusic.
    mNearbyFactor = GetBaseRelaxationFactor();
    Send(customer, Customer::kMsgEnterRelaxing, reinterpret_cast<intptr_t>(&mNearbyFactor));
}

void StationRadio::SendMusic(int code) {
    StationHost* host = GetHost();
    if (!host) return;
    // Computed afresh for the start and for the stop; the customers in the loop all receive the
    // same address.
    mMusicFactor = GetRelaxationFactor();
    for (StationCustomer* customer : host->GetCustomers())
        if (customer) Send(customer->GetEntity(), code, reinterpret_cast<intptr_t>(&mMusicFactor));
}

void StationRadio::StartMusic() { SendMusic(Customer::kMsgEnterRelaxing); }

void StationRadio::StopMusic() { SendMusic(Customer::kMsgLeaveRelaxing); }

void StationRadio::StartWorkTimer(uint32_t duration) {
    // The working sound plays once (LoopsWorkingSound).
    Station::StartWorkTimer(duration);
    StartMusic();
}

void StationRadio::StopWork() {
    Station::StopWork();
    StopMusic();
}

void StationRadio::OnIdle() {
    // Must come first: it makes sure the speakers exist before the overlays are hung under them.
    RebuildSprite();
    if (mSpeakers) {
        Reparent(GetOverlaySprite(), mSpeakers->GetSprite());
        Reparent(mSpeakersOverlay, mSpeakers->GetSprite());
    }
    mSpeakersOverlay->SetVisible(false);
    GetOverlaySprite()->SetVisible(false);
}

void StationRadio::RebuildSprite() {
    Station::RebuildSprite();
    CreateSpeakers();
    BuildSpriteName(mSpeakersSprite, "speakers");
    mSpeakers->SetVisible(true);
}

void StationRadio::ShowWorkingOverlay() { ShowOverlay("Work", "working_overlay"); }

void StationRadio::ShowOverlay(const TString& animation, const TString& overlay) {
    if (!mSpeakers) return;
    // A displacement of (20, -5) puts the station's overlay at (-20, -5) and the second one at
    // (20, -5). The second picture's name is the first one's with a 2 appended.
    const TVec3 disp = GetWorkingOverlayDisp();
    struct Side {
        std::shared_ptr<TAnimatedSprite> sprite;
        TString name;
        TVec2 position;
    };
    const Side sides[] = {
        {GetOverlaySprite(), overlay, TVec2(-disp.x, disp.y)},
        {mSpeakersOverlay, overlay + "2", TVec2(disp.x, disp.y)},
    };
    for (const Side& side : sides) {
        const std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(AssetPath(side.name));
        // A missing picture skips its own side only; the other side still plays.
        if (!texture) continue;
        if (TSprite* parent = side.sprite->GetParent()) parent->RemoveChild(side.sprite.get());
        side.sprite->Die();
        side.sprite->SetTexture(texture);
        side.sprite->SetClock(Core::GetTopModalClock());
        side.sprite->params.SetPosition(side.position);
        mSpeakers->GetSprite()->AddChild(side.sprite);
        side.sprite->SetVisible(true);
        side.sprite->Play(animation);
    }
}

}  // namespace QVR::Tovereld2
