#pragma once
// What a station minigame asks of the spa level running it. The level
// answers; tests answer with a fake.

namespace QVR::Core {
class BaseActivity;
}

namespace QVR::Tovereld2 {

class StationMinigameActivity;

class StationMinigameLevel {
public:
    virtual ~StationMinigameLevel() = default;
    // The level's own activity, for the activity manager's record of it.
    virtual const Core::BaseActivity* GetLevelActivity() const = 0;
    // A game: kept and started as the overlay at the level's next update.
    // Null: the current game finished its round; the level shows its result
    // text above its background, takes its station and forgets it.
    virtual void SetStationMinigame(StationMinigameActivity* game) = 0;
};

}  // namespace QVR::Tovereld2
