#pragma once
// A fake floor that lists its customers and draws from a seeded generator,
// and a fake spa level as the customer spawner sees it: free waiting chairs
// set by the test, the customers it was handed (owned), mole settings.

#include <algorithm>
#include <memory>
#include <vector>

#include "CustomerFloorSupport.h"
#include "base/MersenneTwister.h"
#include "game/spa/customers/CustomerKindTables.h"
#include "game/spa/customers/CustomerSpawner.h"
#include "game/spa/customers/SpawnerLevel.h"

namespace customertest {

class KindFloor : public FloorLevel {
public:
    KindFloor() { random.Seed(4242); }
    std::vector<Customer*> customers;
    MersenneTwister random;

    std::vector<Customer*> GetCustomers() const override { return customers; }
    // Queued values first, then the generator.
    double RandomReal53() override { return randoms.empty() ? random.RandomReal53() : FakeLevel::RandomReal53(); }
};

class FakeSpawnerLevel : public SpawnerLevel {
public:
    explicit FakeSpawnerLevel(KindFloor& floor) : floor(floor) {}
    ~FakeSpawnerLevel() override {
        floor.customers.clear();
        owned.clear();
    }

    KindFloor& floor;
    int freeChairs = 5;
    int moleCount = 0;
    float moleWait = 7.0f;
    float initialMoleWait = 7.0f;
    std::vector<std::unique_ptr<Customer>> owned;

    CustomerLevel& GetCustomerLevel() override { return floor; }
    int CountFreeStations(int kind) override { return kind == 0 ? freeChairs : 0; }
    void AddCustomer(Customer* c) override {
        owned.emplace_back(c);
        floor.customers.push_back(c);
    }
    bool HasCustomer(const Customer* c) const override {
        return std::find(floor.customers.begin(), floor.customers.end(), c) != floor.customers.end();
    }
    int GetMoleCount() const override { return moleCount; }
    void SetMoleWaitTime(float seconds) override { moleWait = seconds; }
    float GetInitialMoleWaitTime() const override { return initialMoleWait; }

    // Leaves the level's list (the level keeps it until it is destroyed).
    void Remove(Customer* c) { floor.customers.erase(std::find(floor.customers.begin(), floor.customers.end(), c)); }
    Customer* Last() const { return floor.customers.empty() ? nullptr : floor.customers.back(); }
};

class SpawnerTest : public CustomerTest {
protected:
    SpawnerTest() {
        spawner.SetRandom(random);
        spawner.PublishScriptFunctions(*script);
    }
    ~SpawnerTest() override { CustomerKindTables::Instance().Clear(); }

    MersenneTwister random;
    KindFloor floor;
    FakeSpawnerLevel spa{floor};
    CustomerSpawner spawner;
};

}  // namespace customertest
