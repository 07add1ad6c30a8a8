/*
 * Drives TAnimTask with a fake timer to fix when a task is due, how often its body runs when it is
 * late, and how it follows a clock. Run moves the due time first and then calls Body, so Recorder
 * sees the new due time and not the one that triggered the call. The FakeTimer is declared first
 * in each test, because a new task takes its due time from the current time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/TAnimTask.h"
#include "base/TClock.h"
#include "support/FakeTimer.h"

namespace {

// Records the due time seen at each body call; answers `keep`.
class Recorder : public TAnimTask {
public:
    explicit Recorder(TClock* clock = nullptr) : TAnimTask(clock) {}
    bool Body() override {
        dueSeen.push_back(GetDueTime());
        return keep;
    }
    std::vector<int> dueSeen;
    bool keep = true;
};

TEST(TAnimTaskTest, IsDueAtOnceButOnlyInTheIdlePass) {
    FakeTimer timer;
    timer.Set(500);
    Recorder task;
    EXPECT_EQ(task.GetDueTime(), 500);
    EXPECT_TRUE(task.IsReady(0));
    EXPECT_FALSE(task.IsReady(1));
    EXPECT_EQ(task.GetOverdue(), 0);

    // The return value is the 100 left to wait, not the absolute due time, which is 600 here.
    EXPECT_EQ(task.Schedule(100, false, true, false), 100);
    EXPECT_FALSE(task.IsReady(0));
    timer.Advance(99);
    EXPECT_FALSE(task.IsReady(0));
    EXPECT_EQ(task.GetOverdue(), -1);
    timer.Advance(1);
    EXPECT_TRUE(task.IsReady(0));

    task.Stop();
    EXPECT_FALSE(task.IsReady(0));
    EXPECT_EQ(task.GetOverdue(), -1);
    timer.Advance(5000);
    // For a stopped task -1 is a fixed answer that does not grow with time. The clock now stands
    // at 5600, which gives the 5610 below.
    EXPECT_EQ(task.GetOverdue(), -1);
    // A stopped task is rescheduled from now, even when not asked to.
    task.Schedule(10, false, false, false);
    EXPECT_EQ(task.GetDueTime(), 5610);
}

TEST(TAnimTaskTest, CatchUpAndResynchronisation) {
    struct Case {
        const char* name;
        bool catchUp;
        unsigned jump;
        std::vector<int> dueSeen;  // relative to the first due time
        int dueAfter;
    };
    // With catch-up the body repeats while the due time is still before now. At 350 late it runs
    // with 100, 200 and 300, and stops after 400; at exactly 300 late it stops on 300, since equal
    // is not late. Beyond 1000 the backlog is dropped: one call, due at now plus the interval,
    // 1500 + 100.
    const Case cases[] = {
        {"late, no catch-up", false, 350, {100}, 100},
        {"late, catch-up", true, 350, {100, 200, 300, 400}, 400},
        {"exactly on a later due time", true, 300, {100, 200, 300}, 300},
        {"a second late is still caught up", true, 1000, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, 1000},
        {"over a second late resynchronises", true, 1500, {1600}, 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTimer timer;
        timer.Set(10000);
        Recorder task;
        task.Schedule(100, true, false, c.catchUp);
        const int due = task.GetDueTime();
        ASSERT_EQ(due, 10100);
        timer.Set(static_cast<unsigned>(due) + c.jump);
        ASSERT_TRUE(task.IsReady(0));
        EXPECT_TRUE(task.Run());
        std::vector<int> rel;
        for (int d : task.dueSeen) rel.push_back(d - due);
        EXPECT_EQ(rel, c.dueSeen) << "due times seen by the body";
        EXPECT_EQ(task.GetDueTime() - due, c.dueAfter);
    }
}

TEST(TAnimTaskTest, FromNowCountsFromTheRun) {
    FakeTimer timer;
    timer.Set(1000);
    Recorder task;
    task.Schedule(100, true, true, true);
    timer.Set(1450);
    task.Run();
    // The due time was 1100 but the next one is 1450 + 100. It already lies ahead of now, so the
    // catch-up flag adds no further calls.
    EXPECT_EQ(task.dueSeen, (std::vector<int>{1550}));
}

TEST(TAnimTaskTest, ZeroIntervalWithCatchUpRunsOncePerPass) {
    FakeTimer timer;
    timer.Set(2000);
    Recorder task;
    // Adding a zero interval never brings the due time up to now, so a plain catch-up loop would
    // not end; one call is the limit.
    task.Schedule(0, true, false, true);
    timer.Advance(500);
    EXPECT_TRUE(task.Run());
    EXPECT_EQ(task.dueSeen.size(), 1u);
    EXPECT_TRUE(task.IsReady(0)) << "a single shot that keeps going stays due";
}

TEST(TAnimTaskTest, ABodyThatStopsItsTaskEndsTheCatchUp) {
    FakeTimer timer;
    class Stopper : public TAnimTask {
    public:
        int calls = 0;
        bool Body() override {
            ++calls;
            Stop();
            return true;
        }
    } task;
    task.Schedule(10, true, false, true);
    // Being 490 late at an interval of 10 would take 49 calls to catch up. Run still answers true,
    // because it passes on what the body returned.
    timer.Advance(500);
    EXPECT_TRUE(task.Run());
    EXPECT_EQ(task.calls, 1);
    EXPECT_FALSE(task.IsReady(0));
}

TEST(TAnimTaskTest, RunsOnItsClockAndIsDeletedByTheListWhenDone) {
    FakeTimer timer;
    timer.Set(100);
    TClock clock;
    clock.Start();
    // Allocated with new because the list deletes it once the body answers false; the pointer must
    // not be used after the last Run.
    auto* task = new Recorder(&clock);
    task->Schedule(50, true, false, false);
    task->keep = false;
    TTaskList list;
    list.Add(task);

    clock.Pause();
    timer.Advance(1000);
    list.Run(0);
    EXPECT_TRUE(list.Contains(task)) << "a paused clock holds the task back";
    clock.Start();
    // The clock froze at 0 while engine time moved on by 1000, so it takes these 50 to reach the
    // due time. Run(1) still leaves the task alone, as it is not the idle pass.
    timer.Advance(50);
    list.Run(1);
    EXPECT_TRUE(list.Contains(task));
    list.Run(0);
    EXPECT_EQ(list.Count(), 0) << "the body answered false";
}

TEST(TAnimTaskTest, SetClockKeepsTheTimeLeft) {
    FakeTimer timer;
    timer.Set(3000);
    TClock a, b;
    a.Start();
    a.SetTime(5000);
    b.Start();
    b.SetTime(20);

    Recorder task(&a);
    task.Schedule(100, false, true, false);
    // On clock a the task was due at 5100 with 100 left, so on b, which reads 20, it becomes 120.
    task.SetClock(&b);
    EXPECT_EQ(task.GetClock(), &b);
    EXPECT_EQ(task.GetDueTime(), 120);
    timer.Advance(99);
    EXPECT_FALSE(task.IsReady(0));
    timer.Advance(1);
    EXPECT_TRUE(task.IsReady(0));

    task.SetClock(nullptr);  // back to engine time
    // Nothing was left to wait, so the due time equals the engine's current 3100.
    EXPECT_EQ(task.GetDueTime(), 3100);

    task.Stop();
    task.SetClock(&a);
    EXPECT_EQ(task.GetDueTime(), -1) << "a stopped task stays stopped";
}

}  // namespace
