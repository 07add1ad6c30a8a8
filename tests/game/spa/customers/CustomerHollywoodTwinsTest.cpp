// The Hollywood twins: pairing, the shared station choices, the chat and
// its heart every 8 s, and the twins' own heart rules.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SpawnerTestSupport.h"
#include "game/spa/customers/CustomerHollywoodTwins.h"
#include "game/spa/customers/CustomerStates.h"

namespace customertest {
namespace {

class TwinTest : public SpawnerTest {
protected:
    TwinTest() {
        // Each head picture has its own width, so the width tells which was
        // loaded.
        int width = 41;
        for (const char* twin : {"twin1", "twin2"}) {
            const std::string set = std::string("common/characters/") + twin + "/" + twin;
            PutFile(set + ".png", EncodedPng(60, 100, 0xFF808080u));
            PutFile(set + ".xml", AnimationXml(std::string(twin) + ".png", 60, 100, {"Side", "Front", "Static"}));
            for (const char* side : {"_head_left", "_head_right"}) {
                PutFile(set + side + ".png", EncodedPng(width, 30, 0xFFC0A080u));
                PutFile(set + side + ".xml",
                        AnimationXml(std::string(twin) + side + ".png", width, 30, HeadAnimations()));
                ++width;
            }
        }
        a.reset(new CustomerHollywoodTwins(floor));
        b.reset(new CustomerHollywoodTwins(floor));
        b->PairWith(*a);
        a->SetPosition(TVec3(100, 300, 1));
        b->SetPosition(TVec3(250, 300, 1));
        floor.customers = {a.get(), b.get()};
    }
    ~TwinTest() override { floor.customers.clear(); }

    static unsigned HeadWidth(Customer& c) {
        auto texture = c.GetHeadSprite()->GetTexture();
        return texture ? texture->GetWidth() : 0;
    }

    // A customer of another kind seated at (x, y).
    Customer* Seated(FloorStation& station, float x, float y) {
        others.push_back(Make());
        Customer* c = others.back().get();
        c->SetStation(station.AsStation());
        c->SetPosition(TVec3(x, y, 1));
        floor.customers.push_back(c);
        return c;
    }

    std::unique_ptr<CustomerHollywoodTwins> a, b;
    std::vector<std::unique_ptr<Customer>> others;
};

TEST_F(TwinTest, PairingAndAppearance) {
    EXPECT_EQ(a->GetPartner(), b.get());
    EXPECT_EQ(b->GetPartner(), a.get());
    EXPECT_EQ(a->GetTwinIndex(), 1);
    EXPECT_EQ(b->GetTwinIndex(), 2);
    EXPECT_EQ(a->GetBodyAnimation(), "Side");
    EXPECT_EQ(HeadWidth(*a), 41u);  // twin1_head_left
    EXPECT_EQ(HeadWidth(*b), 43u);  // twin2_head_left
    EXPECT_FLOAT_EQ(a->GetHeadSprite()->params.matrix[2].y, -36.0f);
    EXPECT_EQ(b->GetHumSound(), "audio/sfx/core/core_humm_twin2.ogg");
    EXPECT_EQ(b->GetDragSound(), "audio/sfx/core/_core_drag_twin2.ogg");
    EXPECT_EQ(a->GetDragSound(), "audio/sfx/core/_core_drag_twin1.ogg");
    // The walking pictures come from the twin's own set.
    EXPECT_EQ(b->GetSpriteSetName(), "common/characters/twin2/twin2");

    // A twin whose partner left acts alone.
    a.reset();
    floor.customers = {b.get()};
    EXPECT_EQ(b->GetPartner(), nullptr);
    b->UpdateChatting();
    EXPECT_FALSE(b->IsChatting());
}

TEST_F(TwinTest, ThePartnerFollowsTheSameChoicesInOrder) {
    a->SetWishedKind(0);
    a->ChooseNextStation();  // changing room
    a->SetWishedKind(6);
    a->ChooseNextStation();  // changing room (out)
    EXPECT_EQ(a->GetStationChoices(), (std::deque<int>{1, 8}));
    b->SetWishedKind(5);
    b->ChooseNextStation();
    EXPECT_EQ(b->GetWishedKind(), 1);
    b->ChooseNextStation();
    EXPECT_EQ(b->GetWishedKind(), 8);
    EXPECT_TRUE(a->GetStationChoices().empty());
    EXPECT_TRUE(b->GetStationChoices().empty());
    // With nothing to follow the twin chooses itself and leads.
    b->SetWishedKind(0);
    b->ChooseNextStation();
    EXPECT_EQ(b->GetWishedKind(), 1);
    EXPECT_EQ(b->GetStationChoices(), std::deque<int>{1});
    a->ChooseNextStation();
    EXPECT_EQ(a->GetWishedKind(), 1);
    EXPECT_TRUE(b->GetStationChoices().empty());
}

// A mole's action at the changing room puts her wish back to that room and
// she chooses again from there: the choice made there stands and is listed
// once, so her sister never comes to wish for the station she stands at.
TEST_F(TwinTest, AChoiceMadeAgainAfterAMolesActionStandsAndIsListedOnce) {
    // Leading: the massage, one request taken.
    a->SetStationRequests(2);
    a->SetWishedKind(1);
    a->ChooseNextStation();
    ASSERT_EQ(a->GetWishedKind(), 3);
    // The action gives the request back and puts the wish back.
    a->SetStationRequests(2);
    a->SetWishedKind(1);
    a->ChooseNextStation();
    EXPECT_EQ(a->GetWishedKind(), 3);
    EXPECT_EQ(a->GetStationRequests(), 1);
    EXPECT_EQ(a->GetStationChoices(), std::deque<int>{3});
    b->SetWishedKind(1);
    b->ChooseNextStation();
    EXPECT_EQ(b->GetWishedKind(), 3);
    b->ChooseNextStation();
    EXPECT_NE(b->GetWishedKind(), 3) << "massaged once";

    // Following: her choice taken from her sister's list stands too.
    std::unique_ptr<CustomerHollywoodTwins> mole(new CustomerHollywoodTwins(floor));
    std::unique_ptr<CustomerHollywoodTwins> sister(new CustomerHollywoodTwins(floor));
    sister->PairWith(*mole);
    sister->SetWishedKind(1);
    sister->ChooseNextStation();
    mole->SetWishedKind(1);
    mole->ChooseNextStation();
    ASSERT_EQ(mole->GetWishedKind(), 3);
    mole->SetWishedKind(1);
    mole->ChooseNextStation();
    EXPECT_EQ(mole->GetWishedKind(), 3);
    EXPECT_TRUE(mole->GetStationChoices().empty());
    EXPECT_TRUE(sister->GetStationChoices().empty());
}

TEST_F(TwinTest, TwinsOnARowChatAndCostTheirNeighboursAHeartEvery8s) {
    FloorStation& chair = floor.Add(0);
    FloorStation& reg = floor.Add(11);
    Customer* near = Seated(chair, 110, 320);
    Customer* atRegister = Seated(reg, 95, 300);
    Customer* far = Seated(chair, 600, 300);
    const int hearts = near->GetHearts();

    a->UpdateChatting();
    EXPECT_TRUE(a->IsChatting());
    EXPECT_FALSE(b->IsChatting());
    EXPECT_EQ(a->GetHeadAnimation(), "Talk");
    EXPECT_EQ(b->GetHeadAnimation(), "Talk");
    // The left twin faces right and each head is its own twin's.
    EXPECT_EQ(HeadWidth(*a), 41u);  // twin1_head_left
    EXPECT_EQ(HeadWidth(*b), 44u);  // twin2_head_right
    b->UpdateChatting();
    EXPECT_FALSE(b->IsChatting());

    timer.Advance(8000);
    a->Update();
    EXPECT_EQ(near->GetHearts(), hearts);
    timer.Advance(1);
    a->Update();
    EXPECT_EQ(near->GetHearts(), hearts - 1);
    EXPECT_EQ(atRegister->GetHearts(), hearts);
    EXPECT_EQ(far->GetHearts(), hearts);
    EXPECT_EQ(b->GetHearts(), 3);
    timer.Advance(8000);
    a->Update();
    EXPECT_EQ(near->GetHearts(), hearts - 1);
    timer.Advance(1);
    a->Update();
    EXPECT_EQ(near->GetHearts(), hearts - 2);

    // Moved out of range: off the list, no heart back.
    near->SetPosition(TVec3(400, 500, 1));
    a->OnCustomerMoved(near);
    const auto& listed = a->GetNeighbours();
    EXPECT_EQ(std::find(listed.begin(), listed.end(), near), listed.end());
    EXPECT_EQ(near->GetHearts(), hearts - 2);
}

TEST_F(TwinTest, TwinsThirtyApartVerticallyDoNotChat) {
    b->SetPosition(TVec3(100, 330, 1));
    a->UpdateChatting();
    EXPECT_FALSE(a->IsChatting());
    // A chat stops when they are no longer close.
    b->SetPosition(TVec3(300, 310, 1));
    b->UpdateChatting();
    EXPECT_TRUE(b->IsChatting());
    b->SetPosition(TVec3(100, 330, 1));
    a->UpdateChatting();
    EXPECT_FALSE(a->IsChatting());
    EXPECT_FALSE(b->IsChatting());
    // Nor with a partner on the way.
    b->SetPosition(TVec3(150, 300, 1));
    b->GetStateMachine().ChangeState(StateCustomerWalking::Instance());
    a->UpdateChatting();
    EXPECT_FALSE(a->IsChatting());
}

TEST_F(TwinTest, AFuriousTwinNeverRecoversAndIsNotCountedAngry) {
    a->UpdateChatting();
    ASSERT_TRUE(a->IsChatting());
    b->RemoveHearts(3);
    EXPECT_EQ(b->GetHearts(), 0);
    EXPECT_TRUE(b->IsFurious());
    EXPECT_FALSE(a->IsChatting());
    EXPECT_EQ(floor.angry, 0);
    b->AddHearts(2);
    EXPECT_EQ(b->GetHearts(), 0);
    // A twin with hearts left chats no more with a furious partner.
    a->UpdateChatting();
    EXPECT_FALSE(a->IsChatting());

    a->SetHearts(1);
    a->RemoveHearts(2);
    EXPECT_EQ(a->GetHearts(), 0);
    EXPECT_TRUE(a->IsFurious());
    EXPECT_EQ(floor.angry, 0);
}

}  // namespace
}  // namespace customertest
