/*
 * Turns mouse input into visual states, sounds, toggling and queued messages for push, toggle and
 * radio buttons. The mouse handlers move mVisualState between normal, roll-over and pressed while
 * the button holds the window manager's capture, and SelectLayerForState picks the matching
 * picture layer. A release over a pressed button runs Press, which calls DoAction for the messages
 * and the action, then updates kOn. Radio buttons clear their group with two walks of a
 * TRadioButtonSpider over the parent's children.
 */
#include "gui/TButton.h"

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "graphics/TTexture.h"
#include "gui/TImage.h"
#include "gui/TMessage.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "sound/TSound.h"

namespace {

void PlaySound(const std::shared_ptr<TSound>& sound) {
    // The instance plays to its end without a reference.
    if (sound) sound->Play(false);
}

int ButtonNameUpvalue(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

// Defines the global GetButtonName answering the name. The name travels as
// an upvalue, so no character in it can change what the script does.
void DefineButtonName(lua_State* L, const TString& name) {
    lua_pushstring(L, "GetButtonName");
    PushLuaString(L, name);
    lua_pushcclosure(L, ButtonNameUpvalue, 1);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// Climbs to the topmost parent and compares it with the manager's screen. DoAction asks this after
// an action has run, to learn whether the button is still attached.
bool IsInScreenTree(const TWindow* window) {
    TWindowManager* wm = GetWindowManager();
    const TWindow* screen = wm ? wm->GetScreen() : nullptr;
    if (!screen) return false;
    const TWindow* root = window;
    while (root->GetParent()) root = root->GetParent();
    return root == screen;
}

}  // namespace

// ---- actions

TButton::LuaAction::LuaAction(TLuaFunction* function) : mFunction(function) {}

TButton::LuaAction::~LuaAction() = default;

void TButton::LuaAction::Execute(TButton* button) {
    TWindowManager* wm = GetWindowManager();
    if (!wm) return;
    auto* message = new TMessage(TMessage::kCommandOnly, TString("LuaAction:") + button->GetName(), nullptr);
    // The name is set before the message is queued, so it is in place when the command runs. The
    // action keeps ownership of the function and hands over a plain pointer.
    if (wm->GetWindowScript() && mFunction) DefineButtonName(mFunction->GetState(), button->GetName());
    wm->QueueScriptMessage(message, mFunction.get());
}

// ---- radio groups

bool TRadioButtonSpider::Visit(TWindow* window) {
    // The finding pass stops at the button itself, so groupStart ends as the last group mark at or
    // before it, or null when there is none.
    if (mode == kFind) {
        if (window->GetFlags() & TWindow::kBeginGroup) groupStart = window;
        return window != mButton;
    }
    // The switching pass skips windows before groupStart and ends at the next group mark. With
    // children A (mark), B, C (mark), D and E (mark), switching D on finds C, skips A and B,
    // clears C if it is a button, leaves D alone and stops at E.
    if (!mInGroup) {
        if (window != groupStart) return true;
        mInGroup = true;
    } else if (window->GetFlags() & TWindow::kBeginGroup) {
        return false;
    }
    // Passing false keeps the other button from starting a group walk of its own.
    if (window != mButton)
        if (TButton* other = TButton::Cast(window)) other->SetToggleState(false);
    return true;
}

// ---- the button

const TWindowClass TButton::kClass{&TButton::Create};

TWindow* TButton::Create() { return new TButton(); }

TButton* TButton::Cast(TWindow* window) {
    return window && window->IsKindOf(&kClass) ? static_cast<TButton*>(window) : nullptr;
}

// Four layers cover the largest set of faces: push buttons use 0 to 2, toggle and radio buttons 0
// to 3.
TButton::TButton() : TLayeredWindow(4) { SelectLayer(0); }

TButton::~TButton() { OnMouseLeave(); }

bool TButton::OnAttach() {
    SetVisualState(kNormal);
    return true;
}

void TButton::Init(TWindowStyle& style) {
    TWindow::Init(style);
    const TString sound = style.GetString("sound", "");
    const TString rollOverSound = style.GetString("rolloversound", "");
    const TString mask = style.GetString("mask", "");
    // The type must be known first: SetToggleState looks for a group only when it is kRadio, and
    // the number of faces depends on it.
    SetType(style.GetInt("type", kPush));
    const float scale = static_cast<float>(style.GetNumber("scale", 1.0));
    uint32_t bits = 0;
    if (style.GetBool("sendToParent", false)) bits |= kSetSendToParent;
    if (style.GetBool("beginGroup", false)) bits |= kSetBeginGroup;
    if (style.GetBool("close", false)) bits |= kSetClose;
    if (style.GetBool("default", false)) bits |= kSetDefault;
    if (style.GetBool("cancel", false)) bits |= kSetCancel;
    const bool on = style.GetBool("on", false);
    // The group mark goes on before the button switches on, so a radio
    // button that starts a group switches off its own group and no other.
    SetButtonFlags(bits);
    if (on) SetToggleState(true);

    if (!sound.IsEmpty()) SetSound(1, sound);
    if (!rollOverSound.IsEmpty()) SetSound(2, rollOverSound);
    if (!mask.IsEmpty()) SetHitMask(TTexture::Get(mask, 0));

    if (TLuaTable* graphics = style.GetTable("graphics")) {
        int flip = 0;
        if (style.GetBool("hflip", false)) flip |= 1;
        if (style.GetBool("vflip", false)) flip |= 2;
        const bool rotate = style.GetBool("rotate", false);
        const int count = mType == kPush ? 3 : 4;
        for (int i = 0; i < count; ++i) {
            const TString name = graphics->GetString(static_cast<double>(i + 1), "");
            TImage* image = nullptr;
            if (!name.IsEmpty()) {
                image = new TImage();
                std::shared_ptr<TTexture> face = TTexture::Get(name, 0);
                if (!face) mFaceMissing = true;
                image->SetTexture(face, scale);
                image->SetName(TString::Format("image%d", i));
                image->SetFlip(flip);
                image->SetRotate(rotate);
            }
            // The layer is selected first because the image is added to the selected one. An image
            // that AddChild refuses still belongs to this loop and is deleted here.
            SelectLayer(i);
            if (image && !AddChild(image, true)) delete image;
        }
        delete graphics;
        FitToChildren();
    }

    if (TLuaFunction* command = style.GetFunction("command")) {
        lua_State* L = command->GetState();
        command->Push();
        const bool isFunction = lua_type(L, -1) == LUA_TFUNCTION;
        lua_pop(L, 1);
        if (isFunction)
            SetAction(new LuaAction(command));
        else
            delete command;
    }
    // Children added after this, such as the label, go into every layer until PostChildrenInit
    // selects a single one.
    SelectLayer(kAllLayers);
}

void TButton::PostChildrenInit(TWindowStyle& style) {
    // Without its pictures the button takes its label's size, so the mouse
    // still finds it.
    if (mFaceMissing && (Width() == 0 || Height() == 0)) FitToChildren();
    TWindow::PostChildrenInit(style);
    SetVisualState(kNormal);
}

// The incoming bits and mFlags are numbered differently: kSetSendToParent is 2 while kSendToParent
// is 1, and 2 in mFlags means kOn. They must be translated one by one, not merged. The group mark
// goes to the window's own flags, where the radio walk reads it.
void TButton::SetButtonFlags(uint32_t bits) {
    if (bits & kSetBeginGroup) AddFlagsQuietly(kBeginGroup);
    if (bits & kSetSendToParent) mFlags |= kSendToParent;
    if (bits & kSetClose) mFlags |= kClose;
    if (bits & kSetDefault) mFlags |= kDefault;
    if (bits & kSetCancel) mFlags |= kCancel;
}

void TButton::SetAction(Action* action) { mAction.reset(action); }

void TButton::SetCommand(TLuaFunction* command) { SetAction(command ? new LuaAction(command) : nullptr); }

void TButton::SetSound(int index, const TString& name) {
    if (index < 0 || index > 2) return;
    TWindowManager* wm = GetWindowManager();
    mSounds[index] = TSound::Get(name, true, wm ? wm->GetButtonSoundGroup() : 0);
}

void TButton::SetHitMask(const std::shared_ptr<TTexture>& texture) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture || !texture->Lock(&pixels, &pitch)) return;
    const int width = static_cast<int>(texture->GetWidth()), height = static_cast<int>(texture->GetHeight());
    // The copy has no row padding, while the texture's pitch, counted in pixels, may exceed its
    // width.
    mMask.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    mMaskWidth = width;
    mMaskHeight = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mMask[static_cast<size_t>(y) * width + x] = pixels[static_cast<size_t>(y) * pitch + x];
    texture->Unlock();
}

// ---- states and layers

void TButton::SelectLayerForState(int state, int previous) {
    // The click sound is left to Press, so it comes on release and not on mouse down. Equal states
    // stay silent because SetToggleState and FlipToggle call this just to refresh the layer.
    if (state != previous && state != kPressed && previous != 3 && (GetFlags() & kVisible) && state >= 0 && state < 3)
        PlaySound(mSounds[state]);
    if (mType == kPush) {
        if (state >= 0 && state < 3) SelectLayer(state);
        return;
    }
    if (mType != kToggle && mType != kRadio) return;
    const bool on = GetToggleState();
    // Layers 0 and 1 are the off and on faces, 2 and 3 their roll-over versions. A pressed button
    // shows the opposite face: a toggle that is on shows layer 0 while held, and once the release
    // has cleared kOn, roll-over shows layer 2.
    switch (state) {
    case kNormal: SelectLayer(on ? 1 : 0); break;
    case kPressed: SelectLayer(on ? 0 : 1); break;
    case kRollOver: SelectLayer(on ? 3 : 2); break;
    default: break;
    }
}

void TButton::SetVisualState(int state) {
    const int previous = mVisualState;
    mVisualState = state;
    SelectLayerForState(state, previous);
}

void TButton::SetToggleState(bool on) {
    // One spider makes both walks, since the second needs the groupStart found by the first. A
    // radio button without a parent changes just itself.
    if (mType == kRadio && on && GetParent()) {
        TRadioButtonSpider spider(this);
        GetParent()->ForEachChild(spider, true);
        if (spider.groupStart) {
            spider.mode = TRadioButtonSpider::kSwitchOff;
            GetParent()->ForEachChild(spider, true);
        }
    }
    if (on)
        mFlags |= kOn;
    else
        mFlags &= ~kOn;
    SelectLayerForState(mVisualState, mVisualState);
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
}

void TButton::FlipToggle() {
    mFlags ^= kOn;
    SelectLayerForState(mVisualState, mVisualState);
}

TString TButton::GetButtonLabel() {
    TWindow* label = FindChild("label", -1);
    return label && label->IsKindOf(&TText::kClass) ? static_cast<TText*>(label)->GetLabel() : TString();
}

void TButton::SetButtonLabel(const TString& text) {
    TWindow* label = FindChild("label", -1);
    if (label && label->IsKindOf(&TText::kClass)) static_cast<TText*>(label)->SetLabel(text);
}

// ---- mouse

bool TButton::MissesButton(const TPoint& p) {
    bool hit = p.x >= 0 && p.y >= 0 && p.x < Width() && p.y < Height();
    if (hit && !mMask.empty()) {
        int mx, my;
        if (TPlatform::IsEnabled("fixbuttonmask")) {
            // The product is taken in 64 bits so it cannot overflow. With a button 100 wide and a
            // mask 50 wide, x 60 gives 60 * 50 / 100 = 30.
            mx = static_cast<int>(static_cast<int64_t>(p.x) * mMaskWidth / Width());
            my = static_cast<int>(static_cast<int64_t>(p.y) * mMaskHeight / Height());
        } else {
            // Right only when the button and its mask have the same size.
            mx = static_cast<int>(static_cast<float>(p.x) * (static_cast<float>(Width()) / static_cast<float>(mMaskWidth)));
            my = static_cast<int>(static_cast<float>(p.y) *
                                  (static_cast<float>(Height()) / static_cast<float>(mMaskHeight)));
        }
        hit = mx >= 0 && my >= 0 && mx < mMaskWidth && my < mMaskHeight;
        if (hit) {
            const uint32_t pixel = mMask[static_cast<size_t>(my) * mMaskWidth + mx];
            // A pixel counts when one of its three low bytes exceeds 19, so 0x00141414 (20 each)
            // hits and 0x00131313 (19 each) misses. The top byte is ignored.
            hit = ((pixel >> 16) & 0xFF) > 19 || ((pixel >> 8) & 0xFF) > 19 || (pixel & 0xFF) > 19;
        }
    }
    if (!hit) OnMouseLeave();
    return !hit;
}

bool TButton::OnMouseDown(const TPoint& p) {
    if (mVisualState == kNormal)
        if (TWindowManager* wm = GetWindowManager()) wm->SetCapture(this);
    SetVisualState(kPressed);
    MissesButton(p);
    return true;
}

bool TButton::OnMouseMove(const TPoint& p) {
    // Leaving the shape cancels a held press. Coming back gives roll-over, and OnMouseUp then does
    // not press.
    if (MissesButton(p)) return false;
    if (mVisualState == kNormal) {
        SetVisualState(kRollOver);
        if (TWindowManager* wm = GetWindowManager()) wm->SetCapture(this);
    }
    return true;
}

bool TButton::OnMouseUp(const TPoint& p) {
    if (mVisualState == kNormal || MissesButton(p)) return true;
    // When Press answers false it has already reset the button through OnMouseLeave, so roll-over
    // must not be set again.
    if (mVisualState == kPressed && !Press()) return true;
    if (IsShown())
        SetVisualState(kRollOver);
    else
        OnMouseLeave();
    return true;
}

bool TButton::OnMouseLeave() {
    if (mVisualState != kNormal)
        if (TWindowManager* wm = GetWindowManager()) wm->ReleaseCapture(this);
    SetVisualState(kNormal);
    return true;
}

// ---- pressing

bool TButton::Press() {
    if (IsShown()) PlaySound(mSounds[1]);
    // The action comes before the toggle change, so Execute sees the state from before the click.
    // A button taken out of the tree skips the change.
    if (!DoAction()) {
        if (mType == kRadio)
            SetToggleState(true);
        else if (mType == kToggle)
            FlipToggle();
        TWindowManager* wm = GetWindowManager();
        if (wm && GetModalParent() == wm->GetTopModal())
            return true;
    }
    OnMouseLeave();
    return false;
}

bool TButton::DoAction() {
    TWindowManager* wm = GetWindowManager();
    if (!wm) return false;
    const TString name = GetName();
    if (mFlags & kClose) {
        if (TModalWindow* modal = GetModalParent()) {
            wm->PostMessage(new TMessage(TMessage::kCloseWindow, modal->GetIdText(), nullptr));
            if (TWindowScript* script = wm->GetWindowScript()) script->SetGlobalString("gReturnValue", name);
        }
    }
    TWindow* target = GetParent();
    if (mFlags & kSendToParent) {
        TModalWindow* top = wm->GetTopModal();
        target = top ? top->GetParent() : nullptr;
    }
    auto* press = new TMessage(TMessage::kButtonPress, name, target);
    if (!mAction) {
        wm->PostMessage(press);
        return false;
    }
    mAction->Execute(this);
    // The button is read again after Execute, so an action may detach it but must not delete it.
    // Once detached, the press message still goes out with kSendToParent, whose target came from
    // the modal window; otherwise it is deleted here.
    if (IsInScreenTree(this)) {
        wm->PostMessage(press);
        return false;
    }
    if (mFlags & kSendToParent)
        wm->PostMessage(press);
    else
        delete press;
    return true;
}
