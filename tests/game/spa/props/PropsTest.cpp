// Decorations, number badges, destination badges and credit lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "game/core/entities/MovableEntity.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/navigation/WalkController.h"
#include "game/spa/props/CreditLine.h"
#include "game/spa/props/Decoration.h"
#include "game/spa/props/DestinationHighlighter.h"
#include "game/spa/props/Marker.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"
#include "support/FakeSpaHost.h"
#include "support/TexturePixels.h"
#include "support/WindowTestSupport.h"

using QVR::Core::Entity;
using QVR::Core::MovableEntity;
using QVR::Core::WalkController;
using QVR::Tovereld2::CreditLine;
using QVR::Tovereld2::Decoration;
using QVR::Tovereld2::DestinationHighlighter;
using QVR::Tovereld2::Marker;

namespace {

// Gives each test its own in-memory pictures and its own host standing in for the activity. Props
// look their picture up while they are being built, so a test must add pictures, textures and
// files before it constructs the prop.
class PropsTest : public WindowTest {
protected:
    spatest::MemoryPictures pictures;
    spatest::FakeSpaHost host;
};

// ---- Decoration

constexpr const char* kFountainXml =
    "<?xml version=\"1.0\"?>\n"
    "<sequence name=\"fountain\">\n"
    "  <img name=\"fountain.png\" w=\"64\" h=\"30\"/>\n"
    "  <framelist>\n"
    "    <frame name=\"a\" x=\"0\" y=\"0\" w=\"32\" h=\"30\"/>\n"
    "    <frame name=\"b\" x=\"32\" y=\"0\" w=\"32\" h=\"30\"/>\n"
    "  </framelist>\n"
    "  <script>function DoAnim() delay(100) while true do frames{2, 1} end end</script>\n"
    "</sequence>\n";

TEST_F(PropsTest, DecorationPicturesAndAnimationsStandOnTheirPosition) {
    // A plain decoration takes its texture from the host by name, while the animated one below
    // needs both its XML file and the sheet picture that the file refers to.
    host.textures["deco/plant"] = texpx::Make(100, 61, 0xFF20A020u);
    pictures.Add("deco/fountain", 64, 30);
    PutFile("deco/fountain.xml", kFountainXml);

    Decoration plant("deco/plant");
    ASSERT_TRUE(plant.GetSprite());
    // The hotspot is half the width and the full height, 100 / 2 = 50 and 61, so the position
    // given to a decoration is the point where it touches the ground.
    EXPECT_EQ(plant.GetHotspot(), TVec2(50, 61)) << "the bottom centre";
    EXPECT_STREQ(plant.GetClassName(), "Decoration");

    Decoration fountain("deco/fountain.xml");
    ASSERT_TRUE(fountain.GetSprite());
    ASSERT_TRUE(fountain.GetSprite()->IsKindOf(TAnimatedSprite::ClassId()));
    // Script frames count from 1 and GetCurrentFrame from 0, so the first entry of frames{2, 1}
    // reads as 1 here.
    EXPECT_EQ(static_cast<TAnimatedSprite*>(fountain.GetSprite().get())->GetCurrentFrame(), 1) << "plays DoAnim";
    // Measured from one frame of 32 by 30, not from the sheet of 64 by 30: 32 / 2 = 16.
    EXPECT_EQ(fountain.GetHotspot(), TVec2(16, 30));

    // ".xml" at the start is no animation: the activity's picture of that name.
    host.textures[".xml/odd"] = texpx::Make(10, 10, 0xFF000000u);
    Decoration odd(".xml/odd");
    ASSERT_TRUE(odd.GetSprite());
    EXPECT_FALSE(odd.GetSprite()->IsKindOf(TAnimatedSprite::ClassId()));
    // A missing picture leaves the decoration without a sprite instead of failing, so callers have
    // to test GetSprite.
    Decoration missing("deco/none");
    EXPECT_FALSE(missing.GetSprite());
}

TEST_F(PropsTest, DecorationScriptAddsToTheActivityOnlyWhatHasAPicture) {
    host.textures["deco/plant"] = texpx::Make(100, 61, 0xFF20A020u);
    // No name, an empty name and a name without a picture must each leave the layer empty; the
    // last one is also logged by name.
    for (const char* table : {"{}", "{textureName = ''}", "{textureName = 'deco/none', x = 5, y = 5}"})
        Decoration::CreateFromScript(Table(table).get());
    EXPECT_EQ(host.mainLayer.GetChildCount(), 0u);
    EXPECT_TRUE(log.Contains("deco/none"));

    Decoration::CreateFromScript(Table("{textureName = 'deco/plant', x = 300, y = 420, zLayer = 7}").get());
    ASSERT_EQ(host.mainLayer.GetChildCount(), 1u);
    Entity* plant = host.mainLayer.GetChild(0);
    // The third component of the position stays 1; zLayer goes to the separate depth that GetZ
    // returns.
    EXPECT_EQ(plant->GetPosition(), TVec3(300, 420, 1));
    EXPECT_EQ(plant->GetZ(), 7);
}

// ---- Marker

TEST_F(PropsTest, MarkerRebuildsWithANewNumberAndLeavesTheOldSprite) {
    pictures.Add("badge/quantity", 24, 24);
    Marker marker(3, "badge/quantity", TVec4(1, 1, 1, 1));
    // Holding the old sprite keeps it alive, so its address cannot be reused and the inequality
    // below really proves that a new sprite was made.
    const std::shared_ptr<TSprite> three = marker.GetSprite();
    ASSERT_TRUE(three);
    EXPECT_EQ(host.NumberOf(three), 3);
    marker.SetNumber(12);
    EXPECT_NE(marker.GetSprite(), three);
    EXPECT_EQ(host.NumberOf(marker.GetSprite()), 12);
    EXPECT_EQ(host.NumberOf(three), 3) << "the old sprite keeps its number";

    // A display restore renders the badge again.
    const std::shared_ptr<TSprite> before = marker.GetSprite();
    EXPECT_TRUE(marker.Run());
    EXPECT_NE(marker.GetSprite(), before);
    EXPECT_EQ(host.NumberOf(marker.GetSprite()), 12);
}

// ---- DestinationHighlighter

class HighlighterTest : public PropsTest {
protected:
    HighlighterTest() {
        pictures.Add("badge/veza_queue", 20, 20);
        // All twelve entities are 80 by 95, which fixes the badge offset at 80 / 2.5 = 32 to the
        // right and 95 - 9 = 86 up from the entity's position.
        for (auto& e : entities) e = std::make_unique<Entity>(TSprite::Create(0, texpx::Make(80, 95, 0xFF000000u)));
    }
    // Where badge n stands; (-1, -1) until it is drawn.
    TVec2 At(DestinationHighlighter& h, int n) { return h.GetBadge(n)->params.GetPosition(); }
    // Moves the ten badges to a place no test expects, so that a badge still at (-1, -1) after
    // Draw is known not to have been placed by it.
    void Unplace(DestinationHighlighter& h) {
        for (int n = 1; n <= 10; ++n) h.GetBadge(n)->params.SetPosition(TVec2(-1, -1));
    }

    // Must stay above walks, which is built with its address: members are constructed in this
    // order and destroyed in reverse.
    MovableEntity heroine{TSprite::Create(0)};
    WalkController walks{&heroine};
    std::unique_ptr<Entity> entities[12];
};

TEST_F(HighlighterTest, BadgeStandsOverTheDestination) {
    DestinationHighlighter badges(&walks, "badge/veza_queue");
    entities[0]->SetPosition(TVec3(200, 300, 1));
    walks.AddRequest(reinterpret_cast<intptr_t>(entities[0].get()), TVec3(200, 300, 1));
    badges.Draw();
    // x: 200 + 80 / 2.5; y: 300 - 95 + 95 div 10.
    EXPECT_EQ(At(badges, 1), TVec2(232, 214));
}

TEST_F(HighlighterTest, TwelveWalksShowBadgesOneToTenInQueueOrder) {
    DestinationHighlighter badges(&walks, "badge/veza_queue");
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(host.NumberOf(badges.GetBadge(n)), n);
    EXPECT_FALSE(badges.GetBadge(11));
    for (int i = 0; i < 12; ++i) {
        entities[i]->SetPosition(TVec3(static_cast<float>(100 * i), 500, 1));
        // The request carries the entity's address as an integer id. The target is left at its
        // default here, so the positions expected below can only come from the entities
        // themselves.
        walks.AddRequest(reinterpret_cast<intptr_t>(entities[i].get()), TVec3());
    }
    Unplace(badges);
    badges.Draw();
    // Badge n belongs to entity n - 1: badge 3 stands at x 200 + 32 = 232, and y is 500 - 86 = 414
    // for all ten. The last two walks get no badge.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(At(badges, n), TVec2(100.0f * (n - 1) + 32, 414)) << "badge " << n;
}

TEST_F(HighlighterTest, WalkWithoutAnEntityKeepsItsPlaceInTheQueue) {
    DestinationHighlighter badges(&walks, "badge/veza_queue");
    walks.AddRequest(reinterpret_cast<intptr_t>(entities[0].get()), TVec3());
    walks.AddRequest(0, TVec3(5, 5, 1));  // to the rest position
    walks.AddRequest(reinterpret_cast<intptr_t>(entities[2].get()), TVec3());
    // Moved after its request was added and still found at 600 + 32 and 400 - 86 below, because
    // the place is read when the badges are drawn.
    entities[2]->SetPosition(TVec3(600, 400, 1));
    Unplace(badges);
    badges.Draw();
    EXPECT_EQ(At(badges, 2), TVec2(-1, -1)) << "no badge 2";
    EXPECT_EQ(At(badges, 3), TVec2(632, 314));
    EXPECT_EQ(At(badges, 4), TVec2(-1, -1));
}

TEST_F(HighlighterTest, RestoreRendersTheBadgesAgain) {
    DestinationHighlighter badges(&walks, "badge/veza_queue");
    const std::shared_ptr<TSprite> first = badges.GetBadge(1);
    EXPECT_TRUE(badges.Run());
    EXPECT_NE(badges.GetBadge(1), first);
    EXPECT_EQ(host.NumberOf(badges.GetBadge(10)), 10);
}

// ---- CreditLine

TEST_F(PropsTest, CreditLineAppearsAtItsYAndVanishesAboveTheOther) {
    // Started before the line is built, since the line measures its movement from construction on.
    QVR::Core::GetTopModalClock()->Start();
    CreditLine line("#Massage: the team", "__DEFAULT", 20, TVec4(1, 1, 1, 1), 600, 100, 40.0f);
    ASSERT_TRUE(line.GetTextGraphic());
    line.SetAppearY(500);
    line.SetSpeed(50);
    EXPECT_EQ(line.GetPosition(), TVec3(40, 600, 1));
    EXPECT_FALSE(line.IsTextVisible());

    // At 50 units a second, 1000 ms moves the line up by 50, from 600 to 550, and 20 ms by 1. The
    // line shows while its y is from 500 down to 100, both ends included. The times are chosen to
    // land exactly on each limit and one unit to its side.
    struct Frame {
        unsigned ms;  // frame time
        float y;
        bool visible;
    } frames[] = {
        {1000, 550, false},
        {980, 501, false},
        {20, 500, true},   // reaches 500
        {7000, 150, true},
        {1000, 100, true},  // at 100, not yet above it
        {20, 99, false},
        {2000, -1, false},
    };
    line.Update();  // the first frame measures from construction
    for (const Frame& f : frames) {
        timer.Advance(f.ms);
        line.Update();
        EXPECT_FLOAT_EQ(line.GetPosition().y, f.y) << "after " << f.ms << " ms";
        EXPECT_EQ(line.IsTextVisible(), f.visible) << "at y " << f.y;
    }
    EXPECT_EQ(line.GetPosition().x, 40.0f);

    // Puts the line back at its starting y only. It was last hidden above the upper limit, and the
    // reset does not touch that.
    line.ResetPosition();
    EXPECT_EQ(line.GetPosition(), TVec3(40, 600, 1));
    EXPECT_FALSE(line.IsTextVisible()) << "visibility stays";
    line.Draw();  // hidden: nothing to draw, nothing breaks
}

}  // namespace
