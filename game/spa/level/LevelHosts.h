#pragma once
// The running spa level as the floor's things see it: one answer each for
// the stations (StationHost), the heroine and staff (WorkerLevel), the
// customers (CustomerLevel), the spawner (SpawnerLevel) and the HUD entities
// and props (SpaHost). The
// level registers them while it runs (from its start to its end), so the
// script constructors of its floor scripts find it; SpaHost::GetStationHost
// and StationHost::Current answer the same object.

#include <memory>

namespace QVR::Tovereld2 {

class BaseLevel;
class CustomerLevel;
class SpaHost;
class SpawnerLevel;
class StationHost;
class WorkerLevel;

class LevelHosts {
public:
    explicit LevelHosts(BaseLevel& level);
    ~LevelHosts();
    LevelHosts(const LevelHosts&) = delete;
    LevelHosts& operator=(const LevelHosts&) = delete;

    // Makes these the current hosts.
    void Register();
    // Clears the current hosts that are still these.
    void Unregister();

    StationHost& GetStationHost() { return *mStations; }
    WorkerLevel& GetWorkerLevel() { return *mWorkers; }
    CustomerLevel& GetCustomerLevel() { return *mCustomers; }
    SpaHost& GetSpaHost() { return *mSpa; }
    SpawnerLevel& GetSpawnerLevel() { return *mSpawner; }

private:
    std::unique_ptr<StationHost> mStations;
    std::unique_ptr<WorkerLevel> mWorkers;
    std::unique_ptr<CustomerLevel> mCustomers;
    std::unique_ptr<SpaHost> mSpa;
    std::unique_ptr<SpawnerLevel> mSpawner;
};

}  // namespace QVR::Tovereld2
