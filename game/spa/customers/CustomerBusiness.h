#pragma once
// The business people: at zero hearts they stress out, refuse to be placed
// anywhere, and leave the spa on their own with the customers' fading
// animation.

#include <memory>

#include "game/spa/customers/CustomerKinds.h"

namespace QVR::Core::Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace QVR::Core::Tweening

namespace QVR::Tovereld2 {

class CustomerBusiness : public CustomerKind {
public:
    CustomerBusiness(CustomerLevel& level, const CustomerKindData& data);
    ~CustomerBusiness() override;

    void Update() override;
    void OnDrop(const TPoint& point) override;
    void OnDragCancel(const TPoint& pickupPoint) override;
    bool IsAvailable() const override { return mHearts != 0; }
    void UpdateMoodAnimation(bool show) override;

    Core::Tweening::Animator* GetLeaveAnimator() const { return mLeaveAnimator.get(); }
    bool HasLeft() const { return mLeft; }

private:
    void Leave();

    std::unique_ptr<Core::Tweening::Animator> mLeaveAnimator;
    std::unique_ptr<Core::Tweening::AnimatedTSprite> mLeaveSprite;
    bool mLeft = false;
};

class CustomerBusinessman : public CustomerBusiness {
    QVR_GAME_CLASS(CustomerBusinessman, CustomerBusiness)
    explicit CustomerBusinessman(CustomerLevel& level);
    static Customer* Create(CustomerLevel& level) { return new CustomerBusinessman(level); }
};

class CustomerBusinessWoman : public CustomerBusiness {
    QVR_GAME_CLASS(CustomerBusinessWoman, CustomerBusiness)
    explicit CustomerBusinessWoman(CustomerLevel& level);
    static Customer* Create(CustomerLevel& level) { return new CustomerBusinessWoman(level); }
};

}  // namespace QVR::Tovereld2
