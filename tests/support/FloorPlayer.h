#pragma once
// The spa floor as a player sees it: before a move it reads the running
// level (customers' wishes, free stations, stations waiting for the heroine,
// moles at work, tea cups, the station minigame over the level) and makes
// one click or drag through a hand, which the headless harness and the
// real-program road give as they can.
//
// A prompt player serves at once; a slow one serves nobody until the level's
// time is up (then it clears the spa so the level can end). A pace makes the
// prompt player a person's hand: a move at most every so many frames, and a
// station's game answered once it has been seen that long.

#include <algorithm>
#include <functional>
#include <map>

#include "game/core/object/BaseGame.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/props/Food.h"
#include "game/spa/stations/JacuzziBottle.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationFoodTable.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "game/spa/stations/StationStates.h"
#include "game/spa/workers/Veza.h"
#include "graphics/TSprite.h"

namespace headless {

// How the player's moves reach the game.
class FloorHand {
public:
    virtual ~FloorHand() = default;
    virtual void Click(TPoint at) = 0;
    // Press at `from`, move to `to`, release there; `done` runs after the release.
    virtual void Drag(TPoint from, TPoint to, std::function<void()> done) = 0;
};

class FloorPlayer {
public:
    enum class Style { kPrompt, kSlow };
    using Customer = QVR::Tovereld2::Customer;
    using Station = QVR::Tovereld2::Station;

    FloorPlayer(FloorHand& hand, Style style) : mHand(hand), mStyle(style) {}

    // Frames between two moves (1: a move every frame, the default).
    void SetPace(int frames) { mPace = std::max(1, frames); }

    // One move on the floor at frame `frame`; false when there was none.
    bool Act(QVR::Core::BaseGame& game, QVR::Tovereld2::BaseLevel& level, int frame) {
        mFrame = frame;
        if (mFrame < mNextMove) return false;
        const bool moved = Move(game, level);
        if (moved) mNextMove = mFrame + mPace;
        return moved;
    }

    int Drops() const { return mDrops; }
    int StationClicks() const { return mStationClicks; }
    int MoleClicks() const { return mMoleClicks; }
    // Cups the customers took.
    int TeaGiven() const { return mTeaGiven; }
    // Bottles poured into the jacuzzi.
    int BottlesPoured() const { return mBottlesPoured; }
    int MinigamePresses() const { return mMinigamePresses; }

    static TPoint Centre(const TRect& r) { return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static TRect FigureBounds(Customer& c) {
        auto figure = c.GetFigureSprite();
        return figure ? figure->GetBounds(c.GetWorldTransform(), -1) : TRect();
    }
    static TRect StationBounds(Station& s) {
        auto sprite = s.GetSprite();
        return sprite ? sprite->GetBounds(s.GetParentWorldTransform(), 0) : TRect();
    }

private:
    bool Move(QVR::Core::BaseGame& game, QVR::Tovereld2::BaseLevel& level) {
        if (PlayStationMinigame(game)) return true;
        // Before the day starts (the day's message comes first) the floor
        // is not the player's: a call made then would be lost when the
        // staff is sent idle at the start.
        if (!level.IsPlayStarted() && !level.IsTutorialRunning()) return false;
        if (mStyle == Style::kSlow && level.IsPlayStarted() && level.GetSecondsLeft() > 0) return false;
        return StopMole(level) || CallHeroine(level) || PourBottle(level) || SeatCustomer(level) || GiveTea(level);
    }

    // Any station's game over the level ends at the player's press, once it
    // has been seen for a moment (20 frames, or the pace when longer).
    bool PlayStationMinigame(QVR::Core::BaseGame& game) {
        auto* minigame = QVR::Core::GameCast<QVR::Tovereld2::StationMinigameActivity>(
            game.GetActivityManager().GetOverlayActivity());
        if (!minigame) {
            mMinigameSince = -1;
            return false;
        }
        if (mMinigameSince < 0) mMinigameSince = mFrame;
        if (mFrame - mMinigameSince < std::max(20, mPace)) return true;
        QVR::Core::Entity* background = minigame->GetBackground();
        if (!background) return true;
        mHand.Click(Centre(background->GetBounds(background->GetParentWorldTransform())));
        ++mMinigamePresses;
        mMinigameSince = mFrame;
        return true;
    }

    bool StopMole(QVR::Tovereld2::BaseLevel& level) {
        for (Customer* c : level.GetRegistry().GetCustomers()) {
            if (!c || !c->IsActingMole()) continue;
            mHand.Click(Centre(FigureBounds(*c)));
            ++mMoleClicks;
            return true;
        }
        return false;
    }

    // A station whose customer waits for the heroine, or that waits for its
    // set-up, gets her (one click per station until she has come). The tea
    // table, which a tea helper serves once hired, gets her when she has
    // nothing else to do, a click now and then.
    bool CallHeroine(QVR::Tovereld2::BaseLevel& level) {
        if (CallHeroineTo(level, false)) return true;
        QVR::Tovereld2::Veza* heroine = level.GetRegistry().GetVeza();
        return heroine && !heroine->GetStation() && heroine->GetQueuedCount() == 0 && CallHeroineTo(level, true);
    }
    bool CallHeroineTo(QVR::Tovereld2::BaseLevel& level, bool teaTable) {
        for (Station* s : level.GetRegistry().GetStations()) {
            if (!s || s->GetWorker() || s->IsPressed() || !s->AcceptsVeza()) continue;
            const int kind = s->GetKind();
            if (kind == Station::kIncense || kind == Station::kAngelCaller) continue;
            if ((kind == Station::kFoodTable) != teaTable) continue;
            auto& machine = s->GetStateMachine();
            const bool waitingSetup = machine.IsInState(*QVR::Tovereld2::StateStationWaitingSetup::Instance());
            if (teaTable && (!waitingSetup || !Due(s))) continue;
            // Waiting for service: one back from the tanning bed waits there
            // to be taken on, not for the heroine.
            auto* customer = s->GetCustomer() ? dynamic_cast<Customer*>(s->GetCustomer()->GetEntity()) : nullptr;
            const bool customerWaits =
                customer && s->IsCustomerReady() && machine.IsInState(*QVR::Tovereld2::StateStationIdle::Instance()) &&
                customer->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerAwaitingService::Instance());
            if (!waitingSetup && !customerWaits) continue;
            mHand.Click(Centre(StationBounds(*s)));
            ++mStationClicks;
            return true;
        }
        return false;
    }

    // A waiting customer goes to a free station of the kind it wishes.
    bool SeatCustomer(QVR::Tovereld2::BaseLevel& level) {
        for (Customer* c : level.GetRegistry().GetCustomers()) {
            if (!c || !c->IsDraggable() || c->IsActingMole()) continue;
            if (!c->GetStateMachine().IsInState(*QVR::Tovereld2::StateCustomerWaiting::Instance())) continue;
            const int wish = c->GetWishedKind();
            if (wish < 0 || (c->GetStation() && c->GetStation()->GetKind() == wish)) continue;
            Station* target = nullptr;
            for (Station* s : level.GetRegistry().GetStations())
                if (s && s->GetKind() == wish && s->IsFree()) {
                    target = s;
                    break;
                }
            if (!target || !Due(c)) continue;
            mHand.Drag(Centre(FigureBounds(*c)), Centre(StationBounds(*target)), [this] { ++mDrops; });
            return true;
        }
        return false;
    }

    // A bottle from the shelf into the filled jacuzzi while a customer
    // wishes for a bath, before she is led there.
    bool PourBottle(QVR::Tovereld2::BaseLevel& level) {
        Station* jacuzzi = level.GetRegistry().FindStation(Station::kJacuzzi);
        if (!jacuzzi || !jacuzzi->IsReadyForItem()) return false;
        bool wished = false;
        for (Customer* c : level.GetRegistry().GetCustomers())
            wished = wished || (c && c->GetWishedKind() == Station::kJacuzzi);
        if (!wished) return false;
        for (QVR::Tovereld2::JacuzziBottle* bottle : level.GetRegistry().GetJacuzziBottles()) {
            if (!bottle || bottle->IsCopyOut() || !bottle->GetSprite() || !Due(bottle)) continue;
            mHand.Drag(Centre(bottle->GetSprite()->GetBounds(bottle->GetParentWorldTransform(), 0)),
                       Centre(StationBounds(*jacuzzi)), [this, jacuzzi] {
                           if (jacuzzi->GetBottleItem()) ++mBottlesPoured;
                       });
            return true;
        }
        return false;
    }

    // A cup of tea for the least happy customer who takes one.
    bool GiveTea(QVR::Tovereld2::BaseLevel& level) {
        auto* table = dynamic_cast<QVR::Tovereld2::StationFoodTable*>(level.GetRegistry().GetFoodTable());
        if (!table || table->GetCups().empty()) return false;
        QVR::Tovereld2::Food* cup = table->GetCups().front();
        if (!cup || !cup->GetSprite() || !cup->GetSprite()->IsVisible()) return false;
        Customer* best = nullptr;
        for (Customer* c : level.GetRegistry().GetCustomers()) {
            if (!c || c->IsActingMole() || !c->AcceptsFood() || c->GetHearts() >= Customer::kMaxHearts) continue;
            if (!best || c->GetHearts() < best->GetHearts()) best = c;
        }
        if (!best || !Due(cup)) return false;
        mHand.Drag(Centre(cup->GetSprite()->GetBounds(cup->GetParentWorldTransform(), 0)), Centre(FigureBounds(*best)),
                   [this, table, cup] {
                       // A cup the customer took has left the table.
                       const auto& cups = table->GetCups();
                       if (std::find(cups.begin(), cups.end(), cup) == cups.end()) ++mTeaGiven;
                   });
        return true;
    }

    // A refused drop is not tried again at once.
    bool Due(const void* what) {
        int& retry = mRetryFrame[what];
        if (mFrame < retry) return false;
        retry = mFrame + 30;
        return true;
    }

    FloorHand& mHand;
    Style mStyle;
    int mFrame = 0;
    int mPace = 1;
    int mNextMove = 0;
    int mMinigameSince = -1;
    std::map<const void*, int> mRetryFrame;
    int mDrops = 0, mStationClicks = 0, mMoleClicks = 0, mTeaGiven = 0, mMinigamePresses = 0, mBottlesPoured = 0;
};

}  // namespace headless
