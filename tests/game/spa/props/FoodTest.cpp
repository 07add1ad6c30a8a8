// Tea cups: their glow and shadow, and which customer a dropped cup reaches.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/EntityMessage.h"
#include "game/spa/props/Food.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "support/FakeSpaHost.h"
#include "support/TexturePixels.h"

using QVR::Core::Entity;
using QVR::Core::EntityMessage;
using QVR::Tovereld2::Food;
using QVR::Tovereld2::SpaHost;
using spatest::Lines;

namespace {

// Notes the messages it gets in the host's trace.
class Customer : public Entity {
public:
    // The name is filed under the Entity pointer, the form in which the host looks up a message's
    // sender. The host is written to here, so it must be built before any customer.
    Customer(spatest::FakeSpaHost& host, const char* name) : Entity(TSprite::Create(0)), mHost(host), mName(name) {
        host.names[static_cast<Entity*>(this)] = name;
    }
    // Writes a line such as "anna got 5 from cup" and reports every message as handled.
    bool HandleMessage(const EntityMessage& m) override {
        mHost.trace.push_back(mName + " got " + std::to_string(m.message) + " from " + mHost.Name(m.sender));
        return true;
    }

private:
    spatest::FakeSpaHost& mHost;
    std::string mName;
};

// Supplies two teas and two customers. Neither customer can be reached until Target lists them,
// and neither takes a cup until a test sets acceptsFood.
class FoodTest : public ::testing::Test {
protected:
    FoodTest() {
        // Both pictures are 40 by 40, so a cup reaches 20 pixels from its position on each side;
        // the drop numbers below rest on this.
        host.textures["common/stations/foodtable/tea_0"] = texpx::Make(40, 40, 0xFF8B4513u);
        host.textures["common/stations/foodtable/tea_1"] = texpx::Make(40, 40, 0xFF2E8B57u);
    }
    // The dragged entity is kept statically, so a test that stops in mid-drag would otherwise
    // leave it set for the next one.
    ~FoodTest() override { QVR::Core::DraggableEntity::ClearDragged(); }

    // A cup on the floor at (100, 100), picked up: its own picture covers
    // (80, 80)-(120, 120), so what counts for a drop is (88, 80)-(112, 120).
    Food* Cup(int index = 0, bool special = false) {
        auto* cup = new Food(index, special);
        host.mainLayer.AddChild(cup);
        host.names[static_cast<Entity*>(cup)] = "cup";
        cup->SetPosition(TVec3(100, 100, 1));
        // The drag starts after the cup is placed, because the place where it starts is where an
        // unserved cup returns.
        cup->BeginDrag(TPoint{100, 100});
        return cup;
    }
    // Call order is list order, which decides between customers of equal z. A stationKind of -1
    // marks no special place; the table of drop rules uses 11 for the register and 12 for a queue
    // place.
    void Target(Customer& c, TRect bounds, int z, int stationKind = -1) {
        host.cupTargets.push_back({&c, bounds, stationKind, z});
    }
    // Drops the cup where it is and answers the trace.
    Lines Drop(Food* cup) {
        cup->SetPosition(TVec3(100, 100, 1));
        cup->EndDrag(TPoint{100, 100});
        return host.Take();
    }

    spatest::MemoryPictures pictures;
    spatest::FakeSpaHost host;
    // Declared after the host, because both constructors write their names into it.
    Customer anna{host, "anna"}, bert{host, "bert"};
};

TEST_F(FoodTest, CupTakesTheLevelsPictureGlowAndShadow) {
    // At 52 by 52 the glow stands out 6 pixels on each side of the cup. It is set before the cup
    // is made, as is the shadow picture.
    host.glow = texpx::Make(52, 52, 0x80FFFFFFu);
    pictures.Add(Food::kShadowTexture, 40, 12);
    Food special(1, true);
    EXPECT_TRUE(special.IsSpecial());
    EXPECT_EQ(special.GetSprite()->GetTexture(), host.textures["common/stations/foodtable/tea_1"]);
    EXPECT_EQ(special.GetHighlight()->GetTexture(), host.glow);
    EXPECT_TRUE(special.GetHighlight()->IsVisible()) << "a new cup glows";
    ASSERT_TRUE(special.GetShadow());
    // Half the cup's height of 40, which puts the shadow at the cup's lower edge.
    EXPECT_EQ(special.GetShadow()->params.GetPosition(), TVec2(0, 20));
    EXPECT_EQ(special.GetSprite()->GetChildren().back(), special.GetShadow()) << "after the glow";
    EXPECT_TRUE(special.AcceptsDragged());
    EXPECT_STREQ(special.GetClassName(), "DraggableEntity");

    Food plain(0, false);
    EXPECT_FALSE(plain.IsSpecial());
}

TEST_F(FoodTest, GlowFollowsThePointerOverTheCupAlone) {
    // Around (100, 100) this glow covers (60, 60)-(140, 140), while the cup ends at 120.
    host.glow = texpx::Make(80, 80, 0x80FFFFFFu);  // reaches far beyond the cup
    Food cup(0, false);
    EXPECT_FALSE(cup.GetShadow()) << "no shadow picture";
    cup.SetPosition(TVec3(100, 100, 1));
    EXPECT_TRUE(cup.OnMouseMoveOwn(TPoint{110, 110}));
    EXPECT_TRUE(cup.GetHighlight()->IsVisible());
    // x = 130 is 10 pixels past the cup but still inside the glow, so only the cup's own picture
    // can be what counts.
    EXPECT_FALSE(cup.OnMouseMoveOwn(TPoint{130, 100})) << "over the glow only";
    EXPECT_FALSE(cup.GetHighlight()->IsVisible());
}

TEST_F(FoodTest, ShadowHidesWhileCarried) {
    pictures.Add(Food::kShadowTexture, 40, 12);
    Food* cup = Cup();
    EXPECT_FALSE(cup->GetShadow()->IsVisible());
    // No customer is listed, so the cup is simply put back and its shadow returns.
    Drop(cup);
    EXPECT_TRUE(cup->GetShadow()->IsVisible());
}

TEST_F(FoodTest, ServedCupGoesToTheCustomerAndLeavesTheLevel) {
    Target(anna, TRect(60, 40, 140, 200), 150);
    host.acceptsFood[&anna] = true;
    Food* cup = Cup();
    // The order matters: the customer is asked, then gets message 5 while the cup is still in the
    // level, and only then is the cup served and removed.
    EXPECT_EQ(Drop(cup), (Lines{"accepts food? anna", "anna got 5 from cup", "served cup", "remove cup",
                                "sound audio/sfx/core/core_pour_tea.ogg"}));
    // The cup is read after its removal, so serving must detach it without destroying it at once.
    EXPECT_EQ(cup->GetParent(), nullptr);
}

// Nobody accepts food here, so the trace shows just who was asked. The cup counts from x = 88 to
// 112: bounds starting at 112 touch it, at 113 they don't. Kinds 11 and 12 must hold the cup
// instead of touching it, with 5 pixels of play at the sides: a left edge of 93 passes, 94 fails.
// A queue place gives none at the top, so 81 fails against the cup's 80. In the last case anna's
// higher z doesn't help, as her place is only touched, and bert's holds the cup.
TEST_F(FoodTest, DropRulesPickOneCustomer) {
    struct Case {
        const char* what;
        TRect annaBounds;
        int annaZ, annaKind;
        TRect bertBounds;
        int bertZ, bertKind;
        const char* asked;  // null: nobody
    } cases[] = {
        {"touching edge", TRect(112, 0, 200, 300), 10, -1, TRect(0, 0, 0, 0), 0, -1, "anna"},
        {"one pixel apart", TRect(113, 0, 200, 300), 10, -1, TRect(0, 0, 0, 0), 0, -1, nullptr},
        {"glow margin not counted", TRect(0, 0, 87, 300), 10, -1, TRect(0, 0, 0, 0), 0, -1, nullptr},
        {"higher z wins", TRect(0, 0, 200, 300), 10, -1, TRect(0, 0, 200, 300), 20, -1, "bert"},
        {"equal z keeps list order", TRect(0, 0, 200, 300), 20, -1, TRect(0, 0, 200, 300), 20, -1, "anna"},
        {"z 0 is never chosen", TRect(0, 0, 200, 300), 0, -1, TRect(0, 0, 0, 0), 0, -1, nullptr},
        {"register, 5 px play", TRect(93, 70, 130, 130), 10, 11, TRect(0, 0, 0, 0), 0, -1, "anna"},
        {"register, 6 px out", TRect(94, 70, 130, 130), 10, 11, TRect(0, 0, 0, 0), 0, -1, nullptr},
        {"queue place, right side", TRect(60, 70, 107, 130), 10, 12, TRect(0, 0, 0, 0), 0, -1, "anna"},
        {"queue place, cup sticks out above", TRect(60, 81, 130, 130), 10, 12, TRect(0, 0, 0, 0), 0, -1, nullptr},
        {"queue place touched, neighbour on it", TRect(111, 0, 200, 300), 30, 12, TRect(60, 60, 140, 140), 5, 12,
         "bert"},
    };
    for (const Case& c : cases) {
        // Targets of the previous round would otherwise compete in this one.
        host.cupTargets.clear();
        Target(anna, c.annaBounds, c.annaZ, c.annaKind);
        Target(bert, c.bertBounds, c.bertZ, c.bertKind);
        Food* cup = Cup();
        const Lines trace = Drop(cup);
        const Lines expected = c.asked ? Lines{std::string("accepts food? ") + c.asked} : Lines{};
        EXPECT_EQ(trace, expected) << c.what;
        EXPECT_EQ(cup->GetPosition(), TVec3(100, 100, 1)) << c.what;
        // Every round adds a new cup to the main layer, so the old one goes first.
        delete cup;
    }
}

TEST_F(FoodTest, RefusedCupGoesBackAndNobodyElseIsAsked) {
    Target(anna, TRect(0, 0, 200, 300), 30);
    Target(bert, TRect(0, 0, 200, 300), 10);
    // Bert would take the cup, so his absence from the trace shows that a refusal by the higher
    // customer ends the search.
    host.acceptsFood[&bert] = true;
    pictures.Add(Food::kShadowTexture, 40, 12);
    Food* cup = Cup();
    // Drop would set the cup down at its starting point; moving it to (150, 150) makes the way
    // back visible. There it counts as (138, 130)-(162, 170), within both customers' bounds.
    cup->SetPosition(TVec3(150, 150, 1));
    cup->EndDrag(TPoint{150, 150});
    EXPECT_EQ(host.Take(), (Lines{"accepts food? anna"}));
    EXPECT_EQ(cup->GetPosition(), TVec3(100, 100, 1)) << "back where the drag began";
    EXPECT_TRUE(cup->GetShadow()->IsVisible());
    EXPECT_EQ(cup->GetParent(), &host.mainLayer);
}

// A window took the pointer while the cup was carried: it goes back to the
// table, served to nobody, not even to a customer at the table.
TEST_F(FoodTest, ACupWhoseDragIsBrokenOffGoesBackUnserved) {
    Target(anna, TRect(0, 0, 200, 300), 30);
    host.acceptsFood[&anna] = true;
    pictures.Add(Food::kShadowTexture, 40, 12);
    Food* cup = Cup();
    cup->SetPosition(TVec3(150, 150, 1));
    // The cup lies within anna's bounds and she would accept it, so an ordinary EndDrag here would
    // serve it.
    QVR::Core::DraggableEntity::CancelDrag();
    EXPECT_TRUE(host.Take().empty()) << "nobody asked";
    EXPECT_EQ(cup->GetPosition(), TVec3(100, 100, 1));
    EXPECT_TRUE(cup->GetShadow()->IsVisible());
    EXPECT_EQ(cup->GetParent(), &host.mainLayer);
    EXPECT_EQ(QVR::Core::DraggableEntity::GetDragged(), nullptr);
}

TEST_F(FoodTest, OutsideASpaLevelACupHasNoPictureAndGoesBack) {
    // Set before the cup is made, so that it is created without a picture.
    host.spaLevel = false;
    Target(anna, TRect(0, 0, 200, 300), 30);
    host.acceptsFood[&anna] = true;
    Food* cup = Cup();
    EXPECT_FALSE(cup->GetSprite()->GetTexture());
    // Anna covers the spot and would accept, yet she isn't even asked.
    EXPECT_TRUE(Drop(cup).empty());
}

}  // namespace
