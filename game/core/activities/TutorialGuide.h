#pragma once
// What a minigame asks of the tutorial that guides its tutorial round (the
// spa's TutorialManager): it hears the game's events, animates and draws its
// pointers, and is finished when the round ends. The tutorial class
// registers how it is made; until one does, no tutorial is made.

namespace QVR::Core {

class Entity;

class TutorialGuide {
public:
    // A new tutorial whose pop-up stands at (x, y).
    using Creator = TutorialGuide* (*)(int popupX, int popupY);

    virtual ~TutorialGuide() = default;

    // A numbered game event, with the entity it concerns or null.
    virtual void OnEvent(int event, Entity* entity) = 0;
    // Once per frame from the owner's update.
    virtual void UpdateAnimators() = 0;
    // Once per frame from the owner's draw, over the scene.
    virtual void Draw() = 0;
    // Ends every step; closes the pop-up when asked.
    virtual void Finish(bool closePopup) = 0;

    // A new tutorial from the registered creator (the caller owns it), or
    // null without one.
    static TutorialGuide* Create(int popupX, int popupY);
    // Installs the creator (null: none); answers the one it replaces.
    static Creator SetCreator(Creator creator);
};

}  // namespace QVR::Core
