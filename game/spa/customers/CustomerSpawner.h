#pragma once
// The level's source of customers. The level script registers customer
// kinds (how many come per cycle, how long they tan, which of them are
// moles) and sets the spawn rhythm; the level's frame asks the spawner
// whether the next customer is due. A kind is drawn from a bag that holds
// every kind with customers left in the current cycle; when all kinds have
// sent their count, a new cycle starts. Hollywood twins come as a pair, the
// second twin 2000 ms after the first.
//
// Every draw uses the generator handed in with SetRandom (the game object's);
// until then the spawner draws from a generator of its own. A test may force
// the spawner's own draws (ForceDraws).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/TString.h"
#include "game/core/entities/GameClass.h"
#include "game/spa/customers/RandomBag.h"
#include "script/TLuaBinding.h"

class MersenneTwister;
class TLuaTable;
class TScript;

namespace QVR::Tovereld2 {

class Customer;
class CustomerHollywoodTwins;
class CustomerLevel;
class SpawnerLevel;

// A customer kind as the spawner makes it.
struct CustomerKindInfo {
    const char* function;   // its registration function, "RegisterCustomer..."
    const char* className;  // "CustomerBusinessman", ...
    Core::GameClassId classId;
    Customer* (*create)(CustomerLevel& level);
};

// One call of a registration function.
struct CustomerRegistration {
    Customer* (*creator)(CustomerLevel& level) = nullptr;
    Core::GameClassId kindClassId = nullptr;
    TString kindName;
    int remaining = 0;  // still to come in this cycle
    int count = 0;      // per cycle
    bool moleKind = false;
    uint16_t moleCount = 0;
    std::vector<uint16_t> moleNumbers;  // creation numbers (1-based) that become moles
    int created = 0;
    int throwRobesWait = 0;       // ms
    int stealTreatmentsWait = 0;  // ms
    int stealCashWait = 0;        // ms
    uint16_t treatmentsToSteal = 0;
    float moneyToSteal = 0.0f;
    int tanningTime = 0;  // ms
};

class CustomerSpawner {
public:
    static constexpr int kFirstDelay = 2000;  // after SetSpawnTimeRanges
    static constexpr int kTwinDelay = 2000;
    // Station kind of the waiting chairs.
    static constexpr int kWaitingChair = 0;

    CustomerSpawner();
    ~CustomerSpawner();
    CustomerSpawner(const CustomerSpawner&) = delete;
    CustomerSpawner& operator=(const CustomerSpawner&) = delete;

    // The game object's generator; it must outlive the spawner's use.
    void SetRandom(MersenneTwister& random) { mRandom = &random; }
    MersenneTwister& GetRandom() { return *mRandom; }

    // What a draw of the spawner's own decides: a mole's creation number, the
    // kind of the next customer, the delay before the next attempt.
    enum class Draw { kMoleNumber, kKind, kDelay };
    // Takes the spawner's own draws from the source instead of the generator
    // (a test drives it with the draws it wants): a real in [0, 1) for what
    // is drawn, and among how many positions (0 for the delay).
    using DrawSource = std::function<double(Draw what, size_t among)>;
    void ForceDraws(DrawSource source) { mForcedDraws = std::move(source); }

    // The sublevel's "customerStationsRequests" list (null when absent),
    // read once when the level's tables are read.
    void FillStationRequests(TLuaTable* requests);
    // The registration functions and SetSpawnTimeRanges as globals of the
    // script's state, bound to this spawner (a newer spawner rebinds them).
    void PublishScriptFunctions(TScript& script);

    // ---- script functions
    // {count, tanningTime, moleProperties, creationProbability, firstCustomer}
    void Register(const CustomerKindInfo& kind, TLuaTable* table);
    void SetSpawnTimeRanges(int base, int spread);

    // ---- the level's frame
    // True when a spawn attempt (or the second twin) was made at `now`, the
    // level clock's time in ms.
    bool Update(uint32_t now, SpawnerLevel& level);
    // One spawn attempt: the new customer, handed to the level, or null.
    Customer* SpawnNext(SpawnerLevel& level);
    // A new customer of a kind drawn from the bag, not yet in the level.
    Customer* PickCustomer(SpawnerLevel& level, int freeChairs);
    void MakeMole(Customer& customer, const CustomerRegistration& registration, bool tutorial, SpawnerLevel& level);
    // After the tutorial: a new cycle, mole numbers chosen again and the
    // level's mole wait restored.
    void Reset(SpawnerLevel& level);
    // The next attempt comes without waiting (play starts, the level
    // restarts).
    void ClearNextSpawnDelay() { mCurrentDelay = 0; }

    // ---- reading
    const std::vector<CustomerRegistration>& GetRegistrations() const { return mRegistrations; }
    const std::vector<int>& GetKindBag() const { return mKindBag; }
    int GetBaseDelay() const { return mBaseDelay; }
    int GetSpread() const { return mSpread; }
    int GetCurrentDelay() const { return mCurrentDelay; }
    uint32_t GetLastAttemptTime() const { return mLastAttemptTime; }
    Customer* GetPendingTwin() const;
    int GetHeldTwinPosition() const { return mHeldTwinPosition; }
    // The first registration (at the front) gives the next pick: it was
    // registered as the first customer and none has been picked yet.
    bool IsFirstPickPending() const { return mFirstPickPending; }
    int GetMolesCreated() const { return mMolesCreated; }
    RandomBag& GetStationRequests() { return mStationRequests; }

    // The 25 kinds in the order their functions are published.
    static const std::vector<CustomerKindInfo>& Kinds();
    // Null for a name that is no kind.
    static const CustomerKindInfo* FindKind(const TString& className);

private:
    // A position among n (n > 0), drawn as the generator's RandomInt does.
    int DrawPosition(Draw what, size_t n);
    void ChooseMoleNumbers(CustomerRegistration& registration);
    void DrawDelay();
    void RefillKindBag();
    bool IsTwins(const CustomerRegistration& registration) const;
    template <size_t I>
    void RegisterKind(TLuaTable* table);

    int mBaseDelay = 0;
    int mSpread = 0;
    int mCurrentDelay = 0;
    uint32_t mLastAttemptTime = 0;
    std::vector<CustomerRegistration> mRegistrations;
    std::vector<int> mKindBag;
    bool mFirstPickPending = false;
    bool mFirstCustomerRegistered = false;
    int mTwinDelay = 0;
    CustomerHollywoodTwins* mPendingTwin = nullptr;  // the level's
    int mHeldTwinPosition = -1;
    RandomBag mStationRequests;
    int mMolesCreated = 0;

    std::unique_ptr<MersenneTwister> mOwnRandom;
    MersenneTwister* mRandom;
    DrawSource mForcedDraws;
    // Last: the published functions die first.
    TLuaBindings mBindings;
};

}  // namespace QVR::Tovereld2
