/*
 * Runs a round as a small state machine whose state is a set of flags. Update moves it through
 * stories, tutorial, start message and play, and CheckEnd then moves it through the closing
 * windows, each flag recording that its step has been done. ReadLevelTable has to run before
 * Start, which builds the scene from the names it stored. HUD texts and buttons are looked up by
 * name in the top modal window at each use, so it matters whether a text is written before or
 * after a window opens. Score changes only set a target, and EaseScore moves the displayed number
 * towards it.
 */
#include "game/core/activities/BaseMiniGame.h"

#include <cmath>

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ClockWidget.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/activities/TutorialGuide.h"
#include "game/core/display/AspectHelpers.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/GameWindowRoles.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TText.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Core {

namespace {

// Seconds for a level table without "duration". A sublevel without one keeps the level's value
// instead.
constexpr int kDefaultDuration = 75;
constexpr const char* kScoreText = "txtScore";
constexpr const char* kClockText = "txtClock";
constexpr const char* kMenuButton = "menu_open";
constexpr const char* kTutorialCompleteWindow = "TutorialWindowComplete";
constexpr const char* kTutorialCompleteText = "txtTutorialComplete";
constexpr const char* kTimeUpHeading = "heading";

int ReadInt(TLuaTable& table, const char* key, double def) {
    return Tweening::TruncateToInt(table.GetNumber(key, def));
}

void ShowFinishTutorialButton(bool show) {
    if (BaseGame* game = BaseGame::Instance()) game->ShowFinishTutorialButton(show);
}

void PlayMusic(const TString& file) {
    if (BaseGame* game = BaseGame::Instance()) game->GetBGMManager().SetSound(file);
}

// The minigame's place in the game's minigame list, or kNoMinigame.
int MinigameIndexOf(const BaseActivity* activity) {
    // Goes from the activity to its name and from the name to its index. Callers have to test for
    // kNoMinigame before using the result as an index.
    BaseGame* game = BaseGame::Instance();
    if (!game) return ActivityManager::kNoMinigame;
    ActivityManager& activities = game->GetActivityManager();
    TString name;
    if (!activities.GetActivityInfo(activity, &name, nullptr, nullptr)) return ActivityManager::kNoMinigame;
    return activities.GetMinigameIndex(name);
}

}  // namespace

// The counter gets this object, so the destructor must let go of it while the minigame's other
// members still exist.
BaseMiniGame::BaseMiniGame()
    : mScore(std::make_unique<ScoreCounter>(this)), mBindings(std::make_unique<TLuaBindings>()) {
    if (TClock* clock = GetClock()) SetStartTime(static_cast<uint32_t>(clock->GetTime()));
    if (TScript* script = GetScript()) BindScriptFunctions(script->GetState());
    SetScoreText(0);
    // Leaves the score at 0 and points the HUD's easing at it.
    mScore->Add(-1);
}

// Script functions are revoked first, so no script can call into a half-destroyed minigame. The
// tutorial goes before the score because its destructor may still report here. The sub-background
// pointer is only dropped, since the floor layer owns the entity.
BaseMiniGame::~BaseMiniGame() {
    mBindings->Revoke();
    mSubBackground = nullptr;
    DeleteTutorial();
    mTutorialClock.reset();
    mScore.reset();
}

void BaseMiniGame::DeleteTutorial() {
    // Its destructor may still report to the minigame: cleared first.
    std::unique_ptr<TutorialGuide> tutorial = std::move(mTutorial);
}

// ---- set-up

void BaseMiniGame::ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) {
    // Either table may be null. The level table is read first so that the sublevel can override
    // it: with 90 in the level and 60 in the sublevel the round lasts 60 seconds, and with no
    // sublevel duration it stays at 90.
    BaseActivity::ReadLevelTable(table, subTable, sublevel);
    if (table) {
        mBackgroundImage = table->GetString("backgroundImage");
        mHudDockImage = table->GetString("hudDockImage");
        mBgm = table->GetString("bgm");
        const int duration = ReadInt(*table, "duration", kDefaultDuration);
        SetDurationSeconds(static_cast<unsigned>(duration));
        SetSecondsLeft(duration);
    }
    if (!subTable) return;
    mScore->ReadThresholds(subTable);
    if (std::unique_ptr<TLuaTable> sub{subTable->GetTable("subBackgroundImage")}) {
        mSubBackgroundTexture = sub->GetString("texture");
        mSubBackgroundPosition = TVec3(static_cast<float>(sub->GetNumber("x", 0)),
                                       static_cast<float>(sub->GetNumber("y", 0)), 1.0f);
        mSubBackgroundZ = ReadInt(*sub, "zLayer", 0);
    }
    SetEntryStory(subTable->GetString("entryStory"));
    mSecondEntryStory = subTable->GetString("secondEntryStory");
    // 0 stands for "not given" here, so a sublevel cannot ask for a duration of 0.
    if (const int duration = ReadInt(*subTable, "duration", 0); duration != 0) {
        SetDurationSeconds(static_cast<unsigned>(duration));
        SetSecondsLeft(duration);
    }
    if (std::unique_ptr<TLuaTable> mentor{subTable->GetTable("mentor")}) {
        mMentorTexture = mentor->GetString("texture");
        mMentorX = static_cast<float>(mentor->GetNumber("x", 0));
        mMentorY = static_cast<float>(mentor->GetNumber("y", 0));
    }
    if (subTable->GetBool("tutorial", false)) {
        // A player who has been through the tutorial round plays it as a
        // plain round when she comes back to it from the level selector.
        mTutorialDoneBefore = IsTutorialDone();
        if (!mTutorialDoneBefore) {
            const int x = ReadInt(*subTable, "tutorialPosX", 0);
            const int y = ReadInt(*subTable, "tutorialPosY", 0);
            mTutorial.reset(TutorialGuide::Create(x, y));
            // The tutorial counts as active only if a guide was really made. Otherwise Update
            // takes the plain round's path from the first frame.
            if (mTutorial) SetTutorialActive(true);
        }
    }
}

bool BaseMiniGame::Start() {
    BaseActivity::Start();
    if (std::shared_ptr<TSprite> floor = GetFloorLayer()->GetSprite()) floor->SetTexture(GetTexture(mBackgroundImage));
    if (!mSubBackgroundTexture.IsEmpty()) {
        auto* entity = new Entity(TSprite::Create(0, GetTexture(mSubBackgroundTexture)));
        GetFloorLayer()->AddChild(entity);
        entity->SetPosition(mSubBackgroundPosition);
        // Layer 0 also means a missing "zLayer", and the entity then keeps the z from its
        // position.
        if (mSubBackgroundZ != 0) entity->SetZ(mSubBackgroundZ);
        mSubBackground = entity;
    }
    LayoutHud();
    ShowFinishTutorialButton(false);
    return true;
}

// ---- the frame

bool BaseMiniGame::StepStories() {
    // Opening a story ends the frame, so the second story waits for a later Update. ResetMinigame
    // leaves both story flags alone, so the round after a tutorial does not show the stories
    // again.
    if (!mEntryStoryOpened && !IsStoryShown() && !GetEntryStory().IsEmpty()) {
        ShowEntryStory();
        mEntryStoryOpened = true;
        return false;
    }
    if (!mSecondEntryStoryOpened && !mSecondEntryStory.IsEmpty()) {
        // The flag is set only if the window opened. If it did not, this frame carries on and the
        // next Update tries again.
        if (TScript* script = DoModalScript(kStoryWindow)) {
            script->RunScript(mSecondEntryStory);
            mSecondEntryStoryOpened = true;
            return false;
        }
    }
    return true;
}

void BaseMiniGame::Update() {
    if (!StepStories()) return;

    bool updateScene = true;
    // One branch runs per frame: tutorial, start message, play, or time up. FinishTutorial clears
    // both the active state and mStarted, so the frame after it lands in the start message branch
    // and a normal round begins.
    if (IsTutorialActive()) {
        if (!mTutorialScriptOpened) {
            DoModalScript(kTutorialWindow);
            mTutorialScriptOpened = true;
            return;
        }
        if (!mTutorialStarted) {
            RestartAfterTutorial();
            mTutorialStarted = true;
            ShowFinishTutorialButton(true);
        }
    } else if (!mStarted) {
        mStarted = true;
        DoModalScript(kMessageWindow);
        RestartClock();
        // A minigame whose script put up no clock plays without one.
        if (ClockWidget* clock = GetClockWidget()) clock->Start();
        PlayMusic(mBgm);
        updateScene = false;
    } else if (GetSecondsLeft() > 0) {
        // mStarted is already set here, so this runs on a later frame than the start message.
        // ResetMinigame clears mPlayStarted, which gives a new round its own OnPlayStart.
        if (!mPlayStarted) {
            if (ClockWidget* clock = GetClockWidget()) clock->Start();
            OnPlayStart();
            mPlayStarted = true;
        }
    } else {
        // Time is up: the scene stands still.
        updateScene = false;
    }

    if (updateScene) {
        EaseScore();
        BaseActivity::Update();
    }
    if (mTutorialStarted && mTutorial) mTutorial->UpdateAnimators();
    // The clock exists only after StartTutorialClock. FinishTutorial drops both it and the guide,
    // so this block runs once per tutorial. The end window must open before ShowTutorialComplete,
    // which searches the top modal window.
    if (mTutorial && mTutorialClock && static_cast<uint32_t>(mTutorialClock->GetTime()) >= mTutorialEndDelay) {
        FinishTutorial();
        DoModalScript(kTutorialEndWindow);
        ShowTutorialComplete();
    }
}

void BaseMiniGame::EaseScore() {
    if (mDisplayTarget >= 0) {
        // Each frame covers half the remaining distance and snaps to the target once the step is
        // under 0.5. From 0 to 100 the value goes 50, 75, 87.5, 93.75, 96.875, 98.4375, 99.21875,
        // and the eighth step, about 0.39, sets it to 100 and ends the easing.
        const float step = (mDisplayTarget - mDisplayedScore) * 0.5f;
        mDisplayedScore += step;
        if (std::fabs(step) < 0.5f) {
            mDisplayedScore = mDisplayTarget;
            mDisplayTarget = -1.0f;
        }
    }
    // Written even when nothing is easing, so the text is right in whichever window is on top now.
    SetScoreText(mDisplayedScore);
}

void BaseMiniGame::ShowTutorialComplete() {
    TWindow* complete = FindChildWindow(GetTopModalWindow(), kTutorialCompleteWindow);
    if (TText* text = FindChildText(complete, kTutorialCompleteText)) {
        text->SetLabel(LocalizeLabel(GetReminderKey()));
    }
}

void BaseMiniGame::Draw() {
    BaseActivity::Draw();
    if (mTutorial) mTutorial->Draw();
}

// The text itself changes in the next EaseScore, which runs only in frames that update the scene.
// CheckEnd therefore writes the final score itself.
void BaseMiniGame::OnScoreChanged() { mDisplayTarget = mScore->GetScore(); }

void BaseMiniGame::Pause() { DoModalScript(kPauseMinigameWindow); }

// ---- the end

bool BaseMiniGame::CheckEnd() {
    // A game over with time left passes this test too. The steps below each return false after
    // opening their window, so the next one waits for another call.
    if (GetSecondsLeft() > 0 && !mGameOver) return false;
    // The HUD shows the whole score before a window covers it: the score
    // text is looked up in the top modal window, which the new window becomes.
    if (!mTimeUpShown) {
        // Has to be read before the seconds are set to 0, or an early end could not be told from a
        // timeout. Setting them to 0 also makes Update hold the scene still.
        const bool early = GetSecondsLeft() > 0;
        mTimeUpShown = true;
        SetSecondsLeft(0);
        SetScoreText(mScore->GetScore());
        mDisplayTarget = -1.0f;
        DoModalScript(kTimeUpWindow);
        // With time left the time is not up: the window says why play ended.
        if (early && !mEarlyEndReason.IsEmpty())
            if (TText* heading = FindChildText(GetTopModalWindow(), kTimeUpHeading))
                heading->SetLabel(LocalizeLabel(mEarlyEndReason));
        return false;
    }
    if (!mStatsShown) {
        PlayMusic(kEndMusic);
        SetScoreText(mScore->GetScore());
        mDisplayTarget = -1.0f;
        ShowEndOfGameStats();
        mStatsShown = true;
        return false;
    }
    // True ends the minigame. ContinueToLevel's result is inverted: if the loading window took
    // over, the answer is false, and if the saved level is unusable the minigame ends in the
    // ordinary way.
    if (!mContinueToLevel) return true;
    return !ContinueToLevel();
}

bool BaseMiniGame::ContinueToLevel() {
    BaseGame* game = BaseGame::Instance();
    if (!game) return false;
    const Tovereld2::GameUserData& record = game->GetUserData();
    // With 10 level keys, 0 to 9 are accepted, while -1 and 10 are refused.
    ActivityManager& activities = game->GetActivityManager();
    // The saved record is outside input: only a level the game has counts.
    if (record.highestLevel < 0 || record.highestLevel >= activities.GetLevelKeyCount()) return false;
    const TString key = activities.GetLevelKey(record.highestLevel);
    if (key.IsEmpty()) return false;
    // The swap comes first because the loading role is then searched for in the new top window.
    SwapToModalScript(kLoadingWindow);
    if (LoadingWindowRole* loading = LoadingWindowRole::FindInTopModal())
        loading->LoadAssetList(key, record.highestSublevel, true);
    return true;
}

void BaseMiniGame::ShowEndOfGameStats() {
    const TString script = GetStatsScript();
    // An empty script name also skips ApplyRewards, so no rewards are stored then.
    if (script.IsEmpty()) return;
    // Stays at -1 unless ApplyRewards sets it. Rewards are applied before the window opens, so it
    // can show their outcome. The role receives pointers to these locals, which are valid only
    // during the call.
    float best = -1.0f;
    int result = GetResult();
    ApplyRewards(result, &best);
    DoModalScript(script);
    if (EndOfGameStatsRole* stats = EndOfGameStatsRole::FindInTopModal()) stats->ShowResults(this, &result, &best);
}

// ---- operations 23 to 32

void BaseMiniGame::SetDuration(int seconds) { SetDurationSeconds(static_cast<unsigned>(seconds)); }

// Used both for the timed end and for ending early. Completion is recorded while the guide still
// exists, then the guide is finished and deleted, and only after that is the round reset. Without
// a tutorial it just hides the button and drops the clock.
void BaseMiniGame::FinishTutorial() {
    ShowFinishTutorialButton(false);
    if (mTutorial) {
        RememberTutorialDone();
        mTutorial->Finish(true);
        DeleteTutorial();
        SetTutorialActive(false);
        ResetMinigame();
        ClearParticleLists();
        FlushRemovedEntities();
        DeleteRemovedEntities();
    }
    mTutorialClock.reset();
}

bool BaseMiniGame::IsTutorialDone() const {
    BaseGame* game = BaseGame::Instance();
    const int index = MinigameIndexOf(this);
    return game && index != ActivityManager::kNoMinigame && game->GetUserData().IsMinigameTutorialDone(index);
}

void BaseMiniGame::RememberTutorialDone() {
    BaseGame* game = BaseGame::Instance();
    const int index = MinigameIndexOf(this);
    if (!game || index == ActivityManager::kNoMinigame) return;
    Tovereld2::GameUserData& record = game->GetUserData();
    // Stores the record only when the mark is newly set, so repeating a finished tutorial causes
    // no save. A failed save is logged and play goes on.
    if (record.IsMinigameTutorialDone(index) || !record.MarkMinigameTutorialDone(index)) return;
    if (!UserProfiles::Instance().SaveUserData(record))
        DebugLog("ERROR: minigame: the finished tutorial could not be stored for the current player");
}

void BaseMiniGame::TutorialEvent(int event, Entity* parameter) {
    if (mTutorial) mTutorial->OnEvent(event, parameter);
}

// ---- the play

void BaseMiniGame::ResetMinigame() {
    // Clearing these flags sends Update back to the start message and lets CheckEnd show its
    // windows again. mGameOver is not among them: the minigame's own Reset has to clear it, or the
    // new round would end at once.
    mStarted = false;
    mTimeUpShown = false;
    mStatsShown = false;
    mPlayStarted = false;
    RestartClock();
    // Must precede OnScoreChanged, which reads the counter. Displayed value and target are then
    // both 0, and the first easing step settles immediately.
    mScore->SetScore(0);
    mDisplayedScore = 0;
    SetScoreText(0);
    OnScoreChanged();
    ClearParticleLists();
    // Runs before the flush and delete below, so entities it removes are dealt with in the same
    // pass.
    Reset();
    FlushRemovedEntities();
    DeleteRemovedEntities();
    DraggableEntity::ClearDragged();
}

void BaseMiniGame::StartTutorialClock() {
    // A second call keeps the running clock, so repeated reports of the last step do not push the
    // end back.
    if (!mTutorial || mTutorialClock) return;
    mTutorialClock = std::make_unique<TClock>();
    mTutorialClock->Start();
}

void BaseMiniGame::SetScoreText(float value) {
    // The cast drops the fraction, so 87.5 shows as 87. A top window without this text is left
    // alone.
    if (TText* text = FindChildText(GetTopModalWindow(), kScoreText))
        text->SetLabel(TString::Format("%i", static_cast<int>(value)));
}

void BaseMiniGame::LayoutHud() {
    ScaleTextForAspect(kScoreText);
    FitTextToAspect(kScoreText);
    ScaleTextForAspect(kClockText);
    FitTextToAspect(kClockText);
    FitMenuButtonToAspect();
    FitHudButtonToAspect(BaseGame::kFinishTutorialButton);
}

// ---- script functions

void BaseMiniGame::SetScoreTextPosition(int x, int y) {
    if (TText* text = FindChildText(GetTopModalWindow(), kScoreText)) text->SetPosition(x, y);
}

void BaseMiniGame::SetMenuButton(int x, int y) {
    if (TWindow* button = FindChildButton(GetTopModalWindow(), kMenuButton)) button->SetPosition(x, y);
}

void BaseMiniGame::SetHudDock(float x, float y) {
    // The picture's name comes from the level table, so that must have been read before a script
    // calls this. Each call adds another dock, as no pointer to an earlier one is kept.
    auto* dock = new Entity(TSprite::Create(0, TTexture::Get(mHudDockImage)));
    dock->SetHotspot(TVec2(0, 0));
    dock->SetPosition(TVec3(x, y, 1.0f));
    AddHudEntity(dock);
}

void BaseMiniGame::SetScoreFactorFromTable(TLuaTable* table) {
    // The factor starts at 1, but a null table or a missing key sets it to 0 and does not leave it
    // unchanged.
    mScoreFactor = table ? static_cast<float>(table->GetNumber("scoreFactor", 0)) : 0.0f;
}

}  // namespace QVR::Core
