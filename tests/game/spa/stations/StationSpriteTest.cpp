// Station pictures, glow, description keys and mouse input.

#include <memory>

#include "script/TLuaObjectWrapper.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::StateStationPostWork;

class StationSpriteTest : public StationTest {
protected:
    // The level pictures are 40 by 20, and the glow is 6 pixels larger on each side, 52 by 32. The
    // positions and widths expected below are worked out from these sizes.
    StationSpriteTest() : customer(&trace, "c"), worker(&trace, "w"), heroine(&trace, "veza", true) {
        for (const char* level : {"0", "1", "2", "3"}) PutPicture(std::string("common/stations/teststation/") + level, 40, 20);
        host.heroine = &heroine;
        host.glow = TTexture::CreateRenderTarget(52, 32, true);
    }

    FakeCustomer customer;
    FakeWorker worker;
    FakeWorker heroine;
};

TEST_F(StationSpriteTest, SpriteNames) {
    struct Row {
        int level;
        bool eco;
        int variation;
        const char* state;
        const char* variant;
        const char* suffix;
        const char* name;
    };
    // Levels below 0 use picture 0, levels 0 and 1 share picture 1, and levels above 3 stay at 3.
    // The eco variation is added for eco stations from level 2 on, even when it is -1. A state
    // adds its own name and the kind's variant, and then the suffix is left out; an empty variant
    // still leaves its underscore, as in "1_speakers_".
    const Row rows[] = {
        {-1, false, -1, "", "", "", "0"},
        {-1, true, 1, "", "", "", "0"},
        {0, false, -1, "", "", "", "1"},
        {0, true, 1, "", "", "", "1"},
        {1, false, -1, "", "", "", "1"},
        {1, true, 1, "", "", "", "1"},
        {2, false, 1, "", "", "", "2"},
        {2, true, 0, "", "", "", "2_0"},
        {3, true, 1, "", "", "", "3_1"},
        {3, true, -1, "", "", "", "3_-1"},
        {3, false, 1, "", "", "", "3"},
        {5, true, 1, "", "", "", "3_1"},
        {1, false, -1, "door", "open", "", "1_door_open"},
        {1, false, -1, "", "", "robes_2", "1_robes_2"},
        {1, false, -1, "door", "open", "robes_2", "1_door_open"},
        {1, false, -1, "speakers", "", "", "1_speakers_"},
        {3, true, 1, "door", "closed", "robes_0", "3_1_door_closed"},
        {-1, false, -1, "", "", "robes_0", "0_robes_0"},
    };
    for (const Row& r : rows) {
        KindFlags f;
        f.spriteVariant = r.variant;
        auto st = MakeStation(f);
        if (r.eco) st->MarkEco();
        st->SetEcoLevel(r.variation);
        // The level has to be set before the suffix, because a new level clears the suffix and the
        // rows with "robes_" would lose theirs.
        st->SetUpgradeLevel(r.level);
        st->SetSpriteStateSuffix(r.suffix);
        EXPECT_EQ(std::string(st->MakeSpriteName(r.state).CStr()),
                  std::string("common/stations/teststation/") + r.name)
            << r.level << " " << r.eco << " " << r.variation << " " << r.state << " " << r.suffix;
    }
}

TEST_F(StationSpriteTest, PictureFollowsTheLevelAndTheSuffix) {
    // The width tells the pictures apart: 30 for the one with the suffix, 40 for the plain level
    // pictures.
    PutPicture("common/stations/teststation/1_robes_2", 30, 10);
    auto st = MakeStation(KindFlags());
    ASSERT_TRUE(st->GetSprite()->GetTexture()) << "Idle's entry builds the picture";
    EXPECT_EQ(st->GetSprite()->GetTexture()->GetWidth(), 40u);

    st->SetSpriteStateSuffix("robes_2");
    st->RebuildSprite();
    EXPECT_EQ(st->GetSprite()->GetTexture()->GetWidth(), 30u);
    // No RebuildSprite is needed after this call: the level change brings the new picture itself.
    st->SetUpgradeLevel(1);
    EXPECT_EQ(st->GetSpriteStateSuffix(), TString()) << "a new level forgets the suffix";
    EXPECT_EQ(st->GetSprite()->GetTexture()->GetWidth(), 40u);

    // A missing picture leaves the station without one, the glow hidden.
    st->SetUpgradeLevel(3);
    st->MarkEco();
    st->SetEcoLevel(0);
    // With eco variation 0 the name is now "3_0", and no such picture was written. Before the
    // station was eco, level 3 found the plain "3".
    st->SetUpgradeLevel(3);
    EXPECT_FALSE(st->GetSprite()->GetTexture());
    st->HighlightOn();
    EXPECT_FALSE(st->GetGlowSprite()->IsVisible());

    // BuildSpriteName makes a sprite for an empty pointer.
    std::shared_ptr<TSprite> sprite;
    // Level 1 ignores the eco variation, so the still eco station finds picture "1" again.
    st->SetUpgradeLevel(1);
    st->BuildSpriteName(sprite, TString());
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->GetTexture());
    EXPECT_EQ(sprite->GetTexture()->GetWidth(), 40u);
}

TEST_F(StationSpriteTest, HoversReuseOneGlow) {
    auto st = MakeStation(KindFlags());
    const std::shared_ptr<TSprite> glow = st->GetGlowSprite();
    // Counts how often the glow stands in the picture's child list, so a hover or rebuild that
    // adds it a second time shows up as 2.
    auto glowChildren = [&] {
        return std::count(st->GetSprite()->GetChildren().begin(), st->GetSprite()->GetChildren().end(), glow);
    };
    EXPECT_EQ(glowChildren(), 1);
    EXPECT_EQ(glow->GetTexture(), host.glow);
    EXPECT_FALSE(glow->IsVisible());
    EXPECT_EQ(glow->GetLayer(), -1);
    // The glow already has its texture at this point, so the hovers are counted from here and not
    // from zero.
    const int requests = host.glowRequests;

    for (int i = 0; i < 3; ++i) {
        st->ShowHighlight();
        EXPECT_TRUE(glow->IsVisible());
        EXPECT_EQ(glow->GetTexture(), host.glow);
    }
    EXPECT_EQ(host.glowRequests, requests + 3) << "each hover asks the cache";
    EXPECT_EQ(glowChildren(), 1);
    st->HideHighlight();
    EXPECT_FALSE(glow->IsVisible());

    st->ShowHighlight();
    st->RebuildSprite();
    EXPECT_EQ(glowChildren(), 1) << "a rebuild takes the glow off and puts it back";
    EXPECT_EQ(glow, st->GetGlowSprite());
    EXPECT_FALSE(glow->IsVisible()) << "a rebuild leaves it hidden";

    // Without a glow from the cache nothing shows.
    host.glow.reset();
    st->ShowHighlight();
    // The rebuild had hidden the glow, and ShowHighlight must not make it visible when it has no
    // texture to show.
    EXPECT_FALSE(glow->IsVisible());
}

// The glow stands with its foot, less 8 pixels, on the station's reference
// point: round a picture that stands on its foot (as every floor station
// does) it reaches 6 pixels out at the sides, 4 above and 8 below, not half
// a picture below it. A pulse drawn with the glow's picture stands there too.
TEST_F(StationSpriteTest, TheGlowAndThePulseRingAPictureOnItsFoot) {
    WriteAsset("common/stations/teststation/animations.lua",
               "Pulse = { keyframes = { { index = 0, alpha = 1 }, { index = 4, alpha = 0 } } }\n");
    auto st = MakeStation(KindFlags());
    st->SetHotspot(TVec2(20, 20));
    st->SetPosition(TVec3(200, 200, 1));
    // The glow and the pulse are children of the station's picture, so their bounds need the
    // picture's transform joined with that of its parents.
    const TDrawParams station = TDrawParams::Concatenate(st->GetSprite()->params, st->GetParentWorldTransform());
    EXPECT_EQ(st->GetSprite()->GetBounds(st->GetParentWorldTransform(), 0), TRect(180, 180, 220, 200));
    // The reference point is (200, 200). The glow is centred on it across, 200 - 26 to 200 + 26,
    // and its foot lies 8 below at 208, which puts its top at 208 - 32 = 176.
    const TRect ring(174, 176, 226, 208);
    st->ShowHighlight();
    EXPECT_EQ(st->GetGlowSprite()->GetBounds(station, 0), ring);
    st->RebuildSprite();
    EXPECT_EQ(st->GetGlowSprite()->GetBounds(station, 0), ring) << "a rebuild puts it back in place";
    const std::shared_ptr<TSprite> pulse = TSprite::Create(0);
    ASSERT_TRUE(st->PlayPulse(pulse));
    EXPECT_EQ(pulse->GetBounds(station, 0), ring);
}

// A customer dragged over the station lights it when it wants this kind
// and its body touches the picture.
TEST_F(StationSpriteTest, DraggedCustomersLightStationsOfTheirKind) {
    auto st = MakeStation(KindFlags());
    st->SetPosition(TVec3(200, 200, 1));
    PutPicture("body", 10, 10);
    customer.body = TSprite::Create(0, TTexture::Get("body"));
    customer.GetSprite()->AddChild(customer.body);
    customer.BeginDrag(TPoint{0, 0});
    const std::shared_ptr<TSprite> glow = st->GetGlowSprite();
    // The pointer stays far from the station throughout, so what lights it is the customer's body
    // and not the mouse.
    const TPoint far{-500, -500};

    // Place the body so that its left edge meets the picture's right edge.
    const TRect stationBounds = st->GetSprite()->GetBounds(TDrawParams(), 0);
    customer.SetPosition(TVec3(0, 200, 1));
    const TRect body0 = customer.body->GetBounds(customer.GetSprite()->params, 0);
    // With the customer at x = 0 the body's left edge is at body0.left, so moving the customer by
    // this difference puts that edge exactly on the station's right edge. One pixel more and they
    // no longer touch.
    const float touching = static_cast<float>(stationBounds.right - body0.left);

    struct Row {
        const char* what;
        int wished;
        float x;
        bool lit;
    };
    const Row rows[] = {
        {"another kind on top", Station::kShower, 200, false},
        {"touching edges", Station::kTreatmentChair, touching, true},
        {"one pixel off", Station::kTreatmentChair, touching + 1, false},
        {"on top", Station::kTreatmentChair, 200, true},
    };
    for (const Row& r : rows) {
        customer.wishedKind = r.wished;
        customer.SetPosition(TVec3(r.x, 200, 1));
        st->OnMouseMove(far);
        EXPECT_EQ(glow->IsVisible(), r.lit) << r.what;
        // AcceptsDragged looks at the wished kind and not at the place: in the "one pixel off" row
        // it holds although the station stays dark.
        EXPECT_EQ(st->AcceptsDragged(), r.wished == Station::kTreatmentChair) << r.what;
    }

    // Not while the station is busy.
    st->SetCustomer(&customer, false);
    st->OnMouseMove(far);
    EXPECT_FALSE(glow->IsVisible());
    st->SetCustomer(nullptr, false);
    st->GetStateMachine().ChangeState(StateStationPostWork::Instance());
    st->OnMouseMove(far);
    EXPECT_FALSE(glow->IsVisible());

    // Something that is no customer is never taken.
    QVR::Core::DraggableEntity cup(TSprite::Create(0));
    cup.BeginDrag(TPoint{0, 0});
    EXPECT_FALSE(st->AcceptsDraggedCustomer());
}

TEST_F(StationSpriteTest, DescriptionPlacesTheStationAtItsNode) {
    host.nodes[2] = TVec3(200, 300, 1);
    // The node is cut down to 2, not rounded to 3, and the upgrade state is read as a number
    // although it is given as a string.
    Run("t = {node = 2.9, dispX = 0.5, customerOffsetX = 3, customerOffsetY = -4, EntityName = 'chair1',"
        " UpgradeState = '2'}");
    // The table wrapper belongs to the caller, so the test holds it in a unique_ptr while the
    // station reads it.
    std::unique_ptr<TLuaTable> t(script->GetGlobalTable("t"));
    auto st = MakeStation(KindFlags());
    st->ReadDescription(t.get());
    EXPECT_STREQ(st->GetName().CStr(), "chair1");
    EXPECT_EQ(st->GetUpgradeState(), 2);
    // The worker stands on the node itself. The station is moved from it by fractions of its
    // picture: 200 + 0.5 * 40 = 220 and 300 + 1 * 20 = 320. The customer's offsets are plain
    // pixels added to that, giving 223 and 316.
    EXPECT_EQ(st->GetWorkerPosition(), TVec3(200, 300, 1));
    // dispY defaults to one picture height.
    EXPECT_EQ(st->GetPosition(), TVec3(220, 320, 1));
    EXPECT_EQ(st->GetCustomerPosition(), TVec3(223, 316, 1));
}

TEST_F(StationSpriteTest, NodeOutsideTheGraphKeepsTheDefaultPosition) {
    // The graph does have a node, so the expectations also show that a wrong number does not fall
    // back to node 0: the worker stays at (0, 0, 1) and the station takes x and y from the table.
    host.nodes[0] = TVec3(5, 5, 1);
    Run("t = {node = 7, x = 40, y = 50, EntityName = 'shower1'}");
    std::unique_ptr<TLuaTable> t(script->GetGlobalTable("t"));
    auto st = MakeStation(KindFlags());
    st->ReadDescription(t.get());
    EXPECT_TRUE(log.Contains("ERROR: Station::ReadDescription: [node: 7] of shower1 is not a node of the navigation graph"));
    EXPECT_EQ(st->GetWorkerPosition(), TVec3(0, 0, 1));
    EXPECT_EQ(st->GetPosition(), TVec3(40, 50, 1));
}

TEST_F(StationSpriteTest, JoinsTheLevelAndTakesTheEcoSound) {
    auto st = MakeStation(KindFlags());
    ASSERT_EQ(host.stations.size(), 1u);
    EXPECT_EQ(host.stations[0], st.get());
    // The station asks for the eco sound although nothing has marked it as eco, so a later MarkEco
    // finds the request already made.
    EXPECT_EQ(host.soundRequests, Lines{"audio/sfx/core/eco_station_used.ogg"});
    EXPECT_FALSE(st->GetWorkBar()->IsSpriteVisible());
    EXPECT_EQ(st->GetWorkBar()->GetParent(), st.get());
    EXPECT_FALSE(st->GetOverlaySprite()->IsVisible());
}

// The "Work" overlay draws over the customer while the station works.
TEST_F(StationSpriteTest, WorkingOverlayFollowsTheService) {
    PutPicture("common/stations/teststation/working_overlay", 32, 16);
    WriteAsset("common/stations/teststation/working_overlay.xml",
               "<?xml version=\"1.0\"?>\n<sequence name=\"working_overlay\">\n"
               "  <img name=\"working_overlay.png\" w=\"32\" h=\"16\"/>\n"
               "  <framelist>\n"
               "    <frame name=\"a\" x=\"0\" y=\"0\" w=\"16\" h=\"16\"/>\n"
               "    <frame name=\"b\" x=\"16\" y=\"0\" w=\"16\" h=\"16\"/>\n"
               "  </framelist>\n"
               "  <script>function Work() delay(100) while true do frames{1, 2} end end</script>\n"
               "</sequence>\n");
    StationKindConfig config(0xFFFFFFFFu, 100);
    // The first vector moves the overlay in fractions of the station's 40 by 20 picture: 0.5 * 40
    // = 20 across and -0.25 * 20 = -5 down.
    config.SetBaseConfiguration(100, 0, 0, 0, 0, 0, 0, TVec3(0.5f, -0.25f, 1), TVec3(0, 0, 1), 0);
    customer.body = TSprite::Create(0);
    // The overlay is hung on this body sprite during the service, so the customer needs one before
    // it arrives.
    customer.GetSprite()->AddChild(customer.body);

    for (int kind : {Station::kTreatmentChair, Station::kTanningBed}) {
        SCOPED_TRACE(kind);
        KindFlags f = ServedKind(kind);
        auto st = MakeStation(f, "st", &config);
        const std::shared_ptr<TAnimatedSprite> overlay = st->GetOverlaySprite();
        EXPECT_FALSE(overlay->IsVisible());
        From(st.get(), &customer, 5);
        // After the customer's message and then the worker's the station is working, which is what
        // shows the overlay and starts its animation.
        From(st.get(), &worker, 1);
        ASSERT_TRUE(InState(st.get(), *QVR::Tovereld2::StateStationWorking::Instance()));
        EXPECT_TRUE(overlay->IsVisible());
        EXPECT_TRUE(overlay->IsPlaying(0));
        EXPECT_EQ(overlay->params.GetPosition(), TVec2(20, -5)) << "the displacement in picture sizes";
        // Over the customer, but the tanning bed keeps it on its lid.
        EXPECT_EQ(overlay->GetParent(), kind == Station::kTanningBed ? st->GetSprite().get() : customer.body.get());

        timer.Advance(101);
        st->Update();
        EXPECT_TRUE(InState(st.get(), *StateStationPostWork::Instance()));
        EXPECT_FALSE(overlay->IsVisible());
        // The overlay must leave the customer's body when the work ends. Otherwise it would go
        // along with the customer, who leaves the station next.
        EXPECT_EQ(overlay->GetParent(), st->GetSprite().get()) << "back on the station";
        From(st.get(), &customer, 2);
        EXPECT_FALSE(overlay->IsVisible());
        EXPECT_EQ(overlay->GetParent(), st->GetSprite().get());
        trace.Take();
    }

    // Without the animation the overlay stays as it is.
    KindFlags other = ServedKind();
    // The type name chooses the folder, and none of the overlay's files were written for this one.
    other.typeName = "nooverlay";
    auto st = MakeStation(other, "st", &config);
    st->ShowWorkingOverlay();
    EXPECT_FALSE(st->GetOverlaySprite()->IsVisible());
}

TEST_F(StationSpriteTest, PulseShowsTheGlowUnderThePictureAndPlays) {
    WriteAsset("common/stations/teststation/animations.lua",
               "Pulse = { repeatCount = 0, keyframes = {"
               " { index = 0, alpha = 1, tweens = { { type = 'SimpleEase' } } }, { index = 4, alpha = 0 } } }\n");
    auto st = MakeStation(KindFlags());
    // The sprite comes with layer 3 and no picture; PlayPulse gives it the glow's texture and
    // layer -1, below the station's picture.
    const std::shared_ptr<TSprite> pulse = TSprite::Create(3);
    EXPECT_TRUE(st->PlayPulse(pulse));
    EXPECT_EQ(pulse->GetParent(), st->GetSprite().get());
    EXPECT_EQ(pulse->GetLayer(), -1);
    EXPECT_EQ(pulse->GetTexture(), host.glow);
    EXPECT_TRUE(st->IsPulsePlaying());
    std::vector<float> alphas;
    // Six updates run past the last keyframe at index 4, so a pulse that ended after one pass
    // would have stopped by the check below. The repeat count of 0 keeps it going.
    for (int i = 0; i < 6; ++i) {
        st->Update();
        alphas.push_back(pulse->params.alpha);
    }
    EXPECT_LT(alphas[2], alphas[0]) << "the station's frames step the pulse";
    EXPECT_TRUE(st->IsPulsePlaying()) << "for ever";

    // Another kind without the animation plays nothing.
    KindFlags other;
    other.typeName = "nopulse";
    auto plain = MakeStation(other, "plain");
    // PlayPulse reports the missing animation through its result and the log, and leaves no pulse
    // running.
    EXPECT_FALSE(plain->PlayPulse(TSprite::Create(0)));
    EXPECT_FALSE(plain->IsPulsePlaying());
    EXPECT_TRUE(log.Contains("[QVR]: Station::PlayPulse: no \"Pulse\" in common/stations/nopulse/animations.lua"));
}

}  // namespace
}  // namespace stationtest
