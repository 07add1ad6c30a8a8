#pragma once
// A player for headless play-throughs. Before each frame it plays the level's
// floor (FloorPlayer) with presses, moves and releases sent through BaseGame;
// a drag takes three frames (press, move, release). Dialogs over the game are
// closed with their close buttons, as a reader would once done. It records
// a trace of spawns, payments and the outcome.

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/widgets/QvrButton.h"
#include "game/spa/customers/CustomerBusiness.h"
#include "graphics/TAnimatedSprite.h"
#include "gui/TButton.h"
#include "gui/TModalWindow.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindowManager.h"
#include "support/FloorPlayer.h"
#include "support/GameHand.h"
#include "support/HeadlessGame.h"

namespace headless {

class ScriptedPlayer {
public:
    using Style = FloorPlayer::Style;

    ScriptedPlayer(HeadlessGame& harness, Style style)
        : mHarness(harness), mHand([&harness] { return harness.game; }), mFloor(mHand, style) {}

    // What plays the floor in place of the floor player (a test's own way
    // of playing, as following the tutorial's hints): at most one click or
    // drag through the hand a frame.
    using FloorPolicy =
        std::function<void(FloorHand&, QVR::Core::BaseGame&, QVR::Tovereld2::BaseLevel&, int frame)>;
    void SetFloorPolicy(FloorPolicy policy) { mPolicy = std::move(policy); }
    // Frames between two moves on the floor (FloorPlayer::SetPace).
    void SetPace(int frames) { mFloor.SetPace(frames); }

    // Acts, then runs one frame.
    void Step() {
        Act();
        mHarness.Frame();
        EndStressFaces();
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
    int Drops() const { return mFloor.Drops(); }
    int StationClicks() const { return mFloor.StationClicks(); }
    int MoleClicks() const { return mFloor.MoleClicks(); }
    // Cups the customers took.
    int TeaGiven() const { return mFloor.TeaGiven(); }
    int BottlesPoured() const { return mFloor.BottlesPoured(); }
    int MinigamePresses() const { return mFloor.MinigamePresses(); }
    int Spawned() const { return static_cast<int>(mSeen.size()); }
    float Paid() const { return mPaid; }

private:
    using Customer = QVR::Tovereld2::Customer;
    using Station = QVR::Tovereld2::Station;

    QVR::Tovereld2::BaseLevel* Level() const { return mHarness.Level(); }
    QVR::Core::BaseGame& Game() const { return *mHarness.game; }

    static bool Shown(TWindow* w) {
        for (; w; w = w->GetParent())
            if (!(w->GetFlags() & TWindow::kVisible)) return false;
        return true;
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
        if (mHand.Continue()) return;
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
        if (level && mPolicy)
            mPolicy(mHand, Game(), *level, mHarness.frames);
        else if (level)
            mFloor.Act(Game(), *level, mHarness.frames);
    }

    // A business customer out of hearts walks out once the stress on his
    // face has played; no sprite animation runs headless, so it ends here.
    void EndStressFaces() {
        QVR::Tovereld2::BaseLevel* level = Level();
        if (!level) return;
        for (Customer* c : level->GetRegistry().GetCustomers())
            if (c && c->GetHearts() == 0 && c->GetHeadSprite() &&
                dynamic_cast<QVR::Tovereld2::CustomerBusiness*>(c))
                c->GetHeadSprite()->Die();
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
    GameHand mHand;
    FloorPlayer mFloor;
    FloorPolicy mPolicy;
    int mDialogFrames = 0;
    std::vector<std::string> mTrace;
    std::vector<std::string> mPressed;
    std::set<const void*> mSeen;
    float mLastMoney = 0.0f;
    float mPaid = 0.0f;
};

}  // namespace headless
