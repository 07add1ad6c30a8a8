// The twenty-five customer kinds against the kinds' table, and their own
// behaviours: business stress, allergies, own idle sets, the wrap, the
// snoring mother.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SpawnerTestSupport.h"
#include "game/spa/customers/CustomerBusiness.h"
#include "game/spa/customers/CustomerDisturber.h"
#include "game/spa/customers/CustomerHollywoodTwins.h"
#include "game/spa/customers/CustomerKinds.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/LevelTables.h"

namespace customertest {
namespace {

// One expected row per customer kind. The rows fall in two groups: the scripted ones have an equal
// rate and baseRate from 75 to 130 and set tan levels, while the others have a factor near 1 that
// returns to 1.0 and no tan levels.
struct KindRow {
    const char* className;
    int hearts;
    float tip;
    // The rate right after construction, and the one RestorePatienceRate goes back to. The
    // businessman starts at 1.25 and returns to 1.0, while the ballerina stays at 85.
    float rate, baseRate;
    // Type lists; "r": the drawn type; "~r": the two others.
    const char* liked;
    // An empty string is a claim too: the kind must have no such type, since whole sets are
    // compared.
    const char* hated;
    std::set<int> likedTan, hatedTan;
    // The part of the sound's file name that varies. It is kept apart from the drag name because
    // CustomerMrMuscles hums as "muscle" but is dragged as "mrmuscles".
    const char* hum;
    const char* drag;
    // True when the kind takes its velocity from the script's table, so 111 and 222 are expected
    // instead of 200 and 200.
    bool scripted;
    float headOffset;
};

// clang-format off
const KindRow kRows[] = {
    {"CustomerBallerina", 3, 0.07f, 85, 85, "1", "", {0}, {1, 2}, "ballerina", "ballerina", true, -36},
    {"CustomerBusinessman", 2, 0.05f, 1.25f, 1.0f, "r", "~r", {}, {}, "bman", "bman", false, -36},
    {"CustomerBusinessWoman", 3, 0.04f, 1.25f, 1.0f, "r", "~r", {}, {}, "bwoman", "bwoman", false, -36},
    {"CustomerCowBoy", 3, 0.08f, 95, 95, "0", "1", {0}, {1, 2}, "cowboy", "cowboy", true, -34},
    {"CustomerElegantLady", 3, 0.09f, 110, 110, "2", "1", {1}, {0, 2}, "elegantlady", "elegantlady", true, -36},
    {"CustomerFootballPlayer", 3, 0.08f, 95, 95, "1", "2", {1}, {0, 2}, "footballplayer", "footballplayer", true, -36},
    {"CustomerGeek", 3, 0.09f, 110, 110, "0", "12", {0}, {1, 2}, "geek", "geek", true, -36},
    {"CustomerGothicGirl", 2, 0.10f, 130, 130, "r", "~r", {0}, {1, 2}, "gothicgirl", "gothicgirl", true, -36},
    {"CustomerHippie", 4, 0.02f, 0.75f, 1.0f, "02", "", {}, {}, "hippie", "hippie", false, -36},
    {"CustomerHollywoodTwins", 3, 0.04f, 0.75f, 1.0f, "", "", {}, {}, "twin1", "twin1", false, -36},
    {"CustomerMetrosexual", 3, 0.02f, 0.75f, 1.0f, "1", "", {}, {}, "metrosexual", "metrosexual", false, -36},
    {"CustomerMime", 3, 0.07f, 85, 85, "2", "", {0}, {1, 2}, "mime", "mime", true, -36},
    {"CustomerMother", 3, 0.03f, 0.75f, 1.0f, "0", "", {}, {}, "mother", "mother", false, -36},
    {"CustomerMrMuscles", 3, 0.03f, 1.0f, 1.0f, "r", "", {}, {}, "muscle", "mrmuscles", false, -36},
    {"CustomerOldLadie", 2, 0.03f, 0.75f, 1.0f, "0", "1", {}, {}, "old_ladie", "old_ladie", false, -36},
    {"CustomerOldMan", 2, 0.04f, 1.0f, 1.0f, "", "2", {}, {}, "old_man", "old_man", false, -36},
    {"CustomerPregnantWoman", 2, 0.04f, 1.0f, 1.0f, "2", "0", {}, {}, "pregnant", "pregnant", false, -36},
    {"CustomerRapperGirl", 2, 0.10f, 130, 130, "r", "~r", {2}, {0, 1}, "rappergirl", "rappergirl", true, -36},
    {"CustomerRapperGuy", 3, 0.09f, 110, 110, "1", "", {2}, {0, 1}, "rapperguy", "rapperguy", true, -36},
    {"CustomerSurfer", 4, 0.05f, 75, 75, "r", "", {2}, {0, 1}, "surfer", "surfer", true, -36},
    {"CustomerTattooGuy", 2, 0.10f, 130, 130, "r", "~r", {1}, {0, 2}, "tattooguy", "tattooguy", true, -36},
    {"CustomerTeenager", 3, 0.08f, 95, 95, "2", "0", {2}, {0, 1}, "teenager", "teenager", true, -26},
    {"CustomerTouristMan", 3, 0.07f, 85, 85, "0", "", {1}, {0, 2}, "touristman", "touristman", true, -36},
    {"CustomerTouristWoman", 4, 0.05f, 75, 75, "r", "", {1}, {0, 2}, "touristwoman", "touristwoman", true, -36},
    {"CustomerYoungBoy", 3, 0.03f, 1.0f, 1.0f, "2", "0", {}, {}, "emo", "emo", false, -36},
};
// clang-format on

std::set<int> Types(const std::string& text, int r) {
    // Decodes a taste string of kRows for the drawn type r. With r = 1, "r" gives {1}, "~r" gives
    // {0, 2}, "02" gives {0, 2} whatever r is, and "" gives the empty set.
    if (text == "r") return {r};
    std::set<int> out;
    if (text == "~r") {
        for (int t = 0; t < 3; ++t)
            if (t != r) out.insert(t);
        return out;
    }
    // Each character is one type, so a type above 9 can't be written in a row.
    for (char ch : text) out.insert(ch - '0');
    return out;
}

// Builds customers through the spawner's kind table, so a test names a class as a string and gets
// what the table's create function makes for it.
class KindTest : public SpawnerTest {
protected:
    // An unknown name fails the test but does not stop it: the result is null, and the caller must
    // check it before use where that matters. Building a customer also draws from floor.random, so
    // the order of calls decides the tastes drawn.
    std::unique_ptr<Customer> Make(const char* className) {
        const CustomerKindInfo* kind = CustomerSpawner::FindKind(className);
        EXPECT_NE(kind, nullptr) << className;
        return std::unique_ptr<Customer>(kind ? kind->create(floor) : nullptr);
    }
    template <class T>
    std::unique_ptr<T> MakeAs(const char* className) {
        // The cast is unchecked, so the class named must really derive from T. Ownership passes
        // straight from one pointer to the other.
        return std::unique_ptr<T>(static_cast<T*>(Make(className).release()));
    }
};

TEST_F(KindTest, EveryKindAsTheTableSays) {
    // The script's velocities reach only the kinds that read them.
    std::string velocities = "v = {CustomerHippie = {x = 1, y = 1}";
    // The hippie opens the list with 1 and 1 although its row is not scripted, so its expected 200
    // shows that the entry is ignored. The outer brace stays open here and is closed in the call
    // to Run.
    for (const char* name : kVelocityCustomerClasses) velocities += std::string(", ") + name + " = {x = 111, y = 222}";
    Run((velocities + "}").c_str());
    std::unique_ptr<TLuaTable> v(script->GetGlobalTable("v"));
    ReadCustomersVelocity(*v, CustomerKindTables::Instance());
    // The geek and the hippie both get an offset for station 5, but the loop below expects it from
    // the geek alone; the hippie must still answer 0.
    CustomerKindTables::Instance().SetStationOffset("CustomerGeek", 5, TVec2(0.25f, -0.5f));
    CustomerKindTables::Instance().SetStationOffset("CustomerHippie", 5, TVec2(0.25f, -0.5f));

    // A kind added to the spawner without a row here fails at this point, before any row is looked
    // at.
    ASSERT_EQ(std::size(kRows), CustomerSpawner::Kinds().size());
    for (const KindRow& row : kRows) {
        SCOPED_TRACE(row.className);
        // The constructor draws the stone preference, then the kind's type.
        MersenneTwister copy = floor.random;
        // The draws are taken ahead from a copy, so floor.random still stands where it was and
        // Make draws the same numbers. The copy has to be made before Make; this first draw is
        // thrown away because it belongs to the stone preference.
        copy.RandomReal53();
        // Scales a draw from 0 up to 1 to a type from 0 to 2: 0.7 gives 2.1, which is cut to 2.
        // For rows without "r" the result goes unused.
        const int r = static_cast<int>(copy.RandomReal53() * 3);
        auto c = Make(row.className);
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->GetClassName(), row.className);
        EXPECT_EQ(c->GetHearts(), row.hearts);
        EXPECT_FLOAT_EQ(c->GetTipFactor(), row.tip);
        EXPECT_FLOAT_EQ(c->GetPatienceRate(), row.rate);
        // The starting rate has to be read before this call, which replaces it.
        c->RestorePatienceRate();
        EXPECT_FLOAT_EQ(c->GetPatienceRate(), row.baseRate);
        EXPECT_EQ(c->LikedTreatments(), Types(row.liked, r));
        EXPECT_EQ(c->HatedTreatments(), Types(row.hated, r));
        EXPECT_EQ(c->LikedTanLevels(), row.likedTan);
        EXPECT_EQ(c->HatedTanLevels(), row.hatedTan);
        EXPECT_EQ(c->GetHumSound(), TString("audio/sfx/core/core_humm_") + row.hum + ".ogg");
        EXPECT_EQ(c->GetDragSound(), TString("audio/sfx/core/_core_drag_") + row.drag + ".ogg");
        const TVec3 velocity = c->GetVelocity();
        EXPECT_EQ(velocity.x, row.scripted ? 111 : 200);
        EXPECT_EQ(velocity.y, row.scripted ? 222 : 200);
        const TVec2 offset = c->GetStationOffset(5);
        EXPECT_EQ(offset.x, std::string(row.className) == "CustomerGeek" ? 0.25f : 0.0f);
        EXPECT_FLOAT_EQ(c->GetHeadOffsetY(), row.headOffset);
        // No Update has run yet: a new customer is in the waiting state from its construction on.
        EXPECT_TRUE(c->GetStateMachine().IsInState(*StateCustomerWaiting::Instance()));
    }
}

TEST_F(KindTest, RandomTastesFollowTheSeed) {
    // Different seeds draw different types for the same kind.
    std::set<int> liked;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // Seeding before each Make ties the drawn type to the seed alone, not to the customers
        // made before.
        floor.random.Seed(seed);
        auto c = Make("CustomerTattooGuy");
        ASSERT_EQ(c->LikedTreatments().size(), 1u);
        const int r = *c->LikedTreatments().begin();
        EXPECT_EQ(c->HatedTreatments().count(r), 0u);
        EXPECT_EQ(c->HatedTreatments().size(), 2u);
        liked.insert(r);
    }
    // Twelve seeds have to reach all three types, so a draw that is stuck, or never scales up to
    // 2, fails here.
    EXPECT_EQ(liked, (std::set<int>{0, 1, 2}));
}

TEST_F(KindTest, ABusinessCustomerStressesOutAndLeavesOnItsOwn) {
    auto c = MakeAs<CustomerBusiness>("CustomerBusinessman");
    // The pair for one heart has to stay last: the customer goes on with that one heart, and
    // RemoveHearts(1) below must take its last.
    const std::pair<int, const char*> moods[] = {{2, "Impacient"}, {3, "Neutral"}, {4, "Happy"}, {1, "Mad"}};
    for (const auto& [hearts, mood] : moods) {
        c->SetHearts(hearts);
        c->UpdateMoodAnimation(true);
        EXPECT_EQ(c->GetHeadAnimation(), mood) << hearts;
        EXPECT_TRUE(c->IsAvailable());
    }
    FloorStation& chair = floor.Add(0);
    c->SetStation(chair.AsStation());
    c->SetDraggable(true);
    c->RemoveHearts(1);
    EXPECT_EQ(c->GetHeadAnimation(), "Stress");
    EXPECT_FALSE(c->IsDraggable());
    EXPECT_FALSE(c->IsAvailable());
    EXPECT_FALSE(c->GetIdeaBubble()->IsSpriteVisible());
    // Counted when the last heart goes, not when the customer leaves; the same count is checked
    // again after the exit.
    EXPECT_EQ(floor.angry, 1);

    // A drop goes nowhere.
    FloorStation& roomIn = floor.Add(1);
    // The bounds cover every point the test could drop at, and the wished kind set next matches
    // this station. Neither a miss nor a wrong wish can then explain why the drop is refused.
    roomIn.bounds = TRect(-100000, -100000, 100000, 100000);
    c->SetWishedKind(1);
    c->OnDrop(TPoint{0, 0});
    EXPECT_TRUE(roomIn.received.empty());
    EXPECT_EQ(c->GetStation(), chair.AsStation());

    // The fading animation, then it leaves: the chair hears of it and the
    // customer counts angry once.
    c->Update();
    ASSERT_NE(c->GetLeaveAnimator(), nullptr);
    EXPECT_EQ(floor.animatorRequests.back().table, "CustomerDie");
    // The loop is bounded, so an animation that never ends fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 3 && !c->HasLeft(); ++i) c->Update();
    EXPECT_TRUE(c->HasLeft());
    EXPECT_EQ(floor.removed, std::vector<Customer*>{c.get()});
    EXPECT_EQ(chair.received, std::vector<int>{10});
    EXPECT_EQ(floor.angry, 1);
    // An update after the exit must not report the customer as removed a second time.
    c->Update();
    EXPECT_EQ(floor.removed.size(), 1u);

    // Without the animation it leaves at once.
    floor.giveAnimators = false;
    auto w = MakeAs<CustomerBusiness>("CustomerBusinessWoman");
    // She starts with three hearts, so this takes them all. With no animator to be had, the single
    // Update that follows is enough for her to leave, and she still counts as angry.
    w->RemoveHearts(3);
    w->Update();
    EXPECT_TRUE(w->HasLeft());
    EXPECT_EQ(floor.angry, 2);
}

// An allergy takes all hearts at once, where an ordinary hated treatment takes one. Some kinds
// also keep the allergy face for good, others recover their mood with new hearts.
TEST_F(KindTest, AllergiesTakeEveryHeart) {
    struct Case {
        const char* kind;
        int type;
        bool face;  // the allergy face stays
    };
    // Each type listed is one the kind hates in kRows. The reverse does not hold: the cowboy hates
    // type 1 and has no allergy to it.
    const Case cases[] = {{"CustomerElegantLady", 1, true}, {"CustomerGeek", 1, true},
                          {"CustomerGeek", 2, true},        {"CustomerOldLadie", 1, false},
                          {"CustomerOldMan", 2, false},     {"CustomerPregnantWoman", 0, false},
                          {"CustomerYoungBoy", 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + " " + std::to_string(k.type));
        auto c = Make(k.kind);
        // Four hearts make the full loss plain to tell from the loss of a single heart.
        c->SetHearts(4);
        FakeJar jar{k.type};
        c->ReceiveTreatment(As<Treatment>(jar));
        EXPECT_EQ(c->GetHearts(), 0);
        EXPECT_EQ(c->GetHeadAnimation(), "Allergy");
        EXPECT_EQ(c->IsAllergic(), k.face);
        EXPECT_EQ(c->IsMoleStopped(), k.face);
        // Hearts are given back to see whether the face holds: at two hearts a kind that recovers
        // shows "Impacient", one that keeps the face still shows "Allergy".
        c->AddHearts(2);
        EXPECT_EQ(c->GetHeadAnimation(), k.face ? "Allergy" : "Impacient");
    }
    // Another type is no allergy; the cowboy has none but sits robed.
    auto lady = Make("CustomerElegantLady");
    FakeJar liked{2};
    lady->ReceiveTreatment(As<Treatment>(liked));
    // She starts with three hearts and likes type 2, so she gains one.
    EXPECT_EQ(lady->GetHearts(), 4);
    auto cowboy = Make("CustomerCowBoy");
    FakeJar any{1};
    cowboy->ReceiveTreatment(As<Treatment>(any));
    // Type 1 is hated by the cowboy, so he goes from three hearts to two, the ordinary loss.
    EXPECT_EQ(cowboy->GetHearts(), 2);
    EXPECT_EQ(cowboy->GetBodyAnimation(), "Sitting_Robed");
}

TEST_F(KindTest, OwnIdleSets) {
    FloorStation& chair = floor.Add(0);
    FloorStation& shower = floor.Add(6);
    auto cowboy = Make("CustomerCowBoy");
    cowboy->SetStation(chair.AsStation());
    cowboy->SetHearts(4);
    cowboy->PlayStationIdle();
    EXPECT_EQ(cowboy->GetBodyAnimation(), "Sitting_Idle2");
    // This idle hides the separate head sprite. The next one must bring it back, which is why the
    // hiding idle is played first.
    EXPECT_FALSE(cowboy->GetHeadSprite()->IsVisible());
    cowboy->SetHearts(2);
    cowboy->PlayStationIdle();
    EXPECT_EQ(cowboy->GetBodyAnimation(), "Sitting_Idle1");
    EXPECT_TRUE(cowboy->GetHeadSprite()->IsVisible());
    // Heart changes show a posture by the station.
    cowboy->SetStation(shower.AsStation());
    // From two hearts to three. The posture comes from the heart change itself, as PlayStationIdle
    // is not called after the move to the shower.
    cowboy->AddHearts(1);
    EXPECT_EQ(cowboy->GetBodyAnimation(), "Robed_Idle1");

    auto mime = Make("CustomerMime");
    mime->SetStation(shower.AsStation());
    mime->PlayStationIdle();
    EXPECT_EQ(mime->GetBodyAnimation(), "Robed_Idle2");
    auto geek = Make("CustomerGeek");
    geek->PlayIdle();
    EXPECT_EQ(geek->GetBodyAnimation(), "Idle1");
    auto hippie = Make("CustomerHippie");
    hippie->SetStation(chair.AsStation());
    hippie->PlayStationIdle();
    EXPECT_EQ(hippie->GetBodyAnimation(), "Sitting_Idle");
}

TEST_F(KindTest, TheWrapKindsStayVisibleAtTheTable) {
    FloorStation& table = floor.Add(5);
    for (const char* kind : {"CustomerTeenager", "CustomerSurfer", "CustomerGothicGirl", "CustomerRapperGirl"}) {
        auto c = Make(kind);
        c->SetStation(table.AsStation());
        c->HideForStation();
        EXPECT_EQ(c->GetBodyAnimation(), "Wrap") << kind;
        EXPECT_TRUE(c->GetBody()->IsVisible()) << kind;
    }
    // The contrast: a kind without the wrap has its body hidden by the same call.
    auto hippie = Make("CustomerHippie");
    hippie->HideForStation();
    EXPECT_FALSE(hippie->GetBody()->IsVisible());
}

// A disturber that loses a heart becomes active and adds one disturbance to each seated customer
// close by; on its release it takes back its own share and no more.
TEST_F(KindTest, TheMotherDisturbsSeatedNeighboursOnly) {
    FloorStation& chair = floor.Add(0);
    FloorStation& reg = floor.Add(11);
    auto mother = MakeAs<CustomerDisturber>("CustomerMother");
    auto crying = MakeAs<CustomerDisturber>("CustomerPregnantWoman");
    auto a = Make("CustomerHippie");
    auto b = Make("CustomerMime");
    auto atRegister = Make("CustomerGeek");
    auto far = Make("CustomerOldMan");
    // Distances decide who is reached: from the mother, a is 20 away, b 30 and far about 283. The
    // crying woman is 20 from a but 50 from b, which is too far.
    mother->SetPosition(TVec3(100, 100, 1));
    crying->SetPosition(TVec3(140, 100, 1));
    a->SetPosition(TVec3(120, 100, 1));
    b->SetPosition(TVec3(100, 130, 1));
    atRegister->SetPosition(TVec3(105, 100, 1));
    far->SetPosition(TVec3(300, 300, 1));
    for (Customer* c : {a.get(), b.get(), far.get()}) c->SetStation(chair.AsStation());
    // At 5 away this customer is the closest to the mother, so its place at the register, not the
    // distance, must be what spares it.
    atRegister->SetStation(reg.AsStation());
    floor.customers = {mother.get(), crying.get(), a.get(), b.get(), atRegister.get(), far.get()};

    mother->RemoveHearts(1);
    EXPECT_TRUE(mother->IsActive());
    EXPECT_EQ(mother->GetHeadAnimation(), "Stress");
    EXPECT_EQ(a->GetDisturbance(), 1);
    EXPECT_EQ(b->GetDisturbance(), 1);
    EXPECT_EQ(atRegister->GetDisturbance(), 0);
    EXPECT_EQ(far->GetDisturbance(), 0);
    EXPECT_EQ(FakeLevel::Numbers(floor.reminders), std::vector<int>{10});

    // The crying woman disturbs `a` too; the mother's release keeps that.
    crying->RemoveHearts(1);
    EXPECT_EQ(a->GetDisturbance(), 2);
    mother->AddHearts(1);
    EXPECT_FALSE(mother->IsActive());
    // Two disturbers had reached a, so one share remains. The mother alone had reached b, which
    // drops to 0.
    EXPECT_EQ(a->GetDisturbance(), 1);
    EXPECT_EQ(b->GetDisturbance(), 0);
    EXPECT_TRUE(mother->GetNeighbours().empty());
    EXPECT_EQ(FakeLevel::Numbers(floor.reminders), (std::vector<int>{10, 12, 11}));

    // A neighbour that moves away is released; one that comes close is not
    // newly disturbed.
    a->SetPosition(TVec3(400, 100, 1));
    // The test passes on the news of the move itself. The customer a is now 260 away from the
    // crying woman and loses her share.
    crying->OnCustomerMoved(a.get());
    EXPECT_EQ(a->GetDisturbance(), 0);
    far->SetPosition(TVec3(140, 110, 1));
    crying->OnCustomerMoved(far.get());
    // Only 10 away and seated, yet still undisturbed: coming close to an already active disturber
    // is not enough.
    EXPECT_EQ(far->GetDisturbance(), 0);
    // The floor outlives the customers, which are destroyed at the end of this test, so its raw
    // pointers to them are dropped first.
    floor.customers.clear();
}

}  // namespace
}  // namespace customertest
