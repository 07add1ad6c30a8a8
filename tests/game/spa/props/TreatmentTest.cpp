// Treatment jars: what the script makes of a description, stock and badge,
// uses, theft, the shared tables across levels; and the treatment bin.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/spa/props/Marker.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/props/TreatmentBin.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "support/FakeSpaHost.h"
#include "support/TexturePixels.h"
#include "support/WindowTestSupport.h"

using QVR::Tovereld2::Treatment;
using QVR::Tovereld2::TreatmentBin;
using spatest::Lines;

namespace {

// Treatment keeps its jar tables and prices in static storage shared by all jars, so this fixture
// resets them around each test. Tests then build jars through Make, as a level script would, and
// find them in host.treatments in the order they were made.
class TreatmentTest : public WindowTest {
protected:
    TreatmentTest() {
        // The first three are the plain jars of types 0, 1 and 2, the next three their enhanced
        // versions in the same order. The size of 40 by 60 is what the shadow and badge tests
        // calculate with.
        const char* names[] = {"mud", "citric", "seaweed", "chocolate", "butter", "aloe", "test/missing"};
        for (const char* name : names) pictures.Add(std::string("common/stations/treatments/") + name, 40, 60);
        pictures.Add(Treatment::kBadgeTexture, 24, 24);
        Treatment::ClearEnhancedLists();
        Treatment::ClearPlainJars();
        // Clearing the jar tables is not relied on to reset prices, so each type's price is set
        // back to 0 here.
        for (int type = 0; type < Treatment::kTypes; ++type) Treatment::SetCost(type, 0);
    }
    // The tables hold plain pointers to this test's jars. This body runs before the members are
    // destroyed, so no entry is carried into the next test.
    ~TreatmentTest() override {
        Treatment::ClearEnhancedLists();
        Treatment::ClearPlainJars();
    }

    // Runs the script constructor on a table given as Lua text.
    void Make(const std::string& table) { Treatment::CreateFromScript(Table(table).get()); }

    spatest::MemoryPictures pictures;
    spatest::FakeSpaHost host;
};

TEST_F(TreatmentTest, ScriptMakesJarsOfKnownTypesOnly) {
    host.stock[0] = 3;
    // The jars field is the running total after the case, not the number that case adds: the
    // refused butter jar leaves it at 1, and the chocolate jar brings it to 2.
    struct Case {
        const char* table;
        size_t jars;
    } cases[] = {
        {"{}", 0},                                  // no type
        {"{type = -1}", 0},
        {"{type = 3}", 0},
        {"{type = 4}", 0},                          // past the tables
        {"{type = -2}", 0},
        {"{type = 2.9, cost = 12}", 1},             // truncated to 2
        {"{type = 1, enhanced = true}", 1},         // no butter in stock
        {"{type = 0, enhanced = true, cost = 30, x = 100, y = 200}", 2},
    };
    for (const Case& c : cases) {
        Make(c.table);
        EXPECT_EQ(host.treatments.size(), c.jars) << c.table;
    }
    EXPECT_EQ(Treatment::GetCost(2), 12.0f);
    EXPECT_EQ(Treatment::GetCost(0), 30.0f);
    // A type outside the tables is answered with 0, as HasEnhanced further down answers false for
    // type 7.
    EXPECT_EQ(Treatment::GetCost(4), 0.0f);
    EXPECT_EQ(Treatment::GetCost(1), 0.0f) << "no jar, no price";

    Treatment* seaweed = host.treatments[0];
    EXPECT_EQ(seaweed->GetType(), 2u);
    EXPECT_FALSE(seaweed->IsEnhanced());
    // A quantity of -1 marks a plain jar, which is not counted and has no badge. Zero is
    // different: it means an enhanced jar that has been used up.
    EXPECT_EQ(seaweed->GetQuantity(), -1);
    EXPECT_EQ(seaweed->GetBadge(), nullptr);
    EXPECT_EQ(Treatment::GetPlainJar(2), seaweed);

    Treatment* chocolate = host.treatments[1];
    EXPECT_TRUE(chocolate->IsEnhanced());
    EXPECT_TRUE(chocolate->IsAvailable());
    EXPECT_EQ(chocolate->GetQuantity(), 3);
    ASSERT_NE(chocolate->GetBadge(), nullptr);
    EXPECT_EQ(host.NumberOf(chocolate->GetBadge()->GetSprite()), 3);
    EXPECT_EQ(chocolate->GetPosition(), TVec3(100, 200, 1));
    EXPECT_EQ(chocolate->GetZ(), 200) << "depth fixed where the jar stands";
    // Moving the jar down must leave its depth at the y it was made with, so it does not change
    // its drawing order when it is carried.
    chocolate->SetPosition(TVec3(100, 300, 1));
    EXPECT_EQ(chocolate->GetZ(), 200);
    EXPECT_TRUE(Treatment::HasEnhanced(0));
    EXPECT_FALSE(Treatment::HasEnhanced(1));
    EXPECT_FALSE(Treatment::HasEnhanced(7));
    EXPECT_STREQ(chocolate->GetClassName(), "Treatment");
    EXPECT_EQ(chocolate->GetSprite()->GetTexture(), TTexture::Get("common/stations/treatments/chocolate"));
}

TEST_F(TreatmentTest, ThreeUsesEmptyTheChocolateJarAndBringBackTheMud) {
    // The plain jar is made first so that the enhanced one has something to hide; the last use
    // later shows it again.
    Make("{type = 0}");
    Treatment* mud = host.treatments[0];
    host.stock[0] = 3;
    Make("{type = 0, enhanced = true}");
    Treatment* chocolate = host.treatments[1];
    host.names[chocolate] = "chocolate";
    EXPECT_FALSE(mud->IsSpriteVisible()) << "the enhanced jar takes the shelf";
    // Take returns the host's recorded lines and empties the record. What was recorded while the
    // jars were made is dropped here, so the later comparisons see only the uses.
    host.Take();

    chocolate->UseOne();
    chocolate->UseOne();
    EXPECT_EQ(host.NumberOf(chocolate->GetBadge()->GetSprite()), 1);
    EXPECT_TRUE(chocolate->IsSpriteVisible());
    EXPECT_FALSE(mud->IsSpriteVisible());
    // The third use reaches zero, and this one call hides the chocolate jar and its badge, shows
    // the mud and writes the stock of 0 to the host. The jar object still exists until
    // RemoveIfEmpty.
    chocolate->UseOne();
    EXPECT_EQ(chocolate->GetQuantity(), 0);
    EXPECT_EQ(host.stock[0], 0);
    EXPECT_FALSE(chocolate->IsSpriteVisible());
    EXPECT_TRUE(mud->IsSpriteVisible());
    EXPECT_FALSE(chocolate->GetBadge()->GetSprite()->IsVisible()) << "no badge at none";
    EXPECT_EQ(host.Take(), (Lines{"stock 0 2", "stock 0 1", "stock 0 0"}));

    // The reminder must come before the removal. The chocolate pointer is not used again after
    // this call, since the host has been told to remove the jar.
    chocolate->RemoveIfEmpty();
    EXPECT_EQ(host.Take(), (Lines{"reminder 24 chocolate", "remove chocolate"}));
    EXPECT_FALSE(Treatment::HasEnhanced(0));

    // Plain jars are never counted nor removed.
    mud->UseOne();
    mud->RemoveIfEmpty();
    EXPECT_EQ(mud->GetQuantity(), -1);
    EXPECT_TRUE(host.Take().empty());
}

TEST_F(TreatmentTest, TutorialUsesUpWithoutAReminder) {
    host.tutorial = true;
    // Stock has to be there before Make, because an enhanced jar without stock is not created. A
    // single unit makes the first use also the last.
    host.stock[1] = 1;
    Make("{type = 1, enhanced = true}");
    Treatment* butter = host.treatments[0];
    host.names[butter] = "butter";
    host.Take();
    butter->UseOne();  // no plain jar to bring back
    butter->RemoveIfEmpty();
    // The same steps as for the chocolate jar, but in the tutorial no reminder line precedes the
    // removal.
    EXPECT_EQ(host.Take(), (Lines{"stock 1 0", "remove butter"}));
}

TEST_F(TreatmentTest, StealTakesUsesAndAnEmptiedJarLeavesTheList) {
    host.stock[2] = 2;
    Make("{type = 2}");
    Make("{type = 2, enhanced = true}");
    Treatment* aloe = host.treatments[1];
    // Each call takes one use, 2 to 1 to 0. Only the second empties the jar, and it drops out of
    // the enhanced list at once, without a RemoveIfEmpty.
    aloe->Steal();
    EXPECT_EQ(aloe->GetQuantity(), 1);
    EXPECT_TRUE(Treatment::HasEnhanced(2));
    aloe->Steal();
    EXPECT_EQ(aloe->GetQuantity(), 0);
    EXPECT_FALSE(Treatment::HasEnhanced(2));
    EXPECT_TRUE(host.treatments[0]->IsSpriteVisible());

    host.treatments[0]->Steal();  // a plain jar has nothing to take
    EXPECT_EQ(host.treatments[0]->GetQuantity(), -1);
}

TEST_F(TreatmentTest, SharedTablesForgetJarsOfTheLastLevel) {
    host.stock[0] = 5;
    Make("{type = 0}");
    Make("{type = 0, enhanced = true}");
    Make("{type = 0, enhanced = true}");
    // Two enhanced jars of one type may stand in the list together, so the deletions below must
    // take out exactly the jar that goes.
    ASSERT_EQ(Treatment::GetEnhancedJars(0).size(), 2u);
    Treatment* first = host.treatments[1];
    Treatment* second = host.treatments[2];

    // The level goes and its jars with it.
    delete second;
    EXPECT_EQ(Treatment::GetEnhancedJars(0), std::vector<Treatment*>{first});
    delete host.treatments[0];
    EXPECT_EQ(Treatment::GetPlainJar(0), nullptr);
    first->UseOne();  // no plain jar to show: nothing breaks
    // One use above and four here empty the stock of 5. The last one would bring back the plain
    // jar, whose table entry is now null.
    for (int i = 0; i < 4; ++i) first->UseOne();
    EXPECT_EQ(first->GetQuantity(), 0);

    // A new level starts with empty tables.
    Make("{type = 1}");
    // Plain and enhanced jars are kept in separate tables, so a new level has to call both
    // functions.
    Treatment::ClearEnhancedLists();
    Treatment::ClearPlainJars();
    EXPECT_EQ(Treatment::GetPlainJar(1), nullptr);
    EXPECT_FALSE(Treatment::HasEnhanced(0));
}

TEST_F(TreatmentTest, GlowShadowAndDrops) {
    // Glow and shadow must be in place before Make, which attaches both to the jar's sprite as
    // children.
    host.glow = texpx::Make(52, 72, 0x80FFFFFFu);
    pictures.Add(Treatment::kShadowTexture, 40, 10);
    Make("{type = 1}");
    Treatment* citric = host.treatments[0];
    const auto& children = citric->GetSprite()->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], citric->GetHighlight());
    EXPECT_EQ(citric->GetHighlight()->GetTexture(), host.glow);
    EXPECT_FALSE(citric->GetHighlight()->IsVisible());
    EXPECT_EQ(children[1]->GetLayer(), -1);
    // The jar is 60 high, so the shadow sits at 60 / 2 = 30, level with its lower edge when
    // measured from the middle.
    EXPECT_EQ(children[1]->params.GetPosition(), TVec2(0, 30)) << "half the jar's height down";

    citric->ShowHighlight();
    EXPECT_TRUE(citric->GetHighlight()->IsVisible());
    // The total since the test began, covering the making of the jar and one ShowHighlight.
    EXPECT_EQ(host.glowRequests, 2);
    citric->HideHighlight();
    EXPECT_FALSE(citric->GetHighlight()->IsVisible());

    EXPECT_FALSE(citric->AcceptsDragged());
    // The answer follows the host's state at the time of the call, so the same jar changes its
    // mind without being told.
    host.tableWaiting = true;
    EXPECT_TRUE(citric->AcceptsDragged());
}

TEST_F(TreatmentTest, BadgeDrawsAtTheJarsRightSide) {
    host.stock[0] = 2;
    Make("{type = 0, enhanced = true, x = 300, y = 400}");
    Treatment* jar = host.treatments[0];
    // The badge gets its place during Draw, so its position means nothing before this call.
    jar->Draw(TDrawParams());
    const std::shared_ptr<TSprite> badge = jar->GetBadge()->GetSprite();
    // 0.73 of the jar's width of 40 is 29.2. The jar's own x of 300 is not part of it, as the
    // badge position is relative to the jar.
    EXPECT_FLOAT_EQ(badge->params.GetPosition().x, 0.73f * 40);
    EXPECT_EQ(badge->GetParent(), nullptr) << "drawn by the jar, not a child sprite";
}

TEST_F(TreatmentTest, SampleColorReadsTheCentrePixel) {
    // Replaces the fixture's picture of the same name. Odd sides give one exact centre pixel, at
    // (20, 30) counted from 0.
    pictures.Add("common/stations/treatments/seaweed", 41, 61, 0xC0336699u);
    Make("{type = 2}");
    const TVec4 c = host.treatments[0]->SampleColor();
    // The pixel is written as alpha, red, green, blue, while the result holds red, green, blue,
    // alpha. So 0x33 is 51 / 255 = 0.2 in x, and the leading 0xC0 ends up in w.
    EXPECT_NEAR(c.x, 0x33 / 255.0, 1e-6);
    EXPECT_NEAR(c.y, 0x66 / 255.0, 1e-6);
    EXPECT_NEAR(c.z, 0x99 / 255.0, 1e-6);
    EXPECT_NEAR(c.w, 0xC0 / 255.0, 1e-6);
}

TEST_F(TreatmentTest, ConstructorsAreRegisteredByName) {
    // Nothing in this fixture registers the names; they must already be in the registry when the
    // test starts.
    const auto& entries = QVR::Core::ScriptConstructorRegistry::Instance().GetEntries();
    for (const char* name : {"Treatment", "TreatmentBin", "Decoration"}) EXPECT_EQ(entries.count(name), 1u) << name;
}

// ---- the bin

constexpr const char* kBinXml =
    "<?xml version=\"1.0\"?>\n"
    "<sequence name=\"bin\">\n"
    "  <img name=\"bin.png\" w=\"90\" h=\"50\"/>\n"
    "  <framelist>\n"
    "    <frame name=\"idle\" x=\"0\" y=\"0\" w=\"30\" h=\"50\"/>\n"
    "    <frame name=\"glow1\" x=\"30\" y=\"0\" w=\"30\" h=\"50\"/>\n"
    "    <frame name=\"glow2\" x=\"60\" y=\"0\" w=\"30\" h=\"50\"/>\n"
    "  </framelist>\n"
    "  <script>\n"
    "function Idle() frames{1} end\n"
    "function Glowing() delay(100) while true do frames{2, 3} end end\n"
    "  </script>\n"
    "</sequence>\n";

TEST_F(TreatmentTest, BinPlaysIdleAndGlowingAndStandsOnItsPosition) {
    pictures.Add("bintest/bin", 90, 50);
    PutFile("bintest/bin.xml", kBinXml);
    // The bin asks the host for its texture by the full name, so the animation is loaded here and
    // handed to the host under that name.
    host.textures["bintest/bin.xml"] = TAnimatedTexture::Get("bintest/bin.xml");
    ASSERT_TRUE(host.textures["bintest/bin.xml"]);

    TreatmentBin::CreateFromScript(Table("{}").get());
    TreatmentBin::CreateFromScript(Table("{textureName = 'bintest/none.xml'}").get());
    EXPECT_EQ(host.bin, nullptr) << "without a name or animation nothing is made";
    EXPECT_TRUE(log.Contains("bintest/none.xml"));

    TreatmentBin::CreateFromScript(Table("{textureName = 'bintest/bin.xml', x = 500, y = 600}").get());
    ASSERT_NE(host.bin, nullptr);
    TreatmentBin* bin = host.bin;
    auto* sprite = static_cast<TAnimatedSprite*>(bin->GetSprite().get());
    ASSERT_TRUE(sprite->IsKindOf(TAnimatedSprite::ClassId()));
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    // Taken from one frame of 30 by 50, not the sheet of 90: 30 / 2 = 15 and the full height.
    EXPECT_EQ(bin->GetHotspot(), TVec2(15, 50));
    EXPECT_EQ(bin->GetPosition(), TVec3(500, 600, 1));
    bin->PlayGlowing();
    // Glowing starts with frames{2, 3}, and script frame 2 is index 1. It shows at once, with no
    // time having passed.
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    // Glowing loops forever, so it ends only because PlayIdle starts another animation in its
    // place.
    bin->PlayIdle();
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    EXPECT_STREQ(bin->GetClassName(), "TreatmentBin");
    EXPECT_TRUE(bin->IsA(QVR::Tovereld2::Decoration::ClassId()));
}

}  // namespace
