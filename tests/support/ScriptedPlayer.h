#pragma once
// A player for headless play-throughs. Before each frame it reads the
// running level (customers' wishes, free stations, stations waiting for the
// heroine, moles at work, tea cups, the station minigame over the level) and
// sends the presses, moves and releases a player would through BaseGame; a
// drag takes three frames (press, move, release). Dialogs over the game are
// closed with their close buttons, as a reader would once done. It records
// a trace of spawns, payments and the outcome.
//
// A prompt player serves at once; a slow one serves nobody until the level's
// time is up (then it clears the spa so the level can end).

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core/BaseGame.h"
#include "game/core/DraggableEntity.h"
#include "game/core/widgets/QvrButton.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/props/Food.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationFoodTable.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "game/spa/stations/StationStates.h"
#include "graphics/TSprite.h"
#include "gui/TButton.h"
#include "gui/TModalWindow.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindowManager.h"
#include "support/HeadlessGame.h"

namespace headless {

class ScriptedPlayer {
public:
    enum class Style { kPrompt, kSlow };

    ScriptedPlayer(HeadlessGame& harness, Style style) : mHarness(harness), mStyle(style) {}

    // Acts, then runs one frame.
    void Step() {
        Act();
        mHarness.Frame();
        Observe();
    }

    // Frames until the condition holds; false when `maxFrames` ran out.
    bool PlayUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    const std::vector<std::string>& Trace() const { return mTrace; }
    // Names of the dialog buttons pressed, in order.
    const std::vector<std::string>& Pressed() const { return mPressed; }
    int Drops() const { return mDrops; }
    int StationClicks() const { return mStationClicks; }
    int MoleClicks() const { return mMoleClicks; }
    // Cups the customers took.
    int TeaGiven() const { return mTeaGiven; }
    int MinigamePresses() const { return mMinigamePresses; }
    int Spawned() const { return static_cast<int>(mSeen.size()); }
    float Paid() const { return mPaid; }

private:
    using Customer = QVR::Tovereld2::Customer;
    using Station = QVR::Tovereld2::Station;

    QVR::Tovereld2::BaseLevel* Level() const { return mHarness.Level(); }
    QVR::Core::BaseGame& Game() const { return *mHarness.game; }

    static TPoint Centre(const TRect& r) { return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static bool Shown(TWindow* w) {
        for (; w; w = w->GetParent())
            if (!(w->GetFlags() & TWindow::kVisible)) return false;
        return true;
    }
    static TRect FigureBounds(Customer& c) {
        auto figure = c.GetFigureSprite();
        return figure ? figure->GetBounds(c.GetWorldTransform(), -1) : TRect();
    }
    static TRect StationBounds(Station& s) {
        auto sprite = s.GetSprite();
        return sprite ? sprite->GetBounds(s.GetParentWorldTransform(), 0) : TRect();
    }

    // ---- the pointer, through the game object
    void Move(const TPoint& p) { Game().OnMouseMove(p); }
    void Press(const TPoint& p) {
        Move(p);
        Game().OnMouseDown(p);
    }
    void Release(const TPoint& p) {
        Move(p);
        Game().OnMouseUp(p);
    }
    void Click(const TPoint& p) {
        Press(p);
        Release(p);
    }

    // ---- dialogs
    // The close buttons of the game's dialogs, in the order they are tried;
    // "btnNext" turns story pages until "btnFinish" shows.
    bool CloseDialog(TWindow* root) {
        static const char* const kNames[] = {"btnFinish",       "btnContinue", "btnOk",  "btnStartTutorial",
                                             "btnTutorialDone", "closeTagWindow", "btnNext"};
        for (const char* name : kNames) {
            TWindow* w = root ? root->FindChild(name, -1) : nullptr;
            if (!w || !Shown(w)) continue;
            if (auto* qvr = QVR::Core::QvrButton::Cast(w)) {
                qvr->RunAction(QVR::Core::QvrButton::kRelease);
            } else if (TButtonRole* button = TButtonRole::Of(w)) {
                button->Press();
            } else {
                continue;
            }
            mPressed.push_back(name);
            return true;
        }
        return false;
    }

    void Act() {
        if (!mPlan.empty()) {
            auto step = std::move(mPlan.front());
            mPlan.pop_front();
            step();
            return;
        }
        TWindowManager* wm = GetWindowManager();
        if (!mHarness.GameOnTop()) {
            // Give a dialog a few frames on screen, as a reader would.
            if (++mDialogFrames >= 4 && wm) {
                CloseDialog(wm->GetTopModal());
                mDialogFrames = 0;
            }
            return;
        }
        mDialogFrames = 0;
        // The shop over the level is left at once (the tutorial's finish
        // button is never pressed: the tutorial is played through).
        if (mHarness.GameModal()) {
            TWindow* shop = mHarness.GameModal()->FindChild("WndUpgradeActivity", -1);
            if (shop && Shown(shop) && CloseDialog(shop)) return;
        }
        QVR::Tovereld2::BaseLevel* level = Level();
        if (!level) return;
        if (PlayStationMinigame()) return;
        if (mStyle == Style::kSlow && level->IsPlayStarted() && level->GetSecondsLeft() > 0) return;
        if (StopMole(*level)) return;
        if (CallHeroine(*level)) return;
        if (SeatCustomer(*level)) return;
        GiveTea(*level);
    }

    // Any station's game over the level ends at the player's press, once it
    // has been seen for a moment.
    bool PlayStationMinigame() {
        auto* game = QVR::Core::GameCast<QVR::Tovereld2::StationMinigameActivity>(
            Game().GetActivityManager().GetOverlayActivity());
        if (!game) {
            mMinigameFrames = 0;
            return false;
        }
        if (++mMinigameFrames < 20) return true;
        QVR::Core::Entity* background = game->GetBackground();
        if (!background) return true;
        Click(Centre(background->GetBounds(background->GetParentWorldTransform())));
        ++mMinigamePresses;
        mMinigameFrames = 0;
        return true;
    }

    bool StopMole(QVR::Tovereld2::BaseLevel& level) {
        for (Customer* c : level.GetRegistry().GetCustomers()) {
            if (!c || !c->IsActingMole()) continue;
            Click(Centre(FigureBounds(*c)));
            ++mMoleClicks;
            return true;
        }
        return false;
    }

    // A station whose customer waits for the heroine, or that waits for its
    // set-up, gets her (one click per station until she has come).
    bool CallHeroine(QVR::Tovereld2::BaseLevel& level) {
        for (Station* s : level.GetRegistry().GetStations()) {
            if (!s || s->GetWorker() || s->IsPressed() || !s->AcceptsVeza()) continue;
            const int kind = s->GetKind();
            if (kind == Station::kFoodTable || kind == Station::kIncense || kind == Station::kAngelCaller) continue;
            auto& machine = s->GetStateMachine();
            const bool waitingSetup = machine.IsInState(*QVR::Tovereld2::StateStationWaitingSetup::Instance());
            const bool customerWaits = s->GetCustomer() && s->IsCustomerReady() &&
                                       machine.IsInState(*QVR::Tovereld2::StateStationIdle::Instance());
            if (!waitingSetup && !customerWaits) continue;
            Click(Centre(StationBounds(*s)));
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
            if (!target) continue;
            // A refused drop is not tried again at once.
            auto& retry = mRetryFrame[c];
            if (mHarness.frames < retry) continue;
            retry = mHarness.frames + 30;
            const TPoint from = Centre(FigureBounds(*c));
            const TPoint to = Centre(StationBounds(*target));
            Press(from);
            mPlan.push_back([this, to] { Move(to); });
            mPlan.push_back([this, to] {
                Release(to);
                ++mDrops;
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
        if (!best) return false;
        auto& retry = mRetryFrame[cup];
        if (mHarness.frames < retry) return false;
        retry = mHarness.frames + 30;
        const TPoint from = Centre(cup->GetSprite()->GetBounds(cup->GetParentWorldTransform(), 0));
        const TPoint to = Centre(FigureBounds(*best));
        Press(from);
        mPlan.push_back([this, to] { Move(to); });
        mPlan.push_back([this, to, table, cup] {
            Release(to);
            // A cup the customer took has left the table.
            const auto& cups = table->GetCups();
            if (std::find(cups.begin(), cups.end(), cup) == cups.end()) ++mTeaGiven;
        });
        return true;
    }

    // ---- the trace
    void Observe() {
        QVR::Tovereld2::BaseLevel* level = Level();
        if (!level) return;
        for (Customer* c : level->GetRegistry().GetCustomers())
            if (c && mSeen.insert(c).second)
                Note("spawn", c->GetClassName());
        const float money = level->GetTotalBills() + level->GetTotalTips();
        if (money != mLastMoney) {
            if (money > mLastMoney) mPaid += money - mLastMoney;
            Note("paid", std::to_string(money - mLastMoney));
            mLastMoney = money;
        }
    }

    void Note(const char* what, const std::string& detail) {
        std::string line = "f";
        line += std::to_string(mHarness.frames);
        line += ' ';
        line += what;
        line += ' ';
        line += detail;
        mTrace.push_back(std::move(line));
    }

    HeadlessGame& mHarness;
    Style mStyle;
    std::deque<std::function<void()>> mPlan;
    int mDialogFrames = 0;
    int mMinigameFrames = 0;
    std::vector<std::string> mTrace;
    std::vector<std::string> mPressed;
    std::set<const void*> mSeen;
    std::map<const void*, int> mRetryFrame;
    float mLastMoney = 0.0f;
    float mPaid = 0.0f;
    int mDrops = 0, mStationClicks = 0, mMoleClicks = 0, mTeaGiven = 0, mMinigamePresses = 0;
};

}  // namespace headless
