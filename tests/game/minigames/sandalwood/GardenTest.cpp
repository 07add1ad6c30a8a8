// The garden's moving things: the gardener's animations and turn, the
// basket's icons, and the three products' motion.

#include <cmath>

#include "game/core/display/DisplayMode.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "gui/TWindow.h"
#include "tests/game/minigames/sandalwood/SandalwoodTestSupport.h"

using namespace sandalwoodtest;

namespace {

// A gardener sheet of 40 x 80 frames: 0 idle, 1 to 3 the turn (with the
// "basket" anchor), 4 run, 5 walk. The turn stays on its second frame
// until the test ends it.
const char* kSheet =
    "<?xml version=\"1.0\"?>\n<sequence name=\"g\">\n"
    "  <img name=\"g.png\" w=\"240\" h=\"80\"/>\n  <framelist>\n"
    "    <frame x=\"0\" y=\"0\" w=\"40\" h=\"80\"/>\n"
    "    <frame x=\"40\" y=\"0\" w=\"40\" h=\"80\"><anchor name=\"basket\" x=\"11\" y=\"-12\"/></frame>\n"
    "    <frame x=\"80\" y=\"0\" w=\"40\" h=\"80\"><anchor name=\"basket\" x=\"2\" y=\"-20\"/></frame>\n"
    "    <frame x=\"120\" y=\"0\" w=\"40\" h=\"80\"/>\n"
    "    <frame x=\"160\" y=\"0\" w=\"40\" h=\"80\"/>\n"
    "    <frame x=\"200\" y=\"0\" w=\"40\" h=\"80\"/>\n"
    "  </framelist>\n  <script>\n"
    "function Idle() frames{1} end\n"
    "function Turn() SetCurrentFrame(2) WaitLuaNextFrame(100000) end\n"
    "function Run() frames{5} end\n"
    "function Walk() frames{6} end\n"
    "  </script>\n</sequence>\n";

}  // namespace

// The fixture serves a grey sheet from the test's own files and hands it to the garden as its
// animation. The tests below make their gardener only after that, so she finds the sheet when she
// is built. None of them deletes her: she hangs on the garden's main layer.
class GardenerTest : public SandalwoodTest {
protected:
    // The picture and its XML have to be in place before Get parses them. The garden, being a
    // member, already exists when this body runs, so its animation is assigned here.
    GardenerTest() {
        PutFile("sheet/g.png", EncodedPng(240, 80, 0xFF808080u));
        PutFile("sheet/g.xml", kSheet);
        game.animation = TAnimatedTexture::Get("sheet/g.xml");
    }
    TestGarden game;
};

TEST_F(GardenerTest, StandsAtHerStartWithTheBasketBesideHer) {
    // Stops the test if the sheet did not load, since the checks below call through the gardener's
    // body and basket.
    ASSERT_NE(game.animation, nullptr);
    auto* gardener = new GardenerVeza(&game);
    EXPECT_EQ(game.GetGardener(), gardener);
    EXPECT_EQ(gardener->GetParent(), game.GetMainLayer());
    // She starts with target and position equal, so an update before any mouse move has no
    // distance to cover.
    EXPECT_EQ(gardener->GetPosition(), TVec3(400, 520, 1));
    EXPECT_EQ(gardener->GetTarget(), TVec3(400, 520, 1));
    EXPECT_EQ(gardener->GetSpeedFactor(), 1.0f);
    EXPECT_STREQ(gardener->GetAnimation().CStr(), "Idle");
    ASSERT_NE(gardener->GetBasket(), nullptr);
    EXPECT_EQ(game.GetBasket(), gardener->GetBasket());
    EXPECT_EQ(gardener->GetBasket()->GetParent(), gardener);
    // The basket is her child, so this is an offset from her, not a place on the screen. The
    // shadow's (0, 40) below is half of a frame's 80 pixel height.
    EXPECT_EQ(gardener->GetBasket()->GetPosition(), TVec3(25, 0, 1));
    EXPECT_EQ(gardener->GetShadow()->params.GetPosition(), TVec2(0, 40));
    EXPECT_EQ(gardener->GetShadow()->GetLayer(), -1);
}

TEST_F(GardenerTest, IdlesWithinNinePixelsRunsFarAndWalksNear) {
    auto* gardener = new GardenerVeza(&game);
    // With 0.5 each update covers half the distance left, whatever the timer says, for the timer
    // is never advanced here. Halves are exact in binary floats, which is why the positions can be
    // compared with EXPECT_EQ.
    gardener->SetSpeedFactor(0.5f);
    // 9 pixels: she stays.
    game.OnMouseMove(TPoint{409, 0});
    gardener->Update();
    EXPECT_EQ(gardener->GetPosition().x, 400.0f);
    EXPECT_STREQ(gardener->GetAnimation().CStr(), "Idle");
    // 10 pixels: half the way, and near, so she walks (facing right, no turn).
    game.OnMouseMove(TPoint{410, 0});
    gardener->Update();
    // From 400 towards 410 is half of 10, so 405. The animation is chosen by what is left after
    // the step, here 5 pixels.
    EXPECT_EQ(gardener->GetPosition().x, 405.0f);
    EXPECT_STREQ(gardener->GetAnimation().CStr(), "Walk");
    // Far: half of 295 leaves 147.5 to go: she runs.
    game.OnMouseMove(TPoint{700, 0});
    gardener->Update();
    // 405 + 295 / 2 = 552.5. Two more updates leave 73.75 and then 36.875 pixels, which is near
    // enough to walk.
    EXPECT_EQ(gardener->GetPosition().x, 552.5f);
    EXPECT_STREQ(gardener->GetAnimation().CStr(), "Run");
    gardener->Update();
    gardener->Update();
    EXPECT_STREQ(gardener->GetAnimation().CStr(), "Walk") << "36.9 px left";
    // From 36.875 the distance halves to 18.4, 9.2 and at most 4.6, so she is at rest well before
    // the tenth update.
    for (int i = 0; i < 10; ++i) gardener->Update();
    EXPECT_STREQ(gardener->GetAnimation().CStr(), "Idle");
    EXPECT_EQ(gardener->GetBasket()->GetPosition(), gardener->GetBasketHome());
    EXPECT_FALSE(gardener->IsMirrored());
}

TEST_F(GardenerTest, TurnsWithTheBasketOnHerAnchors) {
    auto* gardener = new GardenerVeza(&game);
    gardener->SetSpeedFactor(0.5f);
    // The target lies 300 pixels to her left while she faces right, which is what calls for the
    // turn.
    game.OnMouseMove(TPoint{100, 0});
    gardener->Update();
    // She ran half the way, then saw the target behind her and turned.
    EXPECT_EQ(gardener->GetPosition().x, 250.0f);
    EXPECT_STREQ(gardener->GetAnimation().CStr(), "Turn");
    EXPECT_EQ(gardener->GetFacing(), GardenerVeza::kFacingLeft);
    EXPECT_TRUE(gardener->IsMirrored());
    // The update that starts the turn uses the anchor of the frame at index 1, whatever the body
    // shows. Later updates follow the body's own frame. The anchor's x is taken as the sheet gives
    // it, although she is mirrored by now.
    EXPECT_EQ(gardener->GetBasket()->GetPosition(), TVec3(11, -12, 1)) << "frame 1's anchor";

    // While the turn plays she stays, the basket on the shown frame's anchor.
    gardener->Update();
    EXPECT_EQ(gardener->GetPosition().x, 250.0f);
    // Frames are counted from 0 here, so index 2 is the sheet's third frame, whose anchor is (2,
    // -20).
    EXPECT_EQ(gardener->GetBody()->GetCurrentFrame(), 2);
    EXPECT_EQ(gardener->GetBasket()->GetPosition(), TVec3(2, -20, 1));

    // The turn ends: she walks on, the basket back beside her.
    gardener->GetBody()->Die();
    // This update only leaves the turn and picks "Walk", though 150 pixels remain. She does not
    // move in it: the next one goes from 250 to 175, which is half of 150, and then picks "Run"
    // for the 75 left.
    gardener->Update();
    EXPECT_STREQ(gardener->GetAnimation().CStr(), "Walk");
    EXPECT_EQ(gardener->GetBasket()->GetPosition(), gardener->GetBasketHome());
    EXPECT_TRUE(gardener->IsMirrored());
    gardener->Update();
    EXPECT_EQ(gardener->GetPosition().x, 175.0f);
    EXPECT_STREQ(gardener->GetAnimation().CStr(), "Run");

    // Reset faces her right again.
    gardener->Reset();
    // Reset has to undo the facing as well as the place, for the turn before it left her mirrored.
    EXPECT_FALSE(gardener->IsMirrored());
    EXPECT_EQ(gardener->GetPosition().x, 400.0f);
}

TEST_F(SandalwoodTest, TheBasketShowsAtMostTwoIcons) {
    TestGarden game;
    // Declared after the garden, so the basket is destroyed first and its garden pointer stays
    // valid for its whole life.
    Basket basket(&game);
    EXPECT_EQ(game.GetBasket(), &basket);
    // Two sprites belong to the basket itself. Every count below is these two plus the icons: 4
    // with two icons, 2 again once they are cleared.
    EXPECT_EQ(basket.GetSprite()->GetChildren().size(), 2u);
    std::vector<std::string> names;
    for (int kind = 0; kind < 3; ++kind) {
        // These products are made outside the garden's spawning, so the test owns them. The basket
        // keeps only an icon, and each product can go at the end of its round.
        std::unique_ptr<TreeProduct> product(MakeProduct(game, kind, 1));
        basket.AddCaughtProduct(*product);
        EXPECT_LE(basket.GetIcons().size(), 2u);
    }
    ASSERT_EQ(basket.GetIcons().size(), 2u);
    // Fruit, leaf and flower went in, all of variant 1, and the leaf and the flower are left: a
    // third icon pushes out the oldest, and the others move up one place.
    EXPECT_EQ(basket.GetIcons()[0]->GetTexture(), game.FindTexture((kFolder + "command_leaf_b").c_str()));
    EXPECT_EQ(basket.GetIcons()[1]->GetTexture(), game.FindTexture((kFolder + "command_flower_b").c_str()));
    EXPECT_EQ(basket.GetIcons()[1]->params.GetPosition(), TVec2(0, -10));
    EXPECT_EQ(basket.GetSprite()->GetChildren().size(), 4u);
    basket.ClearIcons();
    EXPECT_TRUE(basket.GetIcons().empty());
    EXPECT_EQ(basket.GetSprite()->GetChildren().size(), 2u);
    // Without the icon's picture nothing goes in.
    game.missing = true;
    std::unique_ptr<TreeProduct> product(MakeProduct(game, 0, 0));
    basket.AddCaughtProduct(*product);
    EXPECT_TRUE(basket.GetIcons().empty());
}

TEST_F(SandalwoodTest, FruitsFallFlowersSpinAndDriftAlongTheirWay) {
    TestGarden game;
    // Acceleration is static, one value for all products of all gardens. ReadConfig writes it too,
    // so a test that relies on a certain value must set it after any ReadConfig.
    TreeProduct::Acceleration = TVec3(10, 100, 0);
    auto* fruit = new Fruit(&game, 0, TVec3(5, 50, 0), TVec3(100, 0, 1));
    timer.Advance(500);
    fruit->Update();
    // The speed grows first: 50 + 100 x 0.5 s = 100. The fall then uses the new speed, 100 x 0.5 s
    // = 50; the old speed would give 25. Neither the x speed of 5 nor the x acceleration moves the
    // fruit sideways.
    EXPECT_EQ(fruit->GetVelocity(), TVec3(5, 100, 0));
    EXPECT_EQ(fruit->GetPosition(), TVec3(100, 50, 1)) << "never sideways";
    EXPECT_STREQ(fruit->GetClassName(), "Fruit");
    EXPECT_FALSE(fruit->IsA(GardenerVeza::ClassId()));

    // The flower's direction: a draw above 0.5 turns it left.
    for (uint32_t seed = 1; seed < 6; ++seed) {
        game.random.Seed(seed);
        // The copy is taken before the flower is built, so it yields the same draw as the flower's
        // constructor and tells the direction in advance.
        MersenneTwister copy = game.random;
        auto* flower = new Flower(&game, 1, TVec3(20, 40, 0), TVec3(300, 0, 1));
        const bool left = TestGarden::Uniform(copy) > 0.5f;
        const float vx = left ? -20.0f : 20.0f;
        EXPECT_EQ(flower->GetVelocity().x, vx);
        const TMat3 before = flower->GetSprite()->params.matrix;
        timer.Advance(1000);
        flower->Update();
        // Pushed further along its way.
        EXPECT_EQ(flower->GetVelocity(), TVec3(left ? -30.0f : 30.0f, 140, 0));
        // Again the new speed counts for the whole second: 20 + 10 = 30 pixels along its way, and
        // 40 + 100 = 140 down.
        EXPECT_EQ(flower->GetPosition().x, 300 + (left ? -30.0f : 30.0f));
        EXPECT_EQ(flower->GetPosition().y, 140.0f);
        TMat3 turned = before;
        // The spin is 25 degrees an update and not a rate in time, so the update without elapsed
        // time below brings it to 50.
        turned.Rotate(25.0f);
        EXPECT_NEAR(flower->GetSprite()->params.matrix[0].x, turned[0].x, 1e-5);
        EXPECT_NEAR(flower->GetSprite()->params.matrix[0].y, turned[0].y, 1e-5);
        // A second update without time still spins.
        flower->Update();
        turned.Rotate(25.0f);
        EXPECT_NEAR(flower->GetSprite()->params.matrix[0].y, turned[0].y, 1e-5);
        game.RemoveEntity(flower);
    }
}

TEST_F(SandalwoodTest, ProductsAtTheBottomRemoveThemselves) {
    TestGarden game;
    Gui("Fruits = { MaxVelocity = { y = 1000 }, MinVelocity = { y = 1000 } }");
    game.ReadConfig();
    game.SetSpawnQueue({ProductPick{0, 0}});
    // No CreationInterval is set, so the delay reads 0, and any time above 0 lets the spawn
    // happen.
    timer.Advance(5);
    game.SpawnProduct();
    ASSERT_EQ(game.GetProducts().size(), 1u);
    TreeProduct* fruit = game.GetProducts()[0];
    const float bottom = static_cast<float>(QVR::Core::DisplayMode::Instance().GetHeight() - 32);
    // The timer stands still from here on, so Update moves the fruit by nothing despite its speed
    // of 1000, and the limit is tested at the exact pixel. Height - 33 stays and height - 32 goes.
    fruit->SetPosition(TVec3(200, bottom - 1, 1));
    fruit->Update();
    EXPECT_FALSE(game.IsQueuedForRemoval(fruit));
    fruit->SetPosition(TVec3(200, bottom, 1));
    fruit->Update();
    EXPECT_TRUE(game.IsQueuedForRemoval(fruit));
    // The product leaves the garden's list at once, while the entity itself only waits in the
    // removal queue.
    EXPECT_TRUE(game.GetProducts().empty());
}

TEST_F(SandalwoodTest, LeavesRenewTheirSwingOnlyAtPhaseZero) {
    TestGarden game;
    // 45 degrees an update: phase 0 every fourth update.
    auto* leaf = new Leaf(&game, 0, TVec3(200, 100, 1), 30, 45, TVec3(100, 20, 0));
    // Copied after the constructor, so its next two draws are those of the first renewed swing.
    // That they still match after four updates shows that the first three draw nothing.
    MersenneTwister copy = game.random;
    leaf->Update();  // angle 45, phase 45
    EXPECT_EQ(leaf->GetAngle(), 45.0f);
    EXPECT_EQ(leaf->GetPhase(), 45.0f);
    EXPECT_EQ(leaf->GetAmplitude().x, 100.0f);
    // The position is worked out before the swing shrinks and the anchor sinks. This update
    // therefore still places the leaf with height 20 and anchor 100, giving y = 110 and x of about
    // 214.6, and only then stores 20 x 0.99 = 19.8 and 101.
    EXPECT_NEAR(leaf->GetAmplitude().y, 19.8f, 1e-4);
    EXPECT_EQ(leaf->GetAnchor(), TVec3(200, 101, 1));
    const float a = 45 * 3.1415927f / 180;
    EXPECT_NEAR(leaf->GetPosition().x, (1 - std::cos(a)) * 0.5f * 100 + 200, 1e-3);
    EXPECT_NEAR(leaf->GetPosition().y, (1 - std::cos(2 * a)) * 0.5f * 20 + 100, 1e-3);
    leaf->Update();  // 90
    leaf->Update();  // 135
    EXPECT_EQ(leaf->GetAmplitude().x, 100.0f) << "no new swing before phase 0";
    // The renewed swing is anchored where the leaf was before the fourth update, at 135 degrees
    // and x of about 285.4, not at the full swing's end of 300.
    const TVec3 at = leaf->GetPosition();
    leaf->Update();  // 180: phase 0
    EXPECT_EQ(leaf->GetPhase(), 0.0f);
    const float r1 = TestGarden::Uniform(copy), r2 = TestGarden::Uniform(copy);
    // The new width lies between 60 and 180 with its sign flipped. The new height, 20 to 30, is
    // already shrunk by one percent within the same update.
    EXPECT_EQ(leaf->GetAmplitude().x, -(r1 * 120 + 60)) << "to the other side";
    EXPECT_NEAR(leaf->GetAmplitude().y, (r2 * 10 + 20) * 0.99f, 1e-4);
    EXPECT_EQ(leaf->GetAnchor(), TVec3(at.x, at.y + 1, 1));

    // An increment that does not divide 180 meets phase 0 only after 180
    // updates (7 x 180 = 3 x 360 + 180), long after the leaf has landed.
    auto* odd = new Leaf(&game, 1, TVec3(500, 100, 1), 30, 7, TVec3(80, 20, 0));
    for (int i = 0; i < 179; ++i) {
        odd->Update();
        EXPECT_EQ(odd->GetAmplitude().x, 80.0f);
    }
    // After 179 updates the angle is 1253 degrees, 7 short of 1260, the first multiple of 180 that
    // steps of 7 meet.
    EXPECT_NE(odd->GetPhase(), 0.0f);
}
