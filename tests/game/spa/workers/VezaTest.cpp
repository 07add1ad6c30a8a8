// The heroine's garments, speed and gloves bonuses, and the right-button
// cancel.

#include "WorkerTestSupport.h"

namespace workertest {
namespace {

// Dresses the heroine from a garment list and a saved record of what is worn and unlocked, then
// reads back her layers, speed factor and glove bonus. She takes her clothes on when she is
// created, so each test fills the list and the record before hiring her, and hires a new one after
// changing them. A garment's id is its place in the list, and the same id indexes both flags of
// the record. The cancel tests reuse the fixture in its default clothes and press the right button
// while she works, waits or walks.
constexpr const char* kClothes = "common/characters/veza/clothes/";

class VezaTest : public WorkerTest {
protected:
    VezaTest() { PutAnimations("common/characters/veza/veza", 40, 80); }

    // A record whose pictures exist unless `pictured` is false.
    int Garment(const char* name, int type, float factor, bool isDefault = false, const char* entity = "",
                bool pictured = true) {
        // Indexed by the garment type, so the order must match the type constants. Gloves need a
        // second picture with the suffix "_b" for the layer behind the body.
        static const char* const kFolders[] = {"robes/", "shoes/", "shirts/", "pants/", "gloves/"};
        if (pictured) {
            const std::string base = std::string(kClothes) + kFolders[type] + name;
            PutAnimations(base);
            if (type == QVR::Core::kGarmentGloves) PutAnimations(base + "_b");
        }
        level.garments.Add(std::make_unique<GarmentRecord>(name, type, factor, entity, isDefault));
        // The id is the index just added: after the three defaults the next garment gets 3.
        return level.garments.GetCount() - 1;
    }
    // Worn, and won before.
    void Wear(int id) {
        level.userData.garmentWorn[id] = 1;
        level.userData.garmentUnlocked[id] = 1;
    }
    // The picture the layer shows, or "-".
    static std::string Shows(Veza& v, Veza::Layer layer) {
        // Cuts the path after its last slash, so ".../robes/bathrobe" gives "bathrobe". A name
        // without a slash comes back whole, as npos + 1 wraps to 0. "?" stands for a texture that
        // isn't animated.
        Entity* e = v.GetLayer(layer);
        if (!e) return "-";
        auto t = std::dynamic_pointer_cast<TAnimatedTexture>(e->GetSprite()->GetTexture());
        if (!t) return "?";
        const std::string name = t->GetBaseName().CStr();
        return name.substr(name.rfind('/') + 1);
    }
    // Takes ids 0, 1 and 2 in an empty list; tests below rely on the pants being 1. Just the shoes
    // carry a speed factor.
    void Defaults() {
        Garment("flats", QVR::Core::kGarmentShoes, 1.0f, true);
        Garment("slacks", QVR::Core::kGarmentPants, 0.0f, true);
        Garment("blouse", QVR::Core::kGarmentShirt, 0.0f, true);
    }
};

TEST_F(VezaTest, AFreshRecordWearsTheDefaultsOnly) {
    Defaults();
    // In the list but not marked worn, so it must leave both the looks and the speed alone.
    Garment("bathrobe", QVR::Core::kGarmentRobe, 0.5f);
    auto v = Hire<Veza>("veza");
    EXPECT_EQ(Shows(*v, Veza::kShoes), "flats");
    EXPECT_EQ(Shows(*v, Veza::kPants), "slacks");
    EXPECT_EQ(Shows(*v, Veza::kShirt), "blouse");
    EXPECT_EQ(Shows(*v, Veza::kRobes), "-");
    EXPECT_EQ(Shows(*v, Veza::kGloves), "-");
    EXPECT_EQ(v->GetSpeedFactor(), 1.0f);
    EXPECT_EQ(v->GetVelocity(), TVec3(200, 200, 1));
    // Layers hang half the body height up, like the body.
    EXPECT_EQ(v->GetLayer(Veza::kShoes)->GetPosition(), TVec3(0, -40, 1));
    EXPECT_EQ(v->GetBody()->params.GetPosition(), TVec2(0, -40));
}

TEST_F(VezaTest, DefaultShoesReplaceWhatRobesAndPantsAdd) {
    Defaults();
    Wear(Garment("bathrobe", QVR::Core::kGarmentRobe, 0.5f));
    Wear(Garment("jeans", QVR::Core::kGarmentPants, 0.25f));
    auto v = Hire<Veza>("veza");
    // Robe and jeans add up to 0.75, but putting on the default shoes sets the factor to their
    // 1.0. Were they added, it would be 1.75.
    EXPECT_EQ(v->GetSpeedFactor(), 1.0f);
    EXPECT_EQ(Shows(*v, Veza::kRobes), "bathrobe");
    EXPECT_EQ(Shows(*v, Veza::kPants), "jeans");
    EXPECT_EQ(Shows(*v, Veza::kShoes), "flats");
    EXPECT_EQ(Shows(*v, Veza::kShirt), "-");  // under the robe: no default shirt

    // Worn shoes add to the robe instead; SetVelocity scales every axis.
    level.garments.Clear();
    level.userData = GameUserData();
    Defaults();
    Wear(Garment("bathrobe", QVR::Core::kGarmentRobe, 0.5f));
    Wear(Garment("sneakers", QVR::Core::kGarmentShoes, 1.0f));
    auto fast = Hire<Veza>("fast");
    // 0.5 from the robe plus 1.0 from the sneakers.
    EXPECT_EQ(fast->GetSpeedFactor(), 1.5f);
    fast->SetVelocity(TVec3(200, 100, 2));
    EXPECT_EQ(fast->GetVelocity(), TVec3(300, 150, 3));
}

// A record from before the dress-up screen refused locked garments may mark
// one worn: it gives neither its looks nor its bonus. A default garment is
// everyone's without an unlocked flag.
TEST_F(VezaTest, AGarmentMarkedWornButStillLockedIsNotPutOn) {
    Defaults();
    const int robe = Garment("robe_flower", QVR::Core::kGarmentRobe, 0.5f);
    const int gloves = Garment("mitts", QVR::Core::kGarmentGloves, 0.25f, false, "stoneAndBodyWrap");
    const int shoes = Garment("sneakers", QVR::Core::kGarmentShoes, 1.25f);
    // Marked worn without the unlocked flag, which is why Wear() is not used here.
    for (int id : {robe, gloves, shoes}) level.userData.garmentWorn[id] = 1;
    level.userData.garmentWorn[1] = 1;  // the default pants, never unlocked
    auto v = Hire<Veza>("veza");
    EXPECT_EQ(Shows(*v, Veza::kRobes), "-");
    EXPECT_EQ(Shows(*v, Veza::kGloves), "-");
    EXPECT_EQ(Shows(*v, Veza::kShoes), "flats");
    EXPECT_EQ(Shows(*v, Veza::kPants), "slacks");
    EXPECT_EQ(Shows(*v, Veza::kShirt), "blouse");
    // The locked robe and the sneakers at 1.25 add nothing; the 1.0 comes from the default flats.
    EXPECT_EQ(v->GetSpeedFactor(), 1.0f);
    EXPECT_EQ(v->GetGearBonus(Station::kStoneMassage), 0.0f);
    // The robe follows the three defaults, hence number 3.
    EXPECT_TRUE(log.Contains("garment 3 \"robe_flower\" is marked worn but still locked"));

    // Won since: worn as saved.
    level.userData.garmentUnlocked[robe] = 1;
    auto won = Hire<Veza>("won");
    EXPECT_EQ(Shows(*won, Veza::kRobes), "robe_flower");
}

TEST_F(VezaTest, WithoutDefaultShoesSheStandsStill) {
    // A default of another kind doesn't stand in for shoes. The factor stays 0 and scales the z
    // velocity to 0 as well.
    Garment("slacks", QVR::Core::kGarmentPants, 0.0f, true);
    auto v = Hire<Veza>("veza");
    EXPECT_EQ(v->GetSpeedFactor(), 0.0f);
    EXPECT_EQ(v->GetVelocity(), TVec3(0, 0, 0));
    EXPECT_TRUE(log.Contains("ERROR: Veza: no shoes worn and the garment list has no default shoes"));
}

TEST_F(VezaTest, GlovesGiveTheirStationsBonus) {
    struct Case {
        const char* entity;
        float stone, table;
    } cases[] = {{"stoneAndBodyWrap", 0.25f, 0.25f},
                 {"stoneMassage", 0.25f, 0},
                 {"treatmentChair", 0, 0.25f},
                 {"stonemassage", 0, 0}};
    for (const Case& c : cases) {
        level.garments.Clear();
        level.userData = GameUserData();
        Defaults();
        // The first worn gloves have no pictures: the next are worn.
        Wear(Garment("lost", QVR::Core::kGarmentGloves, 0.75f, false, "stoneAndBodyWrap", false));
        // The factors differ so that the bonus shows which pair was put on: 0.25 for these, 0.75
        // for the lost ones.
        Wear(Garment("mitts", QVR::Core::kGarmentGloves, 0.25f, false, c.entity));
        auto v = Hire<Veza>("veza");
        EXPECT_EQ(Shows(*v, Veza::kGloves), "mitts") << c.entity;
        EXPECT_EQ(Shows(*v, Veza::kGlovesBack), "mitts_b") << c.entity;
        EXPECT_EQ(v->GetGearBonus(Station::kStoneMassage), c.stone) << c.entity;
        EXPECT_EQ(v->GetGearBonus(Station::kTreatmentTable), c.table) << c.entity;
        EXPECT_EQ(v->GetGearBonus(Station::kTreatmentChair), 0.0f) << c.entity;
        EXPECT_EQ(v->GetGearBonus(Station::kShiatsuMat), 0.0f) << c.entity;
        // For gloves the factor is a station bonus and must not leak into the walking speed.
        EXPECT_EQ(v->GetSpeedFactor(), 1.0f) << c.entity;
    }
    // No worn gloves: no bonus.
    level.garments.Clear();
    level.userData = GameUserData();
    Defaults();
    // Owned by the list but not worn, so no layer and no bonus.
    Garment("mitts", QVR::Core::kGarmentGloves, 0.25f, false, "stoneAndBodyWrap");
    auto bare = Hire<Veza>("bare");
    EXPECT_EQ(bare->GetGearBonus(Station::kStoneMassage), 0.0f);
    EXPECT_EQ(Shows(*bare, Veza::kGloves), "-");
}

TEST_F(VezaTest, LayersAreDrawnInGarmentOrderAndFollowTheBody) {
    Defaults();
    // Put on in a jumbled order, so the child order checked below can't come from the order of the
    // list. The tee stays on under the robe, since a robe keeps off just the default shirt.
    Wear(Garment("mitts", QVR::Core::kGarmentGloves, 0.0f));
    Wear(Garment("tee", QVR::Core::kGarmentShirt, 0.0f));
    Wear(Garment("sneakers", QVR::Core::kGarmentShoes, 1.0f));
    Wear(Garment("jeans", QVR::Core::kGarmentPants, 0.0f));
    Wear(Garment("bathrobe", QVR::Core::kGarmentRobe, 0.0f));
    // The list holds eight records, 0 to 7; a flag beyond its end must be skipped.
    Wear(16);  // no such record
    auto v = Hire<Veza>("veza");
    ASSERT_EQ(v->GetChildCount(), 6u);
    const Veza::Layer order[] = {Veza::kGlovesBack, Veza::kRobes, Veza::kPants,
                                 Veza::kShoes,      Veza::kShirt, Veza::kGloves};
    // Children are drawn in this order, with the back of the gloves first and their front last.
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(v->GetChild(i), v->GetLayer(order[i])) << i;

    const TVec4 tint(0.5f, 0.25f, 1, 0.75f);
    v->SetColor(tint);
    EXPECT_EQ(v->GetBody()->params.colour, tint);
    for (Veza::Layer l : order) EXPECT_EQ(v->GetLayer(l)->GetSprite()->params.colour, tint);

    v->PlayAnimation("Working");
    // The layers must show the body's frame number, or the clothes would drift apart from her
    // movement.
    const int frame = v->GetBody()->GetCurrentFrame();
    EXPECT_GE(frame, 0);
    for (Veza::Layer l : order)
        EXPECT_EQ(std::static_pointer_cast<TAnimatedSprite>(v->GetLayer(l)->GetSprite())->GetCurrentFrame(), frame);
}

class CancelTest : public VezaTest {
protected:
    CancelTest() {
        Defaults();
        veza = Hire<Veza>("veza");
    }
    // The click reports false in each of these states, whether or not it cancelled anything.
    void Press() { EXPECT_FALSE(veza->OnMouse2Own(TPoint{900, 900})); }
    // Gives the base pointer that the stations store, for setting a worker and comparing it
    // afterwards.
    QVR::Tovereld2::StationWorker* Self() { return veza.get(); }

    std::unique_ptr<Veza> veza;
};

TEST_F(CancelTest, ARunningServiceGoesOnAndTheQueuedStationsAreReleased) {
    auto a = MakeAt(Station::kShower, "a", 1);
    auto b = MakeAt(Station::kShower, "b", 2);
    auto c = MakeAt(Station::kShower, "c", 3);
    FakeWorker other(&trace, "other");
    veza->SetStation(a.get());
    veza->GetStateMachine().ChangeState(QVR::Tovereld2::WorkerWorking::Instance());
    veza->QueueStation(b.get());
    veza->QueueStation(c.get());
    // She holds the running station a and the queued b, while c is queued by her but held by
    // someone else.
    a->SetWorker(Self(), true);
    b->SetWorker(Self(), false);
    c->SetWorker(&other, false);
    Press();
    EXPECT_TRUE(In(veza.get(), *WorkerWorking::Instance()));
    EXPECT_EQ(a->GetWorker(), Self());
    EXPECT_EQ(b->GetWorker(), nullptr);
    // A queued station is freed only if she is its worker; clearing it blindly would take c from
    // the other one.
    EXPECT_EQ(c->GetWorker(), &other);
    EXPECT_EQ(veza->GetWalkController().GetRequestCount(), 0);
    // The release goes through the station's worker field, so no leave message is recorded.
    EXPECT_EQ(trace.Take(), Lines());
}

TEST_F(CancelTest, WaitingAtAStationThatNeedsHerFreesIt) {
    struct Case {
        int kind;
        Lines reported;
    } cases[] = {
        {Station::kTreatmentTable, {"reminder 3 t", "bin idle"}},
        {Station::kStoneMassage, {"reminder 5 t"}},
        {Station::kTanningBed, {}},
        {Station::kMassageTable, {}},
    };
    for (const Case& c : cases) {
        auto t = MakeAt(c.kind, "t", 1);
        veza->SetStation(t.get());
        veza->GetStateMachine().ChangeState(QVR::Tovereld2::WorkerWaitingToWork::Instance());
        t->SetWorker(Self(), true);
        // Drops what the setup recorded, so that the next check sees the effects of the press
        // alone.
        trace.Take();
        Press();
        EXPECT_TRUE(In(veza.get(), *WorkerIdle::Instance())) << c.kind;
        EXPECT_EQ(t->GetWorker(), nullptr) << c.kind;
        EXPECT_EQ(trace.Take(), c.reported) << c.kind;
    }
    // Any other station keeps her waiting.
    auto shower = MakeAt(Station::kShower, "s", 1);
    veza->SetStation(shower.get());
    veza->GetStateMachine().ChangeState(QVR::Tovereld2::WorkerWaitingToWork::Instance());
    shower->SetWorker(Self(), true);
    Press();
    EXPECT_TRUE(In(veza.get(), *WorkerWaitingToWork::Instance()));
    EXPECT_EQ(shower->GetWorker(), Self());
}

TEST_F(CancelTest, AWalkEndsWhereSheIsUnlessTheLevelRestarts) {
    auto far = MakeAt(Station::kShower, "far", 3);
    Tell(veza.get(), far.get(), Worker::kGoToStation);
    far->SetWorker(Self(), false);
    Frames(veza.get(), 2);
    // While a restart is pending the press changes nothing: she keeps walking and keeps her
    // station.
    level.restartPending = true;
    Press();
    EXPECT_TRUE(In(veza.get(), *WorkerWalking::Instance()));
    EXPECT_EQ(far->GetWorker(), Self());

    level.restartPending = false;
    Press();
    EXPECT_TRUE(In(veza.get(), *WorkerIdle::Instance()));
    EXPECT_EQ(far->GetWorker(), nullptr);
    EXPECT_EQ(veza->GetFacing(), Worker::kStill);
    EXPECT_EQ(veza->GetAnimation(), TString("Static"));
    const TVec3 stopped = veza->GetPosition();
    EXPECT_EQ(stopped, TVec3(25, 0, 1));  // the first frame leaves her node
    // Further frames prove that the route is gone and not merely paused.
    Frames(veza.get(), 4);
    EXPECT_EQ(veza->GetPosition(), stopped);
}

}  // namespace
}  // namespace workertest
