#pragma once
// A fake game object for the start-up and loop tests: it reports a chosen
// current activity and records what it was asked to do.

#include <vector>

#include "game/core/GameObjectLink.h"
#include "game/core/ScreenAspect.h"

namespace gametest {

class FakeGame : public QVR::Core::GameObjectLink {
public:
    Activity activity = Activity::kNone;
    int pauses = 0;
    std::vector<bool> displayChanges;
    // The aspect as the activity saw it when told of a change.
    std::vector<QVR::Core::ScreenAspect> aspectSeen;

    Activity GetCurrentActivity() const override { return activity; }
    void PauseCurrentActivity() override { ++pauses; }
    void OnDisplayChanged(bool layoutChanged) override {
        displayChanges.push_back(layoutChanged);
        aspectSeen.push_back(QVR::Core::ScreenAspect::Instance());
    }
};

}  // namespace gametest
