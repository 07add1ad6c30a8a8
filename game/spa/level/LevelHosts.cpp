/*
 * Answers what stations, staff, customers, the spawner and the props ask of a spa level, so that
 * they need not know BaseLevel. Five small adapters hold a reference to the same level and pass
 * calls on to it, its registry, dispatcher, tutorial or reminders. The progress record, random
 * numbers and glow pictures come from LevelGame instead, with fallbacks while there is no game.
 * LevelHosts owns the adapters: Register() makes those for stations, staff and props current, and
 * Unregister(), also run on destruction, withdraws them if they still are.
 */
#include "game/spa/level/LevelHosts.h"

#include <algorithm>
#include <cstring>

#include "base/MersenneTwister.h"
#include "game/core/drawing/AnimationHelpers.h"
#include "game/core/drawing/NumberedTexture.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/navigation/NavGraph.h"
#include "game/core/profiles/GameUserData.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerStations.h"
#include "game/spa/customers/SpawnerLevel.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/LevelGame.h"
#include "game/spa/level/LevelTutorial.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/props/Food.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/props/TreatmentBin.h"
#include "game/spa/reminders/ReminderManager.h"
#include "game/spa/stations/JacuzziBottle.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationCashRegister.h"
#include "game/spa/stations/StationChangingRoomIn.h"
#include "game/spa/stations/StationFoodTable.h"
#include "game/spa/stations/StationJacuzzi.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "game/spa/stations/StoneMassagePot.h"
#include "game/spa/stations/TanningBedButton.h"
#include "game/spa/workers/Staff.h"
#include "game/spa/workers/Veza.h"
#include "game/spa/workers/WorkerLevel.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

// Looks the game up again on each call and keeps no pointer, because the registered game can
// change between calls. Null is a normal answer: the stock getters then give 0 and the setters
// drop the new value.
GameUserData* Record() {
    LevelGame* game = LevelGame::Get();
    return game ? game->GetUserData() : nullptr;
}

// Saves the record as it stands at this moment, so a setter must change the record first and call
// this last. Without a game nothing is saved and no error is reported.
void Store() {
    if (LevelGame* game = LevelGame::Get()) game->StoreUserData();
}

// With no game or no generator each draw gives 0.0, so random choices become the same every time
// instead of failing.
double Random() {
    LevelGame* game = LevelGame::Get();
    MersenneTwister* random = game ? game->GetRandom() : nullptr;
    return random ? random->RandomReal53() : 0.0;
}

// Null without a game, and also from a LevelGame that keeps the default GetGlowTexture, so a
// missing glow picture is an ordinary result for the caller.
std::shared_ptr<TTexture> Glow(const std::shared_ptr<TTexture>& texture, int size, const TVec4& colour,
                               float strength, int passes) {
    LevelGame* game = LevelGame::Get();
    return game ? game->GetGlowTexture(texture, size, colour, strength, passes) : nullptr;
}

// The register a register or one of its queue places belongs to.
StationCashRegister* RegisterOf(const Station& station) {
    // Stations answer through non-const operations; asking changes nothing.
    auto& s = const_cast<Station&>(station);
    // The register itself is tried first, then a queue place, which leads to its register. For any
    // other station the answer is null, which IsCashRegisterAttended reads as not attended and
    // ResumeCashRegister as nothing to do.
    if (auto* reg = Core::GameCast<StationCashRegister>(&s)) return reg;
    if (auto* place = Core::GameCast<StationCashRegisterSlot>(&s)) return place->GetRegister();
    return nullptr;
}

void RunParticlesIn(BaseLevel& level, TLuaParticleSystem& system, float x, float y, const TString& file) {
    // The system is reset before the new file is loaded, and it is attached only if loading
    // succeeds. The level is handed a plain pointer to the caller's object, so the caller has to
    // remove it from the level before destroying it.
    system.Reset();
    if (system.Load(file)) level.AttachFrontParticles(&system, x, y);
}

// ---- stations

class Stations : public StationHost {
public:
    // Only a reference is kept, here and in the other adapters, so the level has to stay alive for
    // as long as anyone can still call them.
    explicit Stations(BaseLevel& level) : mLevel(level) {}

    void AddStation(Station* station) override { mLevel.GetRegistry().AddStation(station); }
    StationWorker* GetHeroine() override { return mLevel.GetRegistry().GetVeza(); }
    void AddGreenPoints(float points) override { mLevel.AddGreenPoints(points); }
    void ReportReminder(ReminderEvent event, Station* station) override {
        // Reminders stay silent during the tutorial; the same rule is repeated in Customers and
        // Spa, so change all three together. The reminder manager is used without a null check and
        // must exist whenever no tutorial runs.
        if (!mLevel.IsTutorialRunning()) mLevel.GetReminders()->Trigger(event, station);
    }
    void ReportTutorialEvent(int event, Station* station) override {
        // The event is dropped when the level has no tutorial manager, so stations can report at
        // any time without asking first.
        if (LevelTutorial* tutorial = mLevel.GetTutorial()) tutorial->OnEvent(event, station);
    }
    void PlayTreatmentBin(bool glowing) override {
        TreatmentBin* bin = mLevel.GetRegistry().GetTreatmentBin();
        // A level may have no treatment bin; the request is then ignored.
        if (!bin) return;
        if (glowing) bin->PlayGlowing();
        else bin->PlayIdle();
    }
    bool GetNodePosition(int node, TVec3* position) override { return mLevel.GetNodePosition(node, position); }
    Core::MessageDispatcher* GetDispatcher() override { return &mLevel.GetDispatcher(); }
    std::shared_ptr<TSound> GetSound(const TString& name) override { return mLevel.GetSound(name); }
    void AttachParticles(TLuaParticleSystem* system, const TVec3& position) override {
        // Front particles are placed in two dimensions, so the position's z is dropped.
        mLevel.AttachFrontParticles(system, position.x, position.y);
    }
    void DetachParticles(TLuaParticleSystem* system) override { mLevel.RemoveFrontParticleSystem(system); }
    std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& texture, int size, const TVec4& colour,
                                             float strength, int passes) override {
        return Glow(texture, size, colour, strength, passes);
    }
    bool AddEntity(Core::Entity* entity) override {
        // Looked up from BaseLevel, whereas Spa::AddEntity names BaseActivity's version outright.
        // If BaseLevel has its own AddEntity, the two paths differ, so don't swap one for the
        // other.
        mLevel.AddEntity(entity);
        return true;
    }
    // The qualified name calls BaseActivity's version directly and bypasses any override, even if
    // the method is virtual.
    void RemoveEntity(Core::Entity* entity) override { mLevel.Core::BaseActivity::RemoveEntity(entity); }
    std::vector<Station*> GetStations() override { return mLevel.GetRegistry().GetStations(); }
    std::vector<StationCustomer*> GetCustomers() override {
        std::vector<StationCustomer*> customers;
        // A customer for which StationCustomer::From gives null is left out, so this list can be
        // shorter than the registry's and positions in the two need not match.
        for (Customer* customer : mLevel.GetRegistry().GetCustomers())
            if (StationCustomer* c = StationCustomer::From(customer)) customers.push_back(c);
        return customers;
    }
    StationWorker* GetFoodHelper() override { return mLevel.GetRegistry().GetFoodHelper(); }
    StationWorker* GetJanitor() override { return mLevel.GetRegistry().GetJanitor(); }
    void SetFoodTable(Station* table) override { mLevel.GetRegistry().SetFoodTable(table); }
    bool IsPlayStarted() override { return mLevel.IsPlayStarted(); }
    double RandomReal() override { return Random(); }
    int GetTeaStock() override { return Record() ? Record()->teaStock : 0; }
    void SetTeaStock(int stock) override {
        // Without a record the new stock is lost, and the getter goes on answering 0. With one,
        // the change is saved at once, so each call costs a save.
        if (!Record()) return;
        Record()->teaStock = stock;
        Store();
    }
    int GetIncenseStock() override { return Record() ? Record()->incenseStock : 0; }
    void SetIncenseStock(int stock) override {
        if (!Record()) return;
        Record()->incenseStock = stock;
        Store();
    }
    bool AddJacuzziBottle(JacuzziBottle* bottle) override { return mLevel.GetRegistry().AddJacuzziBottle(bottle); }
    void RemoveJacuzziBottle(JacuzziBottle* bottle) override { mLevel.GetRegistry().RemoveJacuzziBottle(bottle); }
    void RunWindowParticles(TLuaParticleSystem& system, float x, float y, const TString& file) override {
        RunParticlesIn(mLevel, system, x, y, file);
    }
    bool IsTutorialRunning() override { return mLevel.IsTutorialRunning(); }
    bool GetActivityInfo(int* level, int* sublevel) override { return mLevel.GetActivityInfo(level, sublevel); }
    void SetCashRegister(Station* reg) override { mLevel.GetRegistry().SetCashRegister(reg); }
    Station* GetCashRegister() override { return mLevel.GetRegistry().GetCashRegister(); }
    void SetRestRoom(Station* room) override { mLevel.GetRegistry().SetRestRoom(room); }
    int GetMeditationBonus() override { return Record() ? Record()->shiatsuPriceBonus : 0; }
    bool OwnsEntities() override { return true; }
    std::vector<Treatment*> GetTreatments() override { return mLevel.GetRegistry().GetTreatments(); }
    StationWorker* GetMassageHelper() override { return mLevel.GetRegistry().GetMassageHelper(); }
    // The level stores the minigame as a plain activity. The class check must come before the
    // static_cast, which checks nothing itself; an activity of another class is answered with
    // null, just like no minigame.
    StationMinigameActivity* GetStationMinigame() override {
        Core::BaseActivity* game = mLevel.GetStationMinigame();
        return game && game->IsA(StationMinigameActivity::ClassId()) ? static_cast<StationMinigameActivity*>(game)
                                                                      : nullptr;
    }
    void AddStoneMassagePot(StoneMassagePot* pot) override { mLevel.GetRegistry().AddStoneMassagePot(pot); }
    std::vector<StoneMassagePot*> GetStoneMassagePots() override { return mLevel.GetRegistry().GetStoneMassagePots(); }
    void AddTanningBedButton(TanningBedButton* button) override { mLevel.GetRegistry().AddTanningBedButton(button); }
    std::vector<TanningBedButton*> GetTanningBedButtons() override {
        return mLevel.GetRegistry().GetTanningBedButtons();
    }
    void ReportTutorialEntityEvent(int event, Core::Entity* entity) override {
        // The same path as ReportTutorialEvent, for senders that are not stations.
        if (LevelTutorial* tutorial = mLevel.GetTutorial()) tutorial->OnEvent(event, entity);
    }

private:
    BaseLevel& mLevel;
};

// ---- workers

class Workers : public WorkerLevel {
public:
    explicit Workers(BaseLevel& level) : mLevel(level) {}

    std::shared_ptr<TTexture> GetTexture(const TString& name) override {
        // Asks BaseActivity's own lookup by its qualified name, so an override in the level is not
        // consulted. The texture getters of Customers and Spa do the same.
        return mLevel.Core::BaseActivity::GetTexture(name);
    }
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) override {
        return mLevel.Core::BaseActivity::GetAnimatedTexture(name);
    }
    std::shared_ptr<TAnimatedTexture> GetHeroineTexture() override {
        LevelGame* game = LevelGame::Get();
        // Null without a game, and also from a LevelGame that keeps the default, so the staff
        // can't count on a picture.
        return game ? game->GetHeroineTexture() : nullptr;
    }
    bool GetNodePosition(int node, TVec3* position) override { return mLevel.GetNodePosition(node, position); }
    void SetVeza(Veza* veza) override { mLevel.SetVeza(veza); }
    void SetFoodHelper(FoodHelper* helper) override { mLevel.SetFoodHelper(helper); }
    void SetMassageHelper(MassageHelper* helper) override { mLevel.SetMassageHelper(helper); }
    void SetJanitor(Janitor* janitor) override { mLevel.SetJanitor(janitor); }
    Station* GetFoodTable() override { return mLevel.GetRegistry().GetFoodTable(); }
    TVec3 GetJanitorEntryPoint() override { return mLevel.GetJanitorEntryPoint(); }
    bool IsRestartPending() override { return mLevel.IsRestartPending(); }
    double RandomReal53() override { return Random(); }
    const Core::GarmentList* GetGarmentList() override { return &mLevel.GetGarmentList(); }
    // Read-only for the staff, and possibly null; it is fetched anew on each call, so it follows a
    // change of the registered game.
    const GameUserData* GetUserData() override { return Record(); }

private:
    BaseLevel& mLevel;
};

// ---- customers

class Customers : public CustomerLevel {
public:
    explicit Customers(BaseLevel& level) : mLevel(level) {}

    std::shared_ptr<TTexture> GetTexture(const TString& name) const override {
        return mLevel.Core::BaseActivity::GetTexture(name);
    }
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) const override {
        return mLevel.Core::BaseActivity::GetAnimatedTexture(name);
    }
    std::shared_ptr<TSound> GetSound(const TString& name) const override { return mLevel.GetSound(name); }
    Core::MessageDispatcher& GetDispatcher() override { return mLevel.GetDispatcher(); }
    float GetCustomerPatience() const override {
        return static_cast<float>(mLevel.GetFloor().GetCustomerPatienceTimer());
    }
    bool IsTutorialRunning() const override { return mLevel.IsTutorialRunning(); }
    void OnTutorialEvent(int event, Core::Entity* entity) override {
        // Dropped without a tutorial manager. This asks for the manager itself, while the
        // reminders below go by IsTutorialRunning().
        if (LevelTutorial* tutorial = mLevel.GetTutorial()) tutorial->OnEvent(event, entity);
    }
    void TriggerReminder(ReminderEvent event, Core::Entity* entity) override {
        if (!mLevel.IsTutorialRunning()) mLevel.GetReminders()->Trigger(event, entity);
    }
    void AddMoney(float bill, float tip) override { mLevel.AddMoney(bill, tip); }
    void CountServedCustomer(bool furious) override { mLevel.CountServedCustomer(furious); }
    void CountAngryCustomer() override { mLevel.CountAngryCustomer(); }
    bool PickEntryPosition(TVec3& position) override {
        LevelGame* game = LevelGame::Get();
        MersenneTwister* random = game ? game->GetRandom() : nullptr;
        // The generator is tested first, so without one the level is not asked at all: the result
        // is false and the position keeps the caller's value.
        return random && mLevel.PickEntryPosition(*random, &position);
    }
    int GetMoleRequiredClicks() const override { return mLevel.GetMoleRequiredClicks(); }
    // The null pointer marks the number that is not wanted; GetSublevelNumber does the same the
    // other way round. The number is meaningful only when the result is true.
    bool GetLevelNumber(int& level) const override { return mLevel.GetActivityInfo(&level, nullptr); }
    double RandomReal53() override { return Random(); }
    Station* FindStation(int kind) const override { return mLevel.GetRegistry().FindStation(kind); }
    Station* FindFreeStation(int kind) const override { return mLevel.GetRegistry().FindFreeStation(kind); }
    void CallForSetup(int stationKind) override {
        // Works on the single station that FindStation gives for the kind, even if the level has
        // several. Only a changing room and a jacuzzi have this effect; for other kinds the call
        // does nothing.
        Station* station = mLevel.GetRegistry().FindStation(stationKind);
        if (auto* room = Core::GameCast<StationChangingRoomIn>(station)) room->PlayNeedsSetupEffect();
        else if (auto* jacuzzi = Core::GameCast<StationJacuzzi>(station)) jacuzzi->PlayNeedsSetupEffect();
    }
    int GetStationKind(const Station& station) const override { return station.GetKind(); }
    TVec3 GetStationCustomerPosition(const Station& station) const override {
        // The customer side holds stations as const while this getter is not, hence the cast. The
        // same applies to the other const_casts in this class; they rely on the getters leaving
        // the station as it was.
        return const_cast<Station&>(station).GetCustomerPosition();
    }
    int GetStationZ(const Station& station) const override { return const_cast<Station&>(station).GetZ(); }
    TString GetStationName(const Station& station) const override { return station.GetName(); }
    int GetTreatmentType(const Treatment& jar) const override { return static_cast<int>(jar.GetType()); }
    float GetTreatmentCost(int type) const override { return Treatment::GetCost(type); }
    bool HasEnhancedTreatment(int type) const override { return Treatment::HasEnhanced(type); }
    int GetStonePotType(const StoneMassagePot& pot) const override { return pot.GetType(); }
    bool IsStonePotDirectHit(const StoneMassagePot& pot) const override { return pot.IsDirectHit(); }
    float GetStonePotCost(int type) const override { return StoneMassagePot::GetCost(type); }
    int GetTanLevel(const TanningBedButton& button) const override { return button.GetLevel(); }
    bool IsSpecialCup(const Food& cup) const override { return cup.IsSpecial(); }
    void StartStationMinigame(Station& station, Customer* customer) override {
        // A station may have no minigame for this customer. The null is not passed on, so a
        // minigame already set in the level is left in place.
        if (StationMinigameActivity* game = station.CreateMinigameFor(customer)) mLevel.SetStationMinigame(game);
    }
    void RunParticles(TLuaParticleSystem& system, float x, float y, const TString& file) override {
        RunParticlesIn(mLevel, system, x, y, file);
    }
    void RemoveParticles(TLuaParticleSystem& system) override { mLevel.RemoveFrontParticleSystem(&system); }
    void CreateAnimatorFromScript(std::unique_ptr<Core::Tweening::Animator>& animator,
                                  std::unique_ptr<Core::Tweening::AnimatedTSprite>& sprite, const TString& file,
                                  const TString& table, const std::shared_ptr<TTexture>& texture, float x,
                                  float y) override {
        // The Core:: prefix is essential. The bare name would find this method itself, with the
        // same arguments, and recurse without end.
        Core::CreateAnimatorFromScript(animator, sprite, file, table, texture, x, y);
    }
    void CreateAnimatedTextSprite(std::unique_ptr<Core::Tweening::Animator>& animator,
                                  std::unique_ptr<Core::Tweening::AnimatedTSprite>& sprite, const TString& file,
                                  const TString& table, float x, float y) override {
        // Needs the Core:: prefix for the same reason as the call above.
        Core::CreateAnimatedTextSprite(animator, sprite, file, table, x, y);
    }

    std::vector<Station*> GetStations() const override { return mLevel.GetRegistry().GetStations(); }
    bool IsStationFree(const Station& station) const override { return const_cast<Station&>(station).IsFree(); }
    float GetStationPrice(const Station& station) const override { return const_cast<Station&>(station).GetPrice(); }
    TRect GetStationBounds(const Station& station) const override {
        const std::shared_ptr<TSprite> sprite = station.GetSprite();
        // The sprite is placed by the transform of the station's parent. A station without a
        // sprite gives a default TRect, so the caller gets a rectangle in either case.
        return sprite ? sprite->GetBounds(station.GetParentWorldTransform(), -1) : TRect();
    }
    // This and the other CustomerStations calls below keep the differences between kinds of
    // station out of the adapter; a rule for a new kind belongs there.
    int GetStationSupply(const Station& station) const override { return CustomerStations::Supply(station); }
    bool IsStationWaitingSetup(const Station& station) const override {
        return CustomerStations::IsWaitingSetup(station);
    }
    int GetStationPatienceIncrement(const Station& station) const override {
        return CustomerStations::PatienceIncrement(station);
    }
    float GetStationRelaxationFactor(const Station& station) const override {
        return CustomerStations::RelaxationFactor(station);
    }
    Station* GetCashRegisterPlace(Station& reg) override { return reg.GetQueueTarget(); }
    void RefreshCashRegisterAttention() override {
        Station* first = mLevel.GetRegistry().FindStation(Station::kCashRegister);
        // Refreshes only the register that FindStation gives; if the station found is not a
        // register, nothing happens.
        if (auto* reg = Core::GameCast<StationCashRegister>(first)) reg->RefreshAttention();
    }
    bool IsStationWorking(const Station& station, bool previous) const override {
        return CustomerStations::IsWorking(station, previous);
    }
    bool IsStationInPostWork(const Station& station, bool previous) const override {
        return CustomerStations::IsInPostWork(station, previous);
    }
    void SetStationMoleActing(Station& station, bool acting) override {
        CustomerStations::SetMoleActing(station, acting);
    }
    bool IsCashRegisterAttended(const Station& registerOrPlace) const override {
        StationCashRegister* reg = RegisterOf(registerOrPlace);
        // Attended means that the register is pressed, or that a worker is assigned and ready.
        // Both halves are needed for the worker: one who is assigned but not yet ready does not
        // count. A queue place gives the same answer as its register.
        return reg && (reg->IsPressed() || (reg->GetWorker() && reg->IsWorkerReady()));
    }
    void ResumeCashRegister(Station& place) override {
        StationCashRegister* reg = RegisterOf(place);
        // All three conditions guard the send below: the worker's entity is the sender and the
        // register the receiver, so both must exist, and a worker who is not ready must not be
        // announced as arrived.
        if (!reg || !reg->GetWorker() || !reg->IsWorkerReady()) return;
        // Sends the arrival message again in the worker's name, so the register handles a worker
        // already standing there as it would one who has just come. The receiver is the register
        // even when the caller passed a queue place.
        mLevel.GetDispatcher().Send(0, reg->GetWorker()->GetEntity(), reg, Worker::kStationWorkerArrived);
    }
    void EmptyChangingRoom(Station& station) override {
        // Stations other than the changing room are ignored, so the caller need not check the
        // kind.
        if (auto* room = Core::GameCast<StationChangingRoomIn>(&station)) room->ThrowRobesAway();
    }
    void CountMoleAction() override {
        // The customer counts itself once; the level only adds it up.
        bool counted = false;
        mLevel.CountMoleAction(&counted);
    }
    bool HasUsableTreatment() const override {
        // Stops at the first jar that is present, available and not empty. A jar with quantity 0
        // does not count, so a level whose jars are all used up answers false.
        for (Treatment* jar : mLevel.GetRegistry().GetTreatments())
            if (jar && jar->IsAvailable() && jar->GetQuantity() > 0) return true;
        return false;
    }
    std::vector<Treatment*> GetUsableTreatments() const override {
        std::vector<Treatment*> jars;
        for (Treatment* jar : mLevel.GetRegistry().GetTreatments())
            if (jar && jar->GetQuantity() > 0) jars.push_back(jar);
        return jars;
    }
    void StealTreatment(Treatment& jar) override { jar.Steal(); }
    void SendToStation(Station& station, Core::Entity* sender, int code) override {
        // The message goes through the dispatcher, with the station as receiver, and not as a
        // direct call on it.
        mLevel.GetDispatcher().Send(0, sender, &station, code);
    }
    void NotifyCustomerMoved(Customer* customer) override { mLevel.NotifyCustomerMoved(customer); }
    bool TeachChangingRooms(const Customer& customer, int wishedKind) override {
        return mLevel.TeachChangingRooms(customer, wishedKind);
    }
    void SetGreenPointsArrowVisible(bool visible) override {
        if (visible) mLevel.ShowGreenPointsTutorialArrow();
        else mLevel.HideGreenPointsTutorialArrow();
    }
    bool GetSublevelNumber(int& sublevel) const override { return mLevel.GetActivityInfo(nullptr, &sublevel); }
    bool GetEntryDoorPosition(TVec3& position) const override {
        // The door is a node of the level, looked up on each call. Use the position only when the
        // result is true; GetExitPosition follows the same rule.
        return mLevel.GetNodePosition(mLevel.GetCustomerEntryDoorNode(), &position);
    }
    bool GetExitPosition(TVec3& position) const override {
        return mLevel.GetNodePosition(mLevel.GetCustomerExitNode(), &position);
    }
    void QueueForMainLayer(Customer* customer) override { mLevel.QueueForMainLayer(customer); }
    std::vector<Customer*> GetCustomers() const override { return mLevel.GetRegistry().GetCustomers(); }
    // Calls BaseActivity's removal directly, as Stations::RemoveEntity does, so both take an
    // entity out by the same path.
    void RemoveCustomer(Customer* customer) override { mLevel.Core::BaseActivity::RemoveEntity(customer); }
    float GetLevelWaitStealTime() const override { return mLevel.GetSettings().levelWaitStealTime; }
    void CountMoleCaught() override { mLevel.CountMoleCaught(); }
    void ShowMoleOutcome(const TString& label, const TVec3& at) override { mLevel.ShowMoleOutcome(label, at); }
    float GetMoney() const override { return mLevel.GetMoney(); }
    float SubtractMoney(float amount) override { return mLevel.SubtractMoney(amount); }
    void RecordStolenMoney(float amount) override { mLevel.RecordStolenMoney(amount); }
    int GetJacuzziBottleCount() const override {
        return static_cast<int>(mLevel.GetRegistry().GetJacuzziBottles().size());
    }
    void RemoveJacuzziBottle(int index) override {
        std::vector<JacuzziBottle*> bottles = mLevel.GetRegistry().GetJacuzziBottles();
        // The index refers to the registry's order at this moment and may be out of date, so it is
        // checked first: with 3 bottles, 0 to 2 remove one, while -1 and 3 do nothing. After a
        // removal, fetch the count again before choosing another index.
        if (index >= 0 && index < static_cast<int>(bottles.size()))
            mLevel.GetRegistry().RemoveJacuzziBottle(bottles[static_cast<size_t>(index)]);
    }
    // True for any activity set as the minigame, including one that Stations::GetStationMinigame
    // answers with null because its class is different.
    bool IsStationMinigameRunning() const override { return mLevel.GetStationMinigame() != nullptr; }
    void RecordStolenTreatment(int type) override { mLevel.RecordStolenTreatment(type); }
    void SaveProgress() override { Store(); }

private:
    BaseLevel& mLevel;
};

// ---- the spawner

class Spawner : public SpawnerLevel {
public:
    // The spawner shares the CustomerLevel that LevelHosts owns and does not make one, so that
    // object has to be created first and outlive this one.
    Spawner(BaseLevel& level, CustomerLevel& customers) : mLevel(level), mCustomers(customers) {}

    CustomerLevel& GetCustomerLevel() override { return mCustomers; }
    int CountFreeStations(int kind) override { return mLevel.GetRegistry().CountFreeStations(kind); }
    void AddCustomer(Customer* customer) override { mLevel.GetRegistry().AddCustomer(customer); }
    bool HasCustomer(const Customer* customer) const override {
        const std::vector<Customer*>& customers = mLevel.GetRegistry().GetCustomers();
        // Compares addresses only and never reads through the pointer, so the question can be
        // asked about a customer that may already have been deleted. A new customer given the same
        // address would also be found.
        return std::find(customers.begin(), customers.end(), customer) != customers.end();
    }
    int GetMoleCount() const override { return mLevel.GetMoleCount(); }
    void SetMoleWaitTime(float seconds) override { mLevel.SetMoleWaitTime(seconds); }
    float GetInitialMoleWaitTime() const override { return mLevel.GetSettings().initialLevelWaitStealTime; }

private:
    BaseLevel& mLevel;
    CustomerLevel& mCustomers;
};

// ---- HUD entities and props

class Spa : public SpaHost {
public:
    Spa(BaseLevel& level, StationHost& stations) : mLevel(level), mStations(stations) {}

    std::shared_ptr<TTexture> GetTexture(const TString& name) override {
        return mLevel.Core::BaseActivity::GetTexture(name);
    }
    void PlaySound(const TString& name) override {
        // A sound that can't be found is skipped silently.
        if (std::shared_ptr<TSound> sound = mLevel.GetSound(name)) sound->Play(false);
    }
    void AddEntity(Core::Entity* entity) override { mLevel.Core::BaseActivity::AddEntity(entity); }
    void RemoveEntity(Core::Entity* entity) override { mLevel.Core::BaseActivity::RemoveEntity(entity); }
    Core::MessageDispatcher* GetDispatcher() override { return &mLevel.GetDispatcher(); }
    TDrawParams GetViewTransform() override { return mLevel.Core::BaseActivity::GetViewTransform(); }
    void RunParticles(TLuaParticleSystem& system, float x, float y, const TString& file) override {
        RunParticlesIn(mLevel, system, x, y, file);
    }
    void RemoveParticles(TLuaParticleSystem& system) override { mLevel.RemoveFrontParticleSystem(&system); }
    bool IsSpaLevel() override { return true; }
    void AddTreatment(Treatment* jar) override { mLevel.GetRegistry().AddTreatment(jar); }
    void SetTreatmentBin(TreatmentBin* bin) override { mLevel.GetRegistry().SetTreatmentBin(bin); }
    bool IsTutorialRunning() override { return mLevel.IsTutorialRunning(); }
    void TriggerReminder(ReminderEvent event, Core::Entity* entity) override {
        if (!mLevel.IsTutorialRunning()) mLevel.GetReminders()->Trigger(event, entity);
    }
    // A treatment table whose worker and customer wait for the jar.
    bool IsTreatmentTableWaiting() override {
        // One waiting table is enough, so the search ends at the first. Tables of this kind that
        // are not ready for the jar are passed over, and without any station the answer is false.
        for (Station* station : mLevel.GetRegistry().GetStations())
            if (station->GetKind() == Station::kTreatmentTable && station->IsReadyForItem()) return true;
        return false;
    }
    std::vector<CupTarget> GetCupTargets() override {
        std::vector<CupTarget> targets;
        // Gives one target per registered customer, in the registry's order, built afresh on each
        // call. The targets hold plain customer pointers, so don't keep the list after customers
        // may have been removed. Null entries are not expected here.
        for (Customer* customer : mLevel.GetRegistry().GetCustomers()) {
            CupTarget target;
            target.customer = customer;
            // Without a figure sprite the bounds keep CupTarget's default, and without a station
            // so does the kind; the customer is still listed, so the receiver has to cope with
            // both.
            if (std::shared_ptr<TSprite> figure = customer->GetFigureSprite())
                target.bounds = figure->GetBounds(customer->GetWorldTransform(), -1);
            if (Station* station = customer->GetStation()) target.stationKind = station->GetKind();
            target.z = customer->GetZ();
            targets.push_back(target);
        }
        return targets;
    }
    bool AcceptsFood(Core::Entity* entity) override {
        auto* customer = Core::GameCast<Customer>(entity);
        // An entity that is not a customer accepts no food; the cast has to succeed before the
        // customer is asked.
        return customer && customer->AcceptsFood();
    }
    void OnCupServed(Food* cup) override {
        // The registry stores the food table as a plain Station, hence the cast. If it is not a
        // StationFoodTable, nobody is told of the served cup.
        if (auto* table = Core::GameCast<StationFoodTable>(mLevel.GetRegistry().GetFoodTable())) table->OnCupServed(cup);
    }
    int GetTreatmentStock(int type) override {
        const GameUserData* record = Record();
        // Valid types run from 0 to kTreatmentCount - 1. The range is checked before the array is
        // read; a type outside it, or a missing record, counts as no stock.
        return record && type >= 0 && type < GameUserData::kTreatmentCount
                   ? static_cast<int>(record->treatmentStock[type])
                   : 0;
    }
    void SetTreatmentStock(int type, int stock) override {
        GameUserData* record = Record();
        if (!record || type < 0 || type >= GameUserData::kTreatmentCount) return;
        // The stock is stored unsigned, so a negative value is raised to 0 before the cast: -1
        // would otherwise become 4294967295. A stock of -1 is therefore saved as 0, and 5 as 5.
        record->treatmentStock[type] = static_cast<uint32_t>(stock < 0 ? 0 : stock);
        Store();
    }
    std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& texture, int blurSize,
                                             const TVec4& colour, float strength, int quality) override {
        return Glow(texture, blurSize, colour, strength, quality);
    }
    std::shared_ptr<TSprite> CreateNumberedTexture(const TString& name, int number, const TVec4& colour) override {
        // The Core:: prefix keeps this from calling itself.
        return Core::CreateNumberedTexture(name, number, colour);
    }
    // Gives props the same Stations object that Register() makes current, so both routes reach the
    // same level.
    StationHost* GetStationHost() override { return &mStations; }

private:
    BaseLevel& mLevel;
    StationHost& mStations;
};

}  // namespace

// Members are built in the order the class declares them, not the order written here. mStations
// must be declared before mSpa and mCustomers before mSpawner, since the later ones dereference
// the earlier pointers. Nothing is made current yet; that waits for Register().
LevelHosts::LevelHosts(BaseLevel& level)
    : mStations(std::make_unique<Stations>(level)),
      mWorkers(std::make_unique<Workers>(level)),
      mCustomers(std::make_unique<Customers>(level)),
      mSpa(std::make_unique<Spa>(level, *mStations)),
      mSpawner(std::make_unique<Spawner>(level, *mCustomers)) {}

// The body runs before the members are destroyed, so the pointers can still be compared and no
// global is left pointing at a deleted adapter.
LevelHosts::~LevelHosts() { Unregister(); }

// Replaces whatever was current, without remembering it, so the level that registers last is the
// one that answers. The customers' and the spawner's adapters are not made current here.
void LevelHosts::Register() {
    StationHost::SetCurrent(mStations.get());
    WorkerLevel::Set(mWorkers.get());
    SpaHost::Set(mSpa.get());
}

void LevelHosts::Unregister() {
    // Each global is cleared only if it still points to this object's adapter. If level A
    // registers, then level B, and A is destroyed afterwards, B's adapters stay current. A second
    // call finds no match and changes nothing, so calling this before destruction does no harm.
    if (StationHost::Current() == mStations.get()) StationHost::SetCurrent(nullptr);
    if (WorkerLevel::Get() == mWorkers.get()) WorkerLevel::Set(nullptr);
    if (SpaHost::Get() == mSpa.get()) SpaHost::Set(nullptr);
}

}  // namespace QVR::Tovereld2
