/*
 * Answers customers' questions about the level from plain fields that a test sets, and writes down
 * what customers ask the level to do. Stations are small records handed out under the Station type
 * and cast back when a customer passes one to the level. Queries read those records or the level's
 * own fields; most commands only add to a list or counter, while a few also change the supply,
 * money, bottles or jar uses that later queries report. The level owns the stations it makes, so
 * pointers to them are good only while it lives.
 */
#pragma once
// A fake level with a station list: stand-in stations that record the
// messages customers send them, with their kind, bounds, free flag, supply,
// price and patience increment; entry door and exit positions; a record of
// moved, queued and removed customers.

#include <algorithm>
#include <vector>

#include "CustomerTestSupport.h"

namespace customertest {

// Stands in for a Station by address only. No Station object exists behind the pointer, so calling
// a Station method on it would be undefined behaviour; it is meant to be reached through the
// level's functions.
struct FloorStation {
    FakeStation base;  // first: the fake level reads the kind through it
    bool free = true;
    TRect bounds{0, 0, 100, 100};
    int supply = 5;
    bool waitingSetup = false;
    float price = 10.0f;
    int patienceIncrement = 0;
    float relaxation = 0.0f;
    Station* place = nullptr;  // a register's free place; itself when null
    // Message codes in the order they came; the sender is not kept.
    std::vector<int> received;

    explicit FloorStation(int kind) { base.kind = kind; }
    Station* AsStation() { return reinterpret_cast<Station*>(this); }
    // The reverse of AsStation, valid only for a pointer that came from there. It drops const, so
    // one helper serves both the const queries and the commands that write to the record.
    static FloorStation& Of(const Station& s) {
        return *reinterpret_cast<FloorStation*>(const_cast<Station*>(&s));
    }
};

class FloorLevel : public FakeLevel {
public:
    // Does not own its entries; mOwned does. The order matters, as the searches below return the
    // first match.
    std::vector<FloorStation*> stations;
    bool hasSublevel = true;
    int sublevel = 0;
    bool hasDoor = false;
    TVec3 door;
    TVec3 exit{900, 700, 1};
    std::vector<Customer*> moved, queued, removed;
    std::vector<bool> arrow;
    // Drops on the changing room of the other kind: the wish, and how many
    // tutorial events came before; what the level answers.
    std::vector<std::pair<int, size_t>> taught;
    bool teaches = true;
    int attentionRefreshes = 0;
    std::vector<Station*> minigames;
    // Moles.
    float waitStealTime = 0;
    bool attended = false;
    float levelMoney = 0.0f;
    std::vector<float> stolenMoney;
    int bottles = 0;
    std::vector<int> removedBottles;
    std::vector<FakeJar*> jars;
    // Uses left per jar. Every jar put in jars needs an entry here, because GetUsableTreatments
    // reads it with at(), which throws for a missing key.
    std::map<FakeJar*, int> uses;
    std::vector<int> stolenTypes;
    int saves = 0;
    int moleActions = 0, molesCaught = 0;
    std::vector<std::pair<Station*, bool>> moleActing;
    std::vector<Station*> emptied;
    bool postWork = false, wasWorking = false;

    // Each station is allocated by itself, so the returned reference stays valid when later calls
    // make the vectors grow. Tests keep it to set fields and read the messages.
    FloorStation& Add(int kind) {
        mOwned.push_back(std::make_unique<FloorStation>(kind));
        stations.push_back(mOwned.back().get());
        return *mOwned.back();
    }

    std::vector<Station*> GetStations() const override {
        std::vector<Station*> out;
        for (auto* s : stations) out.push_back(s->AsStation());
        return out;
    }
    // Takes the first of the kind whether free or not. With two of kind 0 and the first one
    // occupied, this returns the first and FindFreeStation the second.
    Station* FindStation(int kind) const override {
        for (auto* s : stations)
            if (s->base.kind == kind) return s->AsStation();
        return nullptr;
    }
    Station* FindFreeStation(int kind) const override {
        for (auto* s : stations)
            if (s->base.kind == kind && s->free) return s->AsStation();
        return nullptr;
    }
    bool IsStationFree(const Station& s) const override { return FloorStation::Of(s).free; }
    TRect GetStationBounds(const Station& s) const override { return FloorStation::Of(s).bounds; }
    int GetStationSupply(const Station& s) const override { return FloorStation::Of(s).supply; }
    bool IsStationWaitingSetup(const Station& s) const override { return FloorStation::Of(s).waitingSetup; }
    float GetStationPrice(const Station& s) const override { return FloorStation::Of(s).price; }
    int GetStationPatienceIncrement(const Station& s) const override {
        return FloorStation::Of(s).patienceIncrement;
    }
    float GetStationRelaxationFactor(const Station& s) const override { return FloorStation::Of(s).relaxation; }
    void SendToStation(Station& s, Entity*, int code) override { FloorStation::Of(s).received.push_back(code); }
    Station* GetCashRegisterPlace(Station& reg) override {
        auto& r = FloorStation::Of(reg);
        return r.place ? r.place : &reg;
    }
    void RefreshCashRegisterAttention() override { ++attentionRefreshes; }
    void StartStationMinigame(Station& s, Customer*) override { minigames.push_back(&s); }
    void NotifyCustomerMoved(Customer* c) override { moved.push_back(c); }
    // Records the call even when the answer is false. The stored event count fixes the order: a 2
    // means that two tutorial events had already been sent.
    bool TeachChangingRooms(const Customer&, int wish) override {
        taught.emplace_back(wish, tutorialEvents.size());
        return teaches;
    }
    // The number is written even when the result is false, so callers have to go by the result.
    // GetEntryDoorPosition works the same way.
    bool GetSublevelNumber(int& s) const override {
        s = sublevel;
        return hasSublevel;
    }
    void SetGreenPointsArrowVisible(bool v) override { arrow.push_back(v); }
    bool GetEntryDoorPosition(TVec3& p) const override {
        p = door;
        return hasDoor;
    }
    bool GetExitPosition(TVec3& p) const override {
        p = exit;
        return true;
    }
    void QueueForMainLayer(Customer* c) override { queued.push_back(c); }
    // Only notes the request: the customer is neither deleted nor taken off the level's customer
    // list, and stays with the test.
    void RemoveCustomer(Customer* c) override { removed.push_back(c); }

    float GetLevelWaitStealTime() const override { return waitStealTime; }
    // One answer for all stations; both arguments are ignored, as in IsStationInPostWork.
    bool IsStationWorking(const Station&, bool) const override { return wasWorking; }
    bool IsStationInPostWork(const Station&, bool) const override { return postWork; }
    void SetStationMoleActing(Station& s, bool acting) override { moleActing.emplace_back(&s, acting); }
    bool IsCashRegisterAttended(const Station&) const override { return attended; }
    // Sets the supply to 0 as well, so a customer asking afterwards finds the room empty.
    void EmptyChangingRoom(Station& s) override {
        FloorStation::Of(s).supply = 0;
        emptied.push_back(&s);
    }
    void CountMoleAction() override { ++moleActions; }
    void CountMoleCaught() override { ++molesCaught; }
    float GetMoney() const override { return levelMoney; }
    // Takes no more than there is: with 30 in the level, a request for 50 returns 30 and leaves 0,
    // and one for 20 returns 20 and leaves 10. A negative amount takes nothing. levelMoney must
    // not be negative, since clamp needs ordered bounds.
    float SubtractMoney(float amount) override {
        const float taken = std::clamp(amount, 0.0f, levelMoney);
        levelMoney -= taken;
        return taken;
    }
    void RecordStolenMoney(float amount) override { stolenMoney.push_back(amount); }
    int GetJacuzziBottleCount() const override { return bottles; }
    // Bottles exist here only as a count, so the index serves just for the record.
    void RemoveJacuzziBottle(int index) override {
        removedBottles.push_back(index);
        --bottles;
    }
    // Derived from the list itself, so the two answers cannot disagree.
    bool HasUsableTreatment() const override { return !GetUsableTreatments().empty(); }
    std::vector<Treatment*> GetUsableTreatments() const override {
        std::vector<Treatment*> out;
        for (FakeJar* j : jars)
            if (uses.at(j) > 0) out.push_back(As<Treatment>(*j));
        return out;
    }
    // Uses up one portion. A jar with one left drops to 0 and is missing from the next
    // GetUsableTreatments, though it stays in jars.
    void StealTreatment(Treatment& jar) override { --uses[reinterpret_cast<FakeJar*>(&jar)]; }
    void RecordStolenTreatment(int type) override { stolenTypes.push_back(type); }
    void SaveProgress() override { ++saves; }

private:
    std::vector<std::unique_ptr<FloorStation>> mOwned;
};

}  // namespace customertest
