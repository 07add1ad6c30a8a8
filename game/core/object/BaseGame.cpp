/*
 * Runs the single game object: it creates and destroys it, passes input and drawing to the current
 * activity, and decides each frame whether that activity plays on or gives way to another screen.
 * Update is the hub: it lets held effects go, serves a script's return request, then updates the
 * activity and checks for its end. Both ways out meet in ShowLevelSelector, whose transition
 * carries the callback that ends the activities. The flags mEffectsPaused, mReturnRequested and
 * mLeaving carry state from one frame to the next.
 */
#include "game/core/object/BaseGame.h"

#include <algorithm>
#include <vector>

#include "base/TPlatform.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/drawing/GlowManager.h"
#include "game/core/object/CheatMode.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/object/TransitionCallbacks.h"
#include "game/core/profiles/UpgradeCatalogue.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"
#include "sound/TSoundManager.h"

namespace QVR::Core {

namespace {

// Set by the constructor and cleared by Destroy before the deletion starts, so Instance() answers
// null while the destructor runs.
BaseGame* gInstance = nullptr;

// Constant-initialised, so registrations from static initialisers are safe.
GameClassId gSpaLevelClass = nullptr;
// The list is built on first use, so a class can be registered from a static initialiser in
// another source file whatever order those run in.
std::vector<GameClassId>& MinigameClasses() {
    static std::vector<GameClassId> classes;
    return classes;
}

constexpr int kShift = 1;
constexpr int kCtrl = 2;
// Entries of the upgrade catalogue the descriptions mark as bought.
constexpr int kEcoUpgrade = 40;
constexpr int kIncenseUpgrade = 51;
constexpr int kEcoVariation = 1;

// PauseEffects holds the group and Update lets it go; without a sound manager both do nothing.
void HoldEffects(bool hold) {
    if (TSoundManager* sounds = TSoundManager::GetInstance())
        sounds->HoldAll(hold, SoundGroups::Effects());
}

}  // namespace

// True keeps the task listed for the next restore; false comes only after Detach has cleared the
// game pointer.
bool GameRefreshTask::Run() {
    if (!mGame) return false;
    mGame->ReloadHeroineTexture();
    return true;
}

// ---- creation

BaseGame* BaseGame::Create() {
    // The constructor stores the new object in gInstance itself, so code reached during
    // construction already finds it through Instance().
    if (!gInstance) new BaseGame();
    return gInstance;
}

void BaseGame::Destroy() {
    BaseGame* game = gInstance;
    if (!game) return;
    gInstance = nullptr;
    // The platform's list may keep the task after the game is deleted, so its pointer back is
    // cleared first; the destructor drops mRefreshTask and could no longer do it.
    if (game->mRefreshTask) game->mRefreshTask->Detach();
    delete game;
}

BaseGame* BaseGame::Instance() { return gInstance; }

void BaseGame::SetSpaLevelClass(GameClassId id) { gSpaLevelClass = id; }

void BaseGame::AddMinigameClass(GameClassId id) {
    std::vector<GameClassId>& classes = MinigameClasses();
    // Null and repeated ids are ignored, so registering a class twice leaves one entry.
    if (id && std::find(classes.begin(), classes.end(), id) == classes.end()) classes.push_back(id);
}

void BaseGame::ClearActivityClasses() {
    gSpaLevelClass = nullptr;
    MinigameClasses().clear();
}

BaseGame::BaseGame() : mBindings(std::make_unique<TLuaBindings>()) {
    gInstance = this;
    mGlow = std::make_unique<Texture::GlowManager>();
    TPlatform* platform = TPlatform::GetInstance();
    if (platform) mRandom.Seed(platform->Random());
    mRefreshTask = new GameRefreshTask(this);
    if (platform) {
        platform->AddRestoreTask(mRefreshTask);
    } else {
        // With no platform list to take the task, the game keeps ownership and the destructor
        // deletes it.
        mRefreshTaskOwned = true;
    }
    // Binding comes last, when the members the script functions use are in place. It happens only
    // if the GUI script exists by now.
    if (TScript* script = GetGuiScript()) BindScriptFunctions(script->GetState());
}

BaseGame::~BaseGame() {
    // Scripts that still hold the functions get an error, not this object.
    mBindings->Revoke();
    // A task handed to the platform belongs to its list; deleting it here as well would free it
    // twice.
    if (mRefreshTaskOwned) delete mRefreshTask;
    mRefreshTask = nullptr;
    // The members go in the reverse of their order: the glow textures first,
    // the activities (deleted without Exit) last.
}

// ---- forwarding

bool BaseGame::OnMouseDown(const TPoint& point) {
    BaseActivity* activity = GetCurrentActivity();
    return activity && activity->OnMouseDown(point);
}

bool BaseGame::OnMouse2(const TPoint& point) {
    BaseActivity* activity = GetCurrentActivity();
    return activity && activity->OnMouse2(point);
}

bool BaseGame::OnMouseUp(const TPoint& point) {
    BaseActivity* activity = GetCurrentActivity();
    return activity && activity->OnMouseUp(point);
}

bool BaseGame::OnMouseMove(const TPoint& point) {
    BaseActivity* activity = GetCurrentActivity();
    return activity && activity->OnMouseMove(point);
}

bool BaseGame::OnKey(int character, int flags) {
    BaseActivity* activity = GetCurrentActivity();
    if (!activity) return false;
    // Both bits must be set: flags 3 with 'C' toggles, while flags 1 with 'C' goes to the
    // activity. The chord is consumed even when Toggle changes nothing because cheats are
    // unavailable.
    if ((flags & kShift) && (flags & kCtrl) && character == 'C') {
        CheatMode::Instance().Toggle();
        return true;
    }
    return activity->OnKey(character, flags);
}

void BaseGame::OnDisplayChanged() {
    if (BaseActivity* activity = GetCurrentActivity()) activity->OnDisplayChanged();
}

void BaseGame::Draw() {
    BaseActivity* activity = GetCurrentActivity();
    if (!activity) return;
    TRenderer* renderer = TRenderer::GetInstance();
    // The activity is drawn even when there is no renderer or Begin2d fails; the scope object is
    // told which case it is and lives until drawing is done.
    Draw2dScope block(renderer && renderer->Begin2d());
    activity->Draw();
}

void BaseGame::PauseEffects() {
    if (!IsActivityRunning()) return;
    mEffectsPaused = true;
    HoldEffects(true);
}

bool BaseGame::Update() {
    // The activity runs again: the pause over it has gone.
    if (mEffectsPaused) {
        // Done ahead of every early return below, so the effects are released even if the activity
        // ended during the pause or a fade is running.
        mEffectsPaused = false;
        HoldEffects(false);
    }
    if (mReturnRequested) {
        // Asked while a fade runs (a sublevel's own fade-out, say): kept
        // until that fade is over, or the way back would be lost.
        ScreenTransitions* transitions = ScreenTransitions::Get();
        if (transitions && transitions->IsRunning()) return false;
        // Cleared before the attempt, so one request leads to one attempt whatever
        // ShowLevelSelector answers. No activity is needed for this path.
        mReturnRequested = false;
        return ShowLevelSelector();
    }
    BaseActivity* activity = GetCurrentActivity();
    if (!activity) return false;
    // Played on behind the fade, an activity could open a window (a round
    // reset by its tutorial's end opens its start message), and the level
    // selector would open in that window's level, over the game window of
    // an activity that is gone.
    if (mLeaving) {
        ScreenTransitions* transitions = ScreenTransitions::Get();
        if (transitions && transitions->IsRunning()) return false;
        // Without an activity Update returns before this point, so the flag can outlast the fade;
        // the next activity's first update then clears it.
        mLeaving = false;
    }
    activity->Update();
    // Asked after the update, so an end reached in this frame is acted on at once. If no
    // transition can start, the activity plays on and is asked again next frame.
    if (!activity->CheckEnd()) return false;
    return ShowLevelSelector();
}

bool BaseGame::ShowLevelSelector() {
    ScreenTransitions* transitions = ScreenTransitions::Get();
    if (!transitions || transitions->IsRunning()) return false;
    BaseActivity* activity = GetCurrentActivity();
    // Chosen now, while the activity still exists to be asked; without one the level selector is
    // the target.
    const char* target = activity && activity->IsGameFinished() ? kEndingWindow : kLevelSelectorWindow;
    if (!transitions->SwapToModalWithTransition(target, std::make_unique<TransitionActivityEndCallback>()))
        return false;
    // Set only once the transition has started, since a refused one would otherwise leave the flag
    // up with no fade to wait for.
    mLeaving = true;
    return true;
}

// ---- activity classes

bool BaseGame::IsSpaLevel(const BaseActivity* activity) const {
    // Without a registered class no activity counts as a spa level.
    return activity && gSpaLevelClass && activity->IsA(gSpaLevelClass);
}

LeaveLoss BaseGame::GetLeaveLoss() const {
    const BaseActivity* activity = GetCurrentActivity();
    return activity ? activity->GetLeaveLoss() : LeaveLoss::kNothing;
}

TString BaseGame::GetLeaveQuestion() const { return LeaveQuestionLabel(GetLeaveLoss()); }

TString BaseGame::GetQuitQuestion() const { return QuitQuestionLabel(GetLeaveLoss()); }

bool BaseGame::IsMinigame(const BaseActivity* activity) const {
    if (!activity) return false;
    for (GameClassId id : MinigameClasses())
        if (activity->IsA(id)) return true;
    return false;
}

// ---- progress and resources

void BaseGame::OnEntityDescribed(const TString& entityName, bool ecoUpgrade) {
    if (ecoUpgrade) {
        // Values up to 1 are raised to 2 and higher ones stay: 0 becomes 2, 3 remains 3. The
        // variation is filled in only while it is -1, so an earlier choice survives.
        if (mUserData.upgradeBought[kEcoUpgrade] <= 1) mUserData.upgradeBought[kEcoUpgrade] = 2;
        if (mUserData.upgradeVariation[kEcoUpgrade] == -1) mUserData.upgradeVariation[kEcoUpgrade] = kEcoVariation;
    }
    if (entityName == "incense1") mUserData.upgradeBought[kIncenseUpgrade] = 1;
}

bool BaseGame::LoadUpgradeCatalogue() {
    UpgradeCatalogue::Load();
    return true;
}

std::shared_ptr<TTexture> BaseGame::GetGlowTexture(const std::shared_ptr<TTexture>& source, uint8_t blurSize,
                                                   const TVec4& colour, float strength, uint8_t quality) {
    return mGlow->GetGlow(source, blurSize, colour, strength, quality);
}

void BaseGame::ShowFinishTutorialButton(bool show) {
    TWindowManager* windows = GetWindowManager();
    TWindow* screen = windows ? windows->GetScreen() : nullptr;
    if (!screen) return;
    if (QvrButton* button = QvrButton::Cast(screen->FindChild(kFinishTutorialButton, -1)))
        SetWindowVisible(show, button);
}

// ---- the heroine's picture

void BaseGame::LoadHeroineTexture() { mHeroineTexture = TAnimatedTexture::Get(kHeroineTexture); }

std::shared_ptr<TAnimatedTexture> BaseGame::GetHeroineTexture() {
    // If loading gave null, the next call tries again.
    if (!mHeroineTexture) LoadHeroineTexture();
    return mHeroineTexture;
}

void BaseGame::ReleaseHeroineTexture() { mHeroineTexture.reset(); }

void BaseGame::ReloadHeroineTexture() {
    mHeroineTexture.reset();
    // Outside a spa level the picture stays empty until GetHeroineTexture asks for it.
    if (IsSpaLevel(GetCurrentActivity())) LoadHeroineTexture();
}

// ---- script functions

void BaseGame::SwapToModalWithTransition(const TString& name) {
    // The null callback means this swap ends no activities, and mLeaving stays as it was, unlike
    // in ShowLevelSelector.
    if (ScreenTransitions* transitions = ScreenTransitions::Get()) transitions->SwapToModalWithTransition(name, nullptr);
}

void BaseGame::DoModalWithTransition(const TString& name) {
    if (ScreenTransitions* transitions = ScreenTransitions::Get()) transitions->DoModalWithTransition(name);
}

void BaseGame::FadeOut() {
    if (ScreenTransitions* transitions = ScreenTransitions::Get()) transitions->FadeOut();
}

}  // namespace QVR::Core
