/*
 * Two customers act as a pair: they visit the same stations in turn, and they chat when they stand
 * close together. Whichever twin picks a station first lists it, and the other takes it from that
 * list. Only one of them holds a chat, with its flag, sound and timer, and her Update disturbs the
 * others at intervals. PairWith has to be called on the second twin once both exist; until then
 * each behaves as a single customer.
 */
#include "game/spa/customers/CustomerHollywoodTwins.h"

#include <algorithm>
#include <cmath>

#include "fs/TFile.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/navigation/WalkController.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

bool IsIn(Customer& c, Core::State<Customer>* state) { return c.GetStateMachine().IsInState(*state); }

}  // namespace

CustomerHollywoodTwins::CustomerHollywoodTwins(CustomerLevel& level) : Customer(level) {
    SetAppearance(kFirstSet);
    SetTipFactor(0.04f);
    SetHearts(3);
    SetPatienceRates(0.75f, 1.0f);
    mStateMachine.ChangeState(StateCustomerWaiting::Instance());
    if (mReservedStation) mLevel.GetDispatcher().Send(0, mReservedStation, this, kMsgCalled);
    // The pop-up and the heart effect are placed by the body and head picture sizes, so
    // SetAppearance has to come first.
    CreateScorePopup();
    CreateHeartOverlay();
}

CustomerHollywoodTwins::~CustomerHollywoodTwins() {
    if (mChatSound) mChatSound->Stop();
    // The surviving twin must not keep a pointer to a deleted one. Her link is cleared only if it
    // still points here.
    if (mPartner && mPartner->mPartner == this) mPartner->mPartner = nullptr;
}

void CustomerHollywoodTwins::PairWith(CustomerHollywoodTwins& first) {
    mPartner = &first;
    mTwinIndex = 2;
    first.mPartner = this;
    first.mTwinIndex = 1;
    SetAppearance(kSecondSet);
    TVec3 entry;
    if (mLevel.PickEntryPosition(entry)) SetPosition(entry);
    // Requests and waypoints from before the move no longer fit the new position. They are dropped
    // before the reserved station is told again.
    mWalker->ClearRequests();
    mWalker->ClearWaypoints();
    if (mReservedStation) mLevel.GetDispatcher().Send(0, mReservedStation, this, kMsgCalled);
}

void CustomerHollywoodTwins::SetAppearance(const TString& spriteSet) {
    // The walking pictures and the tanning bed read the set's name.
    mSpriteSetName = spriteSet;
    mBody->SetTexture(mLevel.GetAnimatedTexture(spriteSet));
    PlayBody("Side");
    mHeadOffsetY = -static_cast<float>(mBody->GetTexture() ? mBody->GetTexture()->GetHeight() / 2 : 0);
    mFigure->params.matrix[2].y = mHeadOffsetY;
    if (TFile::Exists(spriteSet + "_head_left.xml")) {
        mHead->SetTexture(mLevel.GetAnimatedTexture(spriteSet + "_head_left"));
        mHead->Play("Normal");
        // The head's height is a fixed value here, whatever the size of the body picture.
        mHead->params.matrix[2].y = -36.0f;
    }
}

TString CustomerHollywoodTwins::GetHumSound() const {
    return TString::Format("audio/sfx/core/core_humm_twin%i.ogg", mTwinIndex);
}

TString CustomerHollywoodTwins::GetDragSound() const {
    return TString::Format("audio/sfx/core/_core_drag_twin%i.ogg", mTwinIndex);
}

// ---------------------------------------------------------------------------
// Station choice

void CustomerHollywoodTwins::ChooseNextStation() {
    // A mole's action puts her wish back to the station she stands at, to
    // choose again from there. The choice made there stands: made twice,
    // it would be listed twice, and her partner would come to wish for the
    // station she already stands at and never be served.
    if (mWishedKind == mChosenFrom && mChosen != mChosenFrom) {
        mWishedKind = mChosen;
        // The action gave back the request that choice took.
        if (mChoiceTookRequest && mStationRequests > 0) --mStationRequests;
        return;
    }
    // Example: standing at 3 she chooses 6, so mChosenFrom is 3 and mChosen 6. If her wish is put
    // back to 3, the test above matches and gives her 6 again without a new choice.
    mChosenFrom = mWishedKind;
    const uint16_t requests = mStationRequests;
    // Taking from the front keeps the partner's order, so both twins go through the stations in
    // the same sequence.
    if (mPartner && !mPartner->mStationChoices.empty()) {
        mWishedKind = mPartner->mStationChoices.front();
        mPartner->mStationChoices.pop_front();
    } else {
        Customer::ChooseNextStation();
        // A wish of 0 means no station and must not reach the partner's list.
        if (mWishedKind != 0) mStationChoices.push_back(mWishedKind);
    }
    mChosen = mWishedKind;
    // A wish taken from the partner's list uses up no request, so this stays false and a later
    // restore takes none off.
    mChoiceTookRequest = mStationRequests < requests;
}

// ---------------------------------------------------------------------------
// Chat

void CustomerHollywoodTwins::UpdateChatting() {
    if (!mPartner || mHearts == 0 || mPartner->mHearts == 0) return;
    if (IsIn(*mPartner, StateCustomerServing::Instance()) || IsIn(*mPartner, StateCustomerWalking::Instance()))
        return;
    const TVec3 a = GetPosition(), b = mPartner->GetPosition();
    // Both distances must be below their limits; a gap exactly at a limit already ends the chat.
    if (!(std::fabs(a.y - b.y) < kChatDistanceY && std::fabs(a.x - b.x) < kChatDistanceX)) {
        StopChatting();
        return;
    }
    // The twin who gets here first holds the chat, and this keeps her partner from starting a
    // second one with its own sound.
    if (mChatting || mPartner->mChatting) return;
    if (auto sound = mLevel.GetSound(kChatSound)) mChatSound = sound->Play(true);
    mChatting = true;
    // At equal x the partner counts as the left one. The side picks the suffix and the index the
    // folder, so twin 2 on the right uses twin2/twin2_head_right.
    CustomerHollywoodTwins* left = b.x > a.x ? this : mPartner;
    CustomerHollywoodTwins* right = left == this ? mPartner : this;
    // Each twin's head comes from its own art.
    for (auto [twin, suffix] : {std::pair{left, "_head_left"}, std::pair{right, "_head_right"}}) {
        const TString name = TString::Format("common/characters/twin%i/twin%i%s", twin->mTwinIndex,
                                             twin->mTwinIndex, suffix);
        twin->mHead->SetTexture(mLevel.GetAnimatedTexture(name));
        twin->mHead->Play("Talk");
        // The sprite is played directly here, so the animation's name has to be recorded by hand.
        twin->mHeadAnimation = "Talk";
    }
    mChatTimer = Now();
}

void CustomerHollywoodTwins::EndChat() {
    if (mChatSound) {
        mChatSound->Stop();
        mChatSound.reset();
    }
    mChatting = false;
    // Those still close stay listed; nobody gets a heart back.
    for (Customer* other : mLevel.GetCustomers())
        if (other && other != this) Undisturb(other);
}

void CustomerHollywoodTwins::StopChatting() {
    // Either twin may call this, whichever of them holds the chat. If neither does, the heads are
    // left alone.
    if (mChatting)
        EndChat();
    else if (mPartner && mPartner->mChatting)
        mPartner->EndChat();
    else
        return;
    UpdateMoodAnimation(true);
    if (mPartner) mPartner->UpdateMoodAnimation(true);
}

void CustomerHollywoodTwins::Update() {
    Customer::Update();
    if (!mChatting) return;
    const uint32_t now = Now();
    // The unsigned difference stays right when the clock wraps: from 4294967290 to 5 is 11.
    if (now - mChatTimer <= kChatDisturbInterval) return;
    for (Customer* other : mLevel.GetCustomers()) {
        // This passes over every twin, not only the partner.
        if (!other || other == this || other->IsA(ClassId())) continue;
        if (IsIn(*other, StateCustomerWalking::Instance())) continue;
        // Listed once, however many passes it sat through.
        mNeighbours.remove(other);
        Disturb(other);
    }
    mChatTimer = now;
}

// The cost is a whole heart on each pass, not a faster loss of patience, so there is nothing to
// give back afterwards.
void CustomerHollywoodTwins::AddDisturbance(Customer* other) { other->RemoveHearts(1); }

void CustomerHollywoodTwins::OnCustomerMoved(Customer* other) { Undisturb(other); }

// ---------------------------------------------------------------------------
// Hearts

void CustomerHollywoodTwins::AddHearts(int n) {
    // A furious twin does not recover.
    if (mFurious) return;
    mHearts = std::min(mHearts + n, kMaxHearts);
    // During a chat the talking heads must stay, so the mood is not shown then.
    if (mPartner && !mChatting && !mPartner->mChatting) UpdateMoodAnimation(true);
    ResetPatience();
    if (mHearts < kMaxHearts && n > 0) PlayHeartEffect(kHeartPlusPicture);
}

void CustomerHollywoodTwins::RemoveHearts(int n) {
    if (mFurious) return;
    // The old count limits the mood change and the end of the chat to the moment the last heart
    // goes.
    const int before = mHearts;
    mHearts = std::max(mHearts - n, 0);
    if (mHearts == 0 && before != 0) {
        UpdateMoodAnimation(true);
        StopChatting();
    }
    // Twins are never counted angry.
    if (mHearts < 1) SetFurious();
    ResetPatience();
    PlayHeartEffect(kHeartMinusPicture);
}

}  // namespace QVR::Tovereld2
