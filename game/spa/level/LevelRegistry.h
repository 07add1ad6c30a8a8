#pragma once
// The spa floor's registries: the stations, customers and items that attach
// themselves to the running level when they are made, the special stations
// and the staff. The level does not own them (the activity's layers do); it
// lists them in the order they came, answers the queries of stations,
// customers and workers, and forgets an entity when the activity removes it.
//
// The registry is a template over the entity classes it lists (the level
// names its own, tests name small fakes), so the level's folder needs none
// of their headers. What the classes must offer:
//   Station:   int GetKind() const; bool IsFree(); void RelaxNearbyCustomer(Customer*)
//   Customer:  void OnCustomerMoved(Customer*)
//   JacuzziBottle: int GetType() const
//   Veza and Worker: void SetVelocity(TVec3)
// and each must convert to Core::Entity*.

#include <algorithm>
#include <vector>

#include "base/TMath.h"
#include "game/spa/level/LevelTables.h"

namespace QVR::Core {
class Entity;
}

namespace QVR::Tovereld2 {

// What the registry asks of the activity's layers.
class LevelLayers {
public:
    virtual ~LevelLayers() = default;
    // Into the layer among its children, by z.
    virtual void AddToMainLayer(Core::Entity* entity) = 0;
    virtual void AddToFloorLayer(Core::Entity* entity) = 0;
    // Out of the scene at the next frame; the activity deletes it later and
    // calls OnEntityRemoved.
    virtual void RemoveEntity(Core::Entity* entity) = 0;
};

template <class Types>
class LevelRegistry {
public:
    using Station = typename Types::Station;
    using Customer = typename Types::Customer;
    using Treatment = typename Types::Treatment;
    using StoneMassagePot = typename Types::StoneMassagePot;
    using TanningBedButton = typename Types::TanningBedButton;
    using JacuzziBottle = typename Types::JacuzziBottle;
    using TreatmentBin = typename Types::TreatmentBin;
    using Veza = typename Types::Veza;
    using Worker = typename Types::Worker;

    // The velocities are read when a worker registers: the configuration
    // scripts set them after the registry is made.
    LevelRegistry(LevelLayers& layers, const WorkerVelocities& velocities)
        : mLayers(layers), mVelocities(velocities) {}

    // ---- the staff
    void SetVeza(Veza* veza) { SetStaff(mVeza, veza, mVelocities.veza); }
    void SetJanitor(Worker* janitor) { SetStaff(mJanitor, janitor, mVelocities.janitor); }
    void SetFoodHelper(Worker* helper) { SetStaff(mFoodHelper, helper, mVelocities.foodHelper); }
    void SetMassageHelper(Worker* helper) { SetStaff(mMassageHelper, helper, mVelocities.massageHelper); }
    Veza* GetVeza() const { return mVeza; }
    Worker* GetJanitor() const { return mJanitor; }
    Worker* GetFoodHelper() const { return mFoodHelper; }
    Worker* GetMassageHelper() const { return mMassageHelper; }

    // ---- registration
    void AddStation(Station* station) {
        mStations.push_back(station);
        mLayers.AddToMainLayer(station);
    }
    void AddCustomer(Customer* customer) {
        mCustomers.push_back(customer);
        mLayers.AddToFloorLayer(customer);
    }
    void AddTreatment(Treatment* jar) {
        mTreatments.push_back(jar);
        mLayers.AddToMainLayer(jar);
    }
    void AddStoneMassagePot(StoneMassagePot* pot) {
        mStoneMassagePots.push_back(pot);
        mLayers.AddToMainLayer(pot);
    }
    void AddTanningBedButton(TanningBedButton* button) {
        mLayers.AddToMainLayer(button);
        mTanningBedButtons.push_back(button);
    }
    // One bottle per bottle type: a second of a listed type is neither
    // listed nor put in a layer. False then.
    bool AddJacuzziBottle(JacuzziBottle* bottle) {
        for (JacuzziBottle* listed : mJacuzziBottles)
            if (listed->GetType() == bottle->GetType()) return false;
        mJacuzziBottles.push_back(bottle);
        mLayers.AddToMainLayer(bottle);
        return true;
    }
    void RemoveJacuzziBottle(JacuzziBottle* bottle) {
        Erase(mJacuzziBottles, bottle);
        mLayers.RemoveEntity(bottle);
    }
    void SetTreatmentBin(TreatmentBin* bin) {
        mTreatmentBin = bin;
        mLayers.AddToMainLayer(bin);
    }
    void SetCashRegister(Station* station) { mCashRegister = station; }
    void SetFoodTable(Station* station) { mFoodTable = station; }
    void SetRestRoom(Station* station) { mRestRoom = station; }
    // Joins the main layer at the start of the next frame (a customer
    // passing the entry door).
    void QueueForMainLayer(Core::Entity* entity) { mPending.push_back(entity); }
    // The level's frame starts with this.
    void MovePendingToMainLayer() {
        std::vector<Core::Entity*> pending;
        pending.swap(mPending);
        for (Core::Entity* entity : pending) mLayers.AddToMainLayer(entity);
    }

    // Forgets every customer (the level removes them).
    void ClearCustomers() { mCustomers.clear(); }

    // ---- queries
    const std::vector<Station*>& GetStations() const { return mStations; }
    const std::vector<Customer*>& GetCustomers() const { return mCustomers; }
    const std::vector<Treatment*>& GetTreatments() const { return mTreatments; }
    std::vector<StoneMassagePot*> GetStoneMassagePots() const { return mStoneMassagePots; }
    std::vector<TanningBedButton*> GetTanningBedButtons() const { return mTanningBedButtons; }
    std::vector<JacuzziBottle*> GetJacuzziBottles() const { return mJacuzziBottles; }
    Station* GetCashRegister() const { return mCashRegister; }
    Station* GetFoodTable() const { return mFoodTable; }
    Station* GetRestRoom() const { return mRestRoom; }
    TreatmentBin* GetTreatmentBin() const { return mTreatmentBin; }

    // The first station of the kind in list order, or null.
    Station* FindStation(int kind) const {
        for (Station* station : mStations)
            if (station->GetKind() == kind) return station;
        return nullptr;
    }
    Station* FindFreeStation(int kind) const {
        for (Station* station : mStations)
            if (station->GetKind() == kind && station->IsFree()) return station;
        return nullptr;
    }
    // The first station of the kind that waits for the click calling its
    // worker (the changing room out of robes, the empty jacuzzi: nobody
    // called to it, nobody in it), or null.
    Station* FindStationAwaitingCall(int kind) const {
        for (Station* station : mStations)
            if (station->GetKind() == kind && station->AcceptsVeza()) return station;
        return nullptr;
    }
    int CountFreeStations(int kind) const {
        return static_cast<int>(std::count_if(mStations.begin(), mStations.end(), [kind](Station* station) {
            return station->GetKind() == kind && station->IsFree();
        }));
    }

    // A customer was placed: every customer hears of it, then every station.
    void NotifyCustomerMoved(Customer* customer) {
        // Copies: a hook may register or remove.
        for (Customer* other : std::vector<Customer*>(mCustomers)) other->OnCustomerMoved(customer);
        for (Station* station : std::vector<Station*>(mStations)) station->RelaxNearbyCustomer(customer);
    }

    // The activity removed the entity: it leaves every list it is in, and a
    // removed janitor, food helper or massage helper is forgotten. The
    // heroine and the tanning-bed buttons stay (they live as long as the
    // level). Returns the customer the entity was, or null, so that the
    // level can forget it too.
    Customer* OnEntityRemoved(Core::Entity* entity) {
        Customer* removedCustomer = nullptr;
        for (Customer* customer : mCustomers)
            if (AsEntity(customer) == entity) removedCustomer = customer;
        EraseEntity(mStations, entity);
        EraseEntity(mCustomers, entity);
        EraseEntity(mTreatments, entity);
        EraseEntity(mStoneMassagePots, entity);
        EraseEntity(mJacuzziBottles, entity);
        for (Worker** staff : {&mJanitor, &mFoodHelper, &mMassageHelper})
            if (*staff && AsEntity(*staff) == entity) *staff = nullptr;
        return removedCustomer;
    }

private:
    template <class T>
    static Core::Entity* AsEntity(T* item) {
        return item;
    }
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
    template <class T>
    static void EraseEntity(std::vector<T*>& list, Core::Entity* entity) {
        list.erase(std::remove_if(list.begin(), list.end(), [entity](T* item) { return AsEntity(item) == entity; }),
                   list.end());
    }
    template <class W>
    void SetStaff(W*& slot, W* worker, const TVec3& velocity) {
        slot = worker;
        if (!worker) return;
        worker->SetVelocity(velocity);
        mLayers.AddToMainLayer(worker);
    }

    LevelLayers& mLayers;
    const WorkerVelocities& mVelocities;

    std::vector<Station*> mStations;
    std::vector<Customer*> mCustomers;
    std::vector<Treatment*> mTreatments;
    std::vector<StoneMassagePot*> mStoneMassagePots;
    std::vector<TanningBedButton*> mTanningBedButtons;
    std::vector<JacuzziBottle*> mJacuzziBottles;
    std::vector<Core::Entity*> mPending;
    Station* mCashRegister = nullptr;
    Station* mFoodTable = nullptr;
    Station* mRestRoom = nullptr;
    TreatmentBin* mTreatmentBin = nullptr;
    Veza* mVeza = nullptr;
    Worker* mJanitor = nullptr;
    Worker* mFoodHelper = nullptr;
    Worker* mMassageHelper = nullptr;
};

}  // namespace QVR::Tovereld2
