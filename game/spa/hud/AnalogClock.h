#pragma once
// The level's and minigames' clock: a hand that turns once around during
// the activity's duration, one step for each second of the top modal
// window's clock, so it stands still while a window covers the game.

#include <cstdint>
#include <memory>

#include "base/TString.h"
#include "game/core/activities/ClockWidget.h"

namespace QVR::Tovereld2 {

class AnalogClock : public Core::ClockWidget {
    QVR_GAME_CLASS(AnalogClock, Core::ClockWidget)

    static constexpr const char* kHandTexture = "common/gui/reloj";

    // The face (when named) and the hand are the running activity's
    // pictures. A duration of 0 seconds never turns the hand.
    AnalogClock(const TString& faceTexture, const TString& handTexture, unsigned duration);

    // One step per tick of more than a second while running.
    void Update() override;

    // Runs from twelve o'clock.
    void Start() override;
    // A running clock stops, back at twelve.
    void Stop() override;
    // A running clock goes back to twelve and counts its next tick from now.
    void Restart();

    bool IsRunning() const { return mRunning; }
    // Radians per tick.
    float GetStep() const { return mStep; }
    // Null without a hand picture.
    std::shared_ptr<TSprite> GetHand() const { return mHand; }

private:
    void ResetHand();

    std::shared_ptr<TSprite> mHand;
    float mStep;
    bool mRunning = false;
    uint32_t mLastTick;
};

}  // namespace QVR::Tovereld2
