#pragma once
// What the start-up code, the event loop and the display mode need of the
// single game object. The game object registers itself here while it exists;
// without one, nothing is paused and nobody is told of display changes.

class TAssetMap;
class TString;

namespace QVR::Core {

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

    // The registered game object, or null.
    static GameObjectLink* Get();
    static void Set(GameObjectLink* game);
};

}  // namespace QVR::Core
