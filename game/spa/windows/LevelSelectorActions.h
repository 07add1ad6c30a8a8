#pragma once
// The level selector's button commands: a sublevel button starts its
// sublevel (asking first whether to replay a passed one), the play button
// starts the furthest sublevel reached.

#include "game/core/widgets/QvrButton.h"

namespace QVR::Core {

class WndLevelSelectorX;

class SublevelAction : public QvrButton::Action {
public:
    SublevelAction(WndLevelSelectorX* selector, int level, int sublevel)
        : mSelector(selector), mLevel(level), mSublevel(sublevel) {}
    // Stops the selector's music, then starts the sublevel.
    void Run(QvrButton* button) override;
    int GetLevel() const { return mLevel; }
    int GetSublevel() const { return mSublevel; }

private:
    WndLevelSelectorX* mSelector;
    int mLevel;
    int mSublevel;
};

class PlayAction : public QvrButton::Action {
public:
    explicit PlayAction(WndLevelSelectorX* selector) : mSelector(selector) {}
    // Stops the selector's music, then "LaunchNextLevel".
    void Run(QvrButton* button) override;

private:
    WndLevelSelectorX* mSelector;
};

}  // namespace QVR::Core
