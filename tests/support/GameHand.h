#pragma once
// The player's pointer handed straight to the game object, as the event
// loop hands it on: a click in one go, a drag over three frames (press, a
// move to the target, the release there). The hand of the floor player in
// the headless harness and in the real program.

#include <deque>
#include <functional>
#include <utility>

#include "game/core/object/BaseGame.h"
#include "support/FloorPlayer.h"

namespace headless {

class GameHand : public FloorHand {
public:
    explicit GameHand(std::function<QVR::Core::BaseGame*()> game) : mGame(std::move(game)) {}

    void Click(TPoint at) override {
        Press(at);
        Release(at);
    }
    void Drag(TPoint from, TPoint to, std::function<void()> done) override {
        Press(from);
        mPlan.push_back([this, to] { Move(to); });
        mPlan.push_back([this, to, done] {
            Release(to);
            if (done) done();
        });
    }
    // The next part of a drag under way, one a frame; false when none is left.
    bool Continue() {
        if (mPlan.empty()) return false;
        auto step = std::move(mPlan.front());
        mPlan.pop_front();
        step();
        return true;
    }

private:
    void Move(TPoint at) {
        if (QVR::Core::BaseGame* game = mGame()) game->OnMouseMove(at);
    }
    void Press(TPoint at) {
        Move(at);
        if (QVR::Core::BaseGame* game = mGame()) game->OnMouseDown(at);
    }
    void Release(TPoint at) {
        Move(at);
        if (QVR::Core::BaseGame* game = mGame()) game->OnMouseUp(at);
    }

    std::function<QVR::Core::BaseGame*()> mGame;
    std::deque<std::function<void()>> mPlan;
};

}  // namespace headless
