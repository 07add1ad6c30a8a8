/*
 * Plays both sides of the portal: game events go in as state changes, host events as
 * "windowmessage" values, and the tests then check the texts posted to the host, the hold on the
 * game, the volume and the portal clock. The portal state is shared by the whole process, so the
 * fixture resets it around each test, and a test installs the handler of one edition before it
 * sets any key. Time moves only through Wait, which makes rate limits and reported times exact.
 * The first tests cover the wub edition in detail, the later ones how the other editions, the
 * harness mode and a missing host differ from it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/TWubYarloHandler.h"
#include "base/CommandLine.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
#include "gui/TGameState.h"
#include "sound/TSoundManager.h"
#include "sound/virtual/VirtualAudioDevice.h"
#include "support/FakeTimer.h"

namespace {

// Stands in for the host page: keeps every message and joins the pieces
// back into texts.
class FakeChannel : public TPortalChannel {
public:
    void Post(uint32_t wParam, uint32_t lParam) override { messages.emplace_back(wParam, lParam); }

    // A text ends at its NUL, so a text whose NUL never arrived is left out of the result.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        std::string current;
        for (const auto& [w, l] : messages) {
            for (int i = 0; i < 8; ++i) {
                // The lowest byte comes first, wParam before lParam: for i = 5 this takes the
                // second byte of lParam, so 0x00676665 gives 0x66, 'f'.
                const char c = static_cast<char>(((i < 4 ? w : l) >> (8 * (i % 4))) & 0xFF);
                if (c == '\0') {
                    texts.push_back(current);
                    current.clear();
                    // Leaves only the byte loop: what follows the NUL in a piece is padding, and
                    // the next text starts with a new message.
                    break;
                }
                current += c;
            }
        }
        return texts;
    }
    std::vector<std::pair<uint32_t, uint32_t>> messages;
};

// The tick source takes no arguments, so the count lives outside the fixture. It outlasts a test,
// which is why SetUp sets it again.
unsigned& Ticks() {
    static unsigned ticks = 0;
    return ticks;
}
unsigned ReadTicks() { return Ticks(); }

class PortalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPortalState();
        SetProcessCommandLine("");
        Ticks() = 100000;
        SetPortalTickSource(&ReadTicks);
        SetPortalChannel(&channel);
        sound.SetMasterVolume(0.8f);
    }
    // Runs while the fixture's members still exist, so the reset happens before the sound, the
    // state and the channel are destroyed.
    void TearDown() override {
        ResetPortalState();
        SetProcessCommandLine("");
        SetPortalTickSource(nullptr);
        TPlatform::SetPauseTotalSource(nullptr);
    }
    // Time passes on both the system ticks and the engine timer.
    void Wait(unsigned ms) {
        Ticks() += ms;
        timer.Advance(ms);
    }
    // As the tests use them, 7 starts a game, 8 restarts it, 1 returns to the menu, 2 and 3 mute
    // and unmute, 4 and 10 begin and end a hold, and 6 resumes after a break.
    void Event(int kind) { state.SetStateInt("windowmessage", kind); }
    float Volume() { return sound.GetGroupVolume(-1); }
    // Empties the channel, so each call returns just the texts posted since the last one, and an
    // empty result proves that nothing new was sent.
    std::vector<std::string> Sent() {
        auto texts = channel.Texts();
        channel.messages.clear();
        return texts;
    }

    FakeTimer timer;
    TSoundManager sound{std::make_unique<VirtualAudioDevice>(256), false};
    TGameState state;
    FakeChannel channel;
};

using Texts = std::vector<std::string>;

TEST_F(PortalTest, CommandsTravelInEightBytePieces) {
    InstallWubHandler();
    SendHostCommand("abcdefg", false);
    ASSERT_EQ(channel.messages.size(), 1u) << "7 characters and the NUL fill one piece";
    // 'a' is 0x61 and sits in the lowest byte; the second word holds 'e', 'f', 'g' and the NUL in
    // its top byte.
    EXPECT_EQ(channel.messages[0].first, 0x64636261u);
    EXPECT_EQ(channel.messages[0].second, 0x00676665u);
    channel.messages.clear();

    SendHostCommand("abcdefgh", false);
    ASSERT_EQ(channel.messages.size(), 2u);
    EXPECT_EQ(channel.messages[1], std::make_pair(0u, 0u)) << "the NUL first, nothing left over after it";
    channel.messages.clear();

    SendHostCommand("abcdefghij", false);
    ASSERT_EQ(channel.messages.size(), 2u);
    EXPECT_EQ(channel.messages[1].first, 0x00006a69u);
    EXPECT_EQ(Sent(), Texts{"abcdefghij"});
}

// The stored value is 0, yet the text reports 100 percent: the change itself triggers the message.
// Repeating either key posts nothing more, and the hold lasts until the host starts a game.
TEST_F(PortalTest, LoadingAndSessionReadyAreSentOnceAndHoldTheGame) {
    InstallWubHandler();
    state.SetStateInt("loadbroadcast", 0);
    EXPECT_EQ(Sent(), Texts{"LoadBroadcast(\"<data><percentcomplete>100</percentcomplete></data>\")"});
    EXPECT_TRUE(state.IsHoldingGame());
    EXPECT_FLOAT_EQ(Volume(), 0.0f) << "no game runs yet";
    state.SetStateInt("sessionready", 0);
    state.SetStateInt("sessionready", 0);
    state.SetStateInt("loadbroadcast", 0);
    EXPECT_EQ(Sent(), Texts{"SessionReady(\"<data></data>\")"});
    EXPECT_STREQ(state.GetState("sessionready").CStr(), "0") << "claimed, still stored";

    Event(7);
    EXPECT_FALSE(state.IsHoldingGame());
    EXPECT_FLOAT_EQ(Volume(), 0.8f);
    EXPECT_FALSE(state.QueryMuteGame());
}

// The first score goes out at once, at 3 seconds. The next is due 5000 ms later: 20 comes after
// 4999 ms and is dropped, not queued, while 30 comes at exactly 5000 ms and carries time 8.
TEST_F(PortalTest, ScoreBroadcastsAreRateLimitedAndCarryThePortalTime) {
    InstallWubHandler();
    state.SetState("score", "5");
    EXPECT_EQ(Sent(), Texts{}) << "no game started";
    Event(7);
    Wait(3000);
    state.SetState("score", "10");
    Wait(4999);
    state.SetState("score", "20");
    Wait(1);
    state.SetState("score", "30");
    EXPECT_EQ(Sent(), (Texts{"ScoreBroadcast(\"<game><score>10</score><time>3</time></game>\")",
                             "ScoreBroadcast(\"<game><score>30</score><time>8</time></game>\")"}));
    EXPECT_FALSE(state.IsHoldingGame());

    // The final submit is not bound by the rate limit: it follows the last broadcast with no time
    // in between.
    state.SetState("gameover", "1");
    EXPECT_EQ(Sent(), (Texts{"ScoreSubmit(\"<game><score>30</score><time>8</time></game>\")",
                             "GameEnd(\"<gamedata></gamedata>\")"}));
    EXPECT_TRUE(state.IsHoldingGame());
    Event(5);
    // Longer than the 5000 ms limit, so the silence that follows can only come from the ended
    // game.
    Wait(6000);
    state.SetState("score", "40");
    EXPECT_EQ(Sent(), Texts{}) << "the game has ended";
}

// The clock runs 1000 ms, stands still for the 2500 ms of the break and runs 500 ms more, which
// gives 1500. The 700 ms hold inside the game's own pause adds to the pause total, 3200, but
// leaves the clock at 1500, so 100 ms after the resume it reads 1600.
TEST_F(PortalTest, HostHoldsAddUpAndPauseThePortalClockOnce) {
    InstallWubHandler();
    Event(7);
    Wait(1000);
    state.SetState("breaknow", "1");
    EXPECT_EQ(Sent(), Texts{"GameBreak(\"<data><breakpoint>1</breakpoint></data>\")"});
    EXPECT_TRUE(state.IsHoldingGame());
    Wait(2500);
    EXPECT_EQ(GetPortalClock().GetTime(), 1000) << "held";
    Event(6);
    EXPECT_EQ(GetPortalPauseTotal(), 2500u);
    Wait(500);
    EXPECT_EQ(GetPortalClock().GetTime(), 1500);

    // The game's own pause: a host hold neither pauses the clock again nor
    // restarts it on resume.
    state.SetState("pause", "1");
    EXPECT_TRUE(GetPortalClock().IsPaused());
    Event(4);
    Wait(700);
    Event(10);
    // The host has released its hold, but the game's own pause still stops the clock.
    EXPECT_TRUE(GetPortalClock().IsPaused());
    EXPECT_EQ(GetPortalPauseTotal(), 3200u);
    state.SetState("pause", "0");
    Wait(100);
    EXPECT_EQ(GetPortalClock().GetTime(), 1600);

    state.SetState("breaknow", "1");
    Event(9);
    EXPECT_EQ(Sent(), Texts{"GameBreak(\"<data><breakpoint>2</breakpoint></data>\")"});
    Event(7);
    state.SetState("breaknow", "1");
    EXPECT_EQ(Sent(), Texts{"GameBreak(\"<data><breakpoint>1</breakpoint></data>\")"}) << "a new game counts anew";
}

// Each query clears the request it reports, so a second read gives false. A start counts as a
// restart only while a game is already running.
TEST_F(PortalTest, HostRequestsAreOneShot) {
    InstallWubHandler();
    Event(7);
    EXPECT_FALSE(state.QueryRestartMode()) << "the first start is no restart";
    Event(7);
    EXPECT_TRUE(state.QueryRestartMode());
    EXPECT_FALSE(state.QueryRestartMode());
    Event(8);
    EXPECT_TRUE(state.QueryRestartMode());

    Event(1);
    EXPECT_TRUE(state.QueryJumpToMenu());
    EXPECT_FALSE(state.QueryJumpToMenu());
    EXPECT_FLOAT_EQ(Volume(), 0.0f) << "back at the menu no game runs";
    Event(7);
    EXPECT_FALSE(state.QueryRestartMode()) << "after the menu the next start is a first start";
    // No expectation follows: the test only asks that the call returns.
    Event(99);
}

// The host's mute and the game's mute are kept apart, and the sound comes back only when both are
// off.
TEST_F(PortalTest, SoundFollowsHostAndGameMutes) {
    InstallWubHandler();
    Event(7);
    Event(2);
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    EXPECT_TRUE(state.QueryMuteGame());
    Event(3);
    EXPECT_FLOAT_EQ(Volume(), 0.8f);
    state.SetState("mute", "1");
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    EXPECT_FLOAT_EQ(state.GetSavedVolume(), 0.0f) << "the portal claimed the mute";
    Event(2);
    state.SetState("mute", "0");
    EXPECT_FLOAT_EQ(Volume(), 0.0f) << "the host still mutes";
    Event(3);
    EXPECT_FLOAT_EQ(Volume(), 0.8f);
}

// A repeated pause value posts nothing, as only a change is reported. Level and sublevel appear in
// the final submit, not in the score broadcast, and in a fixed order whatever order they were set
// in.
TEST_F(PortalTest, YarloEditionReportsPausesAndLevelsAndNeverHolds) {
    InstallYarloHandler();
    EXPECT_TRUE(IsYarloEdition());
    EXPECT_FLOAT_EQ(Volume(), 0.8f);
    state.SetState("gamemode", "relax");
    EXPECT_FALSE(state.IsHoldingGame());
    EXPECT_FLOAT_EQ(Volume(), 0.8f) << "sound plays before a game starts";
    Event(7);
    state.SetState("sublevel", "4");
    state.SetState("level", "2");
    state.SetState("score", "77");
    state.SetState("pause", "1");
    state.SetState("pause", "1");
    state.SetState("pause", "0");
    // No time passed before this, so the broadcast above carries time 0 and the submit time 2.
    Wait(2000);
    state.SetState("gameover", "1");
    EXPECT_EQ(Sent(), (Texts{
                          "GameReady(\"<data><mode>relax</mode></data>\")",
                          "ScoreBroadcast(\"<game><score>77</score><time>0</time></game>\")",
                          "GamePause(\"<data>true</data>\")",
                          "GamePause(\"<data>false</data>\")",
                          "ScoreSubmit(\"<game><score>77</score><time>2</time><level>2</level><sublevel>4</sublevel></game>\")",
                          "GameEnd(\"<gamedata></gamedata>\")",
                      }));
    EXPECT_FALSE(state.IsHoldingGame());
    state.SetStateInt("loadbroadcast", 0);
    EXPECT_EQ(Sent(), Texts{}) << "loading is reported in the other edition only";
}

// An edition answers "systemmode" with its own name only when its switch is on the command line;
// the last case has no switch, so the stored value comes through.
TEST_F(PortalTest, EditionNames) {
    struct Case {
        void (*install)();
        const char* commandLine;
        const char* name;
    };
    const Case cases[] = {
        {&InstallWubHandler, "game -wub", "wub"},
        {&InstallYarloHandler, "game -yarlo", "yarlo"},
        {&InstallIxoHandler, "game -ixo", "ixo"},
        {&InstallIxoHandler, "game", "stored"},
    };
    for (const Case& c : cases) {
        ResetPortalState();
        // A new state for each case, so no command line or mode is left from the one before.
        TGameState local;
        c.install();
        local.SetState("cmdline", c.commandLine);
        local.SetState("systemmode", "stored");
        EXPECT_STREQ(local.GetState("systemmode").CStr(), c.name) << c.commandLine;
    }
}

TEST_F(PortalTest, IxoEditionOnlyClaimsItsKeys) {
    InstallIxoHandler();
    state.SetState("cmdline", "game -ixo");
    state.SetState("mute", "1");
    EXPECT_FLOAT_EQ(Volume(), 0.8f) << "claimed, not acted on";
    EXPECT_TRUE(state.QueryMuteGame()) << "the stored value answers";
    state.SetState("breaknow", "1");
    // Begins a hold in the wub edition; here neither the hold nor the pause total may change.
    Event(4);
    EXPECT_FALSE(state.IsHoldingGame());
    EXPECT_EQ(Sent(), Texts{});
    EXPECT_EQ(GetPortalPauseTotal(), 0u);
}

TEST_F(PortalTest, HarnessModeSendsNothingAndNeverHolds) {
    SetProcessCommandLine("game -pq=7");
    InstallPortalHandlers(GetProcessCommandLine());
    EXPECT_TRUE(IsWubEdition());
    state.SetStateInt("loadbroadcast", 0);
    EXPECT_FALSE(state.IsHoldingGame());
    EXPECT_EQ(Sent(), Texts{});
    // Past the 5000 ms limit, so rate limiting cannot be what keeps the score back.
    Wait(6000);
    state.SetState("score", "3");  // the game counts as started, yet nothing is posted
    EXPECT_EQ(Sent(), Texts{});
    EXPECT_FALSE(state.IsHoldingGame());
}

TEST_F(PortalTest, WithoutAHostCommandsAreDroppedAndNeverHold) {
    // Replaces the channel that SetUp has set. Both changes below would hold the game if a host
    // were there.
    SetPortalChannel(nullptr);
    InstallPortalHandlers("game -wub");
    state.SetStateInt("loadbroadcast", 0);
    state.SetState("breaknow", "1");
    EXPECT_FALSE(state.IsHoldingGame()) << "nothing could ever resume the game";
}

}  // namespace
