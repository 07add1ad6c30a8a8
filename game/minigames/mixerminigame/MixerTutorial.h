#pragma once
// What the mixer asks of the tutorial that guides its tutorial round: it
// hears the game's events, animates and draws its pointers and is finished
// when the round ends. The tutorial class registers how it is made; until
// one does, no tutorial is made.

namespace QVR::Core {
class Entity;
}

namespace QVR::MixerMinigame {

class MixerTutorial {
public:
    // A new tutorial whose pop-up stands at (x, y).
    using Creator = MixerTutorial* (*)(int popupX, int popupY);

    virtual ~MixerTutorial() = default;
    virtual void OnEvent(int event, Core::Entity* entity) = 0;
    virtual void UpdateAnimators() = 0;
    virtual void Draw() = 0;
    virtual void Finish(bool closePopup) = 0;

    // A new tutorial from the registered creator, or null without one.
    static MixerTutorial* Create(int popupX, int popupY);
    // Installs the creator (null: none); answers the one it replaces.
    static Creator SetCreator(Creator creator);
};

}  // namespace QVR::MixerMinigame
