/*
 * Runs a button with four looks, script commands, sounds and up to three animations. Init builds a
 * root sprite holding picture, label and optional hidden mask; the animators all act on that root.
 * Mouse moves set mHovered, and presses and releases are judged by that flag and mPressed, which
 * together choose the visual state, the animation and the event. Events go through RunEvent to the
 * stored action; a release goes through RunAction, which also posts a message and may close the
 * window. The animation tick starts the enter animation and any queued roll-over.
 */
#include "game/core/widgets/QvrButton.h"

#include "base/DebugLog.h"
#include "base/TTaskList.h"
#include "fs/TFile.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/TransformMath.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TMessage.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::Core {

using Tweening::AnimatedTSprite;
using Tweening::Animator;

namespace {

// Description keys of the events, by event index.
const char* const kCommandKeys[QvrButton::kEventCount] = {
    "pressCommand",    "command",         "releaseOutsideCommand", "rollOverCommand",
    "rollOutCommand",  "dragOverCommand", "dragOutCommand",
};

// Indexed by visual state, so the order must match the state constants.
const char* const kColorKeys[QvrButton::kStateCount] = {"upColor", "overColor", "downColor", "disabledColor"};

// The label's text flags: centred both ways.
constexpr uint32_t kLabelFlags = 5;

void PlaySound(const std::shared_ptr<TSound>& sound) {
    // The instance plays to its end without a reference.
    if (sound) sound->Play(false);
}

// Multiplies channel by channel, so white changes nothing: a root tint of 0.5 on a state colour of
// 0.8 gives 0.4.
TVec4 Modulate(const TVec4& a, const TVec4& b) { return TVec4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }

// Closes a level that a click closes once it is on top again: a level's
// tasks run only while it is the top one, so the windows opened over it went
// first.
class CloseWhenOnTop : public TTask {
public:
    bool Run() override {
        TWindowManager* wm = GetWindowManager();
        if (TModalWindow* level = wm ? wm->GetTopModal() : nullptr) wm->RunScriptString(level, "CloseWindow();");
        return false;
    }
};

}  // namespace

// ---- actions

QvrButton::LuaAction::LuaAction(TLuaFunction* command) : mCommand(command) {}

QvrButton::LuaAction::~LuaAction() = default;

void QvrButton::LuaAction::Run(QvrButton*) {
    // Only a script waiting for its next message can take the command.
    if (mCommand) RunAsScreenCommand(*mCommand);
}

// ---- the button

const TWindowClass QvrButton::kClass{&QvrButton::Create};

TWindow* QvrButton::Create() { return new QvrButton(); }

QvrButton* QvrButton::Cast(TWindow* window) {
    return window && window->IsKindOf(&kClass) ? static_cast<QvrButton*>(window) : nullptr;
}

QvrButton::QvrButton() = default;

QvrButton::~QvrButton() = default;

void QvrButton::Init(TWindowStyle& style) {
    TWindow::Init(style);
    // The order matters: the label is fitted to the picture and hung on the root, and both are
    // made here.
    ReadGraphics(style);
    ReadLabel(style);
    ReadCommands(style);
    ReadSounds(style);

    mClose = style.GetBool("close", false);
    mDefault = style.GetBool("default", false);
    mCancel = style.GetBool("cancel", false);
    // Sets the visual state, which writes to picture and label without testing the label; both
    // must exist by now.
    SetEnabled(style.GetBool("enabled", true));
    if (!style.GetBool("enableVisibility", true)) SetFlags(GetFlags() & ~kVisible);

    ReadAnimations(style);
    const float scale = static_cast<float>(style.GetNumber("scale", 1.0));
    // Comes after the animations are read, so that their matrices are scaled along with the root.
    if (scale != 1.0f) SetScale(scale);

    int width = style.GetInt("width", 0), height = style.GetInt("height", 0);
    // "width" and "height" count only as a pair. If either is 0, both are replaced by "w" and "h",
    // and a side still 0 is then taken from the picture.
    if (width == 0 || height == 0) {
        width = style.GetInt("w", 0);
        height = style.GetInt("h", 0);
    }
    const TRect bounds = GetSpriteTreeBounds(*mRoot);
    // Empty bounds say nothing about the size, so a missing side stays 0 then.
    if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
        if (width == 0) width = bounds.right - bounds.left;
        if (height == 0) height = bounds.bottom - bounds.top;
    }
    SetSize(width, height);

    // Applied only after the bounds were measured, so going to frame 0 here has no part in the
    // button's size.
    if (mEnterAnimator) mEnterAnimator->GotoFrame(0);
    if (mEnterDelay != 0) {
        // Hidden, and deaf to the mouse, until the enter animation starts.
        mRoot->SetVisible(false);
    } else if (mEnterAnimator && !mEnterStarted) {
        mEnterDelay = -1;
        mEnterAnimator->Play();
        mEnterStarted = true;
        mCurrentAnimator = mEnterAnimator.get();
    }
    SetWindowPositionFromTable(this, style);
}

// Finds the texture of one state. States must be read in ascending order, because a state without
// a name looks up one already stored. With only "a" and "b" given, up shows a, over shows b, down
// repeats b and disabled repeats a.
std::shared_ptr<TTexture> QvrButton::ReadStatePicture(const GraphicsEntry& entry, int state) {
    // The entry exists but is of another type, such as a number. It does not fall back to an
    // earlier state.
    if (entry.given && !entry.named) {
        DebugLog("ERROR: QvrButton '%s': graphics entry %d is neither a picture name nor a table", Name().CStr(),
                 state + 1);
        return nullptr;
    }
    // An empty name, or no entry at all, repeats the state before; the
    // disabled state repeats the up state.
    std::shared_ptr<TTexture> source;
    if (!entry.name.IsEmpty()) {
        // A picture that fails to load is named in the log by the loader,
        // once: every button of a screen may ask for the same one.
        source = TTexture::Get(entry.name, 0);
    } else if (state > kUp) {
        source = mStateTextures[static_cast<size_t>(state == kDisabled ? int{kUp} : state - 1)];
    }
    // A table makes a copy of its own, recoloured when it says so.
    if (!entry.table || !source) return source;
    // The copy belongs to this state alone, so recolouring it leaves other users of the same
    // picture untouched.
    return MakeRecolouredCopy(*source, entry.table.get());
}

void QvrButton::ReadGraphics(TWindowStyle& style) {
    mRoot = TSprite::Create(0);
    mGraphic = TSprite::Create(0);
    mGraphic->params.flags |= TDrawParams::kRegistration;

    if (std::unique_ptr<TLuaTable> graphics{style.GetTable("graphics")}) {
        // Entries in the table's own order; those after the fourth are left.
        GraphicsEntry entries[kStateCount];
        // Counts entries in traversal order; the keys are not looked at, so entry 0 is the up
        // state whatever its key.
        int index = 0;
        Tweening::ForEachEntry(*graphics, [&](lua_State* L) {
            if (index >= kStateCount) return;
            GraphicsEntry& entry = entries[index++];
            entry.given = true;
            if (lua_type(L, -1) == LUA_TTABLE) {
                // TLuaTable takes the value it is built from. The duplicate is used up instead,
                // and the visitor leaves the stack as ForEachEntry requires.
                lua_pushvalue(L, -1);
                entry.table = std::make_unique<TLuaTable>(L);
                entry.name = entry.table->GetString("texture", "");
                entry.named = true;
            } else if (lua_type(L, -1) == LUA_TSTRING) {
                // The exact type test above keeps numbers out, which lua_isstring would accept as
                // well; a number therefore ends up as given but not named.
                entry.name = lua_tostring(L, -1);
                entry.named = true;
            }
        });
        bool named[kStateCount] = {};  // the state, or the one it repeats, names a picture
        for (int state = 0; state < kStateCount; ++state) {
            std::shared_ptr<TTexture> picture = ReadStatePicture(entries[state], state);
            // Passes the mark along the same chain the pictures follow, so a name that was given
            // but failed to load is not reported again here.
            named[state] = !entries[state].name.IsEmpty() ||
                           (state > kUp && named[state == kDisabled ? int{kUp} : state - 1]);
            if (!picture) {
                if (!named[state])
                    DebugLog("ERROR: QvrButton '%s': state %d has no picture; it shows nothing", Name().CStr(), state);
                // Its size is read: a stand-in keeps the button whole.
                picture = MakeTransparentPicture();
            }
            mStateTextures[static_cast<size_t>(state)] = picture;
        }
    }
    mGraphic->SetTexture(mStateTextures[kUp]);
    mRoot->AddChild(mGraphic);

    if (std::unique_ptr<TLuaTable> matrix{style.GetTable("positionMatrix")}) {
        mRoot->params.matrix = ReadWidgetTransform(*matrix, true);
        // The base that SetScale multiplies; the root's own matrix is also what the animators work
        // on.
        mPositionMatrix = mRoot->params.matrix;
    }
    for (int state = 0; state < kStateCount; ++state)
        mStateColors[static_cast<size_t>(state)] = style.GetColor(kColorKeys[state], TVec4(1, 1, 1, 1));
    // The least alpha that counts as a hit when no mask is used.
    mHitAlpha = style.GetInt("hitAlpha", 128);

    const TString mask = style.GetString("mask", "");
    if (!mask.IsEmpty()) {
        if (std::shared_ptr<TTexture> texture = TTexture::Get(mask, 0)) {
            // The holder is hidden: the mask is never drawn, only hit-tested.
            std::shared_ptr<TSprite> holder = TSprite::Create(-1);
            holder->SetVisible(false);
            mMask = TSprite::Create(0, texture);
            mMask->params.flags |= TDrawParams::kRegistration;
            holder->AddChild(mMask);
            mRoot->AddChild(holder);
        }
    }
}

void QvrButton::ReadLabel(TWindowStyle& style) {
    const WidgetFont font = ReadWidgetFont(style);
    // Made even when there is no text, because the state changes and the animation tick use mLabel
    // without testing it. An empty label is merely hidden.
    mLabel = TextSprite::Create(10, 100, 100, kLabelFlags, font.name);
    mLabel->SetFontSize(font.size);
    mLabel->SetColor(font.colour);
    const TString label = style.GetString("label", "");
    if (label.IsEmpty())
        mLabel->SetVisible(false);
    else
        mLabel->SetText(LocalizeLabel(label));
    // The box must have the picture's size before the label's own matrix is applied to it.
    FitLabelToPicture();
    if (std::unique_ptr<TLuaTable> matrix{style.GetTable("labelMatrix")})
        mLabel->params.matrix = ReadWidgetTransform(*matrix, false);
    mRoot->AddChild(mLabel);
}

// Gives the label the size of the picture now shown, so a 120 by 40 picture centres the text in a
// box of 120 by 40. With no picture the box keeps its size. The text is rendered again in both
// cases.
void QvrButton::FitLabelToPicture() {
    if (std::shared_ptr<TTexture> picture = mGraphic->GetTexture())
        mLabel->SetBoxSize(static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight()));
    mLabel->Render();
}

void QvrButton::ReadCommands(TWindowStyle& style) {
    // The event number is also the index into kCommandKeys, so that table and the event constants
    // must keep the same order.
    for (int event = 0; event < kEventCount; ++event) {
        TLuaFunction* command = style.GetFunction(kCommandKeys[event]);
        // "command" wins; "releaseCommand" is only asked for when it is absent.
        if (!command && event == kRelease) command = style.GetFunction("releaseCommand");
        if (command) SetAction(new LuaAction(command), event);
    }
}

void QvrButton::ReadSounds(TWindowStyle& style) {
    const int group = SoundGroups::Effects();
    auto load = [&](const char* key) -> std::shared_ptr<TSound> {
        // An unnamed sound stays null, which PlaySound accepts as silence.
        const TString name = style.GetString(key, "");
        return name.IsEmpty() ? nullptr : TSound::Get(name, true, group);
    };
    mPressSound = load("sound");
    mRollOverSound = load("rolloversound");
    mDisabledSound = load("disabledsound");
}

// Creates the shared wrapper around the root on first use. Every animator works on that same
// sprite, which is why PlayAnimation stops the current one before starting another. The caller
// owns the returned object.
Animator* QvrButton::MakeAnimator(TLuaTable* description) {
    if (!mAnimatedRoot) mAnimatedRoot = std::make_unique<AnimatedTSprite>(mRoot);
    return new Animator(description, mAnimatedRoot.get());
}

void QvrButton::ReadAnimations(TWindowStyle& style) {
    if (std::unique_ptr<TLuaTable> enter{style.GetTable("enteranimation")}) {
        mEnterAnimator.reset(MakeAnimator(enter.get()));
        // "delay" is counted in animation ticks and is read only together with an enter animation.
        mEnterDelay = style.GetInt("delay", 0);
        if (mEnterDelay != 0) {
            mEnterStarted = false;
            // Hidden already at this point; IgnoresMouse and TakesKeys refuse input while the root
            // is invisible.
            mRoot->SetVisible(false);
        }
    }
    if (std::unique_ptr<TLuaTable> over{style.GetTable("rolloveranimation")})
        mRollOverAnimator.reset(MakeAnimator(over.get()));
    if (std::unique_ptr<TLuaTable> out{style.GetTable("rolloutanimation")})
        mRollOutAnimator.reset(MakeAnimator(out.get()));
    StartAnimation(AnimationInterval(style.GetNumber("fps", 30)), true, true, false);
}

// ---- drawing and the animation tick

void QvrButton::Draw() {
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer || !mRoot) return;
    // Begin2d is called only if the renderer is not in 2d mode yet, and the scope learns whether
    // this call began it. A caller's own 2d mode is thus left running.
    Draw2dScope scope(!renderer->IsIn2d() && renderer->Begin2d());
    mRoot->Draw(TDrawParams(), -1);
    // Drawn after the root, so the particles lie over picture and label.
    if (mParticles) mParticles->Draw(mParticlePosition);
}

bool QvrButton::OnTaskAnimate() {
    if (!mRoot) return true;
    if (mEnterAnimator && !mEnterStarted) {
        // A delay of N starts the animation on tick N + 1; a negative one
        // (a broken description) at once rather than never.
        if (mEnterDelay-- <= 0) {
            mEnterAnimator->Play();
            mEnterStarted = true;
            mCurrentAnimator = mEnterAnimator.get();
        }
    }
    // PlayAnimation fills the queue only when there is an enter animator, so the pointer used here
    // cannot be null while something is queued.
    if (mQueuedAnimator && mEnterStarted && !mEnterAnimator->IsPlaying()) {
        Animator* queued = mQueuedAnimator;
        mQueuedAnimator = nullptr;
        PlayAnimation(queued);
    }
    // Updated before the tint is combined below, so that the picture shows this tick's colour and
    // not the last one's.
    if (mCurrentAnimator) mCurrentAnimator->Update();
    if (mParticles) mParticles->Update(16);
    // Colour keyframes act on the root: they reach the picture through its
    // tint, which keeps the state's own.
    mGraphic->params.colour = Modulate(mRoot->params.colour, mStateColors[static_cast<size_t>(mVisualState)]);
    mLabel->Render();
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    return true;
}

void QvrButton::PlayAnimation(Animator* animator) {
    // An animation that was not described changes nothing: the current one runs on and the queue
    // is kept.
    if (!animator) return;
    if (mEnterAnimator && (!mEnterStarted || mEnterAnimator->IsPlaying())) {
        // The enter animation is not interrupted. Only a roll-over waits for its end; another
        // animation empties the queue, so a mouse that came and went meanwhile leaves nothing to
        // play when there is a roll-out animation.
        mQueuedAnimator = animator == mRollOverAnimator.get() ? animator : nullptr;
        return;
    }
    // Stopped first, as both act on the same root sprite.
    if (mCurrentAnimator) mCurrentAnimator->Stop();
    mCurrentAnimator = animator;
    animator->Play();
}

void QvrButton::SetVisualState(int state) {
    // Also covers calls made before Init, when there are no sprites yet.
    if (state < 0 || state >= kStateCount || !mGraphic) return;
    const TVec4& colour = mStateColors[static_cast<size_t>(state)];
    mGraphic->SetTexture(mStateTextures[static_cast<size_t>(state)]);
    mGraphic->params.colour = colour;
    // The colour's fourth component doubles as the sprite's alpha, so a state colour can fade
    // picture and label together.
    mGraphic->params.alpha = colour.w;
    mLabel->params.colour = colour;
    mLabel->params.alpha = colour.w;
    // Remembered for the animation tick, which recomputes the picture's tint from this state's
    // colour.
    mVisualState = state;
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
}

// Drops hover, press and capture at once, without sounds, commands or roll-out animation.
// IgnoresMouse calls it when the window has been hidden under the mouse, since no ordinary leave
// or release is handled then.
void QvrButton::ResetInteraction() {
    if (TWindowManager* wm = GetWindowManager()) wm->ReleaseCapture(this);
    mPressed = false;
    mHovered = false;
    SetVisualState(kUp);
    if (mCurrentAnimator) mCurrentAnimator->Reset();
    mCurrentAnimator = nullptr;
    mQueuedAnimator = nullptr;
    if (mEnterAnimator)
        mEnterAnimator->Stop();
    else if (mRollOutAnimator)
        mRollOutAnimator->Stop();
}

// ---- programmatic control

void QvrButton::SetAction(Action* action, int event) {
    // The button owns the action from the call on, so one with an unknown event number is deleted
    // here.
    if (event < 0 || event >= kEventCount) {
        delete action;
        return;
    }
    // The previous action is destroyed, and null removes it. An action must therefore not replace
    // itself while its Run is still working.
    mActions[static_cast<size_t>(event)].reset(action);
}

QvrButton::Action* QvrButton::GetAction(int event) const {
    return event >= 0 && event < kEventCount ? mActions[static_cast<size_t>(event)].get() : nullptr;
}

void QvrButton::RunEvent(int event) {
    if (Action* action = GetAction(event)) action->Run(this);
}

bool QvrButton::RunAction(int event) {
    TWindowManager* wm = GetWindowManager();
    // Posted before the command runs and whether or not one is set, so listeners hear of each
    // release.
    if (event == kRelease && wm) wm->PostMessage(new TMessage(TMessage::kButtonPress, GetName(), nullptr));
    // The window a click closes is the button's own, named before its command
    // runs: the command may close it itself or open another over it, and one
    // that fails is told and its way on closes what must go. Whatever stands
    // on top afterwards is not the button's to close: a window the command
    // opened over it stays until it is answered, and the button's own closes
    // then (closing a level closes every level above it).
    const bool close = mClose;
    TModalWindow* modal = close && event == kRelease && wm ? GetModalParent() : nullptr;
    const TString own = modal ? modal->GetIdText() : TString();
    // From here on only locals decide about closing; a command that changes the button's settings
    // does not alter the outcome of this click.
    RunEvent(event);
    if (close && event == kRelease && wm) {
        // Without a modal parent, or with one that has no id, there is no level to look up, and
        // the window script closes what it considers current.
        if (own.IsEmpty()) {
            if (TWindowScript* script = wm->GetWindowScript()) script->DoLuaString("CloseWindow();");
        } else if (TModalWindow* level = FindOpenLevel(own)) {
            // The level is looked up again by id, because the command may have closed it; then
            // nothing is left to do.
            if (level == wm->GetTopModal())
                wm->RunScriptString(level, "CloseWindow();");
            else
                level->AddTask(new CloseWhenOnTop());
        }
    }
    return close;
}

// Disabling ends a press in progress: with mPressed cleared, the release that follows does
// nothing. mHovered is kept, so a press on the disabled button can still play its sound.
void QvrButton::SetEnabled(bool enabled) {
    mEnabled = enabled;
    if (enabled) {
        SetVisualState(kUp);
        return;
    }
    SetVisualState(kDisabled);
    if (TWindowManager* wm = GetWindowManager()) wm->ReleaseCapture(this);
    mPressed = false;
}

void QvrButton::SetStateTexture(int state, const std::shared_ptr<TTexture>& texture) {
    if (state < 0 || state >= kStateCount || !mGraphic) return;
    mStateTextures[static_cast<size_t>(state)] = texture;
    // A state that is not showing only has its picture stored; SetVisualState brings it up later.
    if (state == mVisualState) mGraphic->SetTexture(texture);
    FitLabelToPicture();
}

std::shared_ptr<TTexture> QvrButton::GetStateTexture(int state) const {
    return state >= 0 && state < kStateCount ? mStateTextures[static_cast<size_t>(state)] : nullptr;
}

void QvrButton::SetParticleSystem(const TString& file) {
    // A missing file leaves a particle system loaded earlier running unchanged.
    if (!mRoot || !TFile::Exists(file)) return;
    if (!mParticles) mParticles = std::make_unique<TLuaParticleSystem>();
    mParticles->Reset();
    mParticles->Load(file);
    if (TScript* script = mParticles->GetScript()) {
        script->DoLuaString("gActive = true");
        script->DoLuaString(TString::Format("pScale:Init(fScale * %.2f);", 1.0));
    }
    // The particles sit at the centre of the sprites' bounds as they are now: 10 to 50 across
    // gives x = 30. Scaling the button later does not update this position.
    const TRect bounds = GetSpriteTreeBounds(*mRoot);
    mParticlePosition =
        TVec3(static_cast<float>(bounds.left + bounds.right) * 0.5f, static_cast<float>((bounds.top + bounds.bottom) / 2), 1);
}

void QvrButton::Pulse() {
    PlayAnimation(mRollOverAnimator.get());
    PlayAnimation(mRollOutAnimator.get());
}

void QvrButton::ForEachAnimator(void (*apply)(Animator&, float), float value) {
    for (Animator* animator : {mEnterAnimator.get(), mRollOverAnimator.get(), mRollOutAnimator.get()}) {
        if (!animator) continue;
        apply(*animator, value);
        // The animator captured its target before the change, so it has to take it again or it
        // would go on from old values.
        animator->RecaptureTarget();
    }
}

void QvrButton::SetScale(float factor) {
    if (!mRoot) return;
    // Factors accumulate in the base matrix: 2 and then 0.5 gives the first size again. Copying it
    // to the root replaces whatever an animation had set there.
    mPositionMatrix.Scale(factor);
    mRoot->params.matrix = mPositionMatrix;
    ForEachAnimator([](Animator& a, float f) { a.GetPositionMatrix().Scale(f); }, factor);
}

void QvrButton::SetHorizontalScale(float factor) {
    if (!mRoot) return;
    // mPositionMatrix is left alone, so a later SetScale starts from the transform without this
    // change.
    SetVectorLength(mRoot->params.matrix[0], factor);
    ForEachAnimator([](Animator& a, float f) { SetVectorLength(a.GetPositionMatrix()[0], f); }, factor);
}

// ---- mouse

bool QvrButton::DoAction() {
    // Activates the button without the mouse: the sound and the full release, but no press event
    // and no change of visual state.
    PlaySound(mPressSound);
    RunAction(kRelease);
    return true;
}

// A button still waiting for its enter animation has a hidden root and takes no keys.
bool QvrButton::TakesKeys() const { return mEnabled && mRoot && mRoot->IsVisible(); }

// Does more than answer: a hidden window that still holds a hover or a press is reset here, at the
// next mouse event. A hidden root alone only makes the button deaf.
bool QvrButton::IgnoresMouse() {
    if (!mRoot || !mRoot->IsVisible()) return true;
    if (!(GetFlags() & kVisible)) {
        if (mHovered || mPressed) ResetInteraction();
        return true;
    }
    return false;
}

bool QvrButton::HitTestPoint(const TPoint& p) {
    const TDrawParams& parent = mRoot->params;
    // The root's parameters are passed in directly, so the mask follows the button's transform
    // although its holder is hidden.
    if (mMask) return mMask->HitTest(p.x, p.y, parent, 255, 0);
    // Every alpha reaches a threshold of 0 or less: the bounds decide alone,
    // without drawing the picture to read it.
    return mGraphic->HitTest(p.x, p.y, parent, mHitAlpha > 0 ? mHitAlpha : -1, 0);
}

bool QvrButton::OnMouseMove(const TPoint& p) {
    if (IgnoresMouse()) return false;
    const bool hit = HitTestPoint(p);
    // Nothing is repeated while the mouse stays inside; sounds and events belong to crossing the
    // edge.
    if (mHovered) return hit ? true : LeaveHover();
    if (!hit) return false;
    mHovered = true;
    // The hover is recorded even when disabled, because OnMouseDown needs it to answer with the
    // disabled sound.
    if (!mEnabled) return true;
    // The mouse returns with the button still held: the down look comes back, and the capture was
    // never given up.
    if (mPressed) {
        SetVisualState(kDown);
        RunEvent(kDragOver);
        OnDragOver();
        return true;
    }
    PlaySound(mRollOverSound);
    SetVisualState(kOver);
    PlayAnimation(mRollOverAnimator.get());
    RunEvent(kRollOver);
    OnRollOver();
    // Captured from the roll-over on, not just from the press.
    if (TWindowManager* wm = GetWindowManager()) wm->SetCapture(this);
    return true;
}

bool QvrButton::OnMouseLeave() {
    if (IgnoresMouse() || !mHovered) return false;
    return LeaveHover();
}

// Shared by a move off the picture and by OnMouseLeave. It returns false in every case, so the
// event is not claimed.
bool QvrButton::LeaveHover() {
    mHovered = false;
    // A disabled button only forgets the hover: its look stays and no event is run.
    if (!mEnabled) return false;
    SetVisualState(kUp);
    if (mPressed) {
        // The capture stays: the release must come back here.
        RunEvent(kDragOut);
        OnDragOut();
        return false;
    }
    PlayAnimation(mRollOutAnimator.get());
    RunEvent(kRollOut);
    OnRollOut();
    if (TWindowManager* wm = GetWindowManager()) wm->ReleaseCapture(this);
    return false;
}

bool QvrButton::OnMouseDown(const TPoint& p) {
    // The point is not tested again; a press counts only after a move has found the mouse over the
    // button.
    if (IgnoresMouse() || !mHovered) return false;
    if (!mEnabled) {
        PlaySound(mDisabledSound);
        // The click on a disabled button is still announced, under a message type different from a
        // real press.
        if (TWindowManager* wm = GetWindowManager())
            wm->PostMessage(new TMessage(TMessage::kUserMessageBase, GetName(), nullptr));
        return false;
    }
    mPressed = true;
    PlaySound(mPressSound);
    SetVisualState(kDown);
    RunEvent(kPress);
    OnPress(p);
    return true;
}

bool QvrButton::OnMouseUp(const TPoint& p) {
    if (IgnoresMouse() || !mPressed || !mEnabled) return false;
    // Cleared before any command runs, so the press is already over if the command leads back into
    // the button.
    mPressed = false;
    // Inside, the hover goes on and the capture is kept for it. Pressing, dragging off and
    // releasing instead runs press, drag-out and release-outside, with no "command" and no
    // closing.
    if (mHovered) {
        SetVisualState(kOver);
        RunAction(kRelease);
        OnRelease(p);
        return true;
    }
    SetVisualState(kUp);
    PlayAnimation(mRollOutAnimator.get());
    RunEvent(kReleaseOutside);
    OnReleaseOutside(p);
    // The hover ended when the mouse was dragged off, and the capture was held only for this
    // release.
    if (TWindowManager* wm = GetWindowManager()) wm->ReleaseCapture(this);
    return false;
}

}  // namespace QVR::Core
