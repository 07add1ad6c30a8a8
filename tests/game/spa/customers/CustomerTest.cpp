// Hearts, patience, moods, payment, tastes and relaxation of a customer.

#include <cmath>
#include <string>
#include <vector>

#include "CustomerTestSupport.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/entities/StateMachine.h"
#include "game/core/navigation/WalkController.h"
#include "game/spa/customers/CustomerLiveBar.h"
#include "graphics/TAnimatedSprite.h"

namespace customertest {
namespace {

using QVR::Core::EntityMessage;

// Waits as the waiting states do: patience and idle timer, except at the
// cash register. Answers message 99.
class StateTestWaiting : public QVR::Core::SingletonState<StateTestWaiting, Customer> {
public:
    void Enter(Customer*) override {}
    void Exit(Customer*) override {}
    void Execute(Customer* c) override {
        // The exemption for kind 11 sits in this state: neither patience nor the idle timer is
        // touched. The "at the cash register" row of the patience table relies on it.
        if (c->GetWishedKind() != 11) {
            c->UpdatePatience();
            c->UpdateIdleTimer();
        }
    }
    // Answering true to 99 alone lets a test tell whether the result of HandleMessage came from
    // the current state.
    bool OnMessage(Customer*, const EntityMessage& m) override { return m.message == 99; }
};

// Records the kind's hooks.
class RecordingCustomer : public Customer {
public:
    using Customer::Customer;
    // The heart hooks log the count as it stands when they are called, so the log also shows
    // whether a hook runs before or after the change.
    void OnHeartGained() override { log.push_back("gained@" + std::to_string(GetHearts())); }
    void OnHeartLost() override { log.push_back("lost@" + std::to_string(GetHearts())); }
    void OnTreatmentApplied(Treatment*) override { log.push_back("treatment"); }
    void OnStoneApplied(StoneMassagePot*) override { log.push_back("stone"); }
    std::vector<std::string> log;
};

// An amount travels in extra as the address of a float, so that float must stay alive until
// HandleMessage has returned.
EntityMessage Message(int code, void* sender = nullptr, intptr_t extra = 0) {
    EntityMessage m;
    m.message = code;
    m.sender = sender;
    m.extra = extra;
    return m;
}

class CustomerStateTest : public CustomerTest {
protected:
    // Frames of `step` ms until the first heart is lost or `limit` ms have
    // passed; the time of the loss, or -1.
    int FirstHeartLoss(Customer& c, int limit, int step = 10) {
        // The count at entry is the reference. A customer who starts with no hearts cannot fall
        // below it, so the answer is then -1.
        const int start = c.GetHearts();
        for (int t = step; t <= limit; t += step) {
            // The clock moves before the update, so t is the time at the end of the frame. A loss
            // is therefore known to one step only, which callers must allow for in their
            // tolerance.
            timer.Advance(static_cast<unsigned>(step));
            c.UpdateTree();
            if (c.GetHearts() < start) return t;
        }
        return -1;
    }
    // Does by hand the set-up the heart tests need. The overlay has to exist, because
    // ClearHeartEffect and HeartEffect use it without a check.
    std::unique_ptr<RecordingCustomer> MakeRecording() {
        auto c = std::make_unique<RecordingCustomer>(level);
        c->SetAppearance(kSet);
        c->CreateScorePopup();
        c->CreateHeartOverlay();
        return c;
    }
    // Clears the heart effect so the next one shows.
    static void ClearHeartEffect(Customer& c) { c.GetHeartOverlay()->SetTexture(nullptr); }
    // The picture the heart effect plays with, "" for none.
    std::string HeartEffect(Customer& c) {
        auto t = c.GetHeartOverlay()->GetTexture();
        if (!t) return "";
        // Textures are compared by identity with what the level hands out for the name. Adding the
        // folder's length to the name skips the folder, so the answer is "heartplus" or
        // "heartminus".
        for (const char* name : {"common/characters/overlays/heartplus", "common/characters/overlays/heartminus"})
            if (t == level.Texture(name)) return name + std::string("common/characters/overlays/").size();
        // Some other picture is showing; this matches no expected value, so the test fails visibly
        // instead of passing as "no effect".
        return "?";
    }
};

// The constructor reads patience, the random draw and the free chair from the level, so all three
// must be set before Make.
TEST_F(CustomerStateTest, ConstructionBuildsTheTreeAndTakesTheLevelsValues) {
    level.patience = 1500;
    level.randoms = {0.7};  // stone preference: int(0.7 x 2) = 1
    int chair = 0;
    // The test only compares this pointer, so the address of a local int will do for a station.
    level.freeChair = reinterpret_cast<Station*>(&chair);
    auto c = Make(false);

    EXPECT_STREQ(c->GetClassName(), "Customer");
    EXPECT_TRUE(c->IsA(Customer::ClassId()));
    EXPECT_TRUE(c->IsA(QVR::Core::DraggableEntity::ClassId()));
    EXPECT_TRUE(c->IsA(QVR::Core::MovableEntity::ClassId()));
    EXPECT_TRUE(c->IsA(Entity::ClassId()));
    EXPECT_EQ(QVR::Core::GameCast<Customer>(static_cast<Entity*>(c.get())), c.get());

    EXPECT_EQ(c->GetHearts(), 3);
    EXPECT_FLOAT_EQ(c->GetPatience(), 1500.0f);
    EXPECT_FLOAT_EQ(c->GetPatienceRate(), 1.0f);
    EXPECT_FLOAT_EQ(c->GetTipFactor(), 0.05f);
    EXPECT_EQ(c->GetWishedKind(), -1);
    EXPECT_EQ(c->GetStationRequests(), 1);
    EXPECT_EQ(c->GetStonePreference(), 1);
    EXPECT_EQ(c->GetReservedStation(), level.freeChair);
    // The position comes from the level's entry node; the next test takes the node away and gets
    // the origin instead.
    EXPECT_EQ(c->GetPosition(), TVec3(100, 200, 1));
    EXPECT_TRUE(c->IsAvailable());
    EXPECT_EQ(c->GetClicksLeft(), 1);

    // Root: shadow under the figure, whose head is over its body.
    const auto& root = c->GetSprite()->GetChildren();
    // The size is asserted, not just expected, because the lines below index into the children.
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root[0], c->GetShadowSprite());
    EXPECT_EQ(root[1], c->GetFigureSprite());
    EXPECT_EQ(c->GetShadowSprite()->GetLayer(), -1);
    const auto& figure = c->GetFigureSprite()->GetChildren();
    ASSERT_EQ(figure.size(), 2u);
    EXPECT_EQ(figure[0], c->GetBodySprite());
    EXPECT_EQ(figure[1], c->GetHeadSprite());
    EXPECT_EQ(c->GetBodySprite()->GetLayer(), 0);
    EXPECT_EQ(c->GetHeadSprite()->GetLayer(), 1);
    EXPECT_FALSE(c->GetHeadSprite()->IsVisible());

    // Children: bubble, then hearts bar.
    ASSERT_EQ(c->GetChildCount(), 2u);
    Entity* bubble = c->GetIdeaBubble();
    EXPECT_EQ(c->GetChild(0), bubble);
    EXPECT_EQ(bubble->GetPosition(), TVec3(25, -125, 1));
    EXPECT_FALSE(bubble->IsSpriteVisible());
    EXPECT_EQ(bubble->GetSprite()->GetTexture(), level.Texture("common/characters/ideas/balloon"));
    ASSERT_EQ(bubble->GetChildCount(), 2u);
    EXPECT_EQ(c->GetBubbleIcon(0)->GetSprite()->GetLayer(), 0);
    EXPECT_EQ(c->GetBubbleIcon(1)->GetSprite()->GetLayer(), 1);
    EXPECT_EQ(c->GetChild(1), c->GetHeartsBar());
    EXPECT_EQ(c->GetHeartsBar()->GetPosition(), TVec3(-23, 3, 1));
    EXPECT_EQ(c->GetHeartsBar()->GetHeartCount(), 5u);
    // This red is the colour of a customer who is not relaxed; a relaxing area turns the hearts
    // blue until it is left.
    EXPECT_EQ(c->GetHeartsBar()->GetHeart(0)->GetSprite()->params.colour, TVec4(1, 0, 0, 1));

    // The customer takes clicks meant for its parts.
    EXPECT_TRUE(c->GetStateMachine().GetCurrentState() == nullptr);
    // Asking twice must give the same object: a state set through one call has to be there at the
    // next.
    EXPECT_EQ(&c->GetStateMachine(), &c->GetStateMachine());
    EXPECT_EQ(c->GetStateMachine().GetOwner(), c.get());
    EXPECT_EQ(c->GetWalkController().GetRequestCount(), 0);
}

TEST_F(CustomerStateTest, WithoutAnEntryNodeTheCustomerStaysAtTheOrigin) {
    // This has to be set before Make, since the customer is placed while it is being built. The
    // depth stays 1 even without a node.
    level.hasEntry = false;
    auto c = Make(false);
    EXPECT_EQ(c->GetPosition(), TVec3(0, 0, 1));
}

TEST_F(CustomerStateTest, PatienceDrainsToAHeartLossByRateRelaxationAndDisturbance) {
    struct Case {
        const char* name;
        float relaxation;
        int disturbers;
        bool tutorial, furious;
        int wish;
        double seconds;  // first loss; < 0: none within a minute
    };
    const double base = 2000.0 / 85.0;  // 23.53 s
    const Case cases[] = {
        {"plain", 0, 0, false, false, 0, base},
        {"relaxed by half", 0.5f, 0, false, false, 0, 2 * base},
        {"fully relaxed", 1.0f, 0, false, false, 0, -1},
        {"over-relaxed", 1.5f, 0, false, false, 0, -1},
        {"one disturber", 0, 1, false, false, 0, base / 2},
        {"two disturbers", 0, 2, false, false, 0, base / 3},
        {"tutorial", 0, 0, true, false, 0, -1},
        {"furious", 0, 0, false, true, 0, -1},
        {"at the cash register", 0, 0, false, false, 11, -1},
    };
    level.patience = 2000;
    // One disturber serves all rows. It needs no position, because AddDisturbance raises the count
    // without looking at the distance.
    auto disturber = Make(false);
    for (const Case& k : cases) {
        level.tutorial = k.tutorial;
        // A new customer for each row, so relaxation, disturbance and lost hearts do not carry
        // over to the next one.
        auto c = Make();
        c->SetPatienceRate(85);
        c->SetWishedKind(k.wish);
        if (k.relaxation > 0) {
            float amount = k.relaxation;
            c->HandleMessage(Message(7, nullptr, reinterpret_cast<intptr_t>(&amount)));
        }
        for (int i = 0; i < k.disturbers; ++i) disturber->AddDisturbance(c.get());
        if (k.furious) {
            // Three is the number of hearts a customer starts with, so this takes the last one and
            // brings on the fury.
            c->RemoveHearts(3);
            ASSERT_TRUE(c->IsFurious());
        }
        // This state is what calls UpdatePatience, so it goes in last, when the wish, the rate and
        // the disturbers are already set.
        c->GetStateMachine().ChangeState(StateTestWaiting::Instance());
        const int heartsBefore = c->GetHearts();
        // A minute is longer than the slowest row that does lose a heart, 47.06 s, so -1 really
        // means that patience stands still.
        const int lost = FirstHeartLoss(*c, 60000);
        if (k.seconds < 0) {
            EXPECT_EQ(lost, -1) << k.name;
            EXPECT_EQ(c->GetHearts(), heartsBefore) << k.name;
            if (k.furious) {
                // Fury leaves patience at 0, and the wait must not fill it again.
                EXPECT_FLOAT_EQ(c->GetPatience(), 0.0f) << k.name;
            }
        } else {
            // The 20 ms cover the 10 ms frames and rounding: the plain row is due at 23529 ms and
            // can be seen at 23530 at the earliest.
            EXPECT_NEAR(lost, k.seconds * 1000, 20) << k.name;
            EXPECT_FLOAT_EQ(c->GetPatience(), 2000.0f) << k.name;  // reset by the loss
        }
    }
}

// A quarter of 2000 is 500. After 17.6 s at 85 a second 1496 points are gone and 504 are left, so
// the bar is still; another 0.1 s takes 8.5 more and leaves 495.5, so it shakes.
TEST_F(CustomerStateTest, TheBarShakesBelowAQuarterOfThePatienceUntilItIsReset) {
    level.patience = 2000;
    auto c = Make();
    c->SetPatienceRate(85);
    c->GetStateMachine().ChangeState(StateTestWaiting::Instance());
    CustomerLiveBar& bar = *c->GetHeartsBar();
    // 1500 points drain in 17.65 s.
    for (int t = 0; t < 17600; t += 10) {
        timer.Advance(10);
        c->UpdateTree();
    }
    EXPECT_GT(c->GetPatience(), 500.0f);
    EXPECT_FALSE(bar.IsShaking());
    for (int t = 0; t < 100; t += 10) {
        timer.Advance(10);
        c->UpdateTree();
    }
    EXPECT_LT(c->GetPatience(), 500.0f);
    EXPECT_TRUE(bar.IsShaking());
    const auto heart = std::static_pointer_cast<TAnimatedSprite>(bar.GetHeart(2)->GetSprite());
    EXPECT_EQ(Shown(heart, HeartAnimations()), "Shake");

    // The remaining 495.5 points last about 5.8 s, well within the limit. Asking for more than 0
    // rules out the -1 that means no loss.
    ASSERT_GT(FirstHeartLoss(*c, 10000), 0);
    EXPECT_FALSE(bar.IsShaking());
    EXPECT_FLOAT_EQ(c->GetPatience(), 2000.0f);

    // Any reset stops it too.
    for (int t = 0; t < 18000; t += 10) {
        timer.Advance(10);
        c->UpdateTree();
    }
    // The loss filled patience up to 2000 again; 18 s take 1530 of it, and the 470 left are below
    // the quarter. This must hold, or the reset below would prove nothing.
    ASSERT_TRUE(bar.IsShaking());
    c->ResetPatience();
    EXPECT_FALSE(bar.IsShaking());
}

// One customer goes through all the steps, so each row starts from the hearts and the fury the row
// before left behind. The angry count is the running total and not the change in that step.
TEST_F(CustomerStateTest, HeartsChangeWithinZeroToFiveAndFuryComesOnce) {
    struct Step {
        const char* op;  // "+" or "-"
        int n;
        int hearts;
        bool furious;
        int angry;
        const char* effect;
        const char* mood;
    };
    auto c = MakeRecording();
    // Starting at 4 makes the first gain of 2 hit the upper limit: 5 and not 6.
    c->SetHearts(4);
    const Step steps[] = {
        {"+", 2, 5, false, 0, "", "Happy"},             // filling up plays nothing
        {"-", 2, 3, false, 0, "heartminus", "Neutral"},
        {"+", 1, 4, false, 0, "heartplus", "Neutral"},
        {"-", 3, 1, false, 0, "heartminus", "Impacient"},
        {"-", 2, 0, true, 1, "heartminus", "Mad"},      // not -1
        {"-", 1, 0, true, 1, "", "Mad"},                // furious: nothing at all
        {"+", 1, 1, false, 1, "heartplus", "Impacient"},  // a gain ends the fury
        {"-", 1, 0, true, 1, "heartminus", "Mad"},      // counted once only
    };
    for (const Step& s : steps) {
        // Without this the picture of an earlier step would still be there, and a step that plays
        // nothing could not be told from one that does.
        ClearHeartEffect(*c);
        if (s.op[0] == '+')
            c->AddHearts(s.n);
        else
            c->RemoveHearts(s.n);
        const std::string what = std::string(s.op) + std::to_string(s.n) + " -> " + std::to_string(s.hearts);
        EXPECT_EQ(c->GetHearts(), s.hearts) << what;
        EXPECT_EQ(c->IsFurious(), s.furious) << what;
        EXPECT_EQ(level.angry, s.angry) << what;
        EXPECT_EQ(HeartEffect(*c), s.effect) << what;
        EXPECT_EQ(c->GetHeadAnimation(), s.mood) << what;
        EXPECT_EQ(Shown(c->GetHeadSprite(), HeadAnimations()), s.mood) << what;
        EXPECT_TRUE(c->GetHeadSprite()->IsVisible()) << what;
    }
    EXPECT_TRUE(c->WasFurious());
    // Seven entries for eight steps, as a loss while furious calls no hook. The hooks run before
    // the count changes: 4 plus 2 logs "gained@4", and the next loss logs "lost@5", the count
    // after capping.
    EXPECT_EQ(c->log, (std::vector<std::string>{"gained@4", "lost@5", "gained@3", "lost@4", "lost@1", "gained@0",
                                                "lost@1"}));
    // The heart effect plays.
    EXPECT_TRUE(c->GetHeartAnimator()->IsPlaying());
    // The hearts bar follows on the next frame.
    c->Update();
    // The hearts ended at 0, so the bar is empty. Three hearts of five then give 0.6.
    EXPECT_FLOAT_EQ(c->GetHeartsBar()->GetFill(), 0.0f);
    c->AddHearts(3);
    c->Update();
    EXPECT_FLOAT_EQ(c->GetHeartsBar()->GetFill(), 0.6f);
}

TEST_F(CustomerStateTest, MoodHidesAndShowsTheHeadAndAllergyKeepsItsFace) {
    auto c = Make();
    // "Normal" is the head's name before a mood has been set; the first update picks the face for
    // 3 hearts, "Neutral".
    EXPECT_EQ(c->GetHeadAnimation(), "Normal");
    c->UpdateMoodAnimation(true);
    EXPECT_EQ(c->GetHeadAnimation(), "Neutral");
    EXPECT_TRUE(c->GetHeadSprite()->IsVisible());
    // Hiding the head leaves the chosen mood as it was, so showing it again has nothing to
    // recompute.
    c->UpdateMoodAnimation(false);
    EXPECT_FALSE(c->GetHeadSprite()->IsVisible());
    EXPECT_EQ(c->GetHeadAnimation(), "Neutral");

    // The same mood does not restart: a face played by hand stays.
    c->GetHeadSprite()->Play("Talk");
    c->UpdateMoodAnimation(true);
    EXPECT_EQ(Shown(c->GetHeadSprite(), HeadAnimations()), "Talk");

    // Showing the allergy also marks the mole as stopped, so the one call sets two flags.
    c->ShowAllergy();
    EXPECT_TRUE(c->IsAllergic());
    EXPECT_TRUE(c->IsMoleStopped());
    EXPECT_EQ(c->GetHeadAnimation(), "Allergy");
    // The hearts go from 3 to 5 and then to 1, which would otherwise show "Happy" and "Impacient".
    // The allergy face has to outlast both.
    c->AddHearts(2);
    c->RemoveHearts(4);
    EXPECT_EQ(c->GetHeadAnimation(), "Allergy");
    EXPECT_EQ(Shown(c->GetHeadSprite(), HeadAnimations()), "Allergy");
    c->UpdateMoodAnimation(false);
    EXPECT_FALSE(c->GetHeadSprite()->IsVisible());
}

// The tip is bill x hearts x 0.05: 100 x 5 x 0.05 = 25. Earlier fury halves the bill first, so the
// tip on 50 is 12.5, and with 0 hearts it is 0. In a tutorial the payment is reported and the
// customer counted as served, but the money stays at 0.
TEST_F(CustomerStateTest, PaymentHalvesAfterFuryAndTipsByHearts) {
    struct Case {
        const char* name;
        bool wasFurious, furious, tutorial;
        float bill, tip, money;
    };
    const Case cases[] = {
        {"five hearts", false, false, false, 100, 25, 125},
        {"furious before, five hearts again", true, false, false, 50, 12.5f, 62.5f},
        {"still furious", true, true, false, 50, 0, 50},
        {"in a tutorial", false, false, true, 100, 25, 0},
    };
    for (const Case& k : cases) {
        // A fresh level for each row keeps payments, money and the served count at that row's own
        // values.
        FakeLevel fresh;
        fresh.tutorial = k.tutorial;
        Customer c(fresh);
        c.AddToBill(100);
        // Taking 5 from 3 stops at 0 and brings on the fury. Adding 5 afterwards ends it and fills
        // the hearts, yet the customer still counts as one who was furious.
        if (k.wasFurious) c.RemoveHearts(5);
        if (!k.furious) c.AddHearts(5);
        ASSERT_EQ(c.GetHearts(), k.furious ? 0 : 5) << k.name;
        c.PayAtCashRegister();
        ASSERT_EQ(fresh.payments.size(), 1u) << k.name;
        EXPECT_FLOAT_EQ(fresh.payments[0].first, k.bill) << k.name;
        EXPECT_FLOAT_EQ(fresh.payments[0].second, k.tip) << k.name;
        // The customer's own bill is halved too, not just the sum passed to the level.
        EXPECT_FLOAT_EQ(c.GetBill(), k.bill) << k.name;
        EXPECT_FLOAT_EQ(fresh.money, k.money) << k.name;
        EXPECT_EQ(fresh.served, 1) << k.name;
    }
}

TEST_F(CustomerStateTest, TheBillPopsUpPerServiceAndWholeWhenReadyToPay) {
    auto c = Make();
    QVR::Core::TextSprite* score = c->GetScoreSprite();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetLayer(), 2);
    EXPECT_EQ(c->GetChild(c->GetChildCount() - 1)->GetSprite().get(), score);
    // Kept from before the first popup, to show that an ordinary amount does not recolour the
    // text.
    const TVec4 styled = score->GetColor();

    c->AddToBill(12.5f);
    EXPECT_EQ(std::string(score->GetText().CStr()), "<outline color='764000' size='1'>12.50</outline>");
    EXPECT_TRUE(c->GetScoreAnimator()->IsPlaying());
    EXPECT_EQ(score->GetColor(), styled);

    // The animator is stopped first, so that it can be playing below only if the free service
    // started it again.
    c->GetScoreAnimator()->Stop();
    c->AddToBill(0);  // free services add nothing and show nothing
    EXPECT_FLOAT_EQ(c->GetBill(), 12.5f);
    EXPECT_FALSE(c->GetScoreAnimator()->IsPlaying());

    // Fury changes the colour of the popup. It does not touch the amounts yet: 12.5 + 2 gives
    // 14.5, and the halving shows up at the cash register.
    c->RemoveHearts(3);
    c->AddToBill(2);
    EXPECT_EQ(std::string(score->GetText().CStr()), "<outline color='764000' size='1'>2.00</outline>");
    EXPECT_EQ(score->GetColor(), TVec4(0.7f, 0.2f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(c->GetBill(), 14.5f);

    c->ShowBill();  // not ready to pay: nothing
    EXPECT_EQ(std::string(score->GetText().CStr()), "<outline color='764000' size='1'>2.00</outline>");
    // The figure is moved off its place on purpose, to see that MarkReadyToPay puts it back at its
    // normal offset.
    c->GetFigureSprite()->params.matrix[2].y = -90;
    c->MarkReadyToPay();
    EXPECT_TRUE(c->IsReadyToPay());
    EXPECT_FALSE(c->IsDraggable());
    EXPECT_FLOAT_EQ(c->GetFigureSprite()->params.matrix[2].y, c->GetFigureOffsetY());
    c->ShowBill();
    // The whole bill is shown as bare text, without the outline tag that the amounts per service
    // carry.
    EXPECT_EQ(std::string(score->GetText().CStr()), "14.50");
}

// A liked jar gives 1 heart plus the bonus, a disliked one takes 1, and any other changes nothing.
// With a bonus of 1 that is 3 + 1 + 1 = 5. Reminders come outside a tutorial and events inside
// one; an indifferent jar causes no reminder but does cause an event.
TEST_F(CustomerStateTest, TreatmentsPleaseAnnoyOrLeaveTheCustomerCold) {
    struct Case {
        const char* name;
        int type;
        bool tutorial;
        int heartBonus, costFactor;
        int hearts;
        std::vector<int> tutorialEvents, reminders;
        bool liked;
    };
    const Case cases[] = {
        {"liked", 0, false, 0, 1, 4, {}, {15}, true},
        {"liked with a bonus", 0, false, 1, 2, 5, {}, {15}, true},
        {"liked in a tutorial", 0, true, 0, 1, 4, {20}, {}, true},
        {"disliked", 1, false, 0, 1, 2, {}, {14}, false},
        {"disliked in a tutorial", 1, true, 0, 1, 2, {22}, {}, false},
        {"indifferent", 2, false, 0, 1, 3, {}, {}, false},
        {"indifferent in a tutorial", 2, true, 0, 3, 3, {23}, {}, false},
    };
    for (const Case& k : cases) {
        FakeLevel fresh;
        fresh.tutorial = k.tutorial;
        RecordingCustomer c(fresh);
        // With 0 liked and 1 disliked, type 2 is left as the one the customer is indifferent to.
        c.LikedTreatments() = {0};
        c.HatedTreatments() = {1};
        c.SetHeartBonus(k.heartBonus);
        c.SetItemCostFactor(k.costFactor);
        FakeJar jar{k.type};
        c.HandleMessage(Message(4, &jar));
        EXPECT_EQ(c.GetHearts(), k.hearts) << k.name;
        EXPECT_EQ(FakeLevel::Numbers(fresh.tutorialEvents), k.tutorialEvents) << k.name;
        EXPECT_EQ(FakeLevel::Numbers(fresh.reminders), k.reminders) << k.name;
        for (const auto& e : fresh.tutorialEvents) EXPECT_EQ(e.second, &c) << k.name;
        EXPECT_EQ(c.WasLikedTreatmentServed(), k.liked) << k.name;
        // The cost factor multiplies the price of the jar, whether or not the customer likes it.
        const float charge = static_cast<float>(k.costFactor) * fresh.treatmentCosts[k.type];
        EXPECT_FLOAT_EQ(c.GetItemCharge(), charge) << k.name;
        // The kind's hook comes after the hearts have changed: a liked jar logs "gained@3" first
        // and "treatment" last.
        EXPECT_EQ(c.log.back(), "treatment") << k.name;
        // The next service's price carries the jar's.
        c.AddToBill(10);
        // The jar's charge waits until the next service is billed, is added to it once and is then
        // cleared, so a later service does not charge it again.
        EXPECT_FLOAT_EQ(c.GetBill(), 10 + charge) << k.name;
        EXPECT_FLOAT_EQ(c.GetItemCharge(), 0.0f) << k.name;
    }
}

// The right pot gives 1 heart, one more if heated, plus the bonus: 3 + 1 + 1 = 5 for heated. The
// wrong pot takes 1, or 2 if heated, and the bonus does not soften that: 3 - 1 = 2 with or without
// it.
TEST_F(CustomerStateTest, StonesWantedOrNotHeatedOrNot) {
    struct Case {
        int pot;
        bool heated;
        int bonus;
        int hearts;
        bool matched;
        int reminder, tutorialEvent;
    };
    // The customer wants the cold pot (0) and starts with 3 hearts.
    const Case cases[] = {
        {0, true, 0, 5, true, 17, 45},   {0, false, 0, 4, true, 17, 45}, {0, false, 1, 5, true, 17, 45},
        {1, true, 0, 1, false, 16, 46},  {1, false, 0, 2, false, 16, 46}, {1, false, 1, 2, false, 16, 46},
    };
    for (bool tutorial : {false, true}) {
        for (const Case& k : cases) {
            FakeLevel fresh;
            fresh.tutorial = tutorial;
            // Must be set before the customer is built, as the preference is drawn in the
            // constructor: int(0.2 x 2) = 0.
            fresh.randoms = {0.2};
            RecordingCustomer c(fresh);
            ASSERT_EQ(c.GetStonePreference(), 0);
            c.SetHeartBonus(k.bonus);
            FakePot pot{k.pot, k.heated};
            c.HandleMessage(Message(13, &pot));
            const std::string what = "pot " + std::to_string(k.pot) + (k.heated ? " heated" : "") + " bonus " +
                                     std::to_string(k.bonus) + (tutorial ? " tutorial" : "");
            EXPECT_EQ(c.GetHearts(), k.hearts) << what;
            EXPECT_EQ(c.WasStoneMatched(), k.matched) << what;
            // The pot is charged even when it is the wrong one.
            EXPECT_FLOAT_EQ(c.GetItemCharge(), fresh.potCosts[k.pot]) << what;
            EXPECT_EQ(FakeLevel::Numbers(fresh.reminders), tutorial ? std::vector<int>{} : std::vector<int>{k.reminder})
                << what;
            EXPECT_EQ(FakeLevel::Numbers(fresh.tutorialEvents),
                      tutorial ? std::vector<int>{k.tutorialEvent} : std::vector<int>{})
                << what;
            EXPECT_EQ(c.log.back(), "stone") << what;
        }
    }
}

TEST_F(CustomerStateTest, TanLevelsAndTeaChangeHearts) {
    auto c = Make();
    c->LikedTanLevels() = {1};
    // Level 1 is on both lists on purpose. Being liked shields it from the loss but earns no
    // heart, unlike a liked treatment.
    c->HatedTanLevels() = {1, 2};
    for (int l : {1, 0}) {
        FakeTanButton button{l};
        c->HandleMessage(Message(14, &button));
        EXPECT_EQ(c->GetHearts(), 3) << l;  // liked wins over disliked; others nothing
    }
    FakeTanButton hated{2};
    c->HandleMessage(Message(14, &hated));
    EXPECT_EQ(c->GetHearts(), 2);

    // A plain cup gives 1 heart, 2 to 3, and a special one gives 2, 3 to 5.
    FakeCup plain, special{true};
    c->HandleMessage(Message(5, &plain));
    EXPECT_EQ(c->GetHearts(), 3);
    c->HandleMessage(Message(5, &special));
    EXPECT_EQ(c->GetHearts(), 5);
}

// A draw u picks entry int(u x count) of the allowed types in rising order. With type 2 disliked
// two are left, so 0.49 gives int(0.98) = 0 and 0.5 gives 1. Likes decide first; dislikes matter
// when nothing is liked.
TEST_F(CustomerStateTest, ChoicesDrawOnlyFromWhatIsAllowed) {
    struct Case {
        const char* name;
        std::set<int> liked, hated;
        std::vector<double> draws;
        std::vector<int> answers;
    };
    const Case cases[] = {
        {"anything", {}, {}, {0.0, 0.34, 0.99}, {0, 1, 2}},
        {"liked 0 and 2", {0, 2}, {}, {0.1, 0.9}, {0, 2}},
        {"disliked 2", {}, {2}, {0.0, 0.49, 0.5, 0.99}, {0, 0, 1, 1}},
        {"liked wins", {1}, {1}, {0.0, 0.99}, {1, 1}},
        // Nothing allowed: any type, and the draw ends.
        {"liked none valid", {3, -1}, {}, {0.0, 0.5, 0.99}, {0, 1, 2}},
        {"all disliked", {}, {0, 1, 2}, {0.0, 0.5, 0.99}, {0, 1, 2}},
    };
    for (const Case& k : cases) {
        FakeLevel fresh;
        Customer c(fresh);
        c.LikedTreatments() = k.liked;
        c.HatedTreatments() = k.hated;
        // The draws are filled in after the customer is built, because the constructor uses one
        // for the stone preference and would shift the rest.
        fresh.randoms.assign(k.draws.begin(), k.draws.end());
        std::vector<int> answers;
        for (size_t i = 0; i < k.draws.size(); ++i) answers.push_back(c.ChooseTreatment());
        EXPECT_EQ(answers, k.answers) << k.name;
    }

    auto c = Make();
    c->LikedTanLevels() = {2, 1};
    // With 2 and 1 liked both calls answer 1, the lowest level and not the first one listed.
    EXPECT_EQ(c->ChooseTanLevel(), 1);
    EXPECT_EQ(c->ChooseTanLevel(), 1);
    c->LikedTanLevels().clear();
    // With no liked level any of the three may come: int(0.4 x 3) = 1 and int(0.9 x 3) = 2.
    level.randoms = {0.0, 0.4, 0.9};
    EXPECT_EQ(c->ChooseTanLevel(), 0);
    EXPECT_EQ(c->ChooseTanLevel(), 1);
    EXPECT_EQ(c->ChooseTanLevel(), 2);
}

TEST_F(CustomerStateTest, RelaxingAreasAddOnceAndTakeTheirOwnAmount) {
    auto c = Make();
    c->GetStateMachine().ChangeState(StateTestWaiting::Instance());
    float half = 0.5f, third = 0.3f, lots = 2.0f;
    // The result is false although the message took effect: the return value is the state's
    // answer, and the test state accepts 99 alone.
    EXPECT_FALSE(c->HandleMessage(Message(7, nullptr, reinterpret_cast<intptr_t>(&half))));
    EXPECT_FLOAT_EQ(c->GetRelaxation(), 0.5f);
    EXPECT_TRUE(c->IsRelaxed());
    EXPECT_EQ(c->GetHeartsBar()->GetHeart(4)->GetSprite()->params.colour, TVec4(0.5f, 0.5f, 1, 1));
    c->HandleMessage(Message(7, nullptr, reinterpret_cast<intptr_t>(&half)));  // already relaxed
    EXPECT_FLOAT_EQ(c->GetRelaxation(), 0.5f);
    // Message 6 takes off the amount it brings, not the one that was added: 0.5 - 0.3 leaves 0.2.
    // The relaxed flag and the blue hearts end all the same, so a remainder does not mean the
    // customer is relaxed.
    c->HandleMessage(Message(6, nullptr, reinterpret_cast<intptr_t>(&third)));
    EXPECT_NEAR(c->GetRelaxation(), 0.2f, 1e-6);
    EXPECT_FALSE(c->IsRelaxed());
    EXPECT_EQ(c->GetHeartsBar()->GetHeart(4)->GetSprite()->params.colour, TVec4(1, 0, 0, 1));
    c->HandleMessage(Message(6, nullptr, reinterpret_cast<intptr_t>(&lots)));
    // Taking 2.0 from 0.2 stops at 0; a negative relaxation would make patience drain faster than
    // the plain rate.
    EXPECT_FLOAT_EQ(c->GetRelaxation(), 0.0f);
    c->HandleMessage(Message(7));  // no amount: 0
    EXPECT_FLOAT_EQ(c->GetRelaxation(), 0.0f);

    // The state answers after the customer's part.
    EXPECT_TRUE(c->HandleMessage(Message(99)));
    EXPECT_FALSE(c->HandleMessage(Message(42)));
}

// The delay is 5 + int(u x 6) whole seconds: 0.17 gives 5 + int(1.02) = 6, and 0.999 gives 5 +
// int(5.994) = 10.
TEST_F(CustomerStateTest, IdleAnimationsComeFiveToTenSecondsApart) {
    auto c = Make();
    const uint32_t now = static_cast<uint32_t>(screen->GetClock().GetTime());
    int seconds = 5;
    for (double u : {0.0, 0.17, 0.34, 0.5, 0.67, 0.999}) {
        level.randoms = {u};
        c->ArmIdleTimer();
        EXPECT_EQ(c->GetIdleDue(), now + 1000u * static_cast<uint32_t>(seconds)) << u;
        ++seconds;
    }
    // Due strictly after its time; then armed again.
    level.randoms = {0.0, 0.5};
    c->ArmIdleTimer();
    timer.Advance(5000);
    c->UpdateIdleTimer();
    // At exactly the due time nothing happens, so the old due time still stands.
    EXPECT_EQ(c->GetIdleDue(), now + 5000u);
    timer.Advance(1);
    c->UpdateIdleTimer();
    // The new delay, 5 + int(0.5 x 6) = 8 s, counts from the moment of the update and not from the
    // old due time.
    EXPECT_EQ(c->GetIdleDue(), now + 5001u + 8000u);
}

TEST_F(CustomerStateTest, SpawnerAndStationSettersAndTheFrameTime) {
    auto c = Make();
    c->SetStationRequests(3);
    c->SetTanningTime(7000);
    c->MarkAsMole();
    c->SetMoleWaitTime(4000);
    c->SetTreatmentsToSteal(2);
    c->SetMoneyToSteal(10);
    c->SetClicksToStop(3);
    EXPECT_EQ(c->GetStationRequests(), 3);
    EXPECT_EQ(c->GetTanningTime(), 7000);
    EXPECT_TRUE(c->IsMole());
    EXPECT_EQ(c->GetMoleWaitTime(), 4000u);
    EXPECT_EQ(c->GetTreatmentsToSteal(), 2);
    EXPECT_FLOAT_EQ(c->GetMoneyToSteal(), 10.0f);
    EXPECT_EQ(c->GetClicksLeft(), 3);

    c->SetPatienceRates(1.25f, 0.75f);
    // The sign is dropped, so a negative rate cannot make patience grow. Restoring then goes back
    // to 0.75, the second of the two rates set above.
    c->SetPatienceRate(-3);
    EXPECT_FLOAT_EQ(c->GetPatienceRate(), 3.0f);
    c->RestorePatienceRate();
    EXPECT_FLOAT_EQ(c->GetPatienceRate(), 0.75f);

    // The first update sets the point from which the next one measures: 40 ms later the frame
    // lasts 0.04 s.
    c->Update();
    timer.Advance(40);
    c->Update();
    EXPECT_FLOAT_EQ(c->GetFrameSeconds(), 0.04f);
    EXPECT_EQ(c->GetTanningTextureName(), TString(kSet));
    EXPECT_EQ(c->GetTanningAnimationName(), TString("Jacuzzi"));
}

TEST_F(CustomerStateTest, DisturbanceNeverGoesBelowZero) {
    auto c = Make(), other = Make(false);
    other->AddDisturbance(c.get());
    other->AddDisturbance(c.get());
    EXPECT_EQ(c->GetDisturbance(), 2);
    // One removal more than there were disturbers. At -1 the next disturber would merely bring the
    // count back to 0 and have no effect on patience.
    for (int i = 0; i < 3; ++i) other->RemoveDisturbance(c.get());
    EXPECT_EQ(c->GetDisturbance(), 0);
}

TEST_F(CustomerStateTest, DisturbersReachSeatedNeighboursInTheirRadiusAndReleaseOnlyThose) {
    auto mother = Make(false);
    mother->SetPosition(TVec3(100, 100, 1));
    // The number is the station's kind. The customers below carry these stations as plain
    // pointers, so all three must outlive them.
    FakeStation chair{0}, reg{11}, slot{12};
    struct Other {
        TVec3 position;
        FakeStation* station;
        int disturbed;
    };
    // From (100, 100) the first is about 22.4 away and the second 34, both under 35. The third is
    // at exactly 35 and stays out. The last three are just 10 away, so their station alone keeps
    // them out.
    const Other others[] = {
        {TVec3(120, 110, 1), &chair, 1},  // inside 35
        {TVec3(100, 134, 1), &chair, 1},
        {TVec3(100, 135, 1), &chair, 0},  // on the radius: outside
        {TVec3(110, 100, 1), &reg, 0},    // at the register or its queue: never
        {TVec3(110, 100, 1), &slot, 0},
        {TVec3(110, 100, 1), nullptr, 0},  // walking, no station
    };
    std::vector<std::unique_ptr<Customer>> customers;
    for (const Other& o : others) {
        customers.push_back(Make(false));
        customers.back()->SetPosition(o.position);
        customers.back()->SetStation(reinterpret_cast<Station*>(o.station));
        mother->Disturb(customers.back().get());
    }
    for (size_t i = 0; i < customers.size(); ++i) EXPECT_EQ(customers[i]->GetDisturbance(), others[i].disturbed) << i;
    // Only the two who were really disturbed are remembered; this list decides later whom she may
    // release.
    EXPECT_EQ(mother->GetNeighbours().size(), 2u);

    // Another disturber shares the first neighbour.
    auto baby = Make(false);
    baby->SetPosition(TVec3(120, 110, 1));
    baby->Disturb(customers[0].get());
    EXPECT_EQ(customers[0]->GetDisturbance(), 2);

    // Moving away releases a neighbour; still in range keeps it; a customer
    // that is not her neighbour keeps the other disturber's share.
    customers[1]->SetPosition(TVec3(100, 300, 1));
    // At a distance of 200 the customer is released and leaves the list. The call on the next line
    // changes nothing, because that one is still within the radius.
    mother->Undisturb(customers[1].get());
    mother->Undisturb(customers[0].get());
    EXPECT_EQ(customers[1]->GetDisturbance(), 0);
    EXPECT_EQ(customers[0]->GetDisturbance(), 2);
    EXPECT_EQ(mother->GetNeighbours(), std::list<Customer*>{customers[0].get()});
    mother->SetPosition(TVec3(500, 500, 1));
    // Range is measured from the one who calls: the mother has moved away, but the baby has not,
    // so its share stays.
    baby->Undisturb(customers[0].get());  // the baby is still close
    auto stranger = Make(false);
    stranger->SetPosition(TVec3(900, 900, 1));
    // The count is raised directly, without making the stranger a neighbour of anyone. The mother
    // is far from him, yet must not take off a share that is not hers.
    baby->AddDisturbance(stranger.get());
    mother->Undisturb(stranger.get());
    EXPECT_EQ(stranger->GetDisturbance(), 1);
    mother->Undisturb(customers[0].get());
    // From 2 to 1: the mother takes back her own share and the baby's remains.
    EXPECT_EQ(customers[0]->GetDisturbance(), 1);
    EXPECT_TRUE(mother->GetNeighbours().empty());
}

}  // namespace
}  // namespace customertest
