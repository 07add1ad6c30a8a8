#pragma once
// What the start-up code, the event loop, the display mode and the player
// profiles need of the single game object. The game object registers itself
// here while it exists; without one, nothing is paused, nobody is told of
// display changes and no progress record is loaded.

class TAssetMap;
class TString;

namespace QVR::Tovereld2 {
struct GameUserData;
}

namespace QVR::Core {

class BGMManager;

class GameObjectLink {
public:
    enum class Activity { kNone, kSpaLevel, kOther };

    virtual ~GameObjectLink() = default;
    // The kind of the current activity.
    virtual Activity GetCurrentActivity() const = 0;
    // Calls the current activity's own pause.
    virtual void PauseCurrentActivity() = 0;
    // Tells the current activity that the display changed.
    virtual void OnDisplayChanged(bool layoutChanged) = 0;
    // The asset map of the running screen, or null.
    virtual TAssetMap* GetCurrentAssetMap() { return nullptr; }
    // An entity description was read (its "EntityName" and "EcoUpgrade"):
    // the progress record notes an eco upgrade (entry 40) and the incense
    // "incense1" (entry 51).
    virtual void OnEntityDescribed(const TString& /*entityName*/, bool /*ecoUpgrade*/) {}

    // The progress record the player profiles load and store as "userdata";
    // null while the game holds none.
    virtual Tovereld2::GameUserData* GetUserData() { return nullptr; }
    // Drops the heroine's cached picture (the player changed).
    virtual void ReleaseHeroineTexture() {}
    // The game's background music, or null.
    virtual BGMManager* GetMusic() { return nullptr; }
    // Clears the progress record's pending introduction (a level button
    // opened its story instead).
    virtual void ClearPendingIntroduction() {}

    // The registered game object, or null.
    static GameObjectLink* Get();
    static void Set(GameObjectLink* game);
};

}  // namespace QVR::Core
