#pragma once
// The HUD clock an activity's script puts up with "SetClock": an entity the
// activity starts and stops with its countdown. The clock face class
// registers how it is made; until one does, "SetClock" puts up nothing.

#include "base/TString.h"
#include "game/core/entities/Entity.h"

namespace QVR::Core {

class ClockWidget : public Entity {
    QVR_GAME_CLASS(ClockWidget, Entity)

    // A new clock turning once in `duration` seconds, with the face and hand
    // pictures of those names (an empty face name: no face picture).
    using Creator = ClockWidget* (*)(const TString& faceTexture, const TString& handTexture, unsigned duration);

    explicit ClockWidget(std::shared_ptr<TSprite> sprite) : Entity(std::move(sprite)) {}

    // ---- virtual operations after Entity's, in slot order
    // Runs from twelve o'clock.
    virtual void Start() = 0;
    // Stops a running clock and puts the hand back to twelve.
    virtual void Stop() = 0;

    // A new clock from the registered creator, or null without one.
    static ClockWidget* Create(const TString& faceTexture, const TString& handTexture, unsigned duration);
    // Installs the creator (null: none); answers the one it replaces.
    static Creator SetCreator(Creator creator);
};

// Registers the clock face class from a static initialiser.
struct ClockWidgetRegistration {
    explicit ClockWidgetRegistration(ClockWidget::Creator creator) { ClockWidget::SetCreator(creator); }
};

}  // namespace QVR::Core
