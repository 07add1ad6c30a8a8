// The level's life frame by frame against a recording host: what the first
// frames do for each mix of entry story, passed-before and tutorial, the
// wait for idle staff after a retry, the end of the sublevel, and the
// result popup's timing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/spa/level/LevelFlow.h"

using namespace QVR::Tovereld2;

namespace {

struct Host : LevelFlowHost {
    std::vector<std::string> calls;
    bool storyShown = false, hasStory = false, hasTutorial = false, canMakeTutorial = true, tutorialFinished = false;
    bool hasHeroine = true, heroineIdle = true, staffIdle = true;
    int secondsLeft = 10, outcome = 5;
    bool hasCustomers = false, hasExitStory = false;

    void Log(const char* c) { calls.emplace_back(c); }
    bool IsEntryStoryShown() override { return storyShown; }
    void MarkEntryStoryShown() override { storyShown = true; }
    bool HasEntryStory() override { return hasStory; }
    void OpenEntryStory() override { Log("story"); }
    bool HasTutorial() override { return hasTutorial; }
    void CreateTutorial() override {
        Log("tutorial");
        hasTutorial = canMakeTutorial;
    }
    void SpawnTutorialCustomer() override { Log("customer"); }
    bool IsTutorialFinished() override { return tutorialFinished; }
    void OpenTutorialWindow() override { Log("tutorialWindow"); }
    void ShowFinishTutorialButton(bool) override { Log("finishButton"); }
    void StepTutorialArrows() override {}
    void StepGreenPointsArrow() override {}
    void DeleteTutorial() override {
        Log("deleteTutorial");
        hasTutorial = false;
    }
    void ShowTutorialComplete() override { Log("complete"); }
    void FinishTutorialFromFrame() override { Log("finishTutorial"); }
    bool HasHeroine() override { return hasHeroine; }
    bool IsHeroineIdle() override { return heroineIdle; }
    bool IsStaffIdle() override { return staffIdle; }
    void RefreshHudTexts() override {}
    void StartMusic() override {}
    void ResetStations() override {}
    void RestartClock() override {}
    void StartPlay() override { Log("play"); }
    void StepPlay() override { Log("step"); }
    void StepStationMinigame() override {}
    void StepResultPopup() override {}
    int SecondsLeft() override { return secondsLeft; }
    void AnnounceTimeUp() override { Log("timeUp"); }
    bool HasCustomers() override { return hasCustomers; }
    void PrepareResults() override {}
    void ShowResults() override { Log("results"); }
    bool HasExitStory() override { return hasExitStory; }
    int ComputeOutcome() override { return outcome; }
    void ShowExitStory() override { Log("exitStory"); }
    bool IsWindowOverLevel() override { return windowOpen; }
    bool IsStationMinigameOpen() override { return panelOpen; }
    bool windowOpen = false;
    bool panelOpen = false;
};

std::string Join(const std::vector<std::string>& calls) {
    std::string out;
    for (const std::string& c : calls) {
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

TEST(LevelFlowTest, FirstFramesByEntryStoryPassedBeforeAndTutorial) {
    struct Case {
        bool story, passed, tutorial;
        const char* frames;  // three frames, "|" between them
    };
    const Case cases[] = {
        {false, false, false, "play|step|step"},
        {true, false, false, "story|play|step"},
        {true, true, false, "play|step|step"},
        // No entry story: the flag never goes up, so no tutorial starts.
        {false, false, true, "play|step|step"},
        // After the story the tutorial manager comes with one customer.
        {true, false, true, "story|tutorial customer tutorialWindow|finishButton"},
        // Passed before: play starts at once, the tutorial takes over next.
        {true, true, true, "play|tutorial customer tutorialWindow|finishButton"},
    };
    for (const Case& c : cases) {
        Host host;
        host.hasStory = c.story;
        LevelFlow flow(host);
        flow.SetPassedBefore(c.passed);
        flow.SetTutorialRequested(c.tutorial);
        std::string frames;
        for (int i = 0; i < 3; ++i) {
            host.calls.clear();
            flow.Update();
            if (i) frames += '|';
            frames += Join(host.calls);
        }
        EXPECT_EQ(frames, c.frames) << c.story << c.passed << c.tutorial;
    }
}

TEST(LevelFlowTest, ATutorialEndsThroughTheStaffWaitAndStartsPlayOnce) {
    Host host;
    host.hasStory = true;
    LevelFlow flow(host);
    flow.SetTutorialRequested(true);
    flow.Update();  // story
    flow.Update();  // tutorial
    host.tutorialFinished = true;
    host.calls.clear();
    flow.Update();
    flow.Update();
    EXPECT_EQ(Join(host.calls), "finishButton complete finishTutorial");
    flow.OnTutorialFinished();
    host.heroineIdle = false;
    host.calls.clear();
    flow.Update();
    EXPECT_TRUE(host.calls.empty());
    host.heroineIdle = true;
    flow.Update();  // staff idle: restart pending
    EXPECT_TRUE(flow.IsRestartPending());
    flow.Update();  // the finished tutorial ends
    flow.Update();
    flow.Update();
    EXPECT_EQ(Join(host.calls), "deleteTutorial play step");
}

TEST(LevelFlowTest, ARetryWhileTheHeroineWalksWaitsForIdleStaffThenStartsPlayOnce) {
    Host host;
    LevelFlow flow(host);
    flow.Update();
    flow.Update();
    flow.OnRetry();
    host.heroineIdle = false;
    host.calls.clear();
    for (int i = 0; i < 3; ++i) flow.Update();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(flow.IsPlayStarted());
    host.heroineIdle = true;
    host.staffIdle = false;
    flow.Update();
    EXPECT_TRUE(flow.IsWaitingForStaff());
    host.staffIdle = true;
    flow.Update();
    flow.Update();
    flow.Update();
    EXPECT_EQ(Join(host.calls), "play step");
}

TEST(LevelFlowTest, TheEndCheckAnnouncesOnceWaitsForCustomersThenShowsResultsAndTheExitStory) {
    Host host;
    host.hasExitStory = true;
    LevelFlow flow(host);
    EXPECT_FALSE(flow.CheckEnd());  // seconds left
    host.secondsLeft = 0;
    host.hasCustomers = true;
    EXPECT_FALSE(flow.CheckEnd());
    EXPECT_FALSE(flow.CheckEnd());
    EXPECT_EQ(Join(host.calls), "timeUp");
    host.hasCustomers = false;
    EXPECT_FALSE(flow.CheckEnd());
    EXPECT_FALSE(flow.CheckEnd());  // the exit story opens
    EXPECT_TRUE(flow.CheckEnd());
    EXPECT_EQ(Join(host.calls), "timeUp results exitStory");

    // The results window is read before the story opens, the story before the end.
    Host reading;
    reading.secondsLeft = 0;
    reading.hasExitStory = true;
    LevelFlow read(reading);
    EXPECT_FALSE(read.CheckEnd());
    reading.windowOpen = true;
    EXPECT_FALSE(read.CheckEnd());
    EXPECT_EQ(Join(reading.calls), "timeUp results");
    reading.windowOpen = false;
    EXPECT_FALSE(read.CheckEnd());
    reading.windowOpen = true;
    EXPECT_FALSE(read.CheckEnd());
    reading.windowOpen = false;
    EXPECT_TRUE(read.CheckEnd());
    EXPECT_EQ(Join(reading.calls), "timeUp results exitStory");

    // Passed before, a failure, or no story: true right after the results.
    for (int variant = 0; variant < 3; ++variant) {
        Host other;
        other.secondsLeft = 0;
        other.hasExitStory = variant != 2;
        other.outcome = variant == 1 ? 4 : 5;
        LevelFlow end(other);
        end.SetPassedBefore(variant == 0);
        EXPECT_FALSE(end.CheckEnd());
        EXPECT_TRUE(end.CheckEnd()) << variant;
        EXPECT_EQ(Join(other.calls), "timeUp results") << variant;
    }

    // A tutorial holds the end back.
    Host tutorial;
    tutorial.secondsLeft = 0;
    tutorial.hasTutorial = true;
    LevelFlow held(tutorial);
    EXPECT_FALSE(held.CheckEnd());
    EXPECT_TRUE(tutorial.calls.empty());
}

// Closing time does not cover a station panel in the middle of a round: it
// comes once the panel is done, and only once.
TEST(LevelFlowTest, ClosingTimeWaitsForAnOpenStationPanel) {
    Host host;
    host.secondsLeft = 0;
    host.hasCustomers = true;
    host.panelOpen = true;
    LevelFlow flow(host);
    EXPECT_FALSE(flow.CheckEnd());
    EXPECT_FALSE(flow.CheckEnd());
    EXPECT_FALSE(flow.IsTimeUpAnnounced());
    EXPECT_TRUE(host.calls.empty());
    host.panelOpen = false;
    EXPECT_FALSE(flow.CheckEnd());
    EXPECT_EQ(Join(host.calls), "timeUp");
    EXPECT_FALSE(flow.CheckEnd());
    EXPECT_EQ(Join(host.calls), "timeUp");
}

// The testers' results key in the middle of a day: once its results are
// read the day is over, with time and customers left; a retry plays on.
TEST(LevelFlowTest, ResultsShownByTheTestersKeyEndTheDayOnceRead) {
    Host host;
    host.hasCustomers = true;
    LevelFlow flow(host);
    EXPECT_FALSE(flow.CheckEnd());
    flow.ShowResultsNow();
    host.windowOpen = true;
    EXPECT_FALSE(flow.CheckEnd()) << "the results are being read";
    host.windowOpen = false;
    EXPECT_TRUE(flow.CheckEnd()) << "ten seconds and customers left";
    EXPECT_EQ(Join(host.calls), "results") << "no closing time, no second results";

    // With a first pass's exit story, the story comes first.
    Host story;
    story.secondsLeft = 0;
    story.hasCustomers = true;
    story.hasExitStory = true;
    LevelFlow withStory(story);
    withStory.ShowResultsNow();
    EXPECT_FALSE(withStory.CheckEnd());
    EXPECT_TRUE(withStory.CheckEnd());
    EXPECT_EQ(Join(story.calls), "results exitStory");

    // A retry after the key plays the day again to its own end.
    Host retried;
    LevelFlow again(retried);
    again.ShowResultsNow();
    again.OnRetry();
    EXPECT_FALSE(again.CheckEnd());
    retried.secondsLeft = 0;
    EXPECT_FALSE(again.CheckEnd());
    EXPECT_TRUE(again.CheckEnd());
    EXPECT_EQ(Join(retried.calls), "results timeUp results");
}

TEST(LevelFlowTest, TheResultPopupHidesAt1300MsAndItsFontStopsAt25) {
    ResultPopupTimer popup;
    popup.Show(1000);
    int maxFont = 0;
    for (unsigned t = 1000; t < 2299; t += 7) {
        ASSERT_TRUE(popup.Step(t, nullptr)) << t;
        maxFont = std::max(maxFont, popup.GetFontSize());
    }
    EXPECT_TRUE(popup.Step(2299, nullptr));
    EXPECT_NEAR(popup.GetAlpha(), 0.001f, 1e-6);
    EXPECT_EQ(maxFont, ResultPopupTimer::kMaxFontSize);
    EXPECT_FALSE(popup.Step(2300, nullptr));
    EXPECT_FALSE(popup.IsVisible());
}

}  // namespace
