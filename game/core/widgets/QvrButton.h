#pragma once
// The framework's push button. It draws a small sprite tree of its own (the
// picture of the current state, a text label and an optional hit mask),
// tints itself per state, plays tweened enter, roll-over and roll-out
// animations, plays sounds in the effects group, can carry a particle
// effect, and runs one command per mouse event. Window scripts create it as
// "QvrButton".
//
// Visual states: 0 up, 1 over, 2 down, 3 disabled. Events (the index of
// SetAction and RunAction): 0 press, 1 release on the button (a click),
// 2 release outside, 3 roll over, 4 roll out, 5 drag over (the pointer comes
// back while pressed), 6 drag out.
//
// Description keys (read through the window style): "graphics" (up to four
// entries, each a picture name or {texture = name, colormatrix = {...}};
// an empty name repeats the state before, the disabled state repeats the up
// state), "positionMatrix" {x, y, scaleX, scaleY, rotation, skewX, skewY},
// "upColor", "overColor", "downColor", "disabledColor", "hitAlpha", "mask",
// "font", "label" ("#" and a text: the text itself; otherwise a string-table
// label), "labelMatrix", the commands "pressCommand", "command" (or
// "releaseCommand"), "releaseOutsideCommand", "rollOverCommand",
// "rollOutCommand", "dragOverCommand", "dragOutCommand", the sounds "sound",
// "rolloversound", "disabledsound", "close", "default" and "cancel" (Enter
// or Escape in the button's level clicks it), "enabled", "enableVisibility",
// "enteranimation" with "delay" (ticks), "rolloveranimation",
// "rolloutanimation", "fps", "scale", "width"/"height" (else "w"/"h", else
// the pictures' size), and the window's own keys.

#include <array>
#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindow.h"

class TLuaFunction;
class TLuaTable;
class TLuaParticleSystem;
class TSound;
class TSprite;
class TTexture;
struct lua_State;

namespace QVR::Core {

class TextSprite;

namespace Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace Tweening

class QvrButton : public TWindow, public TKeyButtonRole {
public:
    static const TWindowClass kClass;
    static TWindow* Create();
    static QvrButton* Cast(TWindow* window);

    enum : int { kUp = 0, kOver = 1, kDown = 2, kDisabled = 3, kStateCount = 4 };
    enum : int {
        kPress = 0,
        kRelease = 1,
        kReleaseOutside = 2,
        kRollOver = 3,
        kRollOut = 4,
        kDragOver = 5,
        kDragOut = 6,
        kEventCount = 7,
    };

    // A command attached to one of the button's events.
    class Action {
    public:
        virtual ~Action() = default;
        virtual void Run(QvrButton* button) = 0;
    };

    // A script command: handed to the GUI script when it waits for a
    // message, dropped otherwise.
    class LuaAction : public Action {
    public:
        explicit LuaAction(TLuaFunction* command);  // takes the handle
        ~LuaAction() override;
        void Run(QvrButton* button) override;
        TLuaFunction* GetCommand() const { return mCommand.get(); }

    private:
        std::unique_ptr<TLuaFunction> mCommand;
    };

    QvrButton();
    ~QvrButton() override;

    const char* GetClassName() const override { return "QvrButton"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;
    bool OnMouseDown(const TPoint& p) override;
    bool OnMouseUp(const TPoint& p) override;
    bool OnMouseMove(const TPoint& p) override;
    bool OnMouseLeave() override;
    bool OnMouseHover(const TPoint& p) override { return OnMouseMove(p); }

    // Enter or Escape: the click's sound and its event; always true. Only an
    // enabled button that shows takes the keys.
    bool DoAction() override;
    bool IsDefaultButton() const override { return mDefault && TakesKeys(); }
    bool IsCancelButton() const override { return mCancel && TakesKeys(); }

    // Hooks for subclasses, called after the event's command.
    virtual bool OnPress(const TPoint& p) { (void)p; return false; }
    virtual bool OnRelease(const TPoint& p) { (void)p; return false; }
    virtual bool OnReleaseOutside(const TPoint& p) { (void)p; return false; }
    virtual bool OnRollOver() { return false; }
    virtual bool OnRollOut() { return false; }
    virtual bool OnDragOver() { return false; }
    virtual bool OnDragOut() { return false; }

    // Takes the action; the one it replaces is deleted.
    void SetAction(Action* action, int event);
    Action* GetAction(int event) const;
    // Fires an event by program. A click (1) first posts the button-press
    // message and, after its action, closes the window when "close" is set.
    // Returns the close flag.
    bool RunAction(int event);
    void SetEnabled(bool enabled);
    // Replaces a state's picture and fits the label's box to the picture
    // shown.
    void SetStateTexture(int state, const std::shared_ptr<TTexture>& texture);
    // Loads a particle effect (a file that does not exist changes nothing)
    // and places it at the middle of the button.
    void SetParticleSystem(const TString& file);
    // Plays the roll-over animation, then the roll-out one, to draw the
    // player's eye.
    void Pulse();
    void SetScale(float factor);
    // The length of the button's x axis (fitting buttons to the screen's
    // aspect).
    void SetHorizontalScale(float factor);

    // Plays an animation, or queues a roll-over asked for while the enter
    // animation has not finished (any other request clears the queue).
    void PlayAnimation(Tweening::Animator* animator);
    void SetVisualState(int state);
    // Up, neither hovered nor pressed, no capture, animations reset.
    void ResetInteraction();

    bool IsHovered() const { return mHovered; }
    bool IsPressed() const { return mPressed; }
    bool IsEnabled() const { return mEnabled; }
    bool GetCloseFlag() const { return mClose; }
    int GetVisualState() const { return mVisualState; }
    int GetEnterDelay() const { return mEnterDelay; }
    std::shared_ptr<TTexture> GetStateTexture(int state) const;
    const TVec4& GetStateColor(int state) const { return mStateColors[static_cast<size_t>(state & 3)]; }
    std::shared_ptr<TSprite> GetRootSprite() const { return mRoot; }
    std::shared_ptr<TSprite> GetGraphicSprite() const { return mGraphic; }
    std::shared_ptr<TextSprite> GetLabelSprite() const { return mLabel; }
    std::shared_ptr<TSprite> GetMaskSprite() const { return mMask; }
    Tweening::Animator* GetEnterAnimator() const { return mEnterAnimator.get(); }
    Tweening::Animator* GetRollOverAnimator() const { return mRollOverAnimator.get(); }
    Tweening::Animator* GetRollOutAnimator() const { return mRollOutAnimator.get(); }
    Tweening::Animator* GetCurrentAnimator() const { return mCurrentAnimator; }
    Tweening::Animator* GetQueuedAnimator() const { return mQueuedAnimator; }
    TLuaParticleSystem* GetParticleSystem() const { return mParticles.get(); }
    const TVec3& GetParticlePosition() const { return mParticlePosition; }
    const TMat3& GetPositionMatrix() const { return mPositionMatrix; }

private:
    void ReadGraphics(TWindowStyle& style);
    void ReadLabel(TWindowStyle& style);
    void ReadCommands(TWindowStyle& style);
    void ReadSounds(TWindowStyle& style);
    void ReadAnimations(TWindowStyle& style);
    struct GraphicsEntry {
        bool given = false;
        bool named = false;  // a name or a table, not some other value
        TString name;
        std::unique_ptr<TLuaTable> table;
    };
    // The picture of a state's "graphics" entry; null when it gives none.
    std::shared_ptr<TTexture> ReadStatePicture(const GraphicsEntry& entry, int state);
    Tweening::Animator* MakeAnimator(TLuaTable* description);
    void FitLabelToPicture();

    // True when the event must be left alone: the button is still hidden
    // by its enter delay, or the window is hidden (which also resets a
    // hovered or pressed button).
    bool IgnoresMouse();
    bool TakesKeys() const;
    bool HitTestPoint(const TPoint& p);
    // The pointer left a hovered button.
    bool LeaveHover();
    void RunEvent(int event);
    void ForEachAnimator(void (*apply)(Tweening::Animator&, float), float value);

    bool mHovered = false;
    bool mPressed = false;
    bool mEnabled = true;
    std::array<std::shared_ptr<TTexture>, kStateCount> mStateTextures;
    std::shared_ptr<TSound> mRollOverSound, mPressSound, mDisabledSound;
    std::array<TVec4, kStateCount> mStateColors{};
    std::shared_ptr<TSprite> mRoot;
    std::shared_ptr<TextSprite> mLabel;
    std::shared_ptr<TSprite> mGraphic;
    int mEnterDelay = 0;
    bool mEnterStarted = false;
    // Declared before the animators that hold it, so it goes after them.
    std::unique_ptr<Tweening::AnimatedTSprite> mAnimatedRoot;
    std::unique_ptr<Tweening::Animator> mEnterAnimator;
    std::unique_ptr<Tweening::Animator> mRollOverAnimator;
    std::unique_ptr<Tweening::Animator> mRollOutAnimator;
    Tweening::Animator* mCurrentAnimator = nullptr;
    Tweening::Animator* mQueuedAnimator = nullptr;
    int mHitAlpha = 128;
    std::shared_ptr<TSprite> mMask;
    std::array<std::unique_ptr<Action>, kEventCount> mActions;
    bool mClose = false;
    bool mDefault = false;
    bool mCancel = false;
    int mVisualState = kUp;
    TMat3 mPositionMatrix;
    // Made by the first SetParticleSystem.
    std::unique_ptr<TLuaParticleSystem> mParticles;
    TVec3 mParticlePosition;
};

// Publishes "SetButtonParticleSystem"(button name, effect file) to the state.
void RegisterQvrButtonFunctions(lua_State* L);

}  // namespace QVR::Core
