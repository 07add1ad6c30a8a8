/*
 * Follows TClock through start, pause, set and stop on a fake timer. The clock shows the timer's
 * progress minus the time spent paused, and Start returns the length of the pause it ends. The
 * expected values depend on the steps before them, so a new step inside a test shifts the later
 * numbers.
 */
#include <gtest/gtest.h>

#include "base/TClock.h"
#include "support/FakeTimer.h"

namespace {

TEST(TClockTest, IsPausedAtZeroUntilFirstStart) {
    FakeTimer timer;
    timer.Set(7000);
    TClock clock;
    EXPECT_TRUE(clock.IsPaused());
    timer.Advance(300);
    EXPECT_EQ(clock.GetTime(), 0);
    timer.Set(10000);
    EXPECT_EQ(clock.Start(), 0) << "the first start reports no pause";
    EXPECT_EQ(clock.GetTime(), 0);
    timer.Advance(250);
    EXPECT_EQ(clock.GetTime(), 250);
    EXPECT_EQ(clock.Start(), 0) << "starting a running clock changes nothing";
    EXPECT_EQ(clock.GetTime(), 250);
}

TEST(TClockTest, ResumesWhereItWasPausedAndReportsThePause) {
    FakeTimer timer;
    timer.Set(1000);
    TClock clock;
    clock.Start();
    timer.Advance(500);
    // Pause answers whether the clock was already paused, hence false here.
    EXPECT_FALSE(clock.Pause());
    EXPECT_EQ(clock.GetTime(), 500);

    timer.Advance(1000);
    EXPECT_TRUE(clock.Pause()) << "pausing again answers true";
    EXPECT_EQ(clock.GetTime(), 500);
    timer.Advance(1000);
    // The pause began at 1500 and now is 3500, so 2000. The repeated Pause at 2500 did not restart
    // the count.
    EXPECT_EQ(clock.Start(), 2000);
    EXPECT_EQ(clock.GetTime(), 500);
    timer.Advance(100);
    EXPECT_EQ(clock.GetTime(), 600);

    // A second pause adds to the first.
    clock.Pause();
    timer.Advance(40);
    // Reports the latest pause alone, 40, not the sum of both.
    EXPECT_EQ(clock.Start(), 40);
    timer.Advance(10);
    EXPECT_EQ(clock.GetTime(), 610);
}

TEST(TClockTest, SetTimeAndStop) {
    FakeTimer timer;
    timer.Set(50);
    TClock clock;
    clock.Start();
    timer.Advance(100);
    EXPECT_EQ(clock.SetTime(5000), 5000);
    EXPECT_FALSE(clock.IsPaused()) << "setting the time keeps the clock running";
    timer.Advance(20);
    EXPECT_EQ(clock.GetTime(), 5020);

    clock.Pause();
    clock.SetTime(80);
    EXPECT_EQ(clock.GetTime(), 80) << "a paused clock shows the time it was set to";
    timer.Advance(1000);
    EXPECT_EQ(clock.Start(), 1000);
    EXPECT_EQ(clock.GetTime(), 80);

    clock.Stop();
    EXPECT_TRUE(clock.IsPaused());
    EXPECT_EQ(clock.GetTime(), 0);
    timer.Advance(300);
    // A stopped clock counts as paused, so the 300 since Stop is reported, unlike the very first
    // start, which reports 0.
    EXPECT_EQ(clock.Start(), 300);
    timer.Advance(5);
    EXPECT_EQ(clock.GetTime(), 5);
}

TEST(TClockTest, KeepsCountingAcrossTheTimerWrap) {
    FakeTimer timer;
    timer.Set(0xFFFFFF00u);
    TClock clock;
    clock.Start();
    // The timer ends at 0x100. Unsigned subtraction of the start, 0xFFFFFF00, still gives 0x200.
    timer.Advance(0x200);  // wraps past 2^32
    EXPECT_EQ(clock.GetTime(), 0x200);
}

}  // namespace
