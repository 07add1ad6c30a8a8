/*
 * The tests drive LevelRegistry, a template over the level's entity types, with small fakes in
 * place of the real classes. Adding an entity lists it and passes it to the main or floor layer;
 * lookups and notifications then walk those lists in order. The entities are locals of each test,
 * so the registry and the layers hold plain pointers and own nothing. OnEntityRemoved is the way
 * back: it takes a departing entity out of the lists and clears the helper pointers that name it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/entities/Entity.h"
#include "game/core/entities/MovableEntity.h"
#include "game/spa/level/LevelRegistry.h"

using namespace QVR::Tovereld2;
using QVR::Core::Entity;

namespace {

// Every call a fake makes, in order.
std::vector<std::string> gCalls;

// Logs the hearer first and the moved customer second, so a line shows both who was told and about
// whom.
struct FakeCustomer : Entity {
    explicit FakeCustomer(std::string name_) : Entity(nullptr), name(std::move(name_)) {}
    void OnCustomerMoved(FakeCustomer* moved) { gCalls.push_back(name + " hears " + moved->name); }
    std::string name;
};

// The free flag is public so that a test can make a listed station busy without telling the
// registry, which has to ask again at each lookup.
struct FakeStation : Entity {
    FakeStation(std::string name_, int kind_, bool free_) : Entity(nullptr), name(std::move(name_)), kind(kind_), free(free_) {}
    int GetKind() const { return kind; }
    bool IsFree() { return free; }
    void RelaxNearbyCustomer(FakeCustomer* customer) { gCalls.push_back(name + " near " + customer->name); }
    std::string name;
    int kind;
    bool free;
};

struct FakeBottle : Entity {
    explicit FakeBottle(int type_) : Entity(nullptr), type(type_) {}
    int GetType() const { return type; }
    int type;
};

struct FakeWorker : QVR::Core::MovableEntity {
    FakeWorker() : MovableEntity(nullptr) {}
};

// The type list handed to the registry. Kinds that are plain Entity are only listed and compared
// by pointer, so they need no fake of their own.
struct FakeTypes {
    using Station = FakeStation;
    using Customer = FakeCustomer;
    using Treatment = Entity;
    using StoneMassagePot = Entity;
    using TanningBedButton = Entity;
    using JacuzziBottle = FakeBottle;
    using TreatmentBin = Entity;
    using Veza = FakeWorker;
    using Worker = FakeWorker;
};

// Repeated additions are kept, not merged, so an entity added twice shows up as two entries.
struct RecordingLayers : LevelLayers {
    void AddToMainLayer(Entity* e) override { main.push_back(e); }
    void AddToFloorLayer(Entity* e) override { floor.push_back(e); }
    void RemoveEntity(Entity* e) override { removed.push_back(e); }
    std::vector<Entity*> main, floor, removed;
};

class LevelRegistryTest : public ::testing::Test {
protected:
    // The call log is global and outlives each fixture, so it is emptied here to keep one test's
    // calls out of the next.
    LevelRegistryTest() { gCalls.clear(); }

    RecordingLayers layers;
    WorkerVelocities velocities;
    // Built from the two members above, so it must come after them.
    LevelRegistry<FakeTypes> registry{layers, velocities};
};

using Entities = std::vector<Entity*>;

TEST_F(LevelRegistryTest, StationsAreFoundByKindInListOrder) {
    FakeStation a("a", 3, false), b("b", 5, true), c("c", 3, true), d("d", 3, true);
    for (FakeStation* s : {&a, &b, &c, &d}) registry.AddStation(s);
    EXPECT_EQ(layers.main, (Entities{&a, &b, &c, &d}));
    // Station a is busy but first of its kind, so the plain search returns it. The free search
    // passes over it to c, and the count takes c and d.
    EXPECT_EQ(registry.FindStation(3), &a);
    EXPECT_EQ(registry.FindFreeStation(3), &c);
    EXPECT_EQ(registry.CountFreeStations(3), 2);
    EXPECT_EQ(registry.FindStation(7), nullptr);
    EXPECT_EQ(registry.FindFreeStation(7), nullptr);
    EXPECT_EQ(registry.CountFreeStations(7), 0);
    c.free = d.free = false;
    EXPECT_EQ(registry.FindFreeStation(3), nullptr);
}

// The order goes by list, not by time of adding: y joins after the station but still hears first.
// The moved customer is told of its own move as well.
TEST_F(LevelRegistryTest, APlacedCustomerIsToldToEveryCustomerThenEveryStation) {
    FakeCustomer x("x"), y("y");
    FakeStation s("s", 1, true);
    registry.AddCustomer(&x);
    registry.AddStation(&s);
    registry.AddCustomer(&y);
    EXPECT_EQ(layers.floor, (Entities{&x, &y}));
    registry.NotifyCustomerMoved(&y);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"x hears y", "y hears y", "s near y"}));
}

// Bottles count as the same by type, not by pointer: salt2 is another object but shares type 2
// with salt. A refused bottle reaches neither the list nor the layer.
TEST_F(LevelRegistryTest, ASecondBottleOfAListedTypeAddsNothing) {
    FakeBottle salt(2), rose(1), salt2(2);
    EXPECT_TRUE(registry.AddJacuzziBottle(&salt));
    EXPECT_TRUE(registry.AddJacuzziBottle(&rose));
    EXPECT_FALSE(registry.AddJacuzziBottle(&salt2));
    EXPECT_EQ(registry.GetJacuzziBottles(), (std::vector<FakeBottle*>{&salt, &rose}));
    EXPECT_EQ(layers.main, (Entities{&salt, &rose}));

    // Removal takes the bottle off its layer too, and frees its type, so salt2 is accepted
    // afterwards.
    registry.RemoveJacuzziBottle(&salt);
    EXPECT_EQ(registry.GetJacuzziBottles(), (std::vector<FakeBottle*>{&rose}));
    EXPECT_EQ(layers.removed, (Entities{&salt}));
    EXPECT_TRUE(registry.AddJacuzziBottle(&salt2));
}

TEST_F(LevelRegistryTest, StaffTakeTheirVelocitiesWhenTheyRegister) {
    // Set after the registry was built but before anyone registers: the values are read at
    // registration.
    velocities.veza = {320, 260, 1};
    velocities.janitor = {280, 240, 1};
    FakeWorker veza, janitor, food, massage;
    registry.SetVeza(&veza);
    registry.SetJanitor(&janitor);
    registry.SetFoodHelper(&food);
    registry.SetMassageHelper(&massage);
    EXPECT_EQ(veza.GetVelocity(), TVec3(320, 260, 1));
    EXPECT_EQ(janitor.GetVelocity(), TVec3(280, 240, 1));
    // Nothing was assigned for the helpers, so they walk at the default 300, 300, 1.
    EXPECT_EQ(food.GetVelocity(), TVec3(300, 300, 1));
    EXPECT_EQ(massage.GetVelocity(), TVec3(300, 300, 1));
    EXPECT_EQ(layers.main, (Entities{&veza, &janitor, &food, &massage}));
}

// Queuing alone moves nothing. The first call to MovePendingToMainLayer empties the queue, so the
// second finds nothing to add.
TEST_F(LevelRegistryTest, QueuedEntitiesJoinTheMainLayerOnceAtTheNextFrame) {
    FakeCustomer x("x");
    registry.AddCustomer(&x);
    registry.QueueForMainLayer(&x);
    EXPECT_TRUE(layers.main.empty());
    registry.MovePendingToMainLayer();
    registry.MovePendingToMainLayer();
    EXPECT_EQ(layers.main, (Entities{&x}));
}

TEST_F(LevelRegistryTest, ARemovedEntityLeavesItsListsAndStaffPointers) {
    FakeStation s1("s1", 1, true), s2("s2", 1, true);
    FakeCustomer c1("c1"), c2("c2");
    Entity jar(nullptr), pot(nullptr), button(nullptr);
    FakeBottle bottle(0);
    FakeWorker veza, janitor, food, massage;
    registry.AddStation(&s1);
    registry.AddStation(&s2);
    registry.AddCustomer(&c1);
    registry.AddCustomer(&c2);
    registry.AddTreatment(&jar);
    registry.AddStoneMassagePot(&pot);
    registry.AddTanningBedButton(&button);
    registry.AddJacuzziBottle(&bottle);
    registry.SetVeza(&veza);
    registry.SetJanitor(&janitor);
    registry.SetFoodHelper(&food);
    registry.SetMassageHelper(&massage);

    // The result tells the caller whether a customer left: a station gives null, a customer comes
    // back as itself.
    EXPECT_EQ(registry.OnEntityRemoved(&s1), nullptr);
    EXPECT_EQ(registry.GetStations(), (std::vector<FakeStation*>{&s2}));
    EXPECT_EQ(registry.OnEntityRemoved(&c2), &c2);
    EXPECT_EQ(registry.GetCustomers(), (std::vector<FakeCustomer*>{&c1}));
    // The jar and the pot are both plain entities, so only a search by pointer can tell which list
    // each belongs to.
    registry.OnEntityRemoved(&jar);
    registry.OnEntityRemoved(&pot);
    registry.OnEntityRemoved(&bottle);
    EXPECT_TRUE(registry.GetTreatments().empty());
    EXPECT_TRUE(registry.GetStoneMassagePots().empty());
    EXPECT_TRUE(registry.GetJacuzziBottles().empty());

    // The heroine and the tanning-bed buttons stay.
    registry.OnEntityRemoved(&veza);
    registry.OnEntityRemoved(&button);
    EXPECT_EQ(registry.GetVeza(), &veza);
    EXPECT_EQ(registry.GetTanningBedButtons(), (std::vector<Entity*>{&button}));

    // Each staff pointer is cleared by itself: the janitor stays when the food helper goes.
    registry.OnEntityRemoved(&food);
    EXPECT_EQ(registry.GetFoodHelper(), nullptr);
    EXPECT_EQ(registry.GetJanitor(), &janitor);
    registry.OnEntityRemoved(&janitor);
    registry.OnEntityRemoved(&massage);
    EXPECT_EQ(registry.GetJanitor(), nullptr);
    EXPECT_EQ(registry.GetMassageHelper(), nullptr);

    // An entity the registry never listed changes nothing.
    Entity stranger(nullptr);
    EXPECT_EQ(registry.OnEntityRemoved(&stranger), nullptr);
    // Only s2 and c1 are left from the removals above.
    EXPECT_EQ(registry.GetStations().size(), 1u);
    EXPECT_EQ(registry.GetCustomers().size(), 1u);
}

}  // namespace
