#pragma once
// The base of the timed minigames. Every play goes one way through the same
// sequence: the entry stories, an optional tutorial that ends by itself a
// while after its last step, the start message, the countdown with the HUD
// clock, a score whose HUD text eases towards the real score, the time-up
// window, the statistics window with the rewards, and the way back to the
// level selector (or on to the level the player was heading for).
//
// Virtual operations 23 to 32 follow BaseActivity's, in slot order; a
// minigame defines Reset and GetStatsScript and overrides what it needs.

#include <cstdint>
#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/activities/BaseActivity.h"

class TClock;

namespace QVR::Core {

class Entity;
class ScoreCounter;
class TutorialGuide;

class BaseMiniGame : public BaseActivity {
    QVR_GAME_CLASS(BaseMiniGame, BaseActivity)

    static constexpr const char* kMessageWindow = "wndmessage.lua";
    static constexpr const char* kTimeUpWindow = "wndtimeup.lua";
    static constexpr const char* kTutorialWindow = "tutorial.lua";
    static constexpr const char* kTutorialEndWindow = "tutorialend.lua";
    static constexpr const char* kLoadingWindow = "wndloading.lua";
    static constexpr const char* kEndMusic = "audio/music/music_custom.ogg";
    static constexpr uint32_t kTutorialEndDelayMs = 4500;
    // A minigame result: success, expert, failure.
    enum : int { kResultSuccess = 5, kResultExpert = 6, kResultFailure = 1 };

    // Binds the minigame's script functions (besides the activity's) and
    // shows a score of 0.
    BaseMiniGame();
    ~BaseMiniGame() override;

    // ---- BaseActivity operations
    bool Start() override;
    void Update() override;
    void ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) override;
    // The end sequence, one step per call once the time is up or the game is
    // over: time-up window, statistics, then true (or the loading window of
    // the level the player was heading for).
    bool CheckEnd() override;
    // A round's earnings, until its statistics show what it gave.
    LeaveLoss GetLeaveLoss() const override { return mStatsShown ? LeaveLoss::kNothing : LeaveLoss::kRound; }
    void Draw() override;
    // The HUD text eases towards the new score.
    void OnScoreChanged() override;
    // Opens the minigames' pause window.
    void Pause() override;

    // ---- virtual operations 23 to 32, in slot order
    // The seconds left follow at the next countdown step.
    virtual void SetDuration(int seconds);
    // Once per play, on its first frame with time left after the start message.
    virtual void OnPlayStart() {}
    // Ends the tutorial and starts a fresh play.
    virtual void FinishTutorial();
    // A game event for the tutorial, while there is one.
    virtual void TutorialEvent(int event, Entity* parameter);
    // The string-table label shown when the tutorial completes.
    virtual TString GetReminderKey() { return TString(); }
    // The minigame's own reset.
    virtual void Reset() = 0;
    // The window script of the minigame's statistics window.
    virtual TString GetStatsScript() = 0;
    // Stores the rewards of a finished game; may set the best score.
    virtual void ApplyRewards(int /*result*/, float* /*best*/) {}
    virtual int GetResult() { return kResultSuccess; }
    // The tutorial begins (the frame after its window opened).
    virtual void RestartAfterTutorial() { RestartClock(); }

    // ---- the play
    // Back to the state before the start message, with score 0.
    void ResetMinigame();
    // The statistics window with the rewards; nothing without a script.
    void ShowEndOfGameStats();
    // "txtScore" of the top modal window shows the whole part of the value.
    static void SetScoreText(float value);
    // Fits "txtScore", "txtClock", "menu_open" and the tutorial's finish
    // button to the screen aspect.
    static void LayoutHud();

    // The start message has been shown: play has begun.
    bool IsStarted() const { return mStarted; }
    bool IsPlayStarted() const { return mPlayStarted; }
    // Ends the game before its time is up (the minigames' Reset clears it).
    void SetGameOver(bool over) {
        mGameOver = over;
        if (!over) mEarlyEndReason = TString();
    }
    // Ends the game before its time is up for a reason the time-up window
    // then shows in place of its heading (a string-table label).
    void EndEarly(const TString& reasonLabel) {
        mGameOver = true;
        mEarlyEndReason = reasonLabel;
    }
    const TString& GetEarlyEndReason() const { return mEarlyEndReason; }
    bool IsGameOver() const { return mGameOver; }
    bool IsTimeUpShown() const { return mTimeUpShown; }
    bool IsStatsShown() const { return mStatsShown; }
    ScoreCounter& GetScoreCounter() const { return *mScore; }
    float GetDisplayedScore() const { return mDisplayedScore; }
    float GetDisplayTarget() const { return mDisplayTarget; }
    float GetScoreFactor() const { return mScoreFactor; }
    void SetScoreFactor(float factor) { mScoreFactor = factor; }
    // Set by the loading window when the minigame runs on the way to a level.
    void SetContinueToLevel(bool continueToLevel) { mContinueToLevel = continueToLevel; }
    bool GetContinueToLevel() const { return mContinueToLevel; }

    const TString& GetBackgroundImage() const { return mBackgroundImage; }
    const TString& GetHudDockImage() const { return mHudDockImage; }
    const TString& GetBgm() const { return mBgm; }
    const TString& GetSecondEntryStory() const { return mSecondEntryStory; }
    // The mentor's picture and place, from the sublevel's "mentor" table.
    const TString& GetMentor() const { return mMentorTexture; }
    float GetMentorX() const { return mMentorX; }
    float GetMentorY() const { return mMentorY; }
    Entity* GetSubBackground() const { return mSubBackground; }

    // ---- tutorial
    // The sublevel's tutorial, or null.
    TutorialGuide* GetTutorial() const { return mTutorial.get(); }
    // The sublevel asks for a tutorial the player has been through before
    // (ended by its last step or by the finish button): none was made.
    bool IsTutorialDoneBefore() const { return mTutorialDoneBefore; }
    bool IsTutorialStarted() const { return mTutorialStarted; }
    // Starts the clock after which the tutorial ends, once (the minigames
    // call it when their tutorial reaches its last step).
    void StartTutorialClock();
    TClock* GetTutorialClock() const { return mTutorialClock.get(); }
    // How long after StartTutorialClock the tutorial ends.
    void SetTutorialEndDelay(uint32_t ms) { mTutorialEndDelay = ms; }
    uint32_t GetTutorialEndDelay() const { return mTutorialEndDelay; }

    // ---- script functions
    // "SetScoreTextPosition"(x, y), "SetMenuButton"(x, y): move "txtScore"
    // and "menu_open" of the top modal window.
    void SetScoreTextPosition(int x, int y);
    void SetMenuButton(int x, int y);
    // "SetHudDock"(x, y): the dock picture on the HUD layer.
    void SetHudDock(float x, float y);
    // "SetScoreFactor"(table): its "scoreFactor" (0 when missing).
    void SetScoreFactorFromTable(TLuaTable* table);

private:
    void BindScriptFunctions(lua_State* L);
    // One frame of the sequence before the score and the scene update;
    // false when this frame stops there.
    bool StepStories();
    void EaseScore();
    void ShowTutorialComplete();
    void DeleteTutorial();
    // The progress record's mark that the player has been through this
    // minigame's tutorial round; setting it stores the record.
    bool IsTutorialDone() const;
    void RememberTutorialDone();
    // Goes on to the level the player was heading for; false when the
    // record's level is none of the game's levels.
    bool ContinueToLevel();

    bool mStarted = false;
    TString mBackgroundImage;
    TString mHudDockImage;
    TString mSubBackgroundTexture;
    TVec3 mSubBackgroundPosition{0, 0, 1};
    Entity* mSubBackground = nullptr;  // owned by the floor layer
    int mSubBackgroundZ = 0;
    std::unique_ptr<ScoreCounter> mScore;
    float mDisplayedScore = 0.0f;
    // Negative: no easing in progress.
    float mDisplayTarget = -1.0f;
    bool mGameOver = false;
    TString mEarlyEndReason;
    bool mTimeUpShown = false;
    bool mStatsShown = false;
    bool mTutorialStarted = false;
    TString mBgm;
    bool mContinueToLevel = false;
    float mScoreFactor = 1.0f;
    bool mPlayStarted = false;
    bool mEntryStoryOpened = false;
    bool mTutorialScriptOpened = false;
    TString mMentorTexture;
    float mMentorX = 0.0f;
    float mMentorY = 0.0f;
    TString mSecondEntryStory;
    bool mSecondEntryStoryOpened = false;
    std::unique_ptr<TutorialGuide> mTutorial;
    bool mTutorialDoneBefore = false;
    std::unique_ptr<TClock> mTutorialClock;
    uint32_t mTutorialEndDelay = kTutorialEndDelayMs;
    // Last, so the script functions stop working before anything else goes.
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Core
