/*
 * Decides when the next customer enters the level and which kind it is. Register collects the
 * kinds, and a bag of positions in that list lets each kind come until its count is used up, then
 * is filled again. Update waits for the current delay and then has SpawnNext draw from the bag, or
 * brings in the second of a pair of twins. Which customers become moles is drawn beforehand for
 * each kind. Positions and delays come from mForcedDraws when it is set, otherwise from the random
 * generator.
 */
#include "game/spa/customers/CustomerSpawner.h"

#include <algorithm>
#include <memory>

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"

#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerHollywoodTwins.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/SpawnerLevel.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

int TableInt(TLuaTable& table, const char* key, double def) { return LuaNumberToInt(table.GetNumber(key, def)); }

uint16_t TableU16(TLuaTable& table, const char* key) {
    return static_cast<uint16_t>(LuaNumberToUnsigned(table.GetNumber(key, 0)));
}

// The share of the level's money one theft takes, in percent: 0 to 100
// (NaN is nothing).
float ShareToSteal(double percent) {
    // 250 becomes 100 and -5 becomes 0. NaN fails the comparison and becomes 0 too, and since it
    // differs from any number it is logged as well.
    const double kept = percent >= 0.0 ? std::min(percent, 100.0) : 0.0;
    if (kept != percent)
        DebugLog("CustomerSpawner: a moneyToSteal of %g is outside 0 to 100 percent; %g is used", percent, kept);
    return static_cast<float>(kept);
}

}  // namespace

// mRandom only points at the generator; mOwnRandom owns it and keeps it alive.
CustomerSpawner::CustomerSpawner() : mOwnRandom(std::make_unique<MersenneTwister>()), mRandom(mOwnRandom.get()) {}

CustomerSpawner::~CustomerSpawner() = default;

void CustomerSpawner::FillStationRequests(TLuaTable* requests) { mStationRequests.Fill(requests); }

Customer* CustomerSpawner::GetPendingTwin() const { return mPendingTwin; }

// Gives a position from 0 to n - 1, so n must be at least 1. A forced draw is a fraction of n: for
// n of 4, 0.5 gives 2, while 1.0 gives 4 and is clamped to 3.
int CustomerSpawner::DrawPosition(Draw what, size_t n) {
    const int last = static_cast<int>(n) - 1;
    if (!mForcedDraws) return mRandom->RandomInt(0, last);
    return std::clamp(static_cast<int>(mForcedDraws(what, n) * static_cast<double>(n)), 0, last);
}

bool CustomerSpawner::IsTwins(const CustomerRegistration& registration) const {
    return registration.kindClassId == CustomerHollywoodTwins::ClassId();
}

// ---------------------------------------------------------------------------
// Registration

void CustomerSpawner::Register(const CustomerKindInfo& kind, TLuaTable* table) {
    CustomerRegistration r;
    r.creator = kind.create;
    r.kindClassId = kind.classId;
    r.kindName = kind.className;
    // A kind without a table, or without a count in it, comes once per bag.
    r.count = r.remaining = table ? TableInt(*table, "count", 1) : 1;
    r.tanningTime = (table ? TableInt(*table, "tanningTime", 1) : 1) * 1000;
    bool first = false;
    if (table) {
        // The presence of the table makes this a mole kind, whatever its numbers are.
        if (std::unique_ptr<TLuaTable> mole(table->GetTable("moleProperties")); mole) {
            r.moleKind = true;
            r.moleCount = TableU16(*mole, "count");
            r.throwRobesWait = TableInt(*mole, "throwRobesWaitTime", 0) * 1000;
            r.stealTreatmentsWait = TableInt(*mole, "stealTreatmenWaitTime", 0) * 1000;
            r.stealCashWait = TableInt(*mole, "stealCashWaitTime", 0) * 1000;
            r.treatmentsToSteal = TableU16(*mole, "treatmentsToSteal");
            r.moneyToSteal = ShareToSteal(mole->GetNumber("moneyToSteal", 0));
            ChooseMoleNumbers(r);
        }
        first = table->GetBool("firstCustomer", false);
    }
    // Only the first registration that asks for it gets the front place; later ones join the end.
    // The insert shifts the positions stored in mKindBag, so kinds have to be registered before
    // the bag is filled.
    if (first && !mFirstCustomerRegistered) {
        mFirstCustomerRegistered = true;
        mFirstPickPending = true;
        mRegistrations.insert(mRegistrations.begin(), std::move(r));
    } else {
        mRegistrations.push_back(std::move(r));
    }
}

// Draws which customers of the kind become moles, as numbers counted from 1 in the order they are
// created. Numbers drawn are taken out, so none comes twice: with a count of 5 and 2 moles, the
// positions 1 and then 3 give the numbers 2 and 5.
void CustomerSpawner::ChooseMoleNumbers(CustomerRegistration& r) {
    r.moleNumbers.clear();
    // A single customer is the mole, without a draw and whatever moleCount says.
    if (r.count == 1) {
        r.moleNumbers.push_back(1);
        return;
    }
    std::vector<uint16_t> candidates;
    for (int i = 1; i <= r.count; ++i) candidates.push_back(static_cast<uint16_t>(i));
    // A mole count above the kind's count ends when the candidates do.
    while (r.moleNumbers.size() < r.moleCount && !candidates.empty()) {
        const int p = DrawPosition(Draw::kMoleNumber, candidates.size());
        r.moleNumbers.push_back(candidates[static_cast<size_t>(p)]);
        candidates.erase(candidates.begin() + p);
    }
}

void CustomerSpawner::SetSpawnTimeRanges(int base, int spread) {
    mBaseDelay = base;
    mSpread = spread;
    // The first customer waits this long; base and spread first count when DrawDelay runs after a
    // spawn.
    mCurrentDelay = kFirstDelay;
}

// ---------------------------------------------------------------------------
// Spawning

void CustomerSpawner::DrawDelay() {
    const double u = mForcedDraws ? mForcedDraws(Draw::kDelay, 0) : mRandom->RandomReal53();
    // Covers base minus spread to base plus spread. For 5000 and 1000, a u of 0 gives 4000, 0.5
    // gives 5000 and a u just below 1 gives 6000.
    const int delay = mBaseDelay + static_cast<int>(u * (2.0 * mSpread + 1.0)) - mSpread;
    // A spread above the base must not stop spawning with a huge delay.
    mCurrentDelay = std::max(0, delay);
}

bool CustomerSpawner::Update(uint32_t now, SpawnerLevel& level) {
    // The unsigned difference stays right when the clock wraps past its highest value.
    const uint32_t elapsed = now - mLastAttemptTime;
    // An awaited twin goes before all others: no other customer is spawned until the partner has
    // come or the first twin has left.
    if (mPendingTwin) {
        // A first twin that left the level gets no partner.
        if (!level.HasCustomer(mPendingTwin)) {
            mPendingTwin = nullptr;
            return false;
        }
        // These early returns leave mLastAttemptTime alone, so once the time is up the next call
        // tries again at once.
        if (elapsed < static_cast<uint32_t>(mTwinDelay)) return false;
        // Without a chair the second twin would stand at the entry for good.
        if (level.CountFreeStations(kWaitingChair) < 1) return false;
        auto* second = new CustomerHollywoodTwins(level.GetCustomerLevel());
        second->PairWith(*mPendingTwin);
        level.AddCustomer(second);
        DrawDelay();
        mPendingTwin = nullptr;
    } else {
        if (elapsed < static_cast<uint32_t>(mCurrentDelay)) return false;
        // The result is not looked at. An attempt that brought nobody still sets the time below,
        // and the next one waits the same delay again, as no new one was drawn.
        SpawnNext(level);
    }
    mLastAttemptTime = now;
    return true;
}

Customer* CustomerSpawner::SpawnNext(SpawnerLevel& level) {
    const int free = level.CountFreeStations(kWaitingChair);
    if (free == 0) return nullptr;
    // Twins need two chairs. PickCustomer tests this only when it draws among several kinds, so a
    // bag with nothing but twins is stopped here.
    if (free < 2 && mKindBag.size() == 1 && IsTwins(mRegistrations[static_cast<size_t>(mKindBag[0])]))
        return nullptr;
    if (mRegistrations.empty()) return nullptr;
    const uint16_t requests =
        level.GetCustomerLevel().IsTutorialRunning() ? 2 : mStationRequests.Draw(*mRandom);
    Customer* customer = PickCustomer(level, free);
    if (!customer) return nullptr;
    customer->SetStationRequests(requests);
    level.AddCustomer(customer);
    DrawDelay();
    return customer;
}

// Puts in one position per kind, not per customer: a kind with a count of 10 is as likely in a
// draw as one with a count of 1, but stays in the bag longer.
void CustomerSpawner::RefillKindBag() {
    mKindBag.clear();
    for (size_t i = 0; i < mRegistrations.size(); ++i) {
        mRegistrations[i].remaining = mRegistrations[i].count;
        mKindBag.push_back(static_cast<int>(i));
    }
}

Customer* CustomerSpawner::PickCustomer(SpawnerLevel& level, int freeChairs) {
    if (mRegistrations.empty()) return nullptr;
    if (mKindBag.empty()) RefillKindBag();
    if (mKindBag.empty()) return nullptr;

    size_t p = 0;
    // Register put this kind at the front, so position 0 is taken without a draw. Clearing the
    // flag makes that happen once.
    if (mFirstCustomerRegistered) {
        mFirstCustomerRegistered = false;
        mFirstPickPending = false;
    } else {
        mFirstPickPending = false;
        if (mKindBag.size() > 1) {
            // Twins drawn while fewer than two chairs were free keep their turn: their position is
            // tried again instead of a new draw. The size test drops a position that no longer
            // fits the bag.
            const bool held = mHeldTwinPosition >= 0 && static_cast<size_t>(mHeldTwinPosition) < mKindBag.size();
            p = held ? static_cast<size_t>(mHeldTwinPosition)
                     : static_cast<size_t>(DrawPosition(Draw::kKind, mKindBag.size()));
            if (freeChairs < 2 && IsTwins(mRegistrations[static_cast<size_t>(mKindBag[p])])) {
                mHeldTwinPosition = static_cast<int>(p);
                return nullptr;
            }
            mHeldTwinPosition = -1;
        }
    }

    const int index = mKindBag[p];
    CustomerRegistration& r = mRegistrations[static_cast<size_t>(index)];
    CustomerLevel& customers = level.GetCustomerLevel();
    Customer* customer = r.creator ? r.creator(customers) : nullptr;
    if (customer) {
        customer->SetTanningTime(r.tanningTime);
        if (r.moleKind && mMolesCreated < level.GetMoleCount()) {
            // Numbers the customers of this kind from 1, to match moleNumbers. Counting stops once
            // the level has all its moles.
            ++r.created;
            if (!customers.IsTutorialRunning()) {
                const auto number = static_cast<uint16_t>(r.created);
                if (std::find(r.moleNumbers.begin(), r.moleNumbers.end(), number) != r.moleNumbers.end())
                    MakeMole(*customer, r, false, level);
            } else if (int sublevel = 0; customers.GetSublevelNumber(sublevel) && sublevel != 3) {
                // The tutorial ignores the drawn numbers: until the level's mole count is reached,
                // any customer of a mole kind becomes a mole, except in sublevel 3.
                MakeMole(*customer, r, true, level);
            }
        }
    }
    if (IsTwins(r)) {
        mTwinDelay = kTwinDelay;
        // From here on Update takes its twin branch and waits mTwinDelay for the partner.
        mPendingTwin = static_cast<CustomerHollywoodTwins*>(Core::GameCast<CustomerHollywoodTwins>(customer));
    }
    if (r.remaining > 0) --r.remaining;
    if (r.remaining == 0) {
        // The kind has used up its count and leaves the bag. When the last one goes, the next pick
        // fills the bag again.
        const auto it = std::find(mKindBag.begin(), mKindBag.end(), index);
        if (it != mKindBag.end()) mKindBag.erase(it);
    }
    return customer;
}

void CustomerSpawner::MakeMole(Customer& customer, const CustomerRegistration& r, bool tutorial,
                               SpawnerLevel& level) {
    customer.MarkAsMole();
    customer.SetMoleWaitTime(static_cast<uint32_t>(r.throwRobesWait));
    customer.SetStealTreatmentsWait(static_cast<uint32_t>(r.stealTreatmentsWait));
    customer.SetStealCashWait(static_cast<uint32_t>(r.stealCashWait));
    customer.SetTreatmentsToSteal(r.treatmentsToSteal);
    customer.SetMoneyToSteal(r.moneyToSteal);
    customer.SetClicksToStop(level.GetCustomerLevel().GetMoleRequiredClicks());
    // Counts over all kinds; PickCustomer holds it against the level's mole count.
    ++mMolesCreated;
    // A tutorial mole acts at once.
    if (tutorial) level.SetMoleWaitTime(0);
}

// Starts the same registrations over: the bag is full again, and mole kinds count from zero with
// newly drawn numbers.
void CustomerSpawner::Reset(SpawnerLevel& level) {
    mMolesCreated = 0;
    RefillKindBag();
    for (CustomerRegistration& r : mRegistrations) {
        if (!r.moleKind) continue;
        r.created = 0;
        ChooseMoleNumbers(r);
    }
    // Takes back the 0 that a tutorial mole may have set.
    level.SetMoleWaitTime(level.GetInitialMoleWaitTime());
}

}  // namespace QVR::Tovereld2
