#pragma once
// The order of a spa level's life, frame by frame: the entry story, the
// tutorial and its end, the wait until the staff is idle after a retry, the
// start of play, play itself, and the end of the sublevel (time up, the
// last customers, results, exit story). The flags live here; what each
// step does to the scene the level does, through the host.

namespace QVR::Tovereld2 {

class LevelFlowHost {
public:
    virtual ~LevelFlowHost() = default;

    // ---- entry story (the activity's flag)
    virtual bool IsEntryStoryShown() = 0;
    virtual void MarkEntryStoryShown() = 0;
    virtual bool HasEntryStory() = 0;
    virtual void OpenEntryStory() = 0;

    // ---- tutorial
    virtual bool HasTutorial() = 0;
    // Makes the tutorial manager (there may be none to make).
    virtual void CreateTutorial() = 0;
    // One customer at once, remembered as the tutorial's.
    virtual void SpawnTutorialCustomer() = 0;
    // Both its customer-left and changing-room-set-up flags.
    virtual bool IsTutorialFinished() = 0;
    // Runs "tutorial.lua" and finds its window.
    virtual void OpenTutorialWindow() = 0;
    virtual void ShowFinishTutorialButton(bool shown) = 0;
    virtual void StepTutorialArrows() = 0;
    virtual void StepGreenPointsArrow() = 0;
    // Deletes the tutorial manager.
    virtual void DeleteTutorial() = 0;
    virtual void ShowTutorialComplete() = 0;
    // The level's FinishTutorial, called back from the frame.
    virtual void FinishTutorialFromFrame() = 0;

    // ---- staff
    virtual bool HasHeroine() = 0;
    virtual bool IsHeroineIdle() = 0;
    // Janitor, food helper and massage helper each absent or idle.
    virtual bool IsStaffIdle() = 0;

    // ---- frame pieces
    // The HUD's money, targets and green texts.
    virtual void RefreshHudTexts() = 0;
    virtual void StartMusic() = 0;
    virtual void ResetStations() = 0;
    virtual void RestartClock() = 0;
    // Message window, clock widget, HUD texts, staff idle, music, clock,
    // decorations.
    virtual void StartPlay() = 0;
    // Decorations, spawner, reminders.
    virtual void StepPlay() = 0;
    virtual void StepStationMinigame() = 0;
    virtual void StepResultPopup() = 0;

    // ---- end of the sublevel
    virtual int SecondsLeft() = 0;
    // Sound, the two closing windows, their fit to the aspect.
    virtual void AnnounceTimeUp() = 0;
    virtual bool HasCustomers() = 0;
    // Stops every sound and sets the results music.
    virtual void PrepareResults() = 0;
    virtual void ShowResults() = 0;
    virtual bool HasExitStory() = 0;
    virtual int ComputeOutcome() = 0;
    virtual void ShowExitStory() = 0;
    // A window the level opened (results, story) still lies over the game.
    virtual bool IsWindowOverLevel() { return false; }
    // A station minigame's panel is open (started or about to start).
    virtual bool IsStationMinigameOpen() { return false; }
};

class LevelFlow {
public:
    explicit LevelFlow(LevelFlowHost& host) : mHost(host) {}

    // The sublevel asks for a tutorial; passed before: the progress record
    // showed it passed when the level started.
    void SetTutorialRequested(bool requested) { mTutorialRequested = requested; }
    void SetPassedBefore(bool passed) { mPassedBefore = passed; }

    // The frame's steps after the entities (the tutorial onward).
    void Update();
    // The end check: true once the level is over.
    bool CheckEnd();
    // Results shown at once (the testers' key): the day ends once they are
    // read, whatever time or customers are left.
    void ShowResultsNow();

    // FinishTutorial's share: wait for the staff, forget the popup window.
    void OnTutorialFinished();
    // RetryLevel's share: play must start again once the staff is idle.
    void OnRetry();

    bool IsPlayStarted() const { return mPlayStarted; }
    bool IsWaitingForStaff() const { return mWaitingForStaff; }
    bool IsRestartPending() const { return mRestartPending; }
    bool IsTimeUpAnnounced() const { return mTimeUpAnnounced; }
    bool AreResultsShown() const { return mResultsShown; }
    bool IsPassedBefore() const { return mPassedBefore; }
    bool IsTutorialRequested() const { return mTutorialRequested; }
    void SetTutorialWindowKnown(bool known) { mTutorialWindowKnown = known; }

private:
    void UpdateTutorial();
    // After the results: the exit story when due, then the end.
    bool EndAfterResults();
    void EndTutorial();

    LevelFlowHost& mHost;
    bool mTutorialRequested = false;
    bool mPassedBefore = false;
    bool mPlayStarted = false;
    bool mWaitingForStaff = false;
    bool mRestartPending = false;
    bool mTutorialWindowKnown = false;
    bool mFinishButtonShown = false;
    bool mTutorialCompleteShown = false;
    bool mTimeUpAnnounced = false;
    bool mResultsShown = false;
    bool mResultsShownByKey = false;
    bool mExitStoryHandled = false;
};

// The station minigame's result label over the level: it fades for 1300 ms
// while its font grows a step every 35 ms, up to 25.
class ResultPopupTimer {
public:
    static constexpr unsigned kLifeTime = 1300;
    static constexpr unsigned kGrowStep = 35;
    static constexpr int kInitialFontSize = 15;
    static constexpr int kMaxFontSize = 25;

    void Show(unsigned now);
    // False once it is hidden. `grew` tells the caller to render again.
    bool Step(unsigned now, bool* grew);
    bool IsVisible() const { return mVisible; }
    float GetAlpha() const { return mAlpha; }
    int GetFontSize() const { return mFontSize; }

private:
    bool mVisible = false;
    unsigned mStart = 0;
    unsigned mLastStep = 0;
    float mAlpha = 1.0f;
    int mFontSize = kInitialFontSize;
};

}  // namespace QVR::Tovereld2
