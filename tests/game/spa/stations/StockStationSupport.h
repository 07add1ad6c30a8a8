#pragma once
// The stocking and soothing stations under test: the station fixture with a
// host that also answers for the level's customers, staff, stocks, bottles
// and main layer, a dispatcher on the screen clock for delayed messages,
// and a spa host for the props (cups, badges) the stations make.

#include <memory>
#include <string>
#include <vector>

#include "game/spa/stations/JacuzziBottle.h"
#include "support/FakeSpaHost.h"
#include "support/StationTestSupport.h"

namespace stationtest {

class StockHost : public FakeHost {
public:
    explicit StockHost(Trace* trace) : FakeHost(trace), layer(TSprite::Create(0)), mTrace(trace) {}

    std::vector<StationCustomer*> customers;
    StationWorker* foodHelper = nullptr;
    StationWorker* janitor = nullptr;
    Station* foodTable = nullptr;
    bool playStarted = true;
    double random = 0;
    int tea = 0;
    int incense = 0;
    std::vector<QVR::Tovereld2::JacuzziBottle*> bottles;
    // Owns what joins it, as the activity's main layer does.
    Entity layer;
    std::vector<std::unique_ptr<Entity>> removed;
    std::unique_ptr<QVR::Core::MessageDispatcher> clocked;
    std::vector<std::string> particleRuns;

    QVR::Core::MessageDispatcher* GetDispatcher() override { return clocked ? clocked.get() : &dispatcher; }
    bool AddEntity(Entity* entity) override {
        layer.AddChild(entity);
        return true;
    }
    void RemoveEntity(Entity* entity) override {
        if (Entity* parent = entity->GetParent()) parent->RemoveChild(entity);
        removed.emplace_back(entity);
    }
    std::vector<Station*> GetStations() override { return stations; }
    std::vector<StationCustomer*> GetCustomers() override { return customers; }
    StationWorker* GetFoodHelper() override { return foodHelper; }
    StationWorker* GetJanitor() override { return janitor; }
    void SetFoodTable(Station* table) override { foodTable = table; }
    bool IsPlayStarted() override { return playStarted; }
    double RandomReal() override { return random; }
    int GetTeaStock() override { return tea; }
    void SetTeaStock(int stock) override { tea = stock; }
    int GetIncenseStock() override { return incense; }
    void SetIncenseStock(int stock) override { incense = stock; }
    bool AddJacuzziBottle(QVR::Tovereld2::JacuzziBottle* bottle) override {
        for (auto* b : bottles)
            if (b->GetType() == bottle->GetType()) return false;
        bottles.push_back(bottle);
        layer.AddChild(bottle);
        return true;
    }
    void RemoveJacuzziBottle(QVR::Tovereld2::JacuzziBottle* bottle) override {
        std::erase(bottles, bottle);
        mTrace->Add("bottle " + std::to_string(bottle->GetType()) + " leaves");
        RemoveEntity(bottle);
    }
    void RunWindowParticles(TLuaParticleSystem&, float, float, const TString& file) override {
        particleRuns.push_back(file.CStr());
    }

    // The entities in the main layer that are bottles.
    int CountBottleEntities() {
        int n = 0;
        for (unsigned i = 0; i < layer.GetChildCount(); ++i)
            if (layer.GetChild(i)->IsA(QVR::Tovereld2::JacuzziBottle::ClassId())) ++n;
        return n;
    }

private:
    Trace* mTrace;
};

// A customer that can be placed and counts the hearts it gains.
class PlacedCustomer : public FakeCustomer {
public:
    PlacedCustomer(Trace* trace, const char* name, float x = 0, float y = 0) : FakeCustomer(trace, name) {
        SetPosition(TVec3(x, y, 1));
    }
    bool walking = false;
    int gained = 0;
    bool IsWalking() const override { return walking; }
    void AddHearts(int n) override { gained += n; }
};

class StockStationTest : public StationTest {
protected:
    StockStationTest() : stock(&trace) {
        stock.clocked = std::make_unique<QVR::Core::MessageDispatcher>(&screen->GetClock());
        PutPicture("common/gui/patience", 30, 8);
        PutPicture("common/gui/patience_bar", 30, 8);
    }

    // The kind's shared configuration, restored after the test.
    StationKindConfig* Configure(const char* table) {
        StationKindConfig* config = StationKindConfig::ForTable(table);
        mSaved.emplace_back(config, *config);
        return config;
    }
    ~StockStationTest() override {
        for (auto& [config, saved] : mSaved) *config = saved;
    }

    spatest::FakeSpaHost spa;
    StockHost stock;

private:
    std::vector<std::pair<StationKindConfig*, StationKindConfig>> mSaved;
};

}  // namespace stationtest
