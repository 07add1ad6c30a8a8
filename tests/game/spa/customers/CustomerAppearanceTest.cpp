// Sprite set, walking pictures, postures, bubbles, effects and hit tests.

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "CustomerTestSupport.h"
#include "game/spa/customers/CustomerLiveBar.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TScript.h"

namespace customertest {
namespace {

// A kind with an offset at every station.
class OffsetCustomer : public Customer {
public:
    using Customer::Customer;
    // Fractions of the figure's size: for a 100 x 120 body, 0.5 moves it 50 to the right and 0.25
    // moves it 30 up. Public, so a test can change it between two postures.
    TVec2 offset{0.5f, 0.25f};
    TVec2 GetStationOffset(int) override { return offset; }
};

// Fixture for everything a customer shows. The helpers turn sprites into animation names, textures
// and visibility, so that the tests can compare them with plain tables.
class AppearanceTest : public CustomerTest {
protected:
    // Only the body's file is written. Its 80 x 90 size differs from the usual 100 x 120, so
    // positions taken from the wrong set would show.
    AppearanceTest() {
        // A set with no head.
        PutFile("common/characters/test/bald.xml", AnimationXml("guy.png", 80, 90, BodyAnimations()));
    }

    // Names the animation the body is really showing, found among the set's body animations.
    std::string Body(Customer& c) { return Shown(c.GetBody(), BodyAnimations()); }
    std::shared_ptr<TAnimatedTexture> Set(const std::string& suffix) {
        return TAnimatedTexture::Get((std::string(kSet) + suffix).c_str());
    }
    std::shared_ptr<TTexture> Icon(Customer& c, int i) { return c.GetBubbleIcon(i)->GetSprite()->GetTexture(); }
    bool IconShown(Customer& c, int i) { return c.GetBubbleIcon(i)->IsSpriteVisible(); }
    bool BubbleShown(Customer& c) { return c.GetIdeaBubble()->IsSpriteVisible(); }
    // The customer only gets a pointer under another type. It may be handed on to code that knows
    // the fake, but must not be read as a real Station.
    void At(Customer& c, FakeStation& station) { c.SetStation(reinterpret_cast<Station*>(&station)); }
};

TEST_F(AppearanceTest, TheSpriteSetGivesBodyHeadAndOffsets) {
    // Made without an appearance, so that SetAppearance is what fills in the sprites.
    auto c = Make(false);
    c->SetAppearance(kSet);
    EXPECT_EQ(c->GetSpriteSetName(), TString(kSet));
    EXPECT_EQ(c->GetBody()->GetTexture(), Set(""));
    EXPECT_EQ(Body(*c), "Front");
    EXPECT_EQ(c->GetBodyAnimation(), "Front");
    EXPECT_FLOAT_EQ(c->GetFigureOffsetY(), -60.0f);  // half the 120-pixel body
    EXPECT_FLOAT_EQ(c->GetFigureSprite()->params.matrix[2].y, -60.0f);
    EXPECT_EQ(c->GetHeadSetName(), TString((std::string(kSet) + "_head").c_str()));
    EXPECT_EQ(c->GetHeadSprite()->GetTexture(), TAnimatedTexture::Get((std::string(kSet) + "_head").c_str()));
    EXPECT_EQ(c->GetHeadAnimation(), "Normal");
    EXPECT_EQ(Shown(c->GetHeadSprite(), HeadAnimations()), "Normal");
    // Measured from the figure's centre, not from the customer's position: the head's centre is 60
    // + 36 = 96 above the customer.
    EXPECT_FLOAT_EQ(c->GetHeadSprite()->params.matrix[2].y, -36.0f);
    // The head has its picture and animation from the start but stays hidden until a mood is to be
    // shown.
    EXPECT_FALSE(c->GetHeadSprite()->IsVisible());

    // A set without a head shows no mood.
    auto bald = Make(false);
    bald->SetAppearance("common/characters/test/bald");
    // Half of the 90-pixel body.
    EXPECT_FLOAT_EQ(bald->GetFigureOffsetY(), -45.0f);
    EXPECT_EQ(bald->GetHeadSprite()->GetTexture(), nullptr);
    EXPECT_TRUE(bald->GetHeadSetName().IsEmpty());
    // Losing hearts changes the mood, which must not give a head to a set that has none.
    bald->RemoveHearts(3);
    EXPECT_EQ(bald->GetHeadSprite()->GetTexture(), nullptr);
}

// The longer axis decides, with y growing downwards: (10, 2) is right and (-3, 30) is front. On a
// tie the signs decide: both positive is front, both negative back, and mixed signs go sideways by
// the sign of x. No distance at all counts as front.
TEST_F(AppearanceTest, WalkingDirectionFollowsTheTarget) {
    struct Case {
        float dx, dy;
        const char* animation;
        int direction;
    };
    const Case cases[] = {
        {5, 5, "Front", 2}, {0, 0, "Front", 2}, {-5, -5, "Back", 3}, {5, -5, "SideR", 0},
        {-5, 5, "SideL", 1}, {10, 2, "SideR", 0}, {-3, 30, "Front", 2}, {1, -30, "Back", 3},
    };
    auto c = Make();
    const TVec3 p = c->GetPosition();
    for (const Case& k : cases) {
        // Standing still sets the direction to -1, so every case begins as a change of direction
        // and has to start its animation.
        c->TurnWalkAnimation(nullptr);
        EXPECT_EQ(Body(*c), "Static");
        EXPECT_EQ(c->GetWalkDirection(), -1);
        const TVec3 target(p.x + k.dx, p.y + k.dy, 1);
        c->TurnWalkAnimation(&target);
        EXPECT_EQ(Body(*c), k.animation) << k.dx << "," << k.dy;
        EXPECT_EQ(c->GetWalkDirection(), k.direction) << k.dx << "," << k.dy;
    }
}

// Each target is given twice. The first call starts the walk, and the second must leave the
// animation alone but put the body's picture back.
TEST_F(AppearanceTest, OnlyAChangeOfDirectionRestartsTheWalkButTheMoodPictureIsSetEachTime) {
    auto c = Make();
    const TVec3 p = c->GetPosition();
    const TVec3 left(p.x - 50, p.y, 1), down(p.x, p.y + 50, 1);
    for (const TVec3* target : {&left, &down}) {
        c->TurnWalkAnimation(target);
        // If the second call restarted the walk, the walking animation would replace this one.
        c->GetBody()->Play("Idle");  // stands for the running walk cycle
        // Without a texture, finding the set's picture afterwards proves that it was set again.
        c->GetBody()->SetTexture(nullptr);
        c->TurnWalkAnimation(target);
        EXPECT_EQ(Body(*c), "Idle");
        EXPECT_EQ(c->GetBody()->GetTexture(), Set(""));
    }
    // The direction is still down, so only the picture changes, to the one for the lower mood.
    c->RemoveHearts(2);
    c->TurnWalkAnimation(&down);
    EXPECT_EQ(c->GetBody()->GetTexture(), Set("_impatient"));
    c->RestoreSpriteSet();
    EXPECT_EQ(c->GetBody()->GetTexture(), Set(""));
}

// No hearts is mad, 1 and 2 are impatient, 3 and 4 use the plain set and 5 is happy. The allergy
// suffix follows the mood's, so an allergic customer with 3 hearts has "_allergy" alone.
TEST_F(AppearanceTest, TheWalkingPicturesCarryTheMood) {
    struct Case {
        int hearts;
        bool allergic;
        const char* suffix;
    };
    const Case cases[] = {
        {0, false, "_mad"}, {1, false, "_impatient"}, {2, false, "_impatient"}, {3, false, ""},
        {4, false, ""}, {5, false, "_happy"}, {0, true, "_mad_allergy"}, {3, true, "_allergy"},
        {5, true, "_happy_allergy"},
    };
    for (const Case& k : cases) {
        auto c = Make();
        c->SetHearts(k.hearts);
        if (k.allergic) c->ShowAllergy();
        // 40 pixels to the left with no change in height, hence "SideL" for every mood.
        const TVec3 target = c->GetPosition() - TVec3(40, 0, 0);
        c->TurnWalkAnimation(&target);
        EXPECT_EQ(c->GetBody()->GetTexture(), Set(k.suffix)) << k.hearts << (k.allergic ? " allergic" : "");
        EXPECT_EQ(Body(*c), "SideL");
    }
}

TEST_F(AppearanceTest, MirroringOfFigureAndHead) {
    auto c = Make();
    const TVec3 p = c->GetPosition();
    const TVec3 right(p.x + 50, p.y, 1), up(p.x, p.y - 50, 1);
    // Mirrored by hand; a negative x in the matrix's first column is what the checks read as
    // mirrored.
    c->GetFigureSprite()->params.matrix.Scale(-1, 1);
    c->TurnWalkAnimation(&right);  // sideways keeps the figure as it is
    EXPECT_LT(c->GetFigureSprite()->params.matrix[0].x, 0);
    // Walking up or down and standing still have to undo the mirroring, or the figure would stay
    // reversed after a sideways step.
    c->TurnWalkAnimation(&up);
    EXPECT_GT(c->GetFigureSprite()->params.matrix[0].x, 0);
    c->GetFigureSprite()->params.matrix.Scale(-1, 1);
    c->TurnWalkAnimation(nullptr);
    EXPECT_GT(c->GetFigureSprite()->params.matrix[0].x, 0);

    // A customer that walked right arrives facing right: its head mirrored.
    FakeStation chair{0};
    At(*c, chair);
    // The arrival posture takes the facing from the last walking direction, so the turn has to
    // come before it.
    c->TurnWalkAnimation(&right);
    c->ShowArrivalPosture();
    EXPECT_LT(c->GetHeadSprite()->params.matrix[0].x, 0);
    c->TurnWalkAnimation(&up);
    c->ShowArrivalPosture();
    EXPECT_GT(c->GetHeadSprite()->params.matrix[0].x, 0);
    c->TurnWalkAnimation(&right);
    // Stopping first forgets the direction, so the same walk to the right no longer mirrors the
    // head on arrival.
    c->TurnWalkAnimation(nullptr);
    c->ShowArrivalPosture();
    EXPECT_GT(c->GetHeadSprite()->params.matrix[0].x, 0);
}

// Every row is one kind of station with the body animation expected from six calls. The same
// customer goes through all rows, so a posture must not depend on the one shown before.
TEST_F(AppearanceTest, PosturesByStationKind) {
    struct Case {
        int kind;
        const char *arrival, *station, *service, *afterService, *drag, *idle;
    };
    // "=" : the animation before the call stays ("Front" after the reset).
    const Case cases[] = {
        {0, "Sitting", "Sitting", "=", "=", "Static", "Sitting_Idle"},
        {1, "Static", "Robed_Static", "=", "Robed_Static", "Robed_Static", "Robed_Idle"},
        {2, "Sitting_Robed", "Sitting_Robed", "=", "=", "Robed_Static", "Sitting_Robed_Idle"},
        {3, "Laying_Robed", "Laying_Robed", "Laying_Back_Robed", "Laying_Robed", "Robed_Static", "="},
        {4, "Laying_Robed", "Robed_Static", "=", "Robed_Static", "Robed_Static", "="},
        {5, "Laying_Robed", "Laying_Robed", "=", "Laying_Robed", "Robed_Static", "="},
        {6, "Robed_Static", "Robed_Static", "=", "=", "Robed_Static", "Robed_Idle"},
        {7, "Jacuzzi", "Robed_Static", "=", "Robed_Static", "Robed_Static", "="},
        {8, "Robed_Static", "Robed_Static", "=", "Static", "Static", "Idle"},
        {9, "Laying_Robed", "Laying_Robed", "Laying_Back_Robed", "Laying_Robed", "Robed_Static", "="},
        {10, "Jacuzzi", "Robed_Static", "=", "=", "Robed_Static", "="},
        {11, "Static", "Static", "=", "=", "=", "Idle"},
        {12, "Static", "Static", "=", "=", "=", "="},
    };
    auto c = Make();
    // Puts the body on "Front", calls the given method and reports "=" if "Front" is still there.
    // A method that played "Front" itself would look the same as one that did nothing.
    const auto run = [&](void (Customer::*posture)()) {
        c->GetBody()->Play("Front");
        (c.get()->*posture)();
        const std::string shown = Body(*c);
        return shown == "Front" ? std::string("=") : shown;
    };
    for (const Case& k : cases) {
        // Lives for one row only; the next row gives the customer a new station before any posture
        // is called.
        FakeStation station{k.kind};
        At(*c, station);
        EXPECT_EQ(run(&Customer::ShowArrivalPosture), k.arrival) << k.kind;
        EXPECT_EQ(run(&Customer::ShowStationPosture), k.station) << k.kind;
        EXPECT_EQ(run(&Customer::ShowServicePosture), k.service) << k.kind;
        EXPECT_EQ(run(&Customer::ShowAfterServicePosture), k.afterService) << k.kind;
        EXPECT_EQ(run(&Customer::ShowDragPosture), k.drag) << k.kind;
        EXPECT_EQ(run(&Customer::PlayStationIdle), k.idle) << k.kind;
    }
}

// Follows one customer through four kinds of station and checks that whatever a posture hides is
// brought back by a later one.
TEST_F(AppearanceTest, ServicePosturesShowAndHideHeadAndFigure) {
    auto c = Make();
    FakeStation massage{3}, shower{6}, tanning{10}, reg{11};
    At(*c, massage);
    // The head is shown first, so that finding it hidden is the work of the service posture.
    c->UpdateMoodAnimation(true);
    c->ShowServicePosture();
    EXPECT_FALSE(c->GetHeadSprite()->IsVisible());  // hidden during the massage
    c->ShowAfterServicePosture();
    EXPECT_TRUE(c->GetHeadSprite()->IsVisible());

    At(*c, shower);
    // At the shower the whole figure disappears on arrival, not just the head, and returns after
    // the service.
    c->ShowArrivalPosture();
    EXPECT_FALSE(c->GetFigureSprite()->IsVisible());
    c->ShowAfterServicePosture();
    EXPECT_TRUE(c->GetFigureSprite()->IsVisible());
    // Hides the figure once more, so that the tanning arrival has something to undo.
    c->ShowArrivalPosture();
    At(*c, tanning);
    c->ShowArrivalPosture();
    EXPECT_TRUE(c->GetFigureSprite()->IsVisible());
    EXPECT_EQ(Body(*c), "Jacuzzi");

    At(*c, reg);
    // Here the head starts hidden, and the posture has to show it.
    c->UpdateMoodAnimation(false);
    c->ShowServicePosture();
    EXPECT_TRUE(c->GetHeadSprite()->IsVisible());

    // Hidden again, so the drag posture is tested by itself and not on what the service posture
    // left.
    c->UpdateMoodAnimation(false);
    c->ShowDragPosture();
    EXPECT_TRUE(c->GetHeadSprite()->IsVisible());

    c->HideForStation();
    EXPECT_FALSE(c->GetBody()->IsVisible());
    c->ShowAfterStation();
    EXPECT_TRUE(c->GetBody()->IsVisible());
}

// The new position is counted from the station: the mat adds 15 to y, giving 400 + 15 = 415, and
// the jacuzzi adds 20 and 7, giving (520, 307). At the jacuzzi the customer's z is one above the
// station's 70.
TEST_F(AppearanceTest, AfterServiceAtMatAndJacuzziTheCustomerMovesBesideTheStation) {
    auto c = Make();
    FakeStation mat{4, TVec3(300, 400, 1), 50}, jacuzzi{7, TVec3(500, 300, 1), 70};
    At(*c, mat);
    c->ShowAfterServicePosture();
    EXPECT_EQ(c->GetPosition(), TVec3(300, 415, 1));
    At(*c, jacuzzi);
    c->ShowAfterServicePosture();
    EXPECT_EQ(c->GetPosition(), TVec3(520, 307, 1));
    EXPECT_EQ(c->GetZ(), 71);
}

// The figure moves by the offset times its size, 0.5 x 100 = 50 to the right and 0.25 x 120 = 30
// up. The bubble goes up by the same 30 from -135, to -165, but sideways only by 25, half the
// figure's shift.
TEST_F(AppearanceTest, StationOffsetsMoveFigureAndBubble) {
    // Built directly, because this test needs the derived kind; it therefore sets its own
    // appearance.
    OffsetCustomer c(level);
    c.SetAppearance(kSet);  // 100 x 120
    FakeStation chair{0};
    c.SetStation(reinterpret_cast<Station*>(&chair));
    c.ShowArrivalPosture();
    EXPECT_FLOAT_EQ(c.GetFigureSprite()->params.matrix[2].x, 50.0f);
    EXPECT_FLOAT_EQ(c.GetFigureSprite()->params.matrix[2].y, -60.0f - 30.0f);
    EXPECT_FLOAT_EQ(c.GetIdeaBubble()->GetPosition().y, -165.0f);
    EXPECT_FLOAT_EQ(c.GetIdeaBubble()->GetPosition().x, 25.0f);

    // No offset: the bubble still moves up to -135.
    c.offset = TVec2(0, 0);
    // The figure must return to its plain place, which shows that an offset replaces the earlier
    // one and is not added to it.
    c.ShowStationPosture();
    EXPECT_FLOAT_EQ(c.GetFigureSprite()->params.matrix[2].x, 0.0f);
    EXPECT_FLOAT_EQ(c.GetFigureSprite()->params.matrix[2].y, -60.0f);
    EXPECT_FLOAT_EQ(c.GetIdeaBubble()->GetPosition().y, -135.0f);
}

TEST_F(AppearanceTest, NoIdleAnimationWhileDragged) {
    auto c = Make();
    FakeStation chair{0};
    At(*c, chair);
    // With a drag under way, the idle call must leave the body's animation as it is.
    c->BeginDrag(TPoint{100, 150});
    c->GetBody()->Play("Front");
    c->PlayStationIdle();
    EXPECT_EQ(Body(*c), "Front");
    // The drag is kept by the class and not by this customer, so it has to be cleared there. The
    // same call then plays the idle animation.
    QVR::Core::DraggableEntity::ClearDragged();
    c->PlayStationIdle();
    EXPECT_EQ(Body(*c), "Sitting_Idle");
}

// Wishes 1 to 10 have a picture, with 2 and 5 sharing one. Values outside that range on either
// side hide the bubble and do not fail.
TEST_F(AppearanceTest, TheWishBubbleShowsTheWishedStation) {
    struct Case {
        int wish;
        const char* picture;  // null: hidden
    };
    const Case cases[] = {
        {1, "changingin"}, {2, "treatchair"}, {3, "massage"},  {4, "shiatsu"},     {5, "treatchair"},
        {6, "shower"},     {7, "jacuzzi"},    {8, "changingout"}, {9, "stonemassage"}, {10, "tanningbed"},
        {0, nullptr},      {11, nullptr},     {-1, nullptr},   {12, nullptr},
    };
    auto c = Make();
    for (const Case& k : cases) {
        // Leaves the bubble visible, faded and with the second icon on, so each case must hide it
        // or restore the full fade and the first icon alone.
        c->GetIdeaBubble()->SetVisible(true);
        c->GetIdeaBubble()->SetFade(0.2f);
        c->GetBubbleIcon(1)->SetVisible(true);
        c->SetWishedKind(k.wish);
        c->ShowWish(true);
        if (!k.picture) {
            EXPECT_FALSE(BubbleShown(*c)) << k.wish;
            continue;
        }
        EXPECT_TRUE(BubbleShown(*c)) << k.wish;
        EXPECT_FLOAT_EQ(c->GetIdeaBubble()->GetFade(), 1.0f);
        EXPECT_TRUE(IconShown(*c, 0));
        EXPECT_FALSE(IconShown(*c, 1));
        EXPECT_EQ(c->GetBubbleIcon(0)->GetPosition(), TVec3(0, -5, 1));
        EXPECT_EQ(Icon(*c, 0), level.Texture(std::string("common/characters/ideas/") + k.picture)) << k.wish;
    }
    // Over all fourteen wishes only 1 and 7 called the level's setup, once each and in the table's
    // order. Checked before the wish for 3 below.
    EXPECT_EQ(level.setupCalls, (std::vector<int>{1, 7}));
    c->SetWishedKind(3);
    c->ShowWish(true);
    c->ShowWish(false);
    EXPECT_FALSE(BubbleShown(*c));
}

// The stone bubble belongs to kind 9, the tan bubble to 10 and the treatment bubble to 5. These
// use the second icon, where the wish uses the first.
TEST_F(AppearanceTest, PreferenceBubblesShowOnlyAtTheirStation) {
    auto c = Make();
    FakeStation stone{9}, tanning{10}, table{5}, chair{0};
    const auto picture = [&](const char* name) { return level.Texture(std::string("common/characters/ideas/") + name); };

    At(*c, chair);
    c->ShowStoneBubble(true);
    EXPECT_FALSE(BubbleShown(*c));
    At(*c, stone);
    c->ShowStoneBubble(true);
    EXPECT_TRUE(BubbleShown(*c));
    EXPECT_FALSE(IconShown(*c, 0));
    EXPECT_TRUE(IconShown(*c, 1));
    EXPECT_EQ(c->GetBubbleIcon(1)->GetPosition(), TVec3(0, -5, 1));
    // The test does not choose the preference, so the expected picture follows it: 0 is cold,
    // anything else hot.
    EXPECT_EQ(Icon(*c, 1), picture(c->GetStonePreference() == 0 ? "cold" : "hot"));
    c->ShowStoneBubble(false);
    EXPECT_FALSE(BubbleShown(*c));

    At(*c, tanning);
    // Replaces the customer's own likes with a single level, so that just one picture can be
    // right.
    c->LikedTanLevels() = {2};
    c->ShowTanBubble(true);
    EXPECT_EQ(Icon(*c, 1), picture("tanhigh"));
    // The tan bubble is still open here. Asking for a bubble that does not fit the station closes
    // it and does not leave the old picture standing.
    c->ShowTreatmentBubble(true);  // wrong station: hidden
    EXPECT_FALSE(BubbleShown(*c));

    At(*c, table);
    c->LikedTreatments() = {1};
    c->GetIdeaBubble()->SetFade(0.3f);
    c->ShowTreatmentBubble(true);
    EXPECT_TRUE(BubbleShown(*c));
    EXPECT_FLOAT_EQ(c->GetIdeaBubble()->GetFade(), 1.0f);
    EXPECT_EQ(Icon(*c, 1), picture("treatcitric"));
    // The picture is chosen at each call from the level's state: with treatment 1 enhanced, citric
    // becomes butter for the same customer.
    level.enhanced[1] = true;
    c->ShowTreatmentBubble(true);
    EXPECT_EQ(Icon(*c, 1), picture("treatbutter"));
    // The other two treatments, each tried first plain and then enhanced.
    for (auto [type, plain, enhanced] : {std::tuple{0, "treatmud", "treatchocolate"},
                                         std::tuple{2, "treatseaweed", "treataloe"}}) {
        c->LikedTreatments() = {type};
        level.enhanced[type] = false;
        c->ShowTreatmentBubble(true);
        EXPECT_EQ(Icon(*c, 1), picture(plain));
        level.enhanced[type] = true;
        c->ShowTreatmentBubble(true);
        EXPECT_EQ(Icon(*c, 1), picture(enhanced));
    }
}

TEST_F(AppearanceTest, TheMoleBubbleResetsTheClicks) {
    auto c = Make();
    // Set before the bubble is shown, as that is when the customer takes over the number of
    // clicks.
    level.moleRequiredClicks = 4;
    c->GetBubbleIcon(1)->SetVisible(true);
    c->GetIdeaBubble()->SetFade(0.2f);
    c->ShowMoleBubble();
    EXPECT_TRUE(BubbleShown(*c));
    EXPECT_TRUE(IconShown(*c, 0));
    EXPECT_FALSE(IconShown(*c, 1));
    EXPECT_FLOAT_EQ(c->GetIdeaBubble()->GetFade(), 1.0f);
    EXPECT_EQ(Icon(*c, 0), level.Texture("common/characters/ideas/mole"));
    EXPECT_EQ(c->GetClicksLeft(), 4);
}

// Levels up to 4 play the easy versions and level 5 the normal ones. The tutorial has versions of
// its own, except for the left treatment table and the jacuzzi, which keep the normal animation.
TEST_F(AppearanceTest, MoleAnimationsByTutorialAndLevel) {
    struct Case {
        bool tutorial, record;
        int level;
        const char *robes, *cash, *treatmentsRight, *treatmentsLeft, *jacuzzi;
    };
    const Case cases[] = {
        {false, true, 2, "Throwing_Robes_Easy", "Robbing_Cash_Easy", "Robbing_Treatments_R_Easy",
         "Robbing_Treatments_L_Easy", "Robbing_Jacuzzi_Easy"},
        {false, true, 4, "Throwing_Robes_Easy", "Robbing_Cash_Easy", "Robbing_Treatments_R_Easy",
         "Robbing_Treatments_L_Easy", "Robbing_Jacuzzi_Easy"},
        {false, true, 5, "Throwing_Robes", "Robbing_Cash", "Robbing_Treatments_R", "Robbing_Treatments_L",
         "Robbing_Jacuzzi"},
        {true, true, 5, "Throwing_Robes_Tutorial", "Robbing_Cash_Tutorial", "Robbing_Treatments_R_Tutorial",
         "Robbing_Treatments_L", "Robbing_Jacuzzi"},
        // Without the activity's record: nothing, but the treatment theft
        // plays its easy version.
        {false, false, 7, "=", "=", "Robbing_Treatments_R_Easy", "Robbing_Treatments_L_Easy", "="},
    };
    auto c = Make();
    // Both tables are of kind 5, so only their names can tell the right one from the left.
    FakeStation right{5}, left{5}, jacuzzi{7, TVec3(600, 350, 1)};
    right.name = "treattable1";
    left.name = "treattable2";
    const auto run = [&](void (Customer::*play)()) {
        c->GetBody()->Play("Front");
        // Shows the head before each animation, so that the check after it proves the animation
        // hides it.
        c->UpdateMoodAnimation(true);
        (c.get()->*play)();
        EXPECT_FALSE(c->GetHeadSprite()->IsVisible());
        const std::string shown = Body(*c);
        return shown == "Front" ? std::string("=") : shown;
    };
    for (const Case& k : cases) {
        level.tutorial = k.tutorial;
        level.hasLevelRecord = k.record;
        level.levelNumber = k.level;
        EXPECT_EQ(run(&Customer::PlayThrowRobesAnimation), k.robes);
        EXPECT_EQ(run(&Customer::PlayRobCashAnimation), k.cash);
        At(*c, right);
        EXPECT_EQ(run(&Customer::PlayRobTreatmentsAnimation), k.treatmentsRight);
        At(*c, left);
        EXPECT_EQ(run(&Customer::PlayRobTreatmentsAnimation), k.treatmentsLeft);
        At(*c, jacuzzi);
        EXPECT_EQ(run(&Customer::PlayRobJacuzziAnimation), k.jacuzzi);
        // Set from the station's (600, 350) plus 20 and 7, not from where the customer stood, so
        // repeating it in every case ends at the same place. It moves even when no animation is
        // played.
        EXPECT_EQ(c->GetPosition(), TVec3(620, 357, 1));
    }
}

TEST_F(AppearanceTest, ParticlesStartHalfTheHeightUpAndLeaveWithTheCustomer) {
    auto c = Make();
    const TVec3 p = c->GetPosition();
    // Half the customer's height above its position, the middle of the body.
    const float y = p.y - static_cast<float>(c->GetHeight()) / 2;
    c->StartActionParticles();
    c->StartFinishParticles();
    c->StartStopParticles();
    ASSERT_EQ(level.particleRuns.size(), 3u);
    const char* files[] = {"particlesystems/mole_evil_action_particles.lua",
                           "level/balloon/textures/clicked_particle.lua",
                           "level/deliverytruck/particles/particle_crash.lua"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(level.particleRuns[i].file, files[i]);
        EXPECT_FLOAT_EQ(level.particleRuns[i].x, p.x);
        EXPECT_FLOAT_EQ(level.particleRuns[i].y, y);
    }
    // Each effect needs its own system, or stopping one would stop the other.
    EXPECT_NE(level.particleRuns[0].system, level.particleRuns[1].system);

    // Stopping lets the running particles die out.
    TLuaParticleSystem& action = *level.particleRuns[0].system;
    // Gives the system a script in which it is running, so that stopping it has a value to change.
    ASSERT_TRUE(action.Load("gActive = true"));
    c->StopActionParticles();
    // Turns the flag into a number that can be read back: 1 while active, 2 once it is false.
    action.GetScript()->DoLuaString("gCheck = gActive and 1 or 2");
    EXPECT_EQ(action.GetScript()->GetGlobalNumber("gCheck"), 2);

    // The pointers are collected before the customer goes and are only compared afterwards, never
    // followed.
    std::vector<TLuaParticleSystem*> systems;
    for (const auto& run : level.particleRuns) systems.push_back(run.system);
    c.reset();
    // Both lists are sorted because the order of removal does not matter, only that each system is
    // removed exactly once.
    std::sort(systems.begin(), systems.end());
    std::sort(level.particlesRemoved.begin(), level.particlesRemoved.end());
    EXPECT_EQ(level.particlesRemoved, systems);
}

TEST_F(AppearanceTest, HeartEffectAndMoneyPopUpSitAboveTheHead) {
    auto c = Make();
    // Making a customer already asks for both animators, the score first and the heart second.
    ASSERT_EQ(level.animatorRequests.size(), 2u);
    EXPECT_EQ(level.animatorRequests[0].table, "CustomerScore");
    EXPECT_FLOAT_EQ(level.animatorRequests[0].x, 15.0f - 40.0f);  // head 40 wide
    EXPECT_FLOAT_EQ(level.animatorRequests[0].y, -120.0f);        // body 120 high
    EXPECT_EQ(level.animatorRequests[1].table, "CustomerHeart");
    // Half the head's width to the left, 40 / 2 = 20, at the same height as the score.
    EXPECT_FLOAT_EQ(level.animatorRequests[1].x, -20.0f);
    EXPECT_FLOAT_EQ(level.animatorRequests[1].y, -120.0f);
    TSprite* heart = c->GetHeartOverlay();
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->GetLayer(), 1);
    EXPECT_EQ(heart->GetParent(), c->GetSprite().get());
    EXPECT_FALSE(heart->IsVisible());

    // Without a head picture the width counts as 0.
    level.animatorRequests.clear();
    // Made without an appearance, so the two effects are created by hand after the set is known,
    // in the same order as above.
    auto bald = Make(false);
    bald->SetAppearance("common/characters/test/bald");
    bald->CreateScorePopup();
    bald->CreateHeartOverlay();
    EXPECT_FLOAT_EQ(level.animatorRequests[0].x, 15.0f);
    EXPECT_FLOAT_EQ(level.animatorRequests[1].x, 0.0f);
    EXPECT_FLOAT_EQ(level.animatorRequests[1].y, -90.0f);

    // Without animators nothing plays, and nothing breaks.
    level.giveAnimators = false;
    // Hearts, bill and update would all use the animators, and each has to manage with null ones.
    auto plain = Make();
    plain->AddHearts(1);
    plain->AddToBill(5);
    plain->Update();
    EXPECT_EQ(plain->GetHeartAnimator(), nullptr);
}

TEST_F(AppearanceTest, HitTestTakesHeadBodyAndAShownBubble) {
    // At (100, 200): the 100 x 120 body spans (50, 80)-(150, 200), the 40 x 30
    // head (80, 89)-(120, 119).
    auto c = Make();
    const TDrawParams none;
    // The first point lies on both head and body and the second on the body alone. The third is
    // just below the feet at y 200, and the fourth is right of the body's edge at 150.
    EXPECT_EQ(c->HitTest(TPoint{100, 100}, none, 128), c.get());
    EXPECT_EQ(c->HitTest(TPoint{55, 195}, none, 128), c.get());
    EXPECT_EQ(c->HitTest(TPoint{100, 205}, none, 128), nullptr);
    EXPECT_EQ(c->HitTest(TPoint{160, 100}, none, 128), nullptr);
    // With the body hidden and the head shown, a point at y 130 is below the head's lower edge at
    // 119 and no longer hits, although it is inside the body's rectangle.
    c->HideForStation();
    c->UpdateMoodAnimation(true);
    EXPECT_EQ(c->HitTest(TPoint{100, 100}, none, 128), c.get());
    EXPECT_EQ(c->HitTest(TPoint{100, 130}, none, 128), nullptr);

    // A hidden bubble catches nothing, not even with a picture on its icon.
    c->SetWishedKind(3);
    // Showing and then hiding leaves the picture on the icon. The point at y 70 is above the
    // body's top edge at 80, so only the bubble could catch it.
    c->ShowWish(true);
    c->ShowWish(false);
    EXPECT_EQ(c->HitTest(TPoint{125, 70}, none, 128), nullptr);
}

// The effect draws body and head into one picture and hands back an animator and a sprite for it.
// The figure's own matrix must come out unchanged, even though the picture is taken without it.
TEST_F(AppearanceTest, TheDieEffectSnapshotsTheFigure) {
    auto c = Make();
    c->UpdateMoodAnimation(true);
    // A shift that would move the snapshot if the figure's matrix were applied to it, and that
    // would be lost if the matrix were not put back.
    c->GetFigureSprite()->params.matrix[2].x = 7;
    const TMat3 figure = c->GetFigureSprite()->params.matrix;
    // Drops the score and heart requests made with the customer, leaving only the die effect's.
    level.animatorRequests.clear();
    // Filled by the call and then owned by the test. Declared after the customer, so they are
    // destroyed before it, which matters because the snapshot's parent is the customer's sprite.
    std::unique_ptr<Animator> animator;
    std::unique_ptr<AnimatedTSprite> sprite;
    c->PlayDieEffect(animator, sprite);
    EXPECT_EQ(c->GetHeadAnimation(), "Neutral");
    EXPECT_FALSE(c->GetHeadSprite()->IsVisible());
    EXPECT_EQ(c->GetFigureSprite()->params.matrix, figure);
    ASSERT_EQ(level.animatorRequests.size(), 1u);
    EXPECT_EQ(level.animatorRequests[0].table, "CustomerDie");
    // Body (-50..50, -60..60) and head (-20..20, -51..-21) under identity.
    auto target = level.animatorRequests[0].texture;
    ASSERT_NE(target, nullptr);
    // The head lies wholly inside the body's box, so the picture is the body's 100 x 120.
    EXPECT_EQ(target->GetWidth(), 100u);
    EXPECT_EQ(target->GetHeight(), 120u);
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(sprite, nullptr);
    const TSprite& snapshot = *sprite->GetSprite();
    // The top left corner of that box, which puts the snapshot exactly where the unshifted figure
    // would be.
    EXPECT_EQ(snapshot.params.GetPosition(), TVec2(-50, -60));
    EXPECT_TRUE(snapshot.params.flags & TDrawParams::kRegistration);
    EXPECT_EQ(snapshot.GetParent(), c->GetSprite().get());
    EXPECT_TRUE(animator->IsPlaying());
}

}  // namespace
}  // namespace customertest
