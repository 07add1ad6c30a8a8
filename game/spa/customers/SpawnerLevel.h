#pragma once
// What the customer spawner asks of the spa level it fills: the level that
// new customers are made for, its free waiting chairs, its customer list and
// its mole settings. The running level answers; tests answer with a fake.

namespace QVR::Tovereld2 {

class Customer;
class CustomerLevel;

class SpawnerLevel {
public:
    virtual ~SpawnerLevel() = default;

    // The level as the customers made for it see it.
    virtual CustomerLevel& GetCustomerLevel() = 0;
    virtual int CountFreeStations(int kind) = 0;
    // The level takes the new customer and owns it.
    virtual void AddCustomer(Customer* customer) = 0;
    // The customer is still one of the level's (not removed, not restarted
    // away).
    virtual bool HasCustomer(const Customer* customer) const = 0;
    // The sublevel's "moleCount".
    virtual int GetMoleCount() const = 0;
    // The mole wait the mole states read ("levelWaitStealTime", seconds):
    // set to 0 for a tutorial mole, restored to the sublevel's value.
    virtual void SetMoleWaitTime(float seconds) = 0;
    virtual float GetInitialMoleWaitTime() const = 0;
};

}  // namespace QVR::Tovereld2
