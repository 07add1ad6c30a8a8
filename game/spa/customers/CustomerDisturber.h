#pragma once
// The snoring mother and the crying pregnant woman: each heart she loses
// starts her noise, which makes the customers seated close to her lose
// patience faster until her patience is reset.

#include <list>
#include <memory>

#include "game/spa/customers/CustomerKinds.h"

class TSoundInstance;

namespace QVR::Tovereld2 {

class CustomerDisturber : public CustomerKind {
public:
    struct Noise {
        const char* sound;
        ReminderEvent startReminder;
        ReminderEvent stopReminder;
        // The pregnant woman reports her crying before it shows.
        bool reportFirst;
    };

    CustomerDisturber(CustomerLevel& level, const CustomerKindData& data, const Noise& noise);
    ~CustomerDisturber() override;

    void RemoveHearts(int n) override;
    void ResetPatience() override;
    void OnCustomerMoved(Customer* other) override;

    bool IsActive() const { return mActive; }

private:
    const Noise& mNoise;
    bool mActive = false;
    std::shared_ptr<TSoundInstance> mSound;
};

class CustomerMother : public CustomerDisturber {
    QVR_GAME_CLASS(CustomerMother, CustomerDisturber)
    explicit CustomerMother(CustomerLevel& level);
    static Customer* Create(CustomerLevel& level) { return new CustomerMother(level); }
};

class CustomerPregnantWoman : public CustomerDisturber {
    QVR_GAME_CLASS(CustomerPregnantWoman, CustomerDisturber)
    explicit CustomerPregnantWoman(CustomerLevel& level);
    static Customer* Create(CustomerLevel& level) { return new CustomerPregnantWoman(level); }
};

}  // namespace QVR::Tovereld2
