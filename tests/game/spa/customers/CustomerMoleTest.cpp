// Moles: the wait, the pointer and the register's attention, the clicks
// that stop them and what their actions take.

#include <algorithm>
#include <vector>

#include "CustomerFloorSupport.h"
#include "game/core/object/MousePosition.h"
#include "game/spa/customers/CustomerStates.h"

namespace customertest {
namespace {

using QVR::Core::MousePosition;

class MoleTest : public CustomerTest {
protected:
    MoleTest() {
        savedX = MousePosition::Instance().GetX();
        savedY = MousePosition::Instance().GetY();
        reg.base.customerPosition = TVec3(600, 500, 1);
        table.base.customerPosition = TVec3(200, 300, 1);
        floor.waitStealTime = 5;
        floor.levelMoney = 250.0f;
    }
    ~MoleTest() override { MousePosition::Instance().Set(savedX, savedY); }

    std::unique_ptr<Customer> MakeMole() {
        auto c = std::make_unique<Customer>(floor);
        c->SetAppearance(kSet);
        c->MarkAsMole();
        c->SetMoleWaitTime(1000);
        c->SetMoneyToSteal(10.0f);
        c->GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
        return c;
    }
    // Walks the mole onto the station (the walk ends at once without a graph).
    void ArriveAt(Customer& c, FloorStation& at) {
        c.SetWishedKind(at.base.kind);
        c.WalkTo(at.AsStation());
        c.Update();
        ASSERT_EQ(c.GetStation(), at.AsStation());
    }
    bool In(Customer& c, QVR::Core::State<Customer>* state) { return c.GetStateMachine().IsInState(*state); }
    // A mole stealing at the register at once, the pointer far away.
    std::unique_ptr<Customer> MakeActingThief(int requiredClicks) {
        floor.moleRequiredClicks = requiredClicks;
        floor.waitStealTime = 0;
        auto c = MakeMole();
        ArriveAt(*c, reg);
        MousePosition::Instance().Set(3000, 3000);
        timer.Advance(1);
        c->Update();
        return c;
    }
    // A press on the mole's body.
    bool Click(Customer& c) {
        const TVec3 p = c.GetPosition();
        return c.OnMouseDownOwn(TPoint{static_cast<int>(p.x), static_cast<int>(p.y + c.GetFigureOffsetY())});
    }

    FloorLevel floor;
    FloorStation& reg = floor.Add(11);
    FloorStation& table = floor.Add(5);
    int savedX = 0, savedY = 0;
};

TEST_F(MoleTest, RegisterMoleActsAfterItsWaitFarFromThePointer) {
    struct Case {
        const char* what;
        int pointerDistance;
        bool tutorial;
        bool attended;
        bool dragged;
        bool acts;
    };
    const std::vector<Case> cases = {
        {"400 px away", 400, false, false, false, true},
        {"399 px away", 399, false, false, false, false},
        {"register attended", 400, false, true, false, false},
        {"dragged", 400, false, false, true, false},
        {"tutorial ignores the pointer", 0, true, false, false, true},
    };
    for (const Case& k : cases) {
        floor.tutorial = k.tutorial;
        floor.attended = k.attended;
        auto c = MakeMole();
        ArriveAt(*c, reg);
        ASSERT_TRUE(In(*c, StateCustomerAwaitingService::Instance()));
        MousePosition::Instance().Set(600 + k.pointerDistance, 500);
        if (k.dragged) c->BeginDrag(TPoint{600, 440});
        timer.Advance(5000);
        c->Update();
        EXPECT_TRUE(In(*c, StateCustomerAwaitingService::Instance())) << k.what << ": not before 5 s";
        timer.Advance(1);
        c->Update();
        EXPECT_EQ(In(*c, StateCustomerStealingMoney::Instance()), k.acts) << k.what;
        QVR::Core::DraggableEntity::ClearDragged();
    }
}

// The wait keeps its fraction of a second: it is neither cut to whole
// seconds nor, under a second, turned into no wait at all.
TEST_F(MoleTest, AFractionalWaitCountsToTheMillisecond) {
    MousePosition::Instance().Set(3000, 3000);
    for (float seconds : {2.5f, 0.5f, 0.001f}) {
        floor.waitStealTime = seconds;
        auto c = MakeMole();
        ArriveAt(*c, reg);
        const uint32_t waitMs = static_cast<uint32_t>(seconds * 1000.0f + 0.5f);
        timer.Advance(waitMs);
        c->Update();
        EXPECT_TRUE(In(*c, StateCustomerAwaitingService::Instance())) << seconds << " s: not before the wait is over";
        timer.Advance(1);
        c->Update();
        EXPECT_TRUE(In(*c, StateCustomerStealingMoney::Instance())) << seconds << " s";
    }
    // Only a wait of 0 throws the robes right after the changing room; half
    // a second is a wait like any other.
    auto& room = floor.Add(1);
    for (float seconds : {0.0f, 0.5f}) {
        floor.waitStealTime = seconds;
        auto c = MakeMole();
        c->SetStation(room.AsStation());
        c->SetWishedKind(1);
        c->GetStateMachine().ChangeState(StateCustomerServing::Instance());
        floor.dispatcher.Send(0, room.AsStation(), c.get(), Customer::kMsgServiceDone);
        EXPECT_EQ(In(*c, StateCustomerThrowingRobes::Instance()), seconds == 0.0f) << seconds << " s";
    }
}

TEST_F(MoleTest, ClicksFadeTheBubbleAndStopTheMole) {
    struct Case {
        int required;
        std::vector<float> alphas;  // after each click before the stop
    };
    const std::vector<Case> cases = {{0, {}}, {1, {}}, {3, {2.0f / 3, 1.0f / 3}}, {10, {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.2f}}};
    for (const Case& k : cases) {
        floor.molesCaught = 0;
        auto c = MakeActingThief(k.required);
        ASSERT_TRUE(In(*c, StateCustomerStealingMoney::Instance())) << k.required;
        EXPECT_FALSE(c->IsAvailable());
        // Every press on her is hers: the register behind her never hears it.
        for (float alpha : k.alphas) {
            EXPECT_TRUE(Click(*c));
            EXPECT_NEAR(c->GetIdeaBubble()->GetFade(), alpha, 1e-5f) << k.required;
            EXPECT_TRUE(In(*c, StateCustomerStealingMoney::Instance()));
        }
        EXPECT_TRUE(Click(*c));
        EXPECT_TRUE(In(*c, StateCustomerAwaitingService::Instance())) << k.required;
        EXPECT_TRUE(c->IsMoleStopped());
        EXPECT_TRUE(c->WasClicked());
        EXPECT_TRUE(c->IsAvailable());
        EXPECT_EQ(floor.molesCaught, 1);
        // A stopped mole never acts again, and its action took nothing.
        c->StartMoleWait();
        timer.Advance(100000);
        c->Update();
        c->Update();
        EXPECT_TRUE(In(*c, StateCustomerAwaitingService::Instance()));
        EXPECT_TRUE(floor.stolenMoney.empty());
    }
}

// Stands in the bubble: sees what a hit test or a drawing of the bubble sees.
class BubbleWatch : public QVR::Core::Entity {
public:
    BubbleWatch() : Entity(TSprite::Create(0)) {}
    // The bubble's own picture as it is while the test runs through it.
    Entity* HitTest(const TPoint&, const TDrawParams&, int) override {
        tested.push_back(GetParent()->GetSprite()->params.alpha);
        return nullptr;
    }
    void Draw(const TDrawParams& params) override { drawn.push_back(params.alpha); }
    std::vector<float> tested, drawn;
};

// The bubble is part of the mole: each click on it counts, however far the
// clicks before faded it. The fade is drawn; a hit test leaves the bubble as
// it finds it.
TEST_F(MoleTest, EveryClickOnTheFadingBubbleCounts) {
    const std::string balloon = "common/characters/ideas/balloon";
    floor.textureSizes[balloon] = {60, 50};
    std::shared_ptr<TTexture> texture = floor.Texture(balloon);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->Lock(&pixels, &pitch));
    std::fill(pixels, pixels + static_cast<size_t>(pitch) * 50, 0xFFFFFFFFu);
    texture->Unlock();
    auto c = MakeActingThief(3);
    ASSERT_TRUE(In(*c, StateCustomerStealingMoney::Instance()));
    // Only the bubble can take a click.
    c->GetBody()->SetVisible(false);
    c->GetHeadSprite()->SetVisible(false);
    auto* watch = new BubbleWatch();
    c->GetIdeaBubble()->AddChild(watch);
    const TDrawParams& picture = c->GetIdeaBubble()->GetSprite()->params;
    const TMat3& bubble = c->GetIdeaBubble()->GetWorldTransform().matrix;
    const TPoint centre{static_cast<int>(bubble[2].x), static_cast<int>(bubble[2].y)};
    c->OnMouseDownOwn(TPoint{centre.x + 31, centre.y});
    EXPECT_EQ(c->GetClicksLeft(), 3) << "beside the bubble";
    for (int left : {2, 1}) {
        const float before = picture.alpha;
        watch->tested.clear();
        c->OnMouseDownOwn(centre);
        EXPECT_EQ(c->GetClicksLeft(), left);
        ASSERT_FALSE(watch->tested.empty());
        EXPECT_EQ(watch->tested, std::vector<float>(watch->tested.size(), before))
            << "the hit test changed the bubble while it ran";
        watch->drawn.clear();
        c->GetIdeaBubble()->Draw(TDrawParams());
        EXPECT_EQ(watch->drawn, std::vector<float>{left / 3.0f}) << "drawn as faded as the clicks left";
    }
    c->OnMouseDownOwn(centre);
    EXPECT_TRUE(c->IsMoleStopped());
    EXPECT_TRUE(In(*c, StateCustomerAwaitingService::Instance()));
}

TEST_F(MoleTest, MoneyThiefTakesItsShareAfterTheWarning) {
    auto c = MakeActingThief(floor.moleRequiredClicks);
    ASSERT_TRUE(In(*c, StateCustomerStealingMoney::Instance()));
    EXPECT_EQ(floor.moleActions, 1);
    EXPECT_EQ(floor.moleActing.back(), std::make_pair(reg.AsStation(), true));
    timer.Advance(999);
    c->Update();
    EXPECT_FALSE(c->IsMoleActionStarted());
    timer.Advance(1);
    c->Update();
    EXPECT_TRUE(c->IsMoleActionStarted());
    c->Update();
    EXPECT_TRUE(In(*c, StateCustomerStealingMoney::Instance())) << "the animation still plays";
    c->GetBody()->Die();
    c->Update();
    EXPECT_TRUE(In(*c, StateCustomerAwaitingService::Instance()));
    EXPECT_EQ(floor.stolenMoney, std::vector<float>{25.0f});
    EXPECT_FLOAT_EQ(floor.levelMoney, 225.0f);
    EXPECT_EQ(floor.moleActing.back(), std::make_pair(reg.AsStation(), false));
}

// A share of more than the whole (set on the customer, past the spawner's
// check) takes what there is, and the record says what was taken.
TEST_F(MoleTest, MoneyThiefRecordsWhatItTookNotWhatItAskedFor) {
    floor.waitStealTime = 0;
    auto c = MakeMole();
    c->SetMoneyToSteal(150.0f);
    ArriveAt(*c, reg);
    MousePosition::Instance().Set(3000, 3000);
    timer.Advance(1);
    c->Update();
    timer.Advance(1000);
    c->Update();
    ASSERT_TRUE(c->IsMoleActionStarted());
    c->GetBody()->Die();
    c->Update();
    EXPECT_EQ(floor.stolenMoney, std::vector<float>{250.0f});
    EXPECT_FLOAT_EQ(floor.levelMoney, 0.0f);
}

TEST_F(MoleTest, TreatmentThiefEmptiesJarsUseByUse) {
    floor.waitStealTime = 0;
    FakeJar jar{1};
    floor.jars = {&jar};
    floor.uses[&jar] = 5;
    auto c = MakeMole();
    c->SetTreatmentsToSteal(2);
    c->SetWishedKind(5);
    table.bounds = TRect(-100000, -100000, 100000, 100000);
    c->OnDrop(TPoint{0, 0});
    ASSERT_TRUE(In(*c, StateCustomerAwaitingService::Instance()));
    MousePosition::Instance().Set(3000, 3000);
    timer.Advance(1);
    c->Update();
    ASSERT_TRUE(In(*c, StateCustomerStealingTreatments::Instance()));
    EXPECT_EQ(table.received, (std::vector<int>{5, 5}));
    timer.Advance(1000);
    c->Update();
    c->GetBody()->Die();
    c->Update();
    EXPECT_EQ(floor.uses[&jar], 3);
    EXPECT_EQ(floor.stolenTypes, (std::vector<int>{1, 1}));
    EXPECT_EQ(floor.saves, 1);
    EXPECT_TRUE(In(*c, StateCustomerAwaitingService::Instance()));
}

TEST_F(MoleTest, BottleThiefTakesNothingWhenTheBottlesWentMeanwhile) {
    auto& jacuzzi = floor.Add(7);
    floor.waitStealTime = 0;
    floor.bottles = 1;
    auto c = MakeMole();
    c->SetStation(jacuzzi.AsStation());
    c->StartMoleWait();
    MousePosition::Instance().Set(3000, 3000);
    timer.Advance(1);
    c->Update();
    ASSERT_TRUE(In(*c, StateCustomerStealingJacuzziBottles::Instance()));
    EXPECT_EQ(c->GetWishedKind(), 7);
    timer.Advance(1000);
    c->Update();
    floor.bottles = 0;
    c->GetBody()->Die();
    c->Update();
    EXPECT_TRUE(floor.removedBottles.empty());
    EXPECT_TRUE(In(*c, StateCustomerWaiting::Instance()));
}

TEST_F(MoleTest, TwoMolesKeepTheirOwnTimes) {
    floor.waitStealTime = 0;
    MousePosition::Instance().Set(3000, 3000);
    auto first = MakeMole();
    ArriveAt(*first, reg);
    timer.Advance(1);
    first->Update();
    ASSERT_TRUE(In(*first, StateCustomerStealingMoney::Instance()));
    const uint32_t firstStart = first->GetMoleActionStart();

    auto& reg2 = floor.Add(11);
    timer.Advance(600);
    auto second = MakeMole();
    ArriveAt(*second, reg2);
    timer.Advance(1);
    second->Update();
    ASSERT_TRUE(In(*second, StateCustomerStealingMoney::Instance()));
    EXPECT_EQ(first->GetMoleActionStart(), firstStart);
    // The first's warning ends 1000 ms after its own start.
    timer.Advance(400);
    first->Update();
    second->Update();
    EXPECT_TRUE(first->IsMoleActionStarted());
    EXPECT_FALSE(second->IsMoleActionStarted());
}

TEST_F(MoleTest, RobeThrowerAfterTheChangingRoomInATutorial) {
    auto& room = floor.Add(1);
    floor.waitStealTime = 0;
    floor.tutorial = true;
    auto c = MakeMole();
    c->SetStation(room.AsStation());
    c->SetWishedKind(1);
    c->SetLastMassageChoice(-1);
    c->GetStateMachine().ChangeState(StateCustomerServing::Instance());
    floor.dispatcher.Send(0, room.AsStation(), c.get(), Customer::kMsgServiceDone);
    ASSERT_TRUE(In(*c, StateCustomerThrowingRobes::Instance()));
    EXPECT_EQ(FakeLevel::Numbers(floor.tutorialEvents).back(), 48);
    // Clicks do not stop the tutorial's robe thrower; the press is still
    // hers, not the room's behind her.
    floor.moleRequiredClicks = 0;
    EXPECT_TRUE(Click(*c));
    EXPECT_TRUE(In(*c, StateCustomerThrowingRobes::Instance()));
    timer.Advance(1000);
    c->Update();
    ASSERT_TRUE(c->IsMoleActionStarted());
    c->GetBody()->Die();
    c->Update();
    EXPECT_TRUE(In(*c, StateCustomerWaiting::Instance()));
    EXPECT_EQ(floor.emptied, std::vector<Station*>{room.AsStation()});
    const auto events = FakeLevel::Numbers(floor.tutorialEvents);
    EXPECT_NE(std::find(events.begin(), events.end(), 50), events.end());
    EXPECT_TRUE(c->GetRepeatMassageChoice());
}

}  // namespace
}  // namespace customertest
