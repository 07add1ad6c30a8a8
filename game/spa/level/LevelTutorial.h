#pragma once
// What the spa level asks of its tutorial manager. The tutorial folder
// registers the factory at start-up (the level cannot see it); tests may
// register a fake.

#include <functional>
#include <memory>

namespace QVR::Core {
class Entity;
}

namespace QVR::Tovereld2 {

class BaseLevel;
class Station;
class StationMinigameActivity;

class LevelTutorial {
public:
    // A customer was dropped on the changing room of the other kind; the
    // entity is the room she can go to.
    static constexpr int kOtherChangingRoomEvent = 85;

    virtual ~LevelTutorial() = default;
    // Its customer has left and the changing room is set up.
    virtual bool IsFinished() = 0;
    // Finish(true) and both flags set, so that it counts as finished.
    virtual void ForceFinish() = 0;
    virtual void StepArrows() {}
    virtual void DrawOverlay() {}
    virtual void OnEvent(int /*event*/, Core::Entity* /*entity*/) {}
    // The right button closed the station's panel before its result, and the
    // heroine let go of the station: the panel's step must not stay.
    virtual void OnPanelClosed(Station* /*station*/) {}
    // A station's panel opened over the floor: a step about it points at it.
    virtual void OnPanelOpened(StationMinigameActivity& /*panel*/) {}

    // Makes the level's tutorial manager (popup offset x 710, popup y 20),
    // or null when there is none to make.
    using Factory = std::function<std::unique_ptr<LevelTutorial>(BaseLevel&)>;
    static void SetFactory(Factory factory);
    static std::unique_ptr<LevelTutorial> Create(BaseLevel& level);
};

}  // namespace QVR::Tovereld2
