#pragma once
// Push, toggle and radio buttons. Each visual state is a layer holding that
// state's image, plus the children every layer shares (the label). A button
// plays sounds, may limit its clickable area to a mask image, fires an
// action (a script command), posts messages, closes its dialog, and serves
// as the default or cancel button for Enter and Escape.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/TLayeredWindow.h"

class TLuaFunction;
class TSound;
class TTexture;

class TButton : public TLayeredWindow, public TButtonRole {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    enum : int { kPush = 0, kToggle = 1, kRadio = 2 };
    enum : int { kNormal = 0, kPressed = 1, kRollOver = 2 };
    // Button flags.
    enum : uint32_t { kSendToParent = 0x1, kOn = 0x2, kClose = 0x4, kDefault = 0x8, kCancel = 0x10 };
    // Bits of SetButtonFlags.
    enum : uint32_t {
        kSetBeginGroup = 1,
        kSetSendToParent = 2,
        kSetClose = 4,
        kSetDefault = 8,
        kSetCancel = 16,
    };

    class Action {
    public:
        virtual ~Action() = default;
        virtual void Execute(TButton* button) = 0;
    };
    // Hands the command to the window script's command queue.
    class LuaAction : public Action {
    public:
        explicit LuaAction(TLuaFunction* function);  // takes the handle
        ~LuaAction() override;
        void Execute(TButton* button) override;
        TLuaFunction* GetFunction() const { return mFunction.get(); }

    private:
        std::unique_ptr<TLuaFunction> mFunction;
    };

    TButton();
    ~TButton() override;

    const char* GetClassName() const override { return "TButton"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TLayeredWindow::IsKindOf(id); }
    bool OnAttach() override;
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnMouseDown(const TPoint& p) override;
    bool OnMouseUp(const TPoint& p) override;
    bool OnMouseMove(const TPoint& p) override;
    bool OnMouseLeave() override;

    // Sound, action and toggling; true when the button's level is still on
    // top and nothing closed it.
    bool Press() override;
    // Close message, action and press message; true when the action took
    // the button out of the tree.
    bool DoAction() override;
    virtual void SelectLayerForState(int state, int previous);
    virtual void SetVisualState(int state);

    void SetType(int type) { mType = type; }
    int GetType() const { return mType; }
    int GetVisualState() const { return mVisualState; }
    // Adds flags (kSet... bits); never clears any.
    void SetButtonFlags(uint32_t bits);
    uint32_t GetButtonFlags() const { return mFlags; }
    // Takes the action; the previous one is deleted.
    void SetAction(Action* action);
    Action* GetAction() const { return mAction.get(); }
    // index 1 click, 2 roll-over.
    void SetSound(int index, const TString& name);
    // Copies the texture's pixels as the hit mask.
    void SetHitMask(const std::shared_ptr<TTexture>& texture);
    bool HasHitMask() const { return !mMask.empty(); }

    void SetToggleState(bool on) override;
    bool GetToggleState() const override { return (mFlags & kOn) != 0; }
    void FlipToggle();
    bool IsDefaultButton() const override { return (mFlags & kDefault) != 0; }
    bool IsCancelButton() const override { return (mFlags & kCancel) != 0; }
    TString GetButtonLabel() override;
    void SetButtonLabel(const TString& text) override;
    void SetCommand(TLuaFunction* command) override;

    // Whether the point (button coordinates) misses the button; a miss has
    // already called OnMouseLeave.
    bool MissesButton(const TPoint& p);

    static TButton* Cast(TWindow* window);

private:
    int mType = kPush;
    int mVisualState = kNormal;
    uint32_t mFlags = 0;
    std::unique_ptr<Action> mAction;
    std::shared_ptr<TSound> mSounds[3];
    std::vector<uint32_t> mMask;
    int mMaskWidth = 0;
    int mMaskHeight = 0;
    // A face picture was named but could not be loaded.
    bool mFaceMissing = false;
};

// Switches off the other radio buttons of a button's group.
class TRadioButtonSpider : public TWindowSpider {
public:
    enum : int { kFind = 0, kSwitchOff = 1 };
    explicit TRadioButtonSpider(TButton* button) : mButton(button) {}
    bool Visit(TWindow* window) override;

    int mode = kFind;
    TWindow* groupStart = nullptr;

private:
    bool mInGroup = false;
    TButton* mButton;
};
