/*
 * Runs a spa customer's mood, money and tastes, while the state machine decides what she does
 * next. Messages deliver treatments, tea, stones and tan levels; each is turned into heart
 * changes, and treatments and stones also leave an item charge that waits for the next billing.
 * Patience drains by the frame time measured in Update, and running out costs a heart. At zero
 * hearts the customer turns furious, which halves the bill and cancels or shrinks the tip at
 * payment.
 */
#include "game/spa/customers/Customer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/TClock.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/navigation/WalkController.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerLiveBar.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

constexpr const char* kBalloon = "common/characters/ideas/balloon";
const TVec2 kBubblePosition{25.0f, -125.0f};
const TVec2 kHeartsBarPosition{-23.0f, 3.0f};
const TVec4 kHeartTint{1, 0, 0, 1};
const TVec4 kRelaxedTint{0.5f, 0.5f, 1, 1};

// The message carries the address of a float as an integer, so that float must outlive the
// delivery. Zero means no amount and counts as 0.
float AmountAt(intptr_t extra) { return extra ? *reinterpret_cast<const float*>(extra) : 0.0f; }

}  // namespace

Customer::Customer(CustomerLevel& level)
    : DraggableEntity(TSprite::Create(0)),
      mLevel(level),
      mStateMachine(this),
      mHead(TAnimatedSprite::Create(1)),
      mBody(TAnimatedSprite::Create(0)),
      mFigure(TSprite::Create(0)),
      mShadow(TSprite::Create(-1)),
      mStopParticles(std::make_unique<TLuaParticleSystem>()),
      mFinishParticles(std::make_unique<TLuaParticleSystem>()),
      mActionParticles(std::make_unique<TLuaParticleSystem>()) {
    // Sprite tree: the shadow under everything, the head over the body.
    TSprite& root = *GetSprite();
    root.AddChild(mShadow);
    mHead->SetVisible(false);
    mFigure->AddChild(mHead);
    mFigure->AddChild(mBody);
    mFigure->params.matrix[2].y = mHeadOffsetY;
    root.AddChild(mFigure);

    mPatience = level.GetCustomerPatience();

    TVec3 entry;
    // When the level offers no entry position, the customer stays at the default one.
    if (level.PickEntryPosition(entry)) SetPosition(entry);

    auto bubbleSprite = TSprite::Create(0, level.GetTexture(kBalloon));
    bubbleSprite->params.SetPosition(kBubblePosition);
    mIdeaBubble = new IdeaBubble(bubbleSprite);
    mIdeaBubble->SetVisible(false);
    AddChild(mIdeaBubble);
    mWalker = std::make_unique<Core::WalkController>(this);
    // The customer tests its own parts (HitTest) and takes every click.
    SetForwardInput(false);
    SetHitTestChildren(false);

    mHeartsBar = new CustomerLiveBar(&level);
    mHeartsBar->GetSprite()->params.SetPosition(kHeartsBarPosition);
    AddChild(mHeartsBar);
    mHeartsBar->SetHeartCount(kMaxHearts, kHeartTint);

    mReservedStation = level.FindFreeStation(0);

    // Head and body get the clock that is on top at construction, whereas Now() looks it up afresh
    // on each call.
    TClock* clock = Core::GetTopModalClock();
    mHead->SetClock(clock);
    mBody->SetClock(clock);
    // Truncation gives 0 or 1: a draw of 0.3 becomes 0, a draw of 0.7 becomes 1. ReceiveStone
    // compares this with the pot's type.
    mStonePreference = static_cast<int>(level.RandomReal53() * 2);
    // Without this start value the first Update would measure a frame reaching back to time zero.
    mLastUpdateTime = Now();
    mMoleWarningSound = level.GetSound(GetMoleWarningSound());
}

Customer::~Customer() {
    // The level lists the particle systems for drawing; they go with us.
    for (TLuaParticleSystem* system : {mStopParticles.get(), mFinishParticles.get(), mActionParticles.get()})
        mLevel.RemoveParticles(*system);
    mNeighbours.clear();
}

uint32_t Customer::Now() const {
    TClock* clock = Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
}

// ---------------------------------------------------------------------------
// Frame and messages

void Customer::Update() {
    // The cast keeps the division in float: 3 of 5 hearts fill 0.6 of the bar. Hearts changed by
    // the state later in this Update show in the next one.
    mHeartsBar->SetFill(static_cast<float>(mHearts) / kMaxHearts);
    DraggableEntity::Update();
    mStateMachine.Update();
    if (mScoreAnimator) mScoreAnimator->Update();
    if (mHeartAnimator) mHeartAnimator->Update();
    const uint32_t now = Now();
    // Measured after the state has run, so the state works with the length of the previous frame,
    // and with 0 in the first. The unsigned difference stays right when the 32-bit time wraps.
    mFrameSeconds = static_cast<float>(now - mLastUpdateTime) / 1000.0f;
    mLastUpdateTime = now;
}

// The customer's own part comes first, so the state already sees the new hearts and charge. Every
// message goes on to the state, whose answer alone is returned.
bool Customer::HandleMessage(const Core::EntityMessage& message) {
    switch (message.message) {
        case kMsgTreatment:
            if (message.sender) ReceiveTreatment(static_cast<Treatment*>(message.sender));
            break;
        case kMsgTea:
            if (message.sender) OnTeaServed(mLevel.IsSpecialCup(*static_cast<const Food*>(message.sender)) ? 2 : 1);
            break;
        case kMsgEnterRelaxing:
            // A repeated entry without a leave in between adds nothing, so the amount isn't
            // counted twice.
            if (!mRelaxed) {
                mRelaxed = true;
                mRelaxation += AmountAt(message.extra);
                mHeartsBar->SetColor(kRelaxedTint);
            }
            break;
        case kMsgLeaveRelaxing:
            mRelaxed = false;
            mRelaxation = std::max(0.0f, mRelaxation - AmountAt(message.extra));
            mHeartsBar->SetColor(kHeartTint);
            break;
        case kMsgStone:
            if (message.sender) ReceiveStone(static_cast<StoneMassagePot*>(message.sender));
            break;
        case kMsgTanLevel:
            if (message.sender) ReceiveTanLevel(static_cast<TanningBedButton*>(message.sender));
            break;
        default:
            break;
    }
    return mStateMachine.HandleMessage(message);
}

// A negative tutorial event means there is none. While the tutorial runs, the reminder is dropped,
// not kept for later.
void Customer::ReportEvent(int tutorialEvent, std::optional<ReminderEvent> reminderEvent) {
    if (mLevel.IsTutorialRunning()) {
        if (tutorialEvent >= 0) mLevel.OnTutorialEvent(tutorialEvent, this);
    } else if (reminderEvent) {
        mLevel.TriggerReminder(*reminderEvent, this);
    }
}

// ---------------------------------------------------------------------------
// Hearts and patience

void Customer::UpdatePatience() {
    if (mLevel.IsTutorialRunning()) return;
    // Holding patience at 0 and returning here keeps a furious customer from running out again.
    if (mFurious) {
        mPatience = 0;
        return;
    }
    const float full = mLevel.GetCustomerPatience();
    const float factor = std::clamp(1.0f - mRelaxation, 0.0f, 1.0f);
    // Each disturbing neighbour adds one more share of the drain, and relaxation takes a fraction
    // away. With 2 neighbours, rate 1, relaxation 0.5 and a frame of 0.02 s, the loss is 3 * 1 *
    // 0.5 * 0.02 = 0.03. Relaxation of 1 or more stops the drain.
    mPatience -= static_cast<float>(mDisturbance + 1) * mPatienceRate * factor * mFrameSeconds;
    if (mPatience < 0.25f * full) mHeartsBar->Shake(true);
    // RemoveHearts refills patience, so one run-out costs one heart and a new wait begins.
    if (mPatience < 0) RemoveHearts(1);
}

void Customer::ResetPatience() {
    mHeartsBar->Shake(false);
    mPatience = mLevel.GetCustomerPatience();
}

// A negative rate would make patience grow while waiting, so only its size is used.
void Customer::SetPatienceRate(float rate) { mPatienceRate = std::fabs(rate); }

void Customer::AddHearts(int n) {
    // Any call calms the customer, even with n at 0, but mWasFurious stays set and still lowers
    // the payment.
    mFurious = false;
    OnHeartGained();
    mHearts = std::min(mHearts + n, kMaxHearts);
    UpdateMoodAnimation(true);
    ResetPatience();
    // Filling the row up plays no effect.
    if (mHearts < kMaxHearts && n > 0) PlayHeartEffect(kHeartPlusPicture);
}

void Customer::RemoveHearts(int n) {
    if (mFurious) return;
    OnHeartLost();
    mHearts = std::max(mHearts - n, 0);
    UpdateMoodAnimation(true);
    if (mHearts < 1) {
        SetFurious();
        // A customer can be calmed and angered again; the flag makes the level count her once.
        if (!mWasFurious) {
            mWasFurious = true;
            mLevel.CountAngryCustomer();
        }
    }
    ResetPatience();
    PlayHeartEffect(kHeartMinusPicture);
}

void Customer::UpdateMoodAnimation(bool show) {
    // 0 hearts is Mad, 1 or 2 Impacient, 3 or 4 Neutral, 5 Happy. An allergic customer keeps the
    // allergy face whatever her hearts do.
    if (show && !mAllergic) {
        const char* mood = mHearts <= 0 ? "Mad" : mHearts <= 2 ? "Impacient" : mHearts <= 4 ? "Neutral" : "Happy";
        PlayHeadAnimation(mood);
    }
    mHead->SetVisible(show);
}

void Customer::PlayHeadAnimation(const TString& name) {
    // Asking for the running animation again must not start it over; PlayBody has no such check.
    if (name == mHeadAnimation) return;
    mHead->Play(name);
    mHeadAnimation = name;
}

void Customer::PlayBody(const TString& name) {
    mBody->Play(name);
    mBodyAnimation = name;
}

void Customer::ArmIdleTimer() {
    // The draw is cut to whole seconds before 5 are added: 0.5 gives 3, hence 8000 ms. The wait
    // runs from 5 to 10 seconds.
    mIdleDue = Now() + static_cast<uint32_t>(mLevel.RandomReal53() * 6) * 1000 + 5000;
}

void Customer::UpdateIdleTimer() {
    // Zero means the timer was never armed. It is armed again before the idle plays, so the next
    // one is already due later.
    if (mIdleDue != 0 && mIdleDue < Now()) {
        ArmIdleTimer();
        PlayStationIdle();
    }
}

void Customer::ShowAllergy() {
    mAllergic = true;
    PlayHeadAnimation("Allergy");
    mMoleStopped = true;
}

void Customer::MarkReadyToPay() {
    mReadyToPay = true;
    // The station offset goes.
    mFigure->params.matrix[2].y = mHeadOffsetY;
    SetDraggable(false);
}

// ---------------------------------------------------------------------------
// Bill and payment

void Customer::AddToBill(float price) {
    // The item charge is billed once and then cleared. With a price of 10 and a charge of 2.5 the
    // pop-up reads 12.50; with a price of 0 the charge is still billed, but nothing pops up.
    const float charged = price + mItemCharge;
    mBill = charged + mBill;
    if (price > 0) ShowScore(TString::Format("<outline color='764000' size='1'>%.2f</outline>", charged), mHearts == 0);
    mItemCharge = 0;
}

void Customer::ShowBill() {
    if (mReadyToPay) ShowScore(TString::Format("%.2f", mBill), false);
}

// With a bill of 40, 4 hearts and a tip factor of 0.05, a customer who was never furious pays 40
// and tips 8. One who calmed down pays 20 and tips 4, and one still furious pays 20 without a tip.
// The halved bill is stored, so a second call would halve it again.
void Customer::PayAtCashRegister() {
    float tip;
    if (mFurious) {
        mBill = mBill * 0.5f;
        tip = 0;
    } else if (mWasFurious) {
        mBill = mBill * 0.5f;
        tip = mBill * static_cast<float>(mHearts) * mTipFactor;
    } else {
        tip = static_cast<float>(mHearts) * mBill * mTipFactor;
    }
    mLevel.AddMoney(mBill, tip);
    mLevel.CountServedCustomer(mWasFurious);
}

// ---------------------------------------------------------------------------
// Tastes

int Customer::ChooseTreatment() {
    // Only the allowed types are drawn, so a customer that likes no valid
    // type or dislikes every type still gets an answer.
    std::vector<int> allowed;
    for (int t = 0; t < 3; ++t) {
        // Once there are any likes, only they count; dislikes matter just when the liked set is
        // empty.
        const bool ok = !mLikedTreatments.empty() ? mLikedTreatments.count(t) > 0 : mHatedTreatments.count(t) == 0;
        if (ok) allowed.push_back(t);
    }
    if (allowed.empty()) allowed = {0, 1, 2};
    const size_t i = static_cast<size_t>(mLevel.RandomReal53() * static_cast<double>(allowed.size()));
    // The bound keeps the index inside the list even for a draw of exactly 1.
    return allowed[std::min(i, allowed.size() - 1)];
}

int Customer::ChooseTanLevel() {
    // The set is ordered, so the lowest liked level is the one chosen each time.
    if (!mLikedTanLevels.empty()) return *mLikedTanLevels.begin();
    return static_cast<int>(mLevel.RandomReal53() * 3);
}

void Customer::ReceiveTreatment(Treatment* jar) {
    const int type = mLevel.GetTreatmentType(*jar);
    mLikedTreatmentServed = false;
    // Only noted here; AddToBill adds it to the bill. A further item before that replaces the
    // charge.
    mItemCharge = static_cast<float>(mItemCostFactor) * mLevel.GetTreatmentCost(type);
    // Likes are tested first, so a type in both sets counts as liked. A type in neither changes no
    // hearts and has a tutorial event but no reminder.
    if (mLikedTreatments.count(type)) {
        AddHearts(mHeartBonus + 1);
        ReportEvent(20, ReminderEvent::kTreatmentLiked);
        mLikedTreatmentServed = true;
    } else if (mHatedTreatments.count(type)) {
        RemoveHearts(1);
        ReportEvent(22, ReminderEvent::kTreatmentDisliked);
    } else {
        ReportEvent(23);
    }
    OnTreatmentApplied(jar);
}

void Customer::ReceiveStone(StoneMassagePot* pot) {
    const int type = mLevel.GetStonePotType(*pot);
    const bool heated = mLevel.IsStonePotDirectHit(*pot);
    mItemCharge = static_cast<float>(mItemCostFactor) * mLevel.GetStonePotCost(type);
    mStoneMatched = false;
    // There is no neutral outcome. A direct hit strengthens both: with no heart bonus a match
    // gives 2 hearts instead of 1, and a mismatch takes 2 instead of 1.
    if (type == mStonePreference) {
        AddHearts(1 + mHeartBonus + (heated ? 1 : 0));
        ReportEvent(45, ReminderEvent::kRightStones);
        mStoneMatched = true;
    } else {
        RemoveHearts(heated ? 2 : 1);
        ReportEvent(46, ReminderEvent::kWrongStones);
    }
    OnStoneApplied(pot);
}

void Customer::ReceiveTanLevel(TanningBedButton* button) {
    const int level = mLevel.GetTanLevel(*button);
    // A liked level ends the matter before the dislikes are looked at; only a disliked one changes
    // hearts.
    if (mLikedTanLevels.count(level)) return;
    if (mHatedTanLevels.count(level)) RemoveHearts(1);
}

// ---------------------------------------------------------------------------
// Disturbance

void Customer::AddDisturbance(Customer* other) { ++other->mDisturbance; }

// The count sits on the disturbed customer. Below zero it would stop or reverse the patience
// drain, so an unmatched removal stays at 0.
void Customer::RemoveDisturbance(Customer* other) { other->mDisturbance = std::max(0, other->mDisturbance - 1); }

}  // namespace QVR::Tovereld2
