#include "game/spa/customers/CustomerBusiness.h"

#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/spa/customers/CustomerLevel.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"

namespace QVR::Tovereld2 {

namespace {

using Taste = CustomerKindData::RandomTaste;

// Message to the station: its service is cancelled.
constexpr int kServiceCancelled = 10;

const CustomerKindData kBusinessman{"common/characters/businessman/businessman", "bman", "bman",
                                    2, 0.05f, 1.25f, 1.0f, 0, 0, 0, 0, Taste::kLikedOthersHated};
const CustomerKindData kBusinessWoman{"common/characters/businesswoman/businesswoman", "bwoman", "bwoman",
                                      3, 0.04f, 1.25f, 1.0f, 0, 0, 0, 0, Taste::kLikedOthersHated};

}  // namespace

CustomerBusiness::CustomerBusiness(CustomerLevel& level, const CustomerKindData& data) : CustomerKind(level, data) {}

CustomerBusiness::~CustomerBusiness() = default;

void CustomerBusiness::UpdateMoodAnimation(bool show) {
    if (!show) {
        mHead->SetVisible(false);
        return;
    }
    if (mHearts <= 0) {
        if (GetDragged() != this) {
            PlayHeadAnimation("Stress");
            mIdeaBubble->SetVisible(false);
            SetDraggable(false);
        }
    } else {
        PlayHeadAnimation(mHearts == 1 ? "Mad" : mHearts == 2 ? "Impacient" : mHearts == 3 ? "Neutral" : "Happy");
    }
    mHead->SetVisible(true);
}

void CustomerBusiness::OnDrop(const TPoint& point) {
    if (mHearts != 0) return Customer::OnDrop(point);
    GetSprite()->params.alpha = 1.0f;
    ReturnToPickupPosition();
    ShowStationPosture();
    PlayHeadAnimation("Stress");
    mIdeaBubble->SetVisible(false);
    SetDraggable(false);
}

// Out of hearts she goes back as from any drop; else as any customer.
void CustomerBusiness::OnDragCancel(const TPoint& pickupPoint) {
    if (mHearts != 0) return Customer::OnDragCancel(pickupPoint);
    OnDrop(pickupPoint);
}

void CustomerBusiness::Update() {
    Customer::Update();
    if (mHearts != 0 || mLeft || GetDragged() == this) return;
    if (!mLeaveAnimator) {
        if (!mHead->IsDead(-1)) return;
        PlayDieEffect(mLeaveAnimator, mLeaveSprite);
        mHead->SetVisible(false);
        // Without the fading animation the customer leaves at once.
        if (!mLeaveAnimator) Leave();
        return;
    }
    mLeaveAnimator->Update();
    mFigure->SetVisible(false);
    if (!mLeaveAnimator->IsPlaying()) Leave();
}

void CustomerBusiness::Leave() {
    mLeft = true;
    if (mStation) mLevel.SendToStation(*mStation, this, kServiceCancelled);
    // The place the customer was walking to (the register or a place in
    // its queue) is given up too.
    if (mReservedStation && mReservedStation != mStation)
        mLevel.SendToStation(*mReservedStation, this, kServiceCancelled);
    mLevel.RemoveCustomer(this);
    // Reaching zero hearts counted the customer angry already: once only.
    if (!mWasFurious) {
        mWasFurious = true;
        mLevel.CountAngryCustomer();
    }
}

CustomerBusinessman::CustomerBusinessman(CustomerLevel& level) : CustomerBusiness(level, kBusinessman) { Build(); }

CustomerBusinessWoman::CustomerBusinessWoman(CustomerLevel& level) : CustomerBusiness(level, kBusinessWoman) {
    Build();
}

}  // namespace QVR::Tovereld2
