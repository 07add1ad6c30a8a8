/*
 * Decides, call by call, which stage the level is in, and leaves the work itself to the host.
 * Update leads from the entry story or tutorial to play, and CheckEnd from closing time through
 * the results and exit story to the level's end. Flags carry the stage between calls, so each
 * window or notice is opened once and later calls wait or move on. A separate timer fades and
 * grows the result popup.
 */
#include "game/spa/level/LevelFlow.h"

namespace QVR::Tovereld2 {

void LevelFlow::Update() {
    // Tutorial start: once the entry story has had its turn.
    if (mHost.IsEntryStoryShown() && mTutorialRequested && !mHost.HasTutorial()) {
        mTutorialRequested = false;
        mHost.CreateTutorial();
        if (mHost.HasTutorial()) mHost.SpawnTutorialCustomer();
        mHost.RefreshHudTexts();
        mHost.StartMusic();
        mHost.ResetStations();
    }

    // Set by OnTutorialFinished and OnRetry. Everything below is held back until the heroine, if
    // there is one, and the staff are idle; mRestartPending then lets UpdateTutorial end the
    // tutorial.
    if (mWaitingForStaff) {
        if (mHost.HasHeroine() && !mHost.IsHeroineIdle()) return;
        if (mHost.IsStaffIdle()) {
            mWaitingForStaff = false;
            mRestartPending = true;
        }
        return;
    }

    if (mHost.HasTutorial()) {
        UpdateTutorial();
        return;
    }

    if (!mPlayStarted) {
        if (!mHost.IsEntryStoryShown() && mHost.HasEntryStory()) {
            mHost.MarkEntryStoryShown();
            // An entry story is marked as shown even when a level passed before skips it; play
            // then starts in this same call.
            if (!mPassedBefore) {
                mHost.OpenEntryStory();
                return;
            }
        }
        mPlayStarted = true;
        mHost.StartPlay();
        return;
    }

    mHost.StepPlay();
}

// Once the tutorial is finished, one call shows the completion notice and a later one asks the
// host to finish. After the staff wait, mRestartPending leads to EndTutorial instead.
void LevelFlow::UpdateTutorial() {
    mHost.StepResultPopup();
    mHost.StepGreenPointsArrow();
    const bool finished = mHost.IsTutorialFinished();
    if (!mTutorialWindowKnown && !finished) {
        mTutorialWindowKnown = true;
        mHost.OpenTutorialWindow();
        return;
    }
    if (!mFinishButtonShown) {
        mFinishButtonShown = true;
        mHost.ShowFinishTutorialButton(true);
    }
    if (!finished) {
        mHost.StepTutorialArrows();
        mHost.StepStationMinigame();
        return;
    }
    if (mRestartPending) {
        EndTutorial();
        return;
    }
    if (!mTutorialCompleteShown) {
        mTutorialCompleteShown = true;
        mHost.ShowTutorialComplete();
        return;
    }
    mHost.FinishTutorialFromFrame();
}

void LevelFlow::EndTutorial() {
    mHost.DeleteTutorial();
    mHost.ResetStations();
    mHost.RestartClock();
}

// Answers true once the level may close; until then it is asked again and moves on at most one
// window at a time.
bool LevelFlow::CheckEnd() {
    // The results the testers' key showed close the day: otherwise it would
    // go on behind them, waiting for the clock and for every customer.
    if (mResultsShownByKey && mResultsShown) return EndAfterResults();
    if (mHost.HasTutorial() || mHost.SecondsLeft() > 0) return false;
    if (!mTimeUpAnnounced) {
        // Closing time waits for a panel the player is playing: its notice
        // would cover it in the middle of a round.
        if (mHost.IsStationMinigameOpen()) return false;
        mTimeUpAnnounced = true;
        mHost.AnnounceTimeUp();
    }
    if (mHost.HasCustomers()) return false;
    if (!mResultsShown) {
        mHost.PrepareResults();
        mResultsShown = true;
        mHost.ShowResults();
        return false;
    }
    return EndAfterResults();
}

bool LevelFlow::EndAfterResults() {
    // The results and the story are read before the level goes.
    if (mHost.IsWindowOverLevel()) return false;
    if (!mHost.HasExitStory() || mExitStoryHandled) return true;
    mExitStoryHandled = true;
    // An outcome of 4 closes the level at once; 5 on a first pass shows the exit story, and the
    // level closes after its window has gone.
    if (mPassedBefore || mHost.ComputeOutcome() < 5) return true;
    mHost.ShowExitStory();
    return false;
}

void LevelFlow::ShowResultsNow() {
    mResultsShown = true;
    mResultsShownByKey = true;
    mHost.ShowResults();
}

void LevelFlow::OnTutorialFinished() {
    mWaitingForStaff = true;
    mRestartPending = false;
    mTutorialWindowKnown = false;
}

void LevelFlow::OnRetry() {
    mPlayStarted = false;
    mResultsShown = false;
    mResultsShownByKey = false;
    mWaitingForStaff = true;
    mRestartPending = false;
}

void ResultPopupTimer::Show(unsigned now) {
    mVisible = true;
    mStart = mLastStep = now;
    mAlpha = 1.0f;
    mFontSize = kInitialFontSize;
}

bool ResultPopupTimer::Step(unsigned now, bool* grew) {
    if (grew) *grew = false;
    if (!mVisible) return false;
    // Unsigned subtraction keeps the elapsed time right even if the clock wraps around to 0.
    const unsigned elapsed = now - mStart;
    if (elapsed >= kLifeTime) {
        mVisible = false;
        return false;
    }
    // With 250 left of the life time the alpha is 0.25.
    mAlpha = static_cast<float>(kLifeTime - elapsed) / 1000.0f;
    // A late call grows the font by one size only, since mLastStep jumps to now and missed steps
    // are not made up.
    if (now - mLastStep >= kGrowStep) {
        mLastStep = now;
        if (mFontSize < kMaxFontSize) {
            ++mFontSize;
            if (grew) *grew = true;
        }
    }
    return true;
}

}  // namespace QVR::Tovereld2
