#pragma once
// The cheat switch read by the key handlers: cheats work only while `active`,
// and `active` can only be switched on once cheats are `available`.

namespace QVR::Core {

class CheatMode {
public:
    static CheatMode& Instance();

    bool IsActive() const { return mActive; }
    bool IsAvailable() const { return mAvailable; }
    // Flips `active`; does nothing while cheats are not available.
    void Toggle();
    void SetAvailable(bool available) { mAvailable = available; }

    // The toggle key: 'C' pressed with both shift and ctrl.
    static bool IsToggleKey(int character, int flags);

private:
    CheatMode() = default;
    bool mActive = false;
    bool mAvailable = false;
};

}  // namespace QVR::Core
